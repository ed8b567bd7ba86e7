#pragma once

class QMainWindow;

namespace ardemix {

// The menus reached from the keyboard, as on the desktop the program was
// designed for: F10 opens the window's first menu, the arrows go on from
// there. Every window with a menu bar takes it.
void AddMenuKey(QMainWindow& window);

}  // namespace ardemix
