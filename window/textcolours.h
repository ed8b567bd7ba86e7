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

// Under a dark palette, the outline that sets a slider's thumb apart from its
// trough (3:1 or more).
inline const QColor kDarkPaletteThumbOutline(170, 170, 170);

// Under a dark palette the bench's fixed light backgrounds (readouts, caption
// strips, headlines, the disabled brake-mode selector) would take the
// palette's light text: each gets a fixed dark text instead, and the lock
// hint and warning their own light background with darker green and red, so
// that every pair reads at 4.5:1 or more; the radio buttons' rings get a
// light outline that stands out by 3:1 from the panels. Under a light palette
// nothing changes: the window looks exactly as designed.
void PinTextColours(QWidget& window);

}  // namespace ardemix
