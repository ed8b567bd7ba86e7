#pragma once
#include <QColor>
#include <QPalette>

class QWidget;

namespace ardemix {

// The contrast ratio of two colours, from 1 (same) to 21 (black on white),
// from their relative luminances as the accessibility guidelines define it.
double ContrastRatio(const QColor& a, const QColor& b);

// A palette whose windows are dark (a dark desktop theme).
bool IsDarkPalette(const QPalette& palette);

// Under a dark palette the bench's fixed light backgrounds (readouts, caption
// strips, headlines, the disabled brake-mode selector) would take the
// palette's light text: each gets a fixed dark text instead, and the lock
// hint and warning their own light background with darker green and red, so
// that every pair reads at 4.5:1 or more. Under a light palette nothing
// changes: the window looks exactly as designed.
void PinTextColours(QWidget& window);

}  // namespace ardemix
