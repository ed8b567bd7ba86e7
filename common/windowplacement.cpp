#include "windowplacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QWidget>
#include <algorithm>

namespace ardemix {

QPoint CentredPlace(const QSize& outer, const QRect& available)
{
    const int x = available.x() + std::max(0, (available.width() - outer.width()) / 2);
    const int y = available.y() + std::max(0, (available.height() - outer.height()) / 2);
    return {x, y};
}

void CentreOnScreen(QWidget& window)
{
    QScreen* screen = window.screen();
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    window.move(CentredPlace(window.frameGeometry().size(), screen->availableGeometry()));
}

namespace {
class FirstShowingCentring : public QObject {
public:
    explicit FirstShowingCentring(QWidget& window) : QObject(&window) { window.installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The show event comes before the window reaches the screen.
        if (event->type() == QEvent::Show && !event->spontaneous()) {
            auto* window = static_cast<QWidget*>(watched);
            CentreOnScreen(*window);
            window->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }
};
}  // namespace

void CentreOnFirstShowing(QWidget& window) { new FirstShowingCentring(window); }

void ScreenCentredMessageBox::showEvent(QShowEvent* event)
{
    // QMessageBox fixes its size here, and QDialog then centres it on its
    // parent: the program's rule comes last.
    QMessageBox::showEvent(event);
    if (!event->spontaneous())
        CentreOnScreen(*this);
}

}  // namespace ardemix
