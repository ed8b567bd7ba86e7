#pragma once

class QMainWindow;

namespace ardemix {

// The menus reached from the keyboard, as on the desktop the program was
// designed for: F10 opens the window's first menu, the arrows go on from
// there. Every window with a menu bar takes it.
void AddMenuKey(QMainWindow& window);

// Alt+letter opens a menu of the bar (or runs a command that is a bar item)
// without marking the letter in the caption, which stays as designed. Each
// item takes the first free initial of its words of three letters or more,
// else its first free letter, accents set aside: "Choix du moteur" is Alt+M
// when "Choix de l'alimentation" holds Alt+C. Call once the bar is complete.
void AddMenuAccelerators(QMainWindow& window);

}  // namespace ardemix
