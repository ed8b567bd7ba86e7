#pragma once
#include <QFont>
#include <QString>

namespace ardemix {

// Where Debian's fonts-wine puts the font with the metrics of the Windows
// 8-point dialog font; it lies outside fontconfig's folders.
inline constexpr const char* kDialogFontFile = "/usr/share/wine/fonts/ms_sans_serif.ttf";

// Where Debian's fonts-dejavu-core puts the scalable font documents are
// printed in.
inline constexpr const char* kPrintFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The family of the bench's font: the dialog font when its file is
// installed, DejaVu Sans otherwise. Loads the file on the first call.
QString BenchFontFamily();

// DejaVu Sans, the scalable font of printed documents and of the screen at
// other scales than the design's; loaded from its file when fontconfig does
// not list it.
QString OutlineFamily();

// Whether the screen draws one pixel per design pixel (no scale factor, no
// other font resolution), as the bench was designed for.
bool AtDesignScale();

// Both fonts below draw each character as itself, without the font's
// ligatures.
// Controls: 11 pixels high, regular (8 points at 96 dots per inch). In
// pixels because the window's layout is fixed in pixels. At other scales,
// DejaVu Sans no wider than the design's texts: it scales smoothly.
QFont BenchFont();

// The two headlines: 16 pixels high, bold (12 points at 96 dots per inch),
// in DejaVu Sans when the bench's family cannot draw that size.
QFont HeadlineFont();

// The font of printed documents (the notebook's PDF): DejaVu Sans at
// `points`, loaded from its file when fontconfig does not list it. The
// dialog font is bitmaps only: the PDF engine can neither embed nor scale
// it, and its attempt to read it at the font's design size leaves the shared
// face with no size selected, so that glyphs the screen draws afterwards
// come out empty. It must never reach a PDF.
QFont PrintFont(int points);

}  // namespace ardemix
