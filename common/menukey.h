#pragma once

class QMainWindow;

namespace ardemix {

// The menus reached from the keyboard, as on the desktop the program was
// designed for: F10 opens the window's first menu, the arrows go on from
// there. Left and Right walk every item of the bar in turn, the commands
// that sit on the bar itself as well as the menus ("Ressources" is
// highlighted, Return runs it); while the bar is walked no key reaches the
// window's controls, so an arrow never moves a slider behind the menus.
// Escape, Tab or a click elsewhere leaves the bar. Every window with a menu
// bar takes it.
void AddMenuKey(QMainWindow& window);

// Alt+letter opens a menu of the bar (or runs a command that is a bar item).
// Each item takes the first free initial of its words of three letters or
// more, else its first free letter, accents set aside: "Choix du moteur" is
// Alt+M when "Choix de l'alimentation" holds Alt+C. The captions keep their
// text; the letters are underlined while Alt is held down or the bar is
// walked from the keyboard, and the bar looks as designed otherwise. Call
// once the bar is complete.
void AddMenuAccelerators(QMainWindow& window);

}  // namespace ardemix
