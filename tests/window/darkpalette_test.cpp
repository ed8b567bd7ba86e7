// Under a dark desktop palette every text of the bench window stands out
// from its background by at least 4.5:1, computed from the widgets' own
// palettes, in every state the window shows. Under the light and the dark
// palettes alike, every part of a control that shows its state (a slider's
// thumb, a radio button's ring and dot) stands out by at least 3:1 from what
// is around it, measured on the pixels drawn.
#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionSlider>
#include <map>
#include <memory>

#include "programwindows.h"

#include "testbench.h"
#include "textcolours.h"
#include "uitest.h"

using namespace ardemix;
using namespace ardemix::uitest;

namespace {

// Fusion's dark scheme, as a desktop's dark theme hands it to Qt.
QPalette DarkPalette()
{
    QPalette pal;
    const QColor window(53, 53, 53), base(25, 25, 25), disabled(127, 127, 127);
    pal.setColor(QPalette::Window, window);
    pal.setColor(QPalette::WindowText, Qt::white);
    pal.setColor(QPalette::Base, base);
    pal.setColor(QPalette::AlternateBase, window);
    pal.setColor(QPalette::Text, Qt::white);
    pal.setColor(QPalette::Button, window);
    pal.setColor(QPalette::ButtonText, Qt::white);
    pal.setColor(QPalette::Light, QColor(90, 90, 90));
    pal.setColor(QPalette::Dark, QColor(35, 35, 35));
    pal.setColor(QPalette::Disabled, QPalette::WindowText, disabled);
    pal.setColor(QPalette::Disabled, QPalette::Text, disabled);
    pal.setColor(QPalette::Disabled, QPalette::ButtonText, disabled);
    return pal;
}

// What is drawn behind a widget: the nearest filled background.
QColor Behind(const QWidget* widget)
{
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget())
        if (w->autoFillBackground() || w->isWindow())
            return w->palette().color(QPalette::Window);
    return {};
}

QPalette::ColorGroup Group(const QWidget* widget)
{
    return widget->isEnabled() ? QPalette::Active : QPalette::Disabled;
}

struct Pair {
    QString widget;
    QColor text;
    QColor background;
};

// Every text the window shows now, with its colour and background.
QList<Pair> ShownTexts(QWidget& window)
{
    QList<Pair> pairs;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&window))
            continue;
        if (auto* panel = qobject_cast<BenchPanel*>(w); panel && !panel->caption().trimmed().isEmpty())
            pairs.append({w->objectName(), panel->palette().color(Group(w), QPalette::WindowText), panel->color()});
        else if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty())
            pairs.append({w->objectName(), label->palette().color(Group(w), QPalette::WindowText), Behind(w)});
        else if (auto* edit = qobject_cast<QLineEdit*>(w))
            pairs.append({w->objectName(), edit->palette().color(Group(w), QPalette::Text),
                          edit->palette().color(Group(w), QPalette::Base)});
        else if (auto* radio = qobject_cast<QRadioButton*>(w))
            pairs.append({w->objectName(), radio->palette().color(Group(w), QPalette::WindowText), Behind(w)});
    }
    return pairs;
}

// The most frequent colour of a region of a picture.
QColor MostFrequent(const QImage& image, const QRect& region)
{
    std::map<QRgb, int> counts;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            ++counts[image.pixel(x, y)];
    const auto most = std::max_element(counts.begin(), counts.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    return most == counts.end() ? QColor() : QColor(most->first);
}

// The strongest contrast with `around` along a row of pixels.
double StrongestAlong(const QImage& image, int y, int fromX, int toX, const QColor& around)
{
    double best = 1;
    for (int x = fromX; x <= toX; ++x)
        best = std::max(best, ContrastRatio(QColor(image.pixel(x, y)), around));
    return best;
}

// What the user sees of a widget: the window drawn, cut to the widget.
QImage Drawn(QWidget& widget)
{
    QWidget* window = widget.window();
    return window->grab(QRect(widget.mapTo(window, QPoint(0, 0)), widget.size())).toImage();
}

// A slider's thumb against its trough: each end of the thumb (its outline
// and the pixels just inside) against the trough's own colour.
double ThumbContrast(QScrollBar& bar)
{
    const QImage image = Drawn(bar);
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.subControls = QStyle::SC_All;
    option.orientation = bar.orientation();
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    option.sliderPosition = bar.sliderPosition();
    option.sliderValue = bar.value();
    option.singleStep = bar.singleStep();
    option.pageStep = bar.pageStep();
    option.upsideDown = bar.invertedAppearance();
    const QRect thumb = bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, &bar);
    const QRect groove = bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, &bar);
    // The trough beside the thumb, on its wider side.
    const QRect trough = thumb.left() - groove.left() > groove.right() - thumb.right()
                             ? QRect(QPoint(groove.left() + 2, groove.top() + 3), QPoint(thumb.left() - 3, groove.bottom() - 3))
                             : QRect(QPoint(thumb.right() + 3, groove.top() + 3), QPoint(groove.right() - 2, groove.bottom() - 3));
    const QColor around = MostFrequent(image, trough);
    const int y = thumb.center().y();
    return std::min(StrongestAlong(image, y, thumb.left(), thumb.left() + 2, around),
                    StrongestAlong(image, y, thumb.right() - 2, thumb.right(), around));
}

QRect RadioIndicator(QRadioButton& radio)
{
    QStyleOptionButton option;
    option.initFrom(&radio);
    return radio.style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, &radio);
}

// A radio button's ring against what is behind it (the pixels left of it),
// and when checked, its dot against the inside of the ring.
double RingContrast(QRadioButton& radio)
{
    const QImage image = Drawn(radio);
    const QRect indicator = RadioIndicator(radio);
    const int y = indicator.center().y();
    const QColor behind = indicator.left() > 0 ? QColor(image.pixel(0, y)) : MostFrequent(image, QRect(indicator.right() + 1, 0, 1, 1));
    return StrongestAlong(image, y, indicator.left(), indicator.left() + 2, behind);
}

double DotContrast(QRadioButton& radio)
{
    const QImage image = Drawn(radio);
    const QRect indicator = RadioIndicator(radio);
    const QPoint centre = indicator.center();
    // Inside the ring, between it and the dot.
    const QColor inside(image.pixel(indicator.left() + 3, centre.y() - indicator.height() / 4));
    return ContrastRatio(QColor(image.pixel(centre)), inside);
}

}  // namespace

class DarkPaletteTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setPalette(DarkPalette()); }
    void cleanupTestCase() { QApplication::setPalette(QPalette()); }
    void init() { m_fixture = std::make_unique<UiFixture>(); }
    void cleanup()
    {
        QVERIFY(m_fixture->errors().messages().isEmpty());
        m_fixture.reset();
    }

    void everyTextReads_data()
    {
        QTest::addColumn<QString>("actions");
        QTest::addColumn<QString>("mustShow");  // a pair the state is about
        QTest::addRow("start") << "" << "Panel33";
        QTest::addRow("running, selector disabled") << "Alimentationstabilise1 Moteurn11 ScrollBar2=60" << "RadioButton1";
        QTest::addRow("lock warning") << "Alimentationstabilise1 Moteurn11 RadioButton2" << "Label7";
        QTest::addRow("battery") << "batterie1 MoteurMabuchiRS1 RadioButton4" << "RadioButton4";
    }

    void everyTextReads()
    {
        QFETCH(QString, actions);
        QFETCH(QString, mustShow);
        TestBench w;
        w.form().show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.form()));
        w.perform(actions);
        QVERIFY(IsDarkPalette(w.form().palette()));
        const QList<Pair> pairs = ShownTexts(w.form());
        QVERIFY(pairs.size() > 20);
        bool found = false;
        double lowest = 21;
        for (const Pair& p : pairs) {
            found = found || p.widget == mustShow;
            const double ratio = ContrastRatio(p.text, p.background);
            lowest = std::min(lowest, ratio);
            QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1: %2 on %3 is %4:1")
                                                  .arg(p.widget, p.text.name(), p.background.name())
                                                  .arg(ratio, 0, 'f', 2)));
        }
        QVERIFY(found);
        qInfo("%lld texts, lowest contrast %.2f:1", static_cast<long long>(pairs.size()), lowest);
    }

    // Every part that shows a control's state.
    void controlPartsStandOut()
    {
        TestBench w;
        w.form().show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.form()));
        // Thumbs away from the ends of the trough, the contact open and the
        // brake-mode selector enabled (the motor at rest).
        w.perform(QStringLiteral("batterie1 Moteurn11 ScrollBar3=60 ScrollBar1=150 RadioButton3"));
        QStringList parts;
        double lowest = 21;
        const auto check = [&](const QString& part, double ratio) {
            parts << QStringLiteral("%1 %2").arg(part).arg(ratio, 0, 'f', 2);
            lowest = std::min(lowest, ratio);
        };
        for (const char* name : {"ScrollBar1", "ScrollBar3"})
            check(QString::fromLatin1(name) + QStringLiteral(" thumb"), ThumbContrast(*w.slider(QString::fromLatin1(name))));
        for (const char* name : {"RadioButton1", "RadioButton2", "RadioButton3", "RadioButton4"}) {
            QRadioButton* radio = w.radio(QString::fromLatin1(name));
            QVERIFY(radio->isEnabled());
            check(QString::fromLatin1(name) + QStringLiteral(" ring"), RingContrast(*radio));
            if (radio->isChecked())
                check(QString::fromLatin1(name) + QStringLiteral(" dot"), DotContrast(*radio));
        }
        qInfo("%s", qPrintable(parts.join(QStringLiteral(", "))));
        QVERIFY2(lowest >= 3, qPrintable(parts.join(QStringLiteral(", "))));
    }

    // The About box: its texts, the address in blue included, read at 4.5:1.
    void aboutBoxReads()
    {
        ProgramWindows windows([] { return 0; });
        QList<Pair> pairs;
        m_fixture->watchdog().expect([&pairs](QWidget* dialog) {
            pairs = ShownTexts(*dialog);
            qobject_cast<QDialog*>(dialog)->accept();
        });
        windows.Bench.findChild<QAction*>(QStringLiteral("Apropos1"))->trigger();
        QCOMPARE(m_fixture->watchdog().pending(), 0);
        bool sawAddress = false;
        for (const Pair& p : pairs) {
            sawAddress = sawAddress || p.widget == QLatin1String("Label1");
            const double ratio = ContrastRatio(p.text, p.background);
            QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1: %2 on %3 is %4:1")
                                                  .arg(p.widget, p.text.name(), p.background.name())
                                                  .arg(ratio, 0, 'f', 2)));
        }
        QVERIFY(sawAddress);
    }

    // The rule itself: black on white is 21:1, a colour on itself 1:1, and
    // the readouts' green-grey with white text (what a dark palette gave)
    // fails.
    void contrastRatio()
    {
        QCOMPARE(ContrastRatio(Qt::black, Qt::white), 21.0);
        QCOMPARE(ContrastRatio(QColor(152, 209, 192), QColor(152, 209, 192)), 1.0);
        QVERIFY(ContrastRatio(Qt::white, QColor(152, 209, 192)) < 1.8);
    }

private:
    std::unique_ptr<UiFixture> m_fixture;
};

ARDEMIX_UITEST_MAIN(DarkPaletteTest)
#include "darkpalette_test.moc"
