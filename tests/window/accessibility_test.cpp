// What a screen reader learns of the bench window: the names, roles and
// values of its accessible tree, and the changes it is told of, after a
// supply, a motor and a slider are chosen.
#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QChartView>
#include <QListView>
#include <QMenuBar>
#include <QScrollBar>
#include <cmath>
#include <memory>

#include "announcer.h"
#include "testbench.h"
#include "programwindows.h"
#include "uitest.h"

using namespace ardemix;
using namespace ardemix::uitest;

// The time limit of a wait on the X server (a window exposed, the bridge to
// the screen reader connected): the answer comes from other processes, which
// a loaded machine may run late. The waits end as soon as their condition
// holds; the limit only stops a test that would otherwise hang.
constexpr int kXServerWaitMs = 60000;

namespace {

QAccessibleInterface* Accessible(QObject* object)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    if (iface == nullptr)
        qFatal("no accessible interface for %s", qPrintable(object->objectName()));
    return iface;
}

// The tree as a screen reader walks it: one line per shown node, indented,
// "role « name » = value".
void PrintTree(QAccessibleInterface* node, int depth, QStringList& lines)
{
    if (node->state().invisible)
        return;
    QString line = QString(depth * 2, QLatin1Char(' ')) + qAccessibleRoleString(node->role());
    const QString name = node->text(QAccessible::Name);
    if (!name.isEmpty())
        line += QStringLiteral(" « %1 »").arg(name);
    const QString value = node->text(QAccessible::Value);
    if (!value.isEmpty())
        line += QStringLiteral(" = ") + value;
    lines << line;
    for (int i = 0; i < node->childCount(); ++i)
        PrintTree(node->child(i), depth + 1, lines);
}

// Records the accessibility events of the named objects.
QStringList* g_events = nullptr;
void RecordEvent(QAccessibleEvent* event)
{
    if (g_events == nullptr || event->object() == nullptr)
        return;
    const QString name = event->object()->objectName();
    if (event->type() == QAccessible::NameChanged)
        g_events->append(name + QStringLiteral(" name"));
    else if (event->type() == QAccessible::TextUpdated || event->type() == QAccessible::TextInserted
             || event->type() == QAccessible::TextRemoved)
        g_events->append(name + QStringLiteral(" text"));
    else if (event->type() == QAccessible::ValueChanged)
        g_events->append(name + QStringLiteral(" value"));
}

}  // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_fixture = std::make_unique<UiFixture>();
        m_events.clear();
        g_events = &m_events;
        QAccessible::installUpdateHandler(&RecordEvent);
    }
    void cleanup()
    {
        QAccessible::installUpdateHandler(nullptr);
        g_events = nullptr;
        QVERIFY(m_fixture->errors().messages().isEmpty());
        m_fixture.reset();
    }

    void namesAndValuesAfterChoices_data();
    void namesAndValuesAfterChoices();
    void treeAfterSupplyMotorAndVoltage();
    void changesAreAnnounced();
    void sliderSetFromTheScreenReader();
    void slidersSayTheReadoutBesideThem_data();
    void slidersSayTheReadoutBesideThem();
    void chartsAndResourcesNamed();
    void onlyChangedReadoutsAnnounced_data();
    void onlyChangedReadoutsAnnounced();

private:
    std::unique_ptr<UiFixture> m_fixture;
    QStringList m_events;
};

void AccessibilityTest::namesAndValuesAfterChoices_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    // After the stabilised supply, the first motor, 12.03 V and brake 20.5
    // units (10.24 % of 200.2), on a bench without instrument errors: each
    // slider says the readout beside it.
    // clang-format off
    QTest::addRow("supply headline") << "Panel33"      << int(QAccessible::StaticText) << "Alimentation stabilisée"          << "";
    QTest::addRow("motor headline")  << "Panel5"       << int(QAccessible::StaticText) << "Moteur Crouzet 82 830 501"        << "";
    QTest::addRow("coarse voltage")  << "ScrollBar2"   << int(QAccessible::Slider)     << "Tension gros"                     << "12.03 volts";
    QTest::addRow("fine voltage")    << "ScrollBar4"   << int(QAccessible::Slider)     << "Tension fin"                      << "12.03 volts";
    QTest::addRow("coarse brake")    << "ScrollBar3"   << int(QAccessible::Slider)     << "Freinage gros"                    << "10.24 pour cent";
    QTest::addRow("fine brake")      << "ScrollBar1"   << int(QAccessible::Slider)     << "Freinage fin"                     << "10.24 pour cent";
    QTest::addRow("tachometer")      << "LabeledEdit2" << int(QAccessible::EditableText) << "Compte-tours (Tr/mn)"           << "";
    QTest::addRow("voltage strip")   << "Panel14"      << int(QAccessible::StaticText) << "Tension alimentation moteur (0-15volts)" << "";
    QTest::addRow("brake strip")     << "Panel16"      << int(QAccessible::StaticText) << "Intensité de freinage %  (freinage maxi=280mN.m)" << "";
    QTest::addRow("ammeter strip")   << "Panel27"      << int(QAccessible::StaticText) << "Ampère-mètre n°1"                 << "";
    QTest::addRow("footer")          << "Panel19"      << int(QAccessible::StaticText) << "Instruments de mesure"            << "";
    QTest::addRow("ammeter box")     << "Panel26"      << int(QAccessible::Grouping)   << "Ampère-mètre n°1 (Ampère)"        << "";
    // clang-format on
}

void AccessibilityTest::namesAndValuesAfterChoices()
{
    QFETCH(QString, object);
    QFETCH(int, role);
    QFETCH(QString, name);
    QFETCH(QString, value);
    TestBench w;
    w.form().show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.form(), kXServerWaitMs));
    w.perform(QStringLiteral("Alimentationstabilise1 Moteurn11 ScrollBar2=60 ScrollBar4=3 ScrollBar3=20 ScrollBar1=5"));

    QAccessibleInterface* iface = Accessible(w.find<QWidget>(object));
    QCOMPARE(int(iface->role()), role);
    QCOMPARE(iface->text(QAccessible::Name), name);
    if (role == int(QAccessible::Slider))
        QCOMPARE(iface->text(QAccessible::Value), value);
    // The label still shows the designed text.
    if (object == QLatin1String("LabeledEdit2"))
        QCOMPARE(w.find<QLabel>(QStringLiteral("LabeledEdit2Label"))->text(), QStringLiteral("(Tr/mn))"));
}

// The tree after the stabilised supply, the first motor and 12 V, printed
// for whoever checks it by eye; the lines a screen reader depends on are
// checked here.
void AccessibilityTest::treeAfterSupplyMotorAndVoltage()
{
    TestBench w;
    w.form().show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.form(), kXServerWaitMs));
    w.perform(QStringLiteral("Alimentationstabilise1 Moteurn11 ScrollBar2=60"));
    QStringList lines;
    PrintTree(Accessible(&w.form()), 0, lines);
    qInfo("%s", qPrintable(QStringLiteral("\n") + lines.join(QLatin1Char('\n'))));
    QStringList trimmed;
    for (const QString& line : lines)
        trimmed << line.trimmed();
    for (const char* expected : {"StaticText « Alimentation stabilisée »", "StaticText « Moteur Crouzet 82 830 501 »",
                                 "Slider « Tension gros » = 12.00 volts", "Slider « Tension fin » = 12.00 volts",
                                 "Slider « Freinage gros » = 0.00 pour cent", "EditableText « Voltmètre (Volt) » = 12.00",
                                 "Grouping « Compte-tours (Tr/mn) »", "StaticText « (Tr/mn) »",
                                 "StaticText « Tension alimentation moteur (0-15volts) »"})
        QVERIFY2(trimmed.contains(QString::fromUtf8(expected)), expected);
    // Hidden panels are not in the tree: before a supply, "Alimentation".
    QVERIFY(!trimmed.contains(QStringLiteral("StaticText « Alimentation »")));
}

void AccessibilityTest::changesAreAnnounced()
{
    TestBench w;
    w.form().show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.form(), kXServerWaitMs));
    // The values the screen reader reads back are the readouts', in volts
    // and percent, to the readouts' two decimals.
    w.perform(QStringLiteral("Alimentationstabilise1 Moteurn11 ScrollBar2=60"));
    QAccessibleValueInterface* coarse = Accessible(w.slider(QStringLiteral("ScrollBar2")))->valueInterface();
    QVERIFY(coarse != nullptr);
    QCOMPARE(coarse->currentValue().toDouble(), 12.0);
    QCOMPARE(coarse->maximumValue().toDouble(), 15.3);
    QCOMPARE(coarse->minimumStepSize().toDouble(), 0.01);
    QAccessibleValueInterface* brake = Accessible(w.slider(QStringLiteral("ScrollBar3")))->valueInterface();
    QVERIFY(brake != nullptr);
    QCOMPARE(brake->maximumValue().toDouble(), 100.0);

    // Events reach a listener only while one is connected (AT-SPI on a
    // desktop); the platform without a screen has none to connect.
    // On a desktop the bridge to AT-SPI connects once the event loop runs.
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        (void)QTest::qWaitFor([] { return QAccessible::isActive(); }, kXServerWaitMs);
    if (!QAccessible::isActive() && qEnvironmentVariableIsSet("ARDEMIX_SCREEN_READER_BUS"))
        QFAIL("the AT-SPI bridge did not connect");
    if (!QAccessible::isActive())
        QSKIP("no screen reader can listen on this platform; run under Xvfb with AT-SPI to see the events");
    m_events.clear();
    w.perform(QStringLiteral("batterie1"));
    QVERIFY(m_events.contains(QStringLiteral("Panel33 name")));
    QVERIFY(!m_events.contains(QStringLiteral("Panel5 name")));
    w.perform(QStringLiteral("MoteurMaxonRE302681931"));
    QVERIFY(m_events.contains(QStringLiteral("Panel5 name")));
    m_events.clear();
    w.perform(QStringLiteral("ScrollBar3=60"));
    QVERIFY(m_events.contains(QStringLiteral("ScrollBar3 value")));
}

void AccessibilityTest::sliderSetFromTheScreenReader()
{
    TestBench w;
    w.perform(QStringLiteral("Alimentationstabilise1 Moteurn11"));
    w.takeSteps();
    // 12.1 V on the coarse slider is its nearest position, 60 (12.0 V).
    Accessible(w.slider(QStringLiteral("ScrollBar2")))->valueInterface()->setCurrentValue(12.1);
    QCOMPARE(w.slider(QStringLiteral("ScrollBar2"))->value(), 60);
    QCOMPARE(w.takeSteps().first(), QStringLiteral("ScrollBar2Change"));
    QCOMPARE(w.text(QStringLiteral("LabeledEdit6")), QStringLiteral("12.00"));
    // A nudge of the readout's last digit moves the slider one position,
    // however wide the position is.
    QAccessibleValueInterface* coarse = Accessible(w.slider(QStringLiteral("ScrollBar2")))->valueInterface();
    coarse->setCurrentValue(coarse->currentValue().toDouble() + coarse->minimumStepSize().toDouble());
    QCOMPARE(w.slider(QStringLiteral("ScrollBar2"))->value(), 61);
    coarse->setCurrentValue(coarse->currentValue().toDouble() - coarse->minimumStepSize().toDouble());
    QCOMPARE(w.slider(QStringLiteral("ScrollBar2"))->value(), 60);
}

void AccessibilityTest::slidersSayTheReadoutBesideThem_data()
{
    QTest::addColumn<QString>("slider");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("readout");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("setValue");  // what the slider's position alone would say
    // clang-format off
    QTest::addRow("coarse voltage") << "ScrollBar2" << 60  << "LabeledEdit6" << "volts"     << "12,00";
    QTest::addRow("fine voltage")   << "ScrollBar4" << 30  << "LabeledEdit6" << "volt"      << "0,30";
    // 140 units of 200.2 are 69.93006993... per cent; the box shows 69,93.
    QTest::addRow("coarse brake")   << "ScrollBar3" << 140 << "Edit5"        << "pour cent" << "69,93006993";
    QTest::addRow("fine brake")     << "ScrollBar1" << 7   << "Edit5"        << "pour cent" << "0,34965035";
    // clang-format on
}

// A screen reader hears what a sighted student reads beside the slider: the
// readout's text as shown (the voltmeter's error included, two decimals,
// the decimal comma of a French desktop) with its unit in words, and the
// same number as the slider's value; never the value set nor more digits.
void AccessibilityTest::slidersSayTheReadoutBesideThem()
{
    QFETCH(QString, slider);
    QFETCH(int, position);
    QFETCH(QString, readout);
    QFETCH(QString, unit);
    QFETCH(QString, setValue);
    ScopedUserLocale userLocale("fr_FR.UTF-8");
    // Every instrument 1.98 % high, the largest error a bench has.
    BenchWindow form([] { return kErrorDrawMax; });
    form.findChild<QAction*>(QStringLiteral("Alimentationstabilise1"))->trigger();
    form.findChild<QAction*>(QStringLiteral("Moteurn11"))->trigger();
    auto* bar = form.findChild<QScrollBar*>(slider);
    bar->setValue(position);

    const QString shown = form.findChild<QLineEdit*>(readout)->text();
    QVERIFY2(shown.contains(QLatin1Char(',')) && shown.section(QLatin1Char(','), 1).size() == 2, qPrintable(shown));
    QAccessibleInterface* iface = Accessible(bar);
    QCOMPARE(iface->text(QAccessible::Value), shown + QLatin1Char(' ') + unit);
    QVERIFY(!iface->text(QAccessible::Value).startsWith(setValue));
    const double value = iface->valueInterface()->currentValue().toDouble();
    QCOMPARE(value, QString(shown).replace(QLatin1Char(','), QLatin1Char('.')).toDouble());
    QCOMPARE(value, std::round(value * 100) / 100);
    QVERIFY(!QString::number(value).startsWith(QString(setValue).replace(QLatin1Char(','), QLatin1Char('.'))));
}

void AccessibilityTest::chartsAndResourcesNamed()
{
    ProgramWindows windows([] { return 0; });
    const QList<QChartView*> charts = windows.Notebook.findChildren<QChartView*>();
    QCOMPARE(charts.size(), 4);
    for (QChartView* chart : charts) {
        const QString name = Accessible(chart)->text(QAccessible::Name);
        QVERIFY2(name.startsWith(QStringLiteral("Courbe ")) && name.size() > 8, qPrintable(name));
    }
    auto* list = windows.Resources.findChild<QListView*>(QStringLiteral("ShellListView1"));
    QVERIFY(list != nullptr);
    QCOMPARE(Accessible(list)->text(QAccessible::Name), QStringLiteral("Fichiers du dossier"));
}

void AccessibilityTest::onlyChangedReadoutsAnnounced_data()
{
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<QString>("actions");
    QTest::addColumn<QString>("announcement");
    // clang-format off
    // The motor turning at 12 V: the coarse brake at 20 changes the
    // brake, the torque, the current and the speed, not the voltages.
    QTest::addRow("brake") << QByteArray("fr_FR.UTF-8") << "ScrollBar3=20"
        << "Compte-tours : 3274 tours par minute ; Intensité de freinage : 9,99 pour cent ; "
           "Ampère-mètre : 1,87 ampère ; Couple : 28 millinewtons-mètres";
    // The fine voltage: the two voltages and what follows them, not the
    // brake nor the torque.
    QTest::addRow("voltage") << QByteArray("C.UTF-8") << "ScrollBar4=5"
        << "Compte-tours : 3414 tours par minute ; Ampère-mètre : 1.05 ampère ; Voltmètre : 12.05 volts ; "
           "Tension d'alimentation : 12.05 volts";
    // clang-format on
}

// A refresh tells a screen reader of the readouts that changed, once each,
// with their units in words, and sends no text event for the others.
void AccessibilityTest::onlyChangedReadoutsAnnounced()
{
    QFETCH(QByteArray, locale);
    QFETCH(QString, actions);
    QFETCH(QString, announcement);
    ScopedUserLocale userLocale(locale);
    TestBench w;
    w.form().show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.form()));
    w.perform(QStringLiteral("Alimentationstabilise1 Moteurn11 ScrollBar2=60 ScrollBar2=61 ScrollBar2=60"));
    Announcer& announcer = w.form().announcer();
    const int before = announcer.announcements();
    QStringList boxesBefore;
    for (const char* box : {"LabeledEdit1", "LabeledEdit2", "LabeledEdit3", "LabeledEdit4", "LabeledEdit6", "Edit5"})
        boxesBefore << w.text(QString::fromLatin1(box));
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        (void)QTest::qWaitFor([] { return QAccessible::isActive(); });
    m_events.clear();
    w.perform(actions);
    QCOMPARE(announcer.announcements(), before + 1);
    QCOMPARE(announcer.lastAnnouncement(), announcement);
    QCOMPARE(Accessible(&announcer)->text(QAccessible::Name), announcement);
    QCOMPARE(int(Accessible(&announcer)->role()), int(QAccessible::Notification));
    if (!QAccessible::isActive())
        return;  // the events reach nobody without a screen reader's bridge
    // One name change for the announcement; one text event for each box
    // that changed, none for the others.
    QCOMPARE(m_events.count(QStringLiteral("Announcer name")), 1);
    int box = 0;
    for (const char* name : {"LabeledEdit1", "LabeledEdit2", "LabeledEdit3", "LabeledEdit4", "LabeledEdit6", "Edit5"}) {
        const QString object = QString::fromLatin1(name);
        const bool changed = w.text(object) != boxesBefore[box++];
        QCOMPARE(m_events.count(object + QStringLiteral(" text")), changed ? 1 : 0);
    }
}

ARDEMIX_UITEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
