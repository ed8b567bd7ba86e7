#pragma once
#include <QColor>

namespace ardemix {

// The bench window's fixed colours.
inline const QColor kReadoutColor(152, 209, 192);   // the instruments' green-grey
inline const QColor kHeadlineColor(179, 216, 234);  // the two headlines
inline const QColor kCream(255, 251, 240);          // caption strips, the disabled selector
inline const QColor kSilver(192, 192, 192);
inline const QColor kGreenText(0, 128, 0);
inline const QColor kRedText(255, 0, 0);

}  // namespace ardemix
