#include "benchfont.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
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

QString OutlineFamily()
{
    static const QString family = [] {
        const QString dejaVu = QStringLiteral("DejaVu Sans");
        if (QFontDatabase::families().contains(dejaVu) && QFontDatabase::isScalable(dejaVu))
            return dejaVu;
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(kPrintFontFile));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? dejaVu : families.front();
    }();
    return family;
}

bool AtDesignScale()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen == nullptr || screen->devicePixelRatio() == 1.0;
}

namespace {

// The widest text of the bench's fixed layout.
const QString kWidestText = QStringLiteral("Les instruments de mesure ont une erreur de +/- 2% maxi");

// The outline font's largest size whose texts are no wider than the dialog
// font's, so that every caption keeps fitting its box.
int ScaledPixelSize()
{
    static const int size = [] {
        QFont design = Unshaped(BenchFontFamily());
        design.setPixelSize(11);
        const int designWidth = QFontMetrics(design).horizontalAdvance(kWidestText);
        QFont outline = Unshaped(OutlineFamily());
        int pixels = 11;
        for (; pixels > 8; --pixels) {
            outline.setPixelSize(pixels);
            if (QFontMetrics(outline).horizontalAdvance(kWidestText) <= designWidth)
                break;
        }
        return pixels;
    }();
    return size;
}

}  // namespace

QFont BenchFont()
{
    const QString family = BenchFontFamily();
    // The dialog font has bitmaps only, drawn at their own size whatever the
    // scale: at any other scale than the design's, an outline font draws the
    // same texts.
    if (!AtDesignScale() && !QFontDatabase::isScalable(family)) {
        QFont font = Unshaped(OutlineFamily());
        font.setPixelSize(ScaledPixelSize());
        return font;
    }
    QFont font = Unshaped(family);
    font.setPixelSize(11);
    return font;
}

QFont HeadlineFont()
{
    // The dialog font holds one bitmap size only (13 pixels, no bold): the
    // headlines need a font that scales.
    const QString family = BenchFontFamily();
    QFont font = Unshaped(QFontDatabase::isScalable(family) ? family : OutlineFamily());
    font.setPixelSize(16);
    font.setBold(true);
    return font;
}

QFont PrintFont(int points)
{
    QFont font(OutlineFamily());
    font.setPointSize(points);
    return font;
}

}  // namespace ardemix
