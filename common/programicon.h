#pragma once
#include <QIcon>

namespace ardemix {

// The program's icon, drawn at 32 x 32 and as a scalable picture, from the
// resources compiled into this library: the bench window's, the
// application's and the about box's.
QIcon ProgramIcon();

}  // namespace ardemix
