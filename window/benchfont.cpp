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

namespace {

// The dialog font's ligature table draws "TM" as "™" ("HTML" as "H™L") and
// "...." as "…". Latin text needs no shaping: every character is drawn as
// itself, in every font made from this one (copies keep the strategy).
QFont Unshaped(const QString& family)
{
    QFont font(family);
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

}  // namespace

QFont BenchFont()
{
    QFont font = Unshaped(BenchFontFamily());
    font.setPixelSize(11);
    return font;
}

QFont HeadlineFont()
{
    // The dialog font holds one bitmap size only (13 pixels, no bold): the
    // headlines need a font that scales.
    const QString family = BenchFontFamily();
    QFont font = Unshaped(QFontDatabase::isScalable(family) ? family : QStringLiteral("DejaVu Sans"));
    font.setPixelSize(16);
    font.setBold(true);
    return font;
}

QFont PrintFont(int points)
{
    static const QString family = [] {
        const QString dejaVu = QStringLiteral("DejaVu Sans");
        if (QFontDatabase::families().contains(dejaVu) && QFontDatabase::isScalable(dejaVu))
            return dejaVu;
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(kPrintFontFile));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? dejaVu : families.front();
    }();
    QFont font(family);
    font.setPointSize(points);
    return font;
}

}  // namespace ardemix
