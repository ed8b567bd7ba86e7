#include "menukey.h"

#include <QMainWindow>
#include <QMenuBar>
#include <QShortcut>

namespace ardemix {

void AddMenuKey(QMainWindow& window)
{
    auto* key = new QShortcut(QKeySequence(Qt::Key_F10), &window);
    QObject::connect(key, &QShortcut::activated, &window, [&window] {
        QMenuBar* bar = window.menuBar();
        if (!bar->actions().isEmpty())
            bar->setActiveAction(bar->actions().constFirst());
    });
}

}  // namespace ardemix
