// Under a dark desktop palette every text of the bench window stands out
// from its background by at least 4.5:1, computed from the widgets' own
// palettes, in every state the window shows.
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <memory>

#include "benchwindow.h"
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
        if (auto* panel = qobject_cast<TPanel*>(w); panel && !panel->caption().trimmed().isEmpty())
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
        BenchWindow w;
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
