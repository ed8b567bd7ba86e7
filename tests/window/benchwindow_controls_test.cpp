// How the bench window's controls run their handlers: a change runs its
// handler once, no change runs nothing, whoever makes it; mouse, keyboard
// and the program itself all follow the same rules.
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSlider>

#include "testbench.h"
#include "documentlauncher.h"
#include "uitest.h"

using namespace ardemix;
using namespace ardemix::uitest;

namespace {

// Gives the step name expected in the log when a slider changes: "ScrollBar3" becomes
// "ScrollBar3Change".
QString HandlerOf(const QString& slider) { return slider + QStringLiteral("Change"); }

// Asks the bar's own style where a part such as an arrow, the trough or the thumb lies, so a click
// hits it whatever style is in use. The option is filled by hand because QScrollBar keeps its own
// initStyleOption protected. The result is in the bar's coordinates and holds only for its current
// value and size, so call it again after either changes.
QPoint SubControlCentre(const QScrollBar* bar, QStyle::SubControl part)
{
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.subControls = QStyle::SC_All;
    option.orientation = bar->orientation();
    // initFrom does not set this flag, and styles may read it as well as the orientation. It is
    // set unconditionally, so the helper suits horizontal bars.
    option.state |= QStyle::State_Horizontal;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    // The thumb's place follows from this position and the range, and the two trough parts are
    // what is left on either side of it.
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.upsideDown = bar->invertedAppearance();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar).center();
}

}  // namespace

// Each test drives a freshly built window and then reads the log of steps it ran. takeSteps()
// returns the steps recorded since the previous call and empties the log, so a test calls it after
// its set-up to drop those steps, and again after the action to see only what the action caused.
class BenchWindowControlsTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // The fixture is built before the window and outlives it; cleanup() reads its messages
        // once the window is gone.
        m_fixture = std::make_unique<UiFixture>();
        m_window = std::make_unique<TestBench>();
        m_window->form().show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_window->form()));
        // Every slider in view.
        m_window->perform("Alimentationstabilise1");
        // Drops the steps of the set-up command. Tests such as beyondRangeClamps() and
        // middleClickStepsByOne() act straight away and count on an empty log here.
        m_window->takeSteps();
    }
    void cleanup()
    {
        // The window goes first, so a message raised while it is being destroyed is still caught
        // by the check that follows.
        m_window.reset();
        QVERIFY(m_fixture->errors().messages().isEmpty());
        m_fixture.reset();
    }

    void sameValueRunsNothing_data();
    void sameValueRunsNothing();
    void beyondRangeClamps_data();
    void beyondRangeClamps();
    void mouseStepsByOne_data();
    void mouseStepsByOne();
    void keyboardSteps_data();
    void keyboardSteps();
    void draggingRunsOncePerPosition();
    void fastDragPassesEveryPosition();
    void middleClickStepsByOne();
    void radioSelection_data();
    void radioSelection();
    void contactClosedTwiceSolvesOnce();
    void disabledSelectorRefusesClicksButNotCode();
    void resetSelectsInsideTheDisabledSelector();
    void selectorColours();
    void typingIntoAReadoutChangesNothing();
    void menuBarCommandRunsOnClick();
    void menusFromTheKeyboard();

private:
    // Declared before the window: members are destroyed in reverse order, so the window goes first
    // here too.
    std::unique_ptr<UiFixture> m_fixture;
    std::unique_ptr<TestBench> m_window;
};

// The rows take in both ends of a range as well as its inside: 0 is where the sliders start, and
// 30 is the maximum of ScrollBar4.
void BenchWindowControlsTest::sameValueRunsNothing_data()
{
    QTest::addColumn<QString>("slider");
    QTest::addColumn<int>("position");
    QTest::newRow("fine brake at 0")       << "ScrollBar1" << 0;
    QTest::newRow("coarse brake at 7")     << "ScrollBar3" << 7;
    QTest::newRow("fine voltage at 30")    << "ScrollBar4" << 30;
    QTest::newRow("coarse voltage at 12")  << "ScrollBar2" << 12;
}

void BenchWindowControlsTest::sameValueRunsNothing()
{
    QFETCH(QString, slider);
    QFETCH(int, position);
    TestBench& w = *m_window;
    w.slider(slider)->setValue(position);
    w.takeSteps();
    // The second call passes the value the bar already holds, so no change is signalled and the
    // log must stay empty.
    w.slider(slider)->setValue(position);
    QCOMPARE(w.takeSteps(), QStringList());
}

// The maxima are written out rather than read from the bar, so the test also pins each slider's
// range.
void BenchWindowControlsTest::beyondRangeClamps_data()
{
    QTest::addColumn<QString>("slider");
    QTest::addColumn<int>("maximum");
    QTest::newRow("fine brake")     << "ScrollBar1" << 20;
    QTest::newRow("coarse brake")   << "ScrollBar3" << 200;
    QTest::newRow("fine voltage")   << "ScrollBar4" << 30;
    QTest::newRow("coarse voltage") << "ScrollBar2" << 75;
}

void BenchWindowControlsTest::beyondRangeClamps()
{
    QFETCH(QString, slider);
    QFETCH(int, maximum);
    TestBench& w = *m_window;
    QScrollBar* bar = w.slider(slider);
    // Clamped to 0, where the bar already stands, so this counts as no change.
    bar->setValue(-4);
    QCOMPARE(bar->value(), 0);
    QCOMPARE(w.takeSteps(), QStringList());
    // For ScrollBar1 this asks for 25 and gets 20: one real change, so one handler followed by one
    // solve.
    bar->setValue(maximum + 5);
    QCOMPARE(bar->value(), maximum);
    QCOMPARE(w.takeSteps(), (QStringList{HandlerOf(slider), QStringLiteral("Solve")}));
    // For ScrollBar1 this asks for 70, which clamps to the 20 already held, so nothing runs.
    bar->setValue(maximum + 50);
    QCOMPARE(w.takeSteps(), QStringList());
}

// The trough rows expect a change of one just like the arrow rows, so a page step is as small as a
// line step. The part travels as an int and is cast back to QStyle::SubControl in the test.
void BenchWindowControlsTest::mouseStepsByOne_data()
{
    QTest::addColumn<QString>("slider");
    QTest::addColumn<int>("part");
    QTest::addColumn<int>("change");
    const int rightArrow = QStyle::SC_ScrollBarAddLine;
    const int leftArrow = QStyle::SC_ScrollBarSubLine;
    const int rightTrough = QStyle::SC_ScrollBarAddPage;
    const int leftTrough = QStyle::SC_ScrollBarSubPage;
    QTest::newRow("fine brake, right arrow")     << "ScrollBar1" << rightArrow  << +1;
    QTest::newRow("fine brake, left arrow")      << "ScrollBar1" << leftArrow   << -1;
    QTest::newRow("coarse brake, right trough")  << "ScrollBar3" << rightTrough << +1;
    QTest::newRow("coarse brake, left trough")   << "ScrollBar3" << leftTrough  << -1;
    QTest::newRow("fine voltage, right trough")  << "ScrollBar4" << rightTrough << +1;
    QTest::newRow("coarse voltage, left arrow")  << "ScrollBar2" << leftArrow   << -1;
    QTest::newRow("coarse voltage, left trough") << "ScrollBar2" << leftTrough  << -1;
}

void BenchWindowControlsTest::mouseStepsByOne()
{
    QFETCH(QString, slider);
    QFETCH(int, part);
    QFETCH(int, change);
    TestBench& w = *m_window;
    QScrollBar* bar = w.slider(slider);
    // Ten lies inside every range, the smallest ending at 20, so there is room to step either way
    // and some trough on both sides of the thumb.
    bar->setValue(10);
    w.takeSteps();
    // The point is worked out after setValue(), because moving the thumb also moves the trough
    // parts.
    QTest::mouseClick(bar, Qt::LeftButton, {}, SubControlCentre(bar, static_cast<QStyle::SubControl>(part)));
    QCOMPARE(bar->value(), 10 + change);
    QCOMPARE(w.takeSteps(), (QStringList{HandlerOf(slider), QStringLiteral("Solve")}));
}

void BenchWindowControlsTest::keyboardSteps_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("position");
    QTest::newRow("Right increases") << int(Qt::Key_Right) << 6;
    QTest::newRow("Left decreases")  << int(Qt::Key_Left)  << 4;
}

void BenchWindowControlsTest::keyboardSteps()
{
    QFETCH(int, key);
    QFETCH(int, position);
    TestBench& w = *m_window;
    QScrollBar* bar = w.slider(QStringLiteral("ScrollBar3"));
    bar->setValue(5);
    w.takeSteps();
    // Reached with the Tab key or a click like any other control.
    bar->setFocus(Qt::TabFocusReason);
    // Focus arrives only if the window is active and the bar accepts it, so this is checked before
    // the key is sent.
    QVERIFY(bar->hasFocus());
    QTest::keyClick(bar, static_cast<Qt::Key>(key));
    QCOMPARE(bar->value(), position);
    QCOMPARE(w.takeSteps(), (QStringList{QStringLiteral("ScrollBar3Change"), QStringLiteral("Solve")}));
}

// Compares the log with the bar's own valueChanged count, not with the number of mouse moves,
// since a move of three pixels may cross no position or several.
void BenchWindowControlsTest::draggingRunsOncePerPosition()
{
    TestBench& w = *m_window;
    QScrollBar* bar = w.slider(QStringLiteral("ScrollBar1"));
    QSignalSpy positions(bar, &QScrollBar::valueChanged);
    const QPoint start = SubControlCentre(bar, QStyle::SC_ScrollBarSlider);
    QTest::mousePress(bar, Qt::LeftButton, {}, start);
    for (int x = start.x(); x <= bar->width(); x += 3)
        QTest::mouseMove(bar, QPoint(x, start.y()));
    QCOMPARE(bar->value(), bar->maximum());
    const QStringList steps = w.takeSteps();
    // Without this, the equal counts below would also hold for a drag that moved nothing.
    QVERIFY(positions.count() > 1);
    QCOMPARE(steps.count(QStringLiteral("ScrollBar1Change")), positions.count());
    QCOMPARE(steps.count(QStringLiteral("Solve")), positions.count());
    // Letting go where the drag ended changes no value, so it must add no step.
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(bar->width() - 1, start.y()));
    QCOMPARE(w.takeSteps(), QStringList());
}

// A thumb thrown across the trough in one mouse move still reaches every
// position in between, each with its own handler and solve, so the motor
// keeps turning and the end point is the running point, not the start.
void BenchWindowControlsTest::fastDragPassesEveryPosition()
{
    TestBench& w = *m_window;
    w.perform("Moteurn11");
    QScrollBar* bar = w.slider(QStringLiteral("ScrollBar2"));
    QSignalSpy positions(bar, &QScrollBar::valueChanged);
    w.takeSteps();
    const QPoint start = SubControlCentre(bar, QStyle::SC_ScrollBarSlider);
    QTest::mousePress(bar, Qt::LeftButton, {}, start);
    QTest::mouseMove(bar, QPoint(bar->width() * 4 / 5, start.y()));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(bar->width() * 4 / 5, start.y()));
    const int end = bar->value();
    // Guards the test itself: a jump over only a few positions would prove little.
    QVERIFY2(end > 10, "one move crosses many positions");
    // The bar starts at 0, so a drag ending at 40 must signal exactly 40 times, and the loop below
    // checks that the values were 1, 2 and so on up to 40.
    QCOMPARE(positions.count(), end);
    for (int i = 0; i < end; ++i)
        QCOMPARE(positions.at(i).at(0).toInt(), i + 1);
    const QStringList steps = w.takeSteps();
    QCOMPARE(steps.count(QStringLiteral("ScrollBar2Change")), end);
    QCOMPARE(steps.count(QStringLiteral("Solve")), end);
    const QString dragged = w.text(QStringLiteral("LabeledEdit2"));

    // The same positions set one by one from code give the same reading.
    TestBench slow;
    slow.perform("Alimentationstabilise1 Moteurn11");
    for (int p = 1; p <= end; ++p)
        slow.slider(QStringLiteral("ScrollBar2"))->setValue(p);
    QCOMPARE(dragged, slow.text(QStringLiteral("LabeledEdit2")));
    // Two readouts both stuck at "0" would also compare equal, so the reading must show something.
    QVERIFY(dragged != QStringLiteral("0"));
}

// The middle button is a plain click: one position towards the pointer,
// never a jump to it.
void BenchWindowControlsTest::middleClickStepsByOne()
{
    TestBench& w = *m_window;
    QScrollBar* bar = w.slider(QStringLiteral("ScrollBar3"));
    // A point in the trough to the right of the thumb, which rests at 0. The bar runs to 200, so a
    // jump to the pointer would land far above the 1 expected.
    const QPoint trough(bar->width() * 3 / 4, bar->height() / 2);
    QTest::mouseClick(bar, Qt::MiddleButton, {}, trough);
    QCOMPARE(bar->value(), 1);
    QCOMPARE(w.takeSteps(), (QStringList{QStringLiteral("ScrollBar3Change"), QStringLiteral("Solve")}));
}

// A click on a button that is not selected runs its handler once; a click
// on the selected one runs nothing; the deselected one never runs.
void BenchWindowControlsTest::radioSelection_data()
{
    // The setup column holds commands for perform(), empty for none. The steps column holds the
    // expected log joined by spaces, empty when the click must run nothing.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("steps");
    QTest::newRow("Couple frein selected")   << ""                       << "RadioButton1" << "";
    QTest::newRow("Couple bloque")           << ""                       << "RadioButton2" << "RadioButton2Click Solve";
    QTest::newRow("Couple frein back")       << "RadioButton2"           << "RadioButton1" << "RadioButton1Click Solve";
    QTest::newRow("Couple bloque selected")  << "RadioButton2"           << "RadioButton2" << "";
    QTest::newRow("Contact ouvert selected") << "batterie1"              << "RadioButton3" << "";
    QTest::newRow("Contact ferme")           << "batterie1"              << "RadioButton4"
                                             << "RadioButton4Click Load image/batF.jpg Solve";
    QTest::newRow("Contact ouvert back")     << "batterie1 RadioButton4" << "RadioButton3"
                                             << "RadioButton3Click Load image/batO.jpg Solve";
}

void BenchWindowControlsTest::radioSelection()
{
    QFETCH(QString, setup);
    QFETCH(QString, button);
    QFETCH(QString, steps);
    TestBench& w = *m_window;
    w.perform(setup);
    // Drops the steps of the setup, which may include a radio handler of its own, as in the
    // "Couple frein back" row.
    w.takeSteps();
    QTest::mouseClick(w.radio(button), Qt::LeftButton);
    QVERIFY(w.radio(button)->isChecked());
    QCOMPARE(w.takeSteps().join(QLatin1Char(' ')), steps);
}

// The second click finds the button already selected, so closing the contact twice still gives a
// single solve.
void BenchWindowControlsTest::contactClosedTwiceSolvesOnce()
{
    TestBench& w = *m_window;
    w.perform("batterie1");
    w.takeSteps();
    QTest::mouseClick(w.radio("RadioButton4"), Qt::LeftButton);
    QTest::mouseClick(w.radio("RadioButton4"), Qt::LeftButton);
    QCOMPARE(w.takeSteps().count(QStringLiteral("Solve")), 1);
}

// A turning motor disables the selector: the mouse cannot reach its
// buttons, while the program can still select one and run its handler.
void BenchWindowControlsTest::disabledSelectorRefusesClicksButNotCode()
{
    TestBench& w = *m_window;
    w.perform("Moteurn11 ScrollBar2=60");
    // Confirms the precondition; with the selector enabled, the click below would select the
    // button.
    QVERIFY(!w.panel("Panel15")->isEnabled());
    w.takeSteps();
    QTest::mouseClick(w.radio("RadioButton2"), Qt::LeftButton);
    QVERIFY(w.radio("RadioButton1")->isChecked());
    QCOMPARE(w.takeSteps(), QStringList());
    // Being disabled blocks user input only, so setChecked() still changes the selection and runs
    // the handler.
    w.radio("RadioButton2")->setChecked(true);
    QCOMPARE(w.takeSteps(), (QStringList{QStringLiteral("RadioButton2Click"), QStringLiteral("Solve")}));
    // Shows that the handler reached the bench state and was not merely logged.
    QCOMPARE(w.bench().LockedRotor, 1);
}

// Choosing the motor again while it turns puts the selection back on RadioButton1. The panel is
// disabled when the command starts, so the handler has to run from code, and the panel must be
// enabled again afterwards.
void BenchWindowControlsTest::resetSelectsInsideTheDisabledSelector()
{
    TestBench& w = *m_window;
    w.perform("Moteurn11 RadioButton2 ScrollBar2=60");
    QVERIFY(!w.panel("Panel15")->isEnabled());
    w.takeSteps();
    w.choose(QStringLiteral("Moteurn11"));
    QVERIFY(w.takeSteps().contains(QStringLiteral("RadioButton1Click")));
    QVERIFY(w.radio("RadioButton1")->isChecked());
    QVERIFY(w.panel("Panel15")->isEnabled());
}

void BenchWindowControlsTest::selectorColours()
{
    TestBench& w = *m_window;
    BenchPanel* selector = w.panel("Panel15");
    const QColor buttonFace = QApplication::palette().color(QPalette::Button);
    QCOMPARE(selector->color(), buttonFace);
    w.perform("Moteurn11 ScrollBar2=60");
    QCOMPARE(selector->color(), QColor(255, 251, 240));
    // Qt paints a disabled widget from the Disabled colour group, so the colour must be set there
    // too in order to show.
    QCOMPARE(selector->palette().color(QPalette::Disabled, QPalette::Window), QColor(255, 251, 240));
    w.perform("ScrollBar2=0");
    QVERIFY(selector->isEnabled());
    QCOMPARE(selector->color(), buttonFace);
}

void BenchWindowControlsTest::typingIntoAReadoutChangesNothing()
{
    TestBench& w = *m_window;
    w.perform("Moteurn11 ScrollBar2=60");
    // A copy taken before typing, so the later comparison is with the old reading and not with the
    // live state.
    const TBenchState before = w.bench();
    QLineEdit* ammeter = w.find<QLineEdit>("LabeledEdit3");
    ammeter->selectAll();
    QTest::keyClicks(ammeter, QStringLiteral("99"));
    QCOMPARE(ammeter->text(), QStringLiteral("99"));
    QCOMPARE(w.bench().AmmeterReading, before.AmmeterReading);
    QCOMPARE(w.takeSteps().count(QStringLiteral("Solve")), 1);  // only the slider's
    // The value has to differ from 60, since setting the same one would run nothing and leave the
    // typed text in place.
    w.perform("ScrollBar2=59");
    QCOMPARE(ammeter->text(), QString::fromStdString(FormatReading(w.bench().AmmeterReading, 2, ".")));
    // Rules out a reading that happens to format as "99", which would hide a readout that was
    // never rewritten.
    QVERIFY(ammeter->text() != QStringLiteral("99"));
}

void BenchWindowControlsTest::menuBarCommandRunsOnClick()
{
    TestBench& w = *m_window;
    QStringList opened;
    // The opener records the path instead of opening a file. It holds a reference to the local
    // list, so it must not outlive this test.
    SetFileOpener([&opened](const QString& path) { opened << path; });
    QMenuBar* bar = w.form().menuBar();
    QAction* command = w.find<QAction>("Noticealimentation1");
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(command).center());
    // Taken out before the checks, because a failing QCOMPARE returns at once and would leave the
    // dangling reference installed.
    SetFileOpener({});
    QCOMPARE(opened.size(), 1);
    QVERIFY(opened.front().endsWith(QStringLiteral("/aide/alimentation/ps5016.htm")));
}

// Uses a window of its own, without the supply that init() chooses, so the SupplyKind checked at
// the end comes from the menu.
void BenchWindowControlsTest::menusFromTheKeyboard()
{
    TestBench w;
    w.form().show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.form()));
    // The window from init() is also on screen, so this one is made active before keys are sent.
    w.form().activateWindow();
    QTest::keyClick(&w.form(), Qt::Key_F10);
    QMenu* supplies = w.find<QMenu>("choixdelalimentation1");
    QVERIFY(supplies->isVisible());
    QTest::keyClick(supplies, Qt::Key_Down);
    QTest::keyClick(supplies, Qt::Key_Down);
    QTest::keyClick(supplies, Qt::Key_Return);
    // Two Down presses and Return must trigger the entry that sets this to 2, which shows that the
    // keys moved through the menu as well as opening it.
    QCOMPARE(w.bench().SupplyKind, 2);
    QVERIFY(!supplies->isVisible());
}

// The test class is declared in a .cpp with Q_OBJECT, so the moc output is included below, after
// the full class definition it needs.
ARDEMIX_UITEST_MAIN(BenchWindowControlsTest)
#include "benchwindow_controls_test.moc"
