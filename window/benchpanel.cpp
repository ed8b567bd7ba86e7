#include "benchpanel.h"

#include <QAccessible>
#include <QEvent>
#include <algorithm>
#include <QPainter>
#include <QPalette>

namespace ardemix {

BenchPanel::BenchPanel(const QString& name, QWidget* parent) : QWidget(parent)
{
    setObjectName(name);
    setAutoFillBackground(true);
}

void BenchPanel::setCaption(const QString& caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    update();
    // A screen reader hears the new caption (the headlines change with the
    // supply and the motor chosen).
    QAccessibleEvent changed(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
}

void BenchPanel::setBevel(Bevel bevel)
{
    m_bevel = bevel;
    realign();
    update();
}

void BenchPanel::setSingleBorder(bool on)
{
    m_singleBorder = on;
    realign();
    update();
}

void BenchPanel::setColor(const QColor& color)
{
    QPalette pal = palette();
    pal.setColor(QPalette::All, QPalette::Window, color);
    setPalette(pal);
}

QColor BenchPanel::color() const { return palette().color(QPalette::Window); }

void BenchPanel::setTextColor(const QColor& color)
{
    QPalette pal = palette();
    pal.setColor(QPalette::All, QPalette::WindowText, color);
    setPalette(pal);
    update();
}

QColor BenchPanel::textColor() const { return palette().color(QPalette::WindowText); }

void BenchPanel::alignChild(QWidget* child, Align align, int extent)
{
    m_children.push_back({child, align, extent});
    // Showing or hiding a child moves its neighbours at once, not at the
    // next turn of the event loop.
    child->installEventFilter(this);
    realign();
}

QRect BenchPanel::innerRect() const
{
    const int inset = (m_bevel == Bevel::None ? 0 : 1) + (m_singleBorder ? 1 : 0);
    return rect().adjusted(inset, inset, -inset, -inset);
}

void BenchPanel::realign()
{
    QRect free = innerRect();
    // Edges in a fixed order: top, bottom, left, right, then fill. A hidden
    // child is sized where it would go but takes no room, so that it is
    // ready when shown.
    for (Align pass : {Align::Top, Align::Bottom, Align::Left, Align::Right, Align::Fill}) {
        for (const AlignedChild& c : m_children) {
            if (c.align != pass)
                continue;
            const int height = std::max(free.height(), 0);
            QRect place;
            switch (pass) {
            case Align::Top:
                place = QRect(free.left(), free.top(), free.width(), c.extent);
                break;
            case Align::Bottom:
                place = QRect(free.left(), free.bottom() + 1 - c.extent, free.width(), c.extent);
                break;
            case Align::Left:
                place = QRect(free.left(), free.top(), c.extent, height);
                break;
            case Align::Right:
                place = QRect(free.right() + 1 - c.extent, free.top(), c.extent, height);
                break;
            case Align::Fill:
                place = QRect(free.left(), free.top(), std::max(free.width(), 0), height);
                break;
            }
            c.widget->setGeometry(place);
            // A hidden panel gets its resize event only when shown: place
            // its own children now.
            if (auto* panel = qobject_cast<BenchPanel*>(c.widget))
                panel->realign();
            if (c.widget->isHidden())
                continue;
            switch (pass) {
            case Align::Top: free.setTop(free.top() + c.extent); break;
            case Align::Bottom: free.setBottom(free.bottom() - c.extent); break;
            case Align::Left: free.setLeft(free.left() + c.extent); break;
            case Align::Right: free.setRight(free.right() - c.extent); break;
            case Align::Fill: break;
            }
        }
    }
}

void BenchPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    realign();
}

bool BenchPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)
        realign();
    return QWidget::eventFilter(watched, event);
}

void BenchPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QRect r = rect();
    const QPalette& pal = palette();
    if (m_singleBorder) {
        painter.setPen(pal.color(QPalette::Shadow));
        painter.drawRect(r.adjusted(0, 0, -1, -1));
        r.adjust(1, 1, -1, -1);
    }
    if (m_bevel != Bevel::None) {
        const QColor light = pal.color(QPalette::Light);
        const QColor dark = pal.color(QPalette::Dark);
        const QColor& topLeft = m_bevel == Bevel::Raised ? light : dark;
        const QColor& bottomRight = m_bevel == Bevel::Raised ? dark : light;
        painter.setPen(topLeft);
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.setPen(bottomRight);
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
    }
    if (m_caption.isEmpty())
        return;
    // Centred on the whole caption, trailing spaces included: they are part
    // of the design and shift the visible text to the left.
    const QRect inner = innerRect();
    const QFontMetrics metrics(font());
    const int x = inner.left() + (inner.width() - metrics.horizontalAdvance(m_caption)) / 2;
    const int y = inner.top() + (inner.height() - metrics.height()) / 2 + metrics.ascent();
    painter.setPen(pal.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(x, y, m_caption);
}

}  // namespace ardemix
