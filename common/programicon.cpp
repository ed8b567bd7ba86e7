/*
 * Gives QIcon a bitmap and a scalable drawing to choose from by size.
 */
#include "programicon.h"

#include <QString>

namespace ardemix {

QIcon ProgramIcon()
{
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/ardemix.png"));
    icon.addFile(QStringLiteral(":/icons/ardemix.svg"));
    return icon;
}

}  // namespace ardemix
