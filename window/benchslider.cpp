/*
 * Turns a mouse action on the scroll bar into a walk through the positions between the old value
 * and the new. The mouse handlers copy the event with the middle button read as the left one and
 * pass it to stepThrough, which runs the QScrollBar handler with signals blocked to learn the
 * destination, restores the old value and then sets the positions in turn with signals on.
 * Painting lets the style draw first and adds outlines for focus or a dark palette. The reading
 * comes from a stored callback, so it is worked out when asked for.
 */
#include "benchslider.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QSignalBlocker>

#include "textcolours.h"

namespace ardemix {

namespace {

// The same event with the middle button read as the left one, so that the
// style's "middle click jumps to the pointer" never applies.
QMouseEvent AsLeftButton(const QMouseEvent& event)
{
    // Other held buttons survive: Middle and Right together become Left and Right, and a mask
    // without Middle comes back unchanged.
    const auto asLeft = [](Qt::MouseButtons buttons) {
        if (buttons & Qt::MiddleButton)
            buttons = (buttons & ~Qt::MouseButtons(Qt::MiddleButton)) | Qt::LeftButton;
        return buttons;
    };
    const Qt::MouseButton button = event.button() == Qt::MiddleButton ? Qt::LeftButton : event.button();
    return QMouseEvent(event.type(), event.position(), event.scenePosition(), event.globalPosition(), button,
                       asLeft(event.buttons()), event.modifiers(), event.pointingDevice());
}

}  // namespace

BenchSlider::BenchSlider(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) {}

void BenchSlider::setReading(double setPerStep, double readingMaximum, const QString& description, ReadingSource source)
{
    m_setPerStep = setPerStep;
    m_readingMaximum = readingMaximum;
    m_description = description;
    m_source = std::move(source);
}

BenchSlider::Reading BenchSlider::reading() const { return m_source ? m_source() : Reading{}; }

template <class Base>
void BenchSlider::stepThrough(Base base)
{
    const int before = value();
    {
        const QSignalBlocker silent(this);
        base();
    }
    const int target = value();
    if (target == before)
        return;
    {
        const QSignalBlocker silent(this);
        // Back to the start unheard, so that the walk's first setValue is a real change: from 10
        // to 13, listeners get 11, 12 and 13.
        setValue(before);
    }
    const int step = target > before ? 1 : -1;
    for (int position = before + step;; position += step) {
        setValue(position);
        // A handler may have moved the slider itself: follow it, do not fight it.
        if (position == target || value() != position)
            break;
    }
}

void BenchSlider::paintEvent(QPaintEvent* event)
{
    QScrollBar::paintEvent(event);
    const bool dark = IsDarkPalette(palette());
    if (!hasFocus() && !dark)
        return;
    QPainter painter(this);
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect thumb = style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
    if (!hasFocus()) {
        // A dark palette draws the thumb barely lighter than its trough:
        // a light outline shows where it is.
        painter.setPen(kDarkPaletteThumbOutline);
        painter.drawRect(thumb.adjusted(0, 0, -1, -1));
        return;
    }
    painter.setPen(palette().color(QPalette::WindowText));
    // drawRect covers one pixel more than the rectangle's width and height, hence the -1. The
    // second, inset outline makes the frame two pixels thick.
    painter.drawRect(thumb.adjusted(0, 0, -1, -1));
    painter.drawRect(thumb.adjusted(1, 1, -2, -2));
    painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void BenchSlider::focusInEvent(QFocusEvent* event)
{
    QScrollBar::focusInEvent(event);
    update();
}

void BenchSlider::focusOutEvent(QFocusEvent* event)
{
    QScrollBar::focusOutEvent(event);
    update();
}

void BenchSlider::mousePressEvent(QMouseEvent* event)
{
    QMouseEvent left = AsLeftButton(*event);
    stepThrough([&] { QScrollBar::mousePressEvent(&left); });
    // The base class judged a copy, so its verdict must be carried back to the event Qt delivered.
    event->setAccepted(left.isAccepted());
}

void BenchSlider::mouseMoveEvent(QMouseEvent* event)
{
    QMouseEvent left = AsLeftButton(*event);
    stepThrough([&] { QScrollBar::mouseMoveEvent(&left); });
    event->setAccepted(left.isAccepted());
}

void BenchSlider::mouseReleaseEvent(QMouseEvent* event)
{
    QMouseEvent left = AsLeftButton(*event);
    stepThrough([&] { QScrollBar::mouseReleaseEvent(&left); });
    event->setAccepted(left.isAccepted());
}

}  // namespace ardemix
