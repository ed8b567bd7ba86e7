// The bench's font draws every character as itself: the dialog font's
// ligatures ("TM" as "™", "...." as "…") are never applied, in any font made
// from it. Checked on what is drawn, not on the texts.
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

#include "benchfont.h"
#include "testbench.h"
#include "formlayout.h"
#include "uitest.h"

using namespace ardemix;
using namespace ardemix::uitest;

namespace {

const QStringList kTexts = {QStringLiteral("HTML"), QStringLiteral("...."), QStringLiteral("Aide sur l'aide"),
                            QStringLiteral("Relevé.csv")};

// The glyphs a text layout draws for `text`.
QList<quint32> LaidOutGlyphs(const QFont& font, const QString& text)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QList<quint32> glyphs;
    for (const QGlyphRun& run : layout.glyphRuns())
        glyphs += run.glyphIndexes();
    return glyphs;
}

// `text` drawn in one go, or one character at a time, each placed after the
// advance of the ones before.
QImage Drawn(const QFont& font, const QString& text, bool oneByOne)
{
    const QFontMetricsF metrics(font);
    qreal width = 0;
    for (const QChar c : text)
        width += metrics.horizontalAdvance(c);
    QImage image(static_cast<int>(width) + 16, static_cast<int>(metrics.height()) + 8, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    QPointF at(4, 4 + metrics.ascent());
    if (!oneByOne) {
        painter.drawText(at, text);
        return image;
    }
    for (const QChar c : text) {
        painter.drawText(at, QString(c));
        at.rx() += metrics.horizontalAdvance(c);
    }
    return image;
}

bool HasInk(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                return true;
    return false;
}

}  // namespace

class BenchFontTest : public QObject {
    Q_OBJECT

private slots:
    void init() { m_fixture = std::make_unique<UiFixture>(); }
    void cleanup()
    {
        m_fixture.reset();
        QApplication::setFont(QFont());
    }

    void drawsEveryCharacterAsItself_data()
    {
        QTest::addColumn<int>("which");
        QTest::addRow("bench") << 0;
        QTest::addRow("headline") << 1;
        QTest::addRow("bench window") << 2;
        QTest::addRow("application label") << 3;
        QTest::addRow("eight-point windows") << 4;
    }

    void drawsEveryCharacterAsItself()
    {
        QFETCH(int, which);
        // As the program starts: the application's font is the bench's.
        QApplication::setFont(BenchFont());
        TestBench w;
        QLabel label;
        const QFont fonts[] = {BenchFont(), HeadlineFont(), w.form().font(), label.font(), EightPointFont()};
        const QFont& font = fonts[which];
        // The headline may fall back to a scalable family; the others are the bench's.
        if (which != 1)
            QCOMPARE(font.family(), BenchFontFamily());

        const QRawFont raw = QRawFont::fromFont(font);
        for (const QString& text : kTexts) {
            // One glyph per character, the character's own.
            QCOMPARE(LaidOutGlyphs(font, text), raw.glyphIndexesForString(text));
            const QImage whole = Drawn(font, text, false);
            QVERIFY2(HasInk(whole), qPrintable(text));
            QVERIFY2(whole == Drawn(font, text, true), qPrintable(text));
        }
    }

private:
    std::unique_ptr<UiFixture> m_fixture;
};

ARDEMIX_UITEST_MAIN(BenchFontTest)
#include "benchfont_test.moc"
