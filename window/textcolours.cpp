#include "textcolours.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <cmath>

#include "benchcolours.h"
#include "benchpanel.h"

namespace ardemix {

namespace {

double Linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& c)
{
    return 0.2126 * Linear(c.redF()) + 0.7152 * Linear(c.greenF()) + 0.0722 * Linear(c.blueF());
}

// Dark enough for the bench's light backgrounds, light enough to stand out
// from black: 7:1 or more on every one of them.
const QColor kDarkText(0, 0, 0);
const QColor kDarkGreenText(0, 100, 0);
const QColor kDarkRedText(176, 0, 0);
const QColor kDisabledDarkText(90, 90, 90);
const QColor kRingBase(230, 230, 230);

void SetTextColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour)
{
    QPalette pal = widget->palette();
    pal.setColor(QPalette::All, role, colour);
    widget->setPalette(pal);
}

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool IsDarkPalette(const QPalette& palette) { return palette.color(QPalette::Window).lightness() < 128; }

void PinTextColours(QWidget& window)
{
    if (!IsDarkPalette(window.palette()))
        return;
    for (QLineEdit* edit : window.findChildren<QLineEdit*>())
        if (edit->palette().color(QPalette::Base) == kReadoutColor)
            SetTextColour(edit, QPalette::Text, kDarkText);
    for (BenchPanel* panel : window.findChildren<BenchPanel*>()) {
        const QColor background = panel->color();
        if (background == kHeadlineColor)
            // The headlines' red before a choice; black after, as designed.
            panel->setTextColor(panel->textColor() == kRedText ? kDarkRedText : kDarkText);
        else if (background == kCream || background == kSilver)
            panel->setTextColor(kDarkText);
    }
    for (QLabel* label : window.findChildren<QLabel*>()) {
        const QColor text = label->palette().color(QPalette::WindowText);
        if (text != kGreenText && text != kRedText)
            continue;
        SetTextColour(label, QPalette::WindowText, text == kGreenText ? kDarkGreenText : kDarkRedText);
        if (auto* panel = qobject_cast<BenchPanel*>(label->parentWidget()))
            panel->setColor(kCream);
    }
    // The brake-mode selector turns cream while it is disabled. The style
    // draws a ring a shade darker than the button's window colour: from a
    // light grey, a ring that stands out from the dark panels.
    for (QRadioButton* button : window.findChildren<QRadioButton*>()) {
        QPalette pal = button->palette();
        pal.setColor(QPalette::All, QPalette::Window, kRingBase);
        pal.setColor(QPalette::Disabled, QPalette::WindowText, kDisabledDarkText);
        pal.setColor(QPalette::Disabled, QPalette::Text, kDisabledDarkText);
        button->setPalette(pal);
    }
}

}  // namespace ardemix
