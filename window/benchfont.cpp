#include "benchfont.h"

#include <QFile>
#include <QFontDatabase>
#include <QStringList>

namespace ardemix {

QString BenchFontFamily()
{
    static const QString family = [] {
        if (QFile::exists(QString::fromLatin1(kDialogFontFile))) {
            const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(kDialogFontFile));
            const QStringList families = QFontDatabase::applicationFontFamilies(id);
            if (!families.isEmpty())
                return families.front();
        }
        return QStringLiteral("DejaVu Sans");
    }();
    return family;
}

QFont BenchFont()
{
    QFont font(BenchFontFamily());
    font.setPixelSize(11);
    return font;
}

QFont HeadlineFont()
{
    // The dialog font holds one bitmap size only (13 pixels, no bold): the
    // headlines need a font that scales.
    const QString family = BenchFontFamily();
    QFont font(QFontDatabase::isScalable(family) ? family : QStringLiteral("DejaVu Sans"));
    font.setPixelSize(16);
    font.setBold(true);
    return font;
}

}  // namespace ardemix
