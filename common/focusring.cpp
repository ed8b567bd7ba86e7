/*
 * Keeps a see-through widget over the window and paints the ring on it. The application's
 * focusChanged signal reaches follow(), which picks the target and moves the event filter to it.
 * The filter fits the overlay to the window's size and asks for a repaint when window or target
 * moves, resizes, shows or hides. paintEvent works out place and colour afresh each time.
 */
#include "focusring.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace ardemix {

namespace {

double Luminance(const QColor& c)
{
    // Undoes the sRGB transfer curve, because the weights below apply to linear light.
    const auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

double Contrast(const QColor& a, const QColor& b)
{
    const double la = Luminance(a), lb = Luminance(b);
    // Runs from 1 for equal colours to 21 for black and white, (1 + 0.05) / (0 + 0.05), in either
    // order.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Drawn over the whole window, seen through everywhere but on the ring:
// no container between the control and the window clips it.
class FocusRing : public QWidget {
public:
    explicit FocusRing(QWidget& window) : QWidget(&window), m_window(&window)
    {
        setObjectName(QStringLiteral("FocusRing"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(window.rect());
        window.installEventFilter(this);
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { follow(now); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::Resize)
            setGeometry(m_window->rect());
        if (event->type() == QEvent::Resize || event->type() == QEvent::Move || event->type() == QEvent::Show
            || event->type() == QEvent::Hide)
            update();
        return false;
    }

    void paintEvent(QPaintEvent*) override
    {
        if (m_target == nullptr || !m_target->isVisible())
            return;
        QPainter painter(this);
        const QPalette& pal = m_window->palette();
        QColor ring = pal.color(QPalette::Highlight);
        if (Contrast(ring, pal.color(QPalette::Window)) < 3)
            ring = pal.color(QPalette::WindowText);
        const QRect around(m_target->mapTo(m_window, QPoint(0, 0)), m_target->size());
        painter.setPen(QPen(ring, 2));
        painter.setBrush(Qt::NoBrush);
        // The 2-pixel pen is centred on the line, so moving the line out by 1 keeps the stroke off
        // the control: a left edge at 10 is stroked from 8 to 10.
        painter.drawRect(QRectF(around).adjusted(-1, -1, 1, 1));
    }

private:
    void follow(QWidget* now)
    {
        if (m_target != nullptr)
            m_target->removeEventFilter(this);
        m_target = nullptr;
        // The signal covers the whole application: focus in another window, or none at all (null),
        // leaves no target and the ring disappears.
        if (now != nullptr && now->window() == m_window && now != m_window
            && !now->property("ardemixOwnFocusMark").toBool()) {
            m_target = now;
            now->installEventFilter(this);
            // Siblings created or raised since would otherwise cover the ring.
            raise();
        }
        update();
    }

    QPointer<QWidget> m_window;
    QPointer<QWidget> m_target;
};

}  // namespace

// The window is the ring's parent and deletes it with itself.
void AddFocusRing(QWidget& window) { new FocusRing(window); }

}  // namespace ardemix
