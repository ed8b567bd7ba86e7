#include "teachersettings.h"

#include <QSettings>
#include <QString>

namespace ardemix {

bool NotebookConstantsShown()
{
    // The native format is an INI file named .conf on Linux, the registry's
    // machine-wide key on Windows: where each system's administrators look.
    const QSettings system(QSettings::NativeFormat, QSettings::SystemScope, QStringLiteral("Ardemix"),
                           QStringLiteral("Ardemix"));
    const QString value = system.value(QStringLiteral("Releves/afficherConstantes")).toString().trimmed();
    return value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || value == QLatin1String("1");
}

}  // namespace ardemix
