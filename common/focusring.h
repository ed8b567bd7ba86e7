#pragma once

class QWidget;

namespace ardemix {

// A ring drawn around whichever control of `window` has the keyboard's
// focus, 2 pixels wide in the palette's highlight colour (or its text colour
// where the highlight would stand out less than 3:1 from the window), so the
// focus shows however it arrived: by Tab, by a click, or on a table before
// any cell is current. Controls that mark their own focus are left alone
// when they carry the property "ardemixOwnFocusMark".
void AddFocusRing(QWidget& window);

}  // namespace ardemix
