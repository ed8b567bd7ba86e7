#pragma once
#include <QFont>
#include <QString>

namespace ardemix {

// Where Debian's fonts-wine puts the font with the metrics of the Windows
// 8-point dialog font; it lies outside fontconfig's folders.
inline constexpr const char* kDialogFontFile = "/usr/share/wine/fonts/ms_sans_serif.ttf";

// The family of the bench's font: the dialog font when its file is
// installed, DejaVu Sans otherwise. Loads the file on the first call.
QString BenchFontFamily();

// Both fonts below draw each character as itself, without the font's
// ligatures.
// Controls: 11 pixels high, regular (8 points at 96 dots per inch). In
// pixels because the window's layout is fixed in pixels.
QFont BenchFont();

// The two headlines: 16 pixels high, bold (12 points at 96 dots per inch),
// in DejaVu Sans when the bench's family cannot draw that size.
QFont HeadlineFont();

}  // namespace ardemix
