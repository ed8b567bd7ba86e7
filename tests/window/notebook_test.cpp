// The measurement notebook: rows as the student reads them, the automatic
// sweep against the command-line bench, exports, and the close question.
#include <QAccessible>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QGroupBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScatterSeries>
#include <QStatusBar>
#include <QTableWidget>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <random>
#include <sstream>

#include "announcer.h"
#include "benchcli.h"
#include "labprotocol.h"
#include "measurementtable.h"
#include "notebookcheck.h"
#include "notebookcompleteness.h"
#include "notebookfile.h"
#include "notebookwindow.h"
#include "programwindows.h"
#include "seriesplots.h"
#include "settings.h"
#include "testbench.h"
#include "uitest.h"

using namespace ardemix;
using namespace ardemix::uitest;

namespace {

// A file that cannot be opened reads as an empty array, so a missing export fails the caller's
// comparison or startsWith check, with the expected text in the message, rather than stopping
// here.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The rows ardemix-bench prints for a script: the instrument texts of the
// lines from `firstLine` on, read back as a student would.
std::vector<MeasurementRow> BenchRows(const std::vector<std::string>& args, const std::string& script, int firstLine)
{
    // The script is fed and the table collected through string streams, so the command-line bench
    // runs inside the test process and needs no child program or temporary file.
    std::istringstream in(script);
    std::ostringstream out, err;
    // This helper returns rows, so it cannot use QCOMPARE, which returns from a void test
    // function. A script the bench refuses therefore ends the whole test program, with the bench's
    // own error text.
    if (RunBenchCli(args, in, out, err) != 0)
        qFatal("ardemix-bench failed: %s", err.str().c_str());
    std::vector<MeasurementRow> rows;
    std::istringstream table(out.str());
    std::string line;
    std::getline(table, line);  // header
    while (std::getline(table, line)) {
        QStringList cells = QString::fromStdString(line).split(QLatin1Char('\t'));
        if (cells[0].toInt() < firstLine)
            continue;
        // Only the four instrument readings are filled in. The other fields keep their defaults,
        // so callers compare these four one by one and not whole rows.
        MeasurementRow row;
        row.Speed = cells[6].toDouble();
        row.Current = cells[8].toDouble();
        row.Voltage = cells[9].toDouble();
        row.Torque = cells[11].toDouble();
        rows.push_back(row);
    }
    return rows;
}

// One user action as the existing comparison writes it: "note" notes a
// row, "ScrollBarN=P" moves a slider, "RadioButtonN" clicks a button, any
// other word triggers that menu command.
void Perform(BenchWindow& form, NotebookWindow& notebook, const QString& action)
{
    // For "ScrollBar3=20" the part before the equals sign finds the slider and the part after it
    // is the position. The name has to be the object name of an existing child, since the pointer
    // found is used at once. Setting a slider to the position it already has emits no valueChanged
    // signal, so such an action solves nothing.
    if (action == QLatin1String("note"))
        notebook.NoteMeasurement();
    else if (action.startsWith(QLatin1String("ScrollBar")))
        form.findChild<QScrollBar*>(action.section(QLatin1Char('='), 0, 0))
            ->setValue(action.section(QLatin1Char('='), 1).toInt());
    else if (action.startsWith(QLatin1String("RadioButton")))
        form.findChild<QRadioButton*>(action)->click();
    else
        form.findChild<QAction*>(action)->trigger();
}

// The script words that put the bench back to rest as the window's reset
// does for `supply`: the controls that supply's reset moves, then rest.
std::string ResetWords(int supply)
{
    // Each non-empty result ends with a space so that the caller can append the next word
    // directly. The controls come first and rest=1 last, so that the bench is put to rest with its
    // controls already at their reset positions. A supply that is neither of the two, as before
    // the first choice, gives no words.
    if (supply == kStabilisedSupply)
        return "coarse=0 fine=0 brake_coarse=0 brake_fine=0 mode=frein rest=1 ";
    if (supply == kBattery)
        return "brake_coarse=0 brake_fine=0 mode=frein contact=open rest=1 ";
    return "";
}

// A random walk of user actions on the window, each one that solves noted,
// and the script that replays it: a control's action is its word; a supply
// or motor command is its word with the resets the window adds, carried into
// the next line so that each line is one solve and one noted row.
struct Walk {
    // Kept for the failure message, which prints the actions beside the script so that a failing
    // walk can be followed by hand.
    QStringList actions;
    // Holds one line for each action that solves, with the words of the commands before it at the
    // start of that line.
    std::string script;
    // Counts the notes taken, which is also the number of script lines. The test compares it with
    // the notebook's own row count.
    int rows = 0;
};
// The window and the script are built in step: each action is performed, then its words are
// recorded. The choices depend on the window's current state, so the same seed gives the same walk
// only from a freshly made window.
Walk WalkTheWindow(BenchWindow& form, NotebookWindow& notebook, unsigned seed, int steps)
{
    std::mt19937 random(seed);
    // The C++ standard fixes the numbers mt19937 produces, and a plain remainder keeps them the
    // same with each standard library. uniform_int_distribution would not promise that, and a seed
    // could then mean another walk elsewhere.
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    Walk walk;
    // Words of supply and motor commands wait here until the next action that solves. Words still
    // waiting when the walk ends are dropped, which is right: no note followed them, so neither
    // side has a row for them.
    std::string pending;
    // The words are arguments, so they are worked out before the body performs the action. That
    // matters for the resets, which depend on the supply in use before the command changes it.
    const auto act = [&](const QString& action, const std::string& words, bool solves) {
        Perform(form, notebook, action);
        walk.actions << action;
        // A command that only resets the bench gets no note and no script line of its own. Giving
        // it a line would make the command-line bench print a row the notebook does not have.
        if (!solves) {
            pending += words + " ";
            return;
        }
        Perform(form, notebook, QStringLiteral("note"));
        walk.actions << QStringLiteral("note");
        walk.script += pending + words + "\n";
        pending.clear();
        ++walk.rows;
    };
    // The reset of the supply being left comes first, then the new supply, then the new supply's
    // own reset. Going from battery to stabilised gives "brake_coarse=0 brake_fine=0 mode=frein
    // contact=open rest=1 supply=stabilised coarse=0 fine=0 brake_coarse=0 brake_fine=0 mode=frein
    // rest=1".
    const auto supplyCommand = [&](int supply) {
        const int before = form.bench().SupplyKind;
        act(supply == kStabilisedSupply ? QStringLiteral("Alimentationstabilise1") : QStringLiteral("batterie1"),
            ResetWords(before) + (supply == kStabilisedSupply ? "supply=stabilised " : "supply=battery ")
                + ResetWords(supply),
            false);
    };
    // The order has to follow the motor numbers, which start at 1: motor 1 is entry 0, motor 3 is
    // entry 2.
    const QString motorCommands[] = {QStringLiteral("Moteurn11"), QStringLiteral("MoteurMaxonRE302681931"),
                                     QStringLiteral("MoteurMabuchiRS1")};
    // Choosing a motor resets the controls of the supply in use but keeps that supply, so one set
    // of reset words is enough, placed before the motor word.
    const auto motorCommand = [&](int motor) {
        act(motorCommands[motor - 1], ResetWords(form.bench().SupplyKind) + "motor=" + std::to_string(motor), false);
    };
    // A slider moved to a new position: its handler solves.
    const auto slide = [&](const char* bar, const char* word, int max) {
        // The shift is between 1 and max on a circle of max + 1 positions, so the new position
        // differs from the present one and the slider does emit its signal. With max 10, now 7 and
        // a pick of 5, (7 + 1 + 5) % 11 gives 2. An unchanged position would solve nothing while
        // the script still got a line.
        const int now = form.findChild<QScrollBar*>(QString::fromLatin1(bar))->value();
        const int position = (now + 1 + pick(max)) % (max + 1);
        act(QStringLiteral("%1=%2").arg(QString::fromLatin1(bar)).arg(position),
            std::string(word) + "=" + std::to_string(position), true);
    };
    // Neither command solves, so the words of both wait and open the first line of the script.
    // Without a supply and a motor the notes that follow would be refused.
    supplyCommand(kStabilisedSupply);
    motorCommand(kCrouzetMotor);
    for (int step = 0; step < steps; ++step) {
        const int supply = form.bench().SupplyKind;
        // Out of 100: 6 change the supply, 6 the motor and 8 the mode. With the stabilised supply,
        // 25 then move the coarse voltage, 10 the fine voltage, 25 the coarse brake and 20 the
        // fine brake. On battery, 10 work the contact, and the voltage shares fall through to the
        // coarse brake, which gets 50.
        const int choice = pick(100);
        if (choice < 6) {
            supplyCommand(pick(2) == 0 ? kStabilisedSupply : kBattery);
        } else if (choice < 12) {
            // The three motor numbers follow one another from the Crouzet's, so the motor already
            // mounted can be picked again. That is still a command and still resets the bench.
            motorCommand(kCrouzetMotor + pick(3));
        } else if (choice < 20) {
            // The mode's selector is enabled only with the instruments at zero.
            if (!form.lastReadout().BrakeModeEnabled)
                continue;
            // The button clicked is the one for the other mode. Clicking the button already
            // checked would change nothing, and the note after it would have no matching solve.
            const bool locked = form.bench().LockedRotor == 1;
            act(locked ? QStringLiteral("RadioButton1") : QStringLiteral("RadioButton2"),
                locked ? "mode=frein" : "mode=bloque", true);
        } else if (choice < 30 && supply == kBattery) {
            // As for the mode, the click goes to the button of the opposite contact position, so
            // the contact really changes and the bench solves.
            const bool open = form.bench().BatteryOpen == 1;
            act(open ? QStringLiteral("RadioButton4") : QStringLiteral("RadioButton3"),
                open ? "contact=closed" : "contact=open", true);
        } else if (choice < 45 && supply == kStabilisedSupply) {
            slide("ScrollBar2", "coarse", kCoarseVoltageMax);
        } else if (choice < 55 && supply == kStabilisedSupply) {
            slide("ScrollBar4", "fine", kFineVoltageMax);
        } else if (choice < 80) {
            slide("ScrollBar3", "brake_coarse", kCoarseBrakeMax);
        } else {
            slide("ScrollBar1", "brake_fine", kFineBrakeMax);
        }
    }
    return walk;
}

}  // namespace

// Qt Test runs each private slot as one test. A slot whose name ends in _data supplies the rows
// for the slot of the same name without the ending, which reads them with QFETCH. Each test builds
// its own windows as local objects, so no rows or slider positions pass from one test to the next.
class NotebookTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again before each data row, so the run
    // folder and the list of collected errors start anew every time.
    void init() { m_fixture = std::make_unique<UiFixture>(); }
    // The windows are locals of the test function and are gone by now, so the fixture outlives the
    // windows that may report errors to it.
    void cleanup() { m_fixture.reset(); }

    void noteReadsTheInstruments()
    {
        TestBench w;
        NotebookWindow notebook(w.form());
        w.perform(QStringLiteral("Alimentationstabilise1 Moteurn11 ScrollBar2=60 ScrollBar3=20"));
        notebook.noteAction()->trigger();
        // The menu action, and not the method behind it, was triggered, so this also covers the
        // connection between the two.
        QCOMPARE(notebook.rows().size(), std::size_t{1});
        const MeasurementRow& row = notebook.rows()[0];
        QCOMPARE(row.MotorIndex, 1);
        QCOMPARE(row.SupplyKind, 1);
        QCOMPARE(row.BrakeSetting, 20.0);
        QCOMPARE(row.Speed, 3274.0);
        QCOMPARE(row.Current, 1.87);
        QCOMPARE(row.Voltage, 12.0);
        QCOMPARE(row.Torque, 28.0);
        auto* table = notebook.findChild<QTableWidget*>(QStringLiteral("NotebookTable"));
        QCOMPARE(table->rowCount(), 1);
        // The text of the cell is checked as well as the row behind it: the table formats the
        // values itself, and a wrong column or rounding would show here only.
        QCOMPARE(table->item(0, 6)->text(), QStringLiteral("3274"));
        QCOMPARE(table->item(0, 8)->text(), QStringLiteral("22.44"));  // 12.00 V x 1.87 A
        // The number is the bench window's own.
        BenchWindow numbered(std::uint32_t{17});
        // The first bench is the fixed one of the readings above; this second one is made only for
        // its number, which the label must show without any row having been noted.
        NotebookWindow numberedNotebook(numbered);
        QCOMPARE(numberedNotebook.findChild<QLabel*>(QStringLiteral("BenchNumber"))->text(),
                 QStringLiteral("Banc n° 17"));
        // Messages the program would show the user are collected by the fixture. An empty list
        // means that nothing above raised one.
        QVERIFY(m_fixture->errors().messages().isEmpty());
    }

    // "Où en suis-je ?" beside the table says what the lab still needs and
    // whether rows repeat, as the teacher's check would find the CSV handed
    // in, and shows no value of any row.
    void progressSaysWhatTheCheckWouldFind()
    {
        TestBench w;
        NotebookWindow notebook(w.form());
        auto* group = notebook.findChild<QGroupBox*>(QStringLiteral("Progress"));
        QVERIFY(group != nullptr);
        QCOMPARE(group->title(), QStringLiteral("Où en suis-je ?"));
        QCOMPARE(QAccessible::queryAccessibleInterface(group)->text(QAccessible::Name), QStringLiteral("Où en suis-je ?"));
        // The labels are looked up afresh at each call, so the lambdas return what the group shows
        // at that moment and not an earlier text.
        const auto summary = [&] { return notebook.findChild<QLabel*>(QStringLiteral("ProgressSummary"))->text(); };
        const auto line = [&](int i) {
            return notebook.findChild<QLabel*>(QStringLiteral("ProgressLine%1").arg(i))->text();
        };
        // What the teacher's check says of the CSV the notebook exports now.
        const auto checkFinds = [&] {
            // The rows go out as CSV text and are read back before being checked, so the verdict
            // rests on what the teacher's file holds and not on the notebook's own numbers in
            // memory.
            const auto read = ReadNotebookCsv(notebook.notebook().csv(notebook.benchNumber(), "."));
            if (!read)
                qFatal("the notebook's CSV does not read back");
            // The two checks want different things: MissingSeries takes bare rows, while
            // RepeatedRows takes the whole file as read.
            std::vector<MeasurementRow> rows;
            for (const NotebookRowRead& r : read->Rows)
                rows.push_back(r.Row);
            return std::pair(MissingSeries(rows).size(), RepeatedRows(*read).size());
        };
        // What the group shows agrees with the check, and names no reading.
        const auto agrees = [&] {
            // The window delays part of its updates, so the labels are read only once any waiting
            // redraw has been done.
            notebook.flushPendingRedraw();
            const auto [missing, repeated] = checkFinds();
            // The summary may say complete only when no series is missing and no row is repeated
            // too often. One of the two is enough to make it incomplete.
            const bool complete = missing == 0 && repeated == 0;
            if (summary().startsWith(QStringLiteral("Complet")) != complete)
                return false;
            int toDo = 0;
            for (int i = 0; i < 3; ++i)
                toDo += line(i).contains(QStringLiteral(" : à faire, ")) ? 1 : 0;
            if (std::size_t(toDo) != missing || line(3).endsWith(QStringLiteral("aucune")) != (repeated == 0))
                return false;
            // Each CSV cell of each row is searched for in all the texts shown. Cells of one
            // character are passed over because a lone digit also occurs in ordinary wording, such
            // as the 3 of "plus de 3 fois", and cells without a digit are names and not readings.
            for (const MeasurementRow& row : notebook.rows())
                for (const std::string& cell : NotebookCsvCells(row, "."))
                    if (cell.size() > 1 && cell.find_first_of("0123456789") != std::string::npos
                        && (summary() + line(0) + line(1) + line(2) + line(3)).contains(QString::fromStdString(cell)))
                        return false;
            return true;
        };

        QVERIFY(agrees());
        QCOMPARE(summary(), QStringLiteral("Incomplet pour le contrôle du professeur : il manque rotor bloqué, "
                                           "marche à vide, balayage du frein."));
        // The locked rotor at 0.4 V.
        w.perform(QStringLiteral("Alimentationstabilise1 Moteurn11 RadioButton2 ScrollBar2=2"));
        // The rotor was locked before the voltage was raised: the mode can be changed only while
        // the instruments read zero.
        notebook.NoteMeasurement();
        QVERIFY(agrees());
        QCOMPARE(line(0), QStringLiteral("Rotor bloqué : fait"));
        QVERIFY(line(1).startsWith(QStringLiteral("Marche à vide : à faire, ")));
        // No load at 12 V, then the brake at two positions.
        w.perform(QStringLiteral("ScrollBar2=0 RadioButton1 ScrollBar2=60"));
        // The voltage went down to 0 before the rotor was released, for the same reason, and then
        // up to 60, which is 12 V at 0.2 V a step. This note, with the brake at 0, is the no-load
        // point.
        notebook.NoteMeasurement();
        // Notes the two positions 10 and 20, which with the no-load row make three brake settings
        // at one voltage. That is enough for the last missing series.
        notebook.SweepCoarseBrake(10, 20, 10);
        QVERIFY(agrees());
        QCOMPARE(summary(), QStringLiteral("Complet pour le contrôle du professeur."));
        // A new point, noted over and over.
        w.perform(QStringLiteral("ScrollBar3=30"));
        // The loop includes the limit itself, so it notes one row more than allowed: a limit of 3
        // gives four equal rows. Brake position 30 had not been noted before, so these are the
        // only rows that repeat.
        for (std::size_t i = 0; i <= kRepeatedRowLimit; ++i)
            notebook.NoteMeasurement();
        QVERIFY(agrees());
        QVERIFY(summary().startsWith(QStringLiteral("Incomplet")));
        QVERIFY(line(3).contains(QStringLiteral("une ligne notée plus de 3 fois")));
        // Removing one of them puts it right.
        auto* table = notebook.findChild<QTableWidget*>(QStringLiteral("NotebookTable"));
        // The last row of the table is one of the equal ones. Removing it leaves exactly the
        // permitted number, which shows that the limit itself is still accepted.
        table->setCurrentCell(table->rowCount() - 1, 0);
        notebook.RemoveCurrentRow();
        QVERIFY(agrees());
        QCOMPARE(summary(), QStringLiteral("Complet pour le contrôle du professeur."));
        QVERIFY(m_fixture->errors().messages().isEmpty());
    }

    void sweepMatchesTheCommandLineBenchWithTheSameErrors()
    {
        // A bench drawn from its number, as the program does, and
        // ardemix-bench --bench with the same number.
        BenchWindow form(std::uint32_t{4242});
        // The drawn errors depend on this number, so the comparison below means something only if
        // the window really took it.
        QCOMPARE(form.benchNumber(), 4242u);
        NotebookWindow notebook(form);
        form.onSupplyChosen(kStabilisedSupply);
        form.onMotorChosen(kCrouzetMotor);
        form.moveSlider(BenchWindow::Slider::CoarseVoltage, 60);
        form.moveSlider(BenchWindow::Slider::CoarseBrake, 40);
        // Notes five rows, at 0, 25, 50, 75 and 100. The slider stood at 40, which is not one of
        // them, so the check after it shows that the position is restored and not merely left
        // where the sweep ended.
        notebook.SweepCoarseBrake(0, 100, 25);
        QCOMPARE(form.slider(BenchWindow::Slider::CoarseBrake)->value(), 40);  // put back

        const std::vector<MeasurementRow> expected =
            BenchRows({"--bench", "4242", "--decimal-separator", "."},
                      "supply=stabilised motor=1\ncoarse=60\nbrake_coarse=40\n"
                      "brake_coarse=0\nbrake_coarse=25\nbrake_coarse=50\nbrake_coarse=75\nbrake_coarse=100\n",
                      4);
        // The sizes are compared first because the loop indexes both lists by the same number.
        QCOMPARE(notebook.rows().size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            QCOMPARE(notebook.rows()[i].Speed, expected[i].Speed);
            QCOMPARE(notebook.rows()[i].Current, expected[i].Current);
            QCOMPARE(notebook.rows()[i].Voltage, expected[i].Voltage);
            QCOMPARE(notebook.rows()[i].Torque, expected[i].Torque);
        }
    }

    // The window's sweep, moving the slider through its handlers, notes what
    // the notebook model's sweep notes on the model's own bench set the same way.
    void sweepIsTheModelsSweep()
    {
        BenchWindow form(std::uint32_t{4242});
        NotebookWindow notebook(form);
        form.onSupplyChosen(kStabilisedSupply);
        form.onMotorChosen(kMaxonMotor);
        form.moveSlider(BenchWindow::Slider::CoarseVoltage, 40);
        form.moveSlider(BenchWindow::Slider::CoarseBrake, 30);
        // Steps of 8 from 0 to 200 visit the positions 0, 8, 16 and so on, and 30, where the
        // slider stands, is not among them. The final comparison of settings therefore shows that
        // both sweeps return to 30.
        notebook.SweepCoarseBrake(0, 200, 8);

        // The state starts zeroed and then gets the errors drawn from 4242, the window's own
        // number. Another draw would shift the readings and the CSV texts would differ.
        TBenchState state{};
        InitBench(state, SeededErrorDraw(4242), form.decimalSeparator());
        // The bench works on `state` itself, so the checks at the end can read from it what the
        // sweep left behind.
        ModelNotebookBench bench(state, 4242, form.decimalSeparator());
        BenchSettings settings;
        settings.Motor = kMaxonMotor;
        settings.Supply = kStabilisedSupply;
        settings.VoltageCoarse = 40;
        // The voltage is solved with the brake at 0 and the brake is moved to 30 afterwards, in
        // two solves as in the window. Setting both at once could lead the motor to its running
        // point by another path.
        bench.applyAndSolve(settings);
        bench.moveCoarseBrake(30);
        Notebook model;
        model.sweep(bench, SweepRange{0, 200, 8});

        // Comparing the CSV texts covers all the columns of all the rows at once, and a failure
        // shows both texts.
        QCOMPARE(QString::fromStdString(NotebookCsv(notebook.rows(), 4242, form.decimalSeparator())),
                 QString::fromStdString(NotebookCsv(model.rows(), 4242, form.decimalSeparator())));
        // The rows could agree while one of the two benches ended elsewhere. This and the next
        // line check that the settings and the displayed readings after the sweep are the same
        // too.
        QVERIFY(SettingsOf(form.bench()) == SettingsOf(state));
        QVERIFY(form.lastReadout() == ShowReadings(state, form.decimalSeparator()));
    }

    void sweepFromRestTakesTheRunningPoint()
    {
        TestBench w;
        NotebookWindow notebook(w.form());
        // The full brake is set before the voltage, so the motor has to start against it.
        w.perform(QStringLiteral("Alimentationstabilise1 Moteurn11 ScrollBar3=200"));
        w.perform(QStringLiteral("ScrollBar2=60"));  // 12 V against the full brake: the motor starts
        // First and last position are both 0, so the sweep notes a single row, taken while the
        // motor is already turning.
        notebook.SweepCoarseBrake(0, 0, 1);
        QCOMPARE(notebook.rows()[0].Speed, 3399.0);  // running, not the 3345 of a start
        // The brake goes back to 200, the position from before the sweep, even though the sweep
        // visited only one other.
        QCOMPARE(w.slider(QStringLiteral("ScrollBar3"))->value(), 200);
    }

    // Noting rows updates the table at once and the curves and constants a
    // moment later, once for a burst; an export never shows them behind.
    void curvesRedrawnOnceAfterABurst()
    {
        TestBench w;
        NotebookWindow notebook(w.form());
        w.perform(QStringLiteral("Alimentationstabilise1 Moteurn11 ScrollBar2=60"));
        auto* constants = notebook.findChild<QLabel*>(QStringLiteral("DerivedConstants"));
        auto* table = notebook.findChild<QTableWidget*>(QStringLiteral("NotebookTable"));
        // The text with no rows noted, against which both the delay and the later redraw are
        // measured.
        const QString empty = constants->text();
        notebook.SweepCoarseBrake(0, 100, 20);
        notebook.NoteMeasurement();
        // The sweep notes six rows, at 0, 20, 40, 60, 80 and 100, and the single note makes the
        // seventh. The table has them although no event has been processed since.
        QCOMPARE(table->rowCount(), 7);
        QCOMPARE(table->item(6, 6)->text(), QString::number(notebook.rows()[6].Speed));
        // No event loop has run since the rows were noted, so a delayed redraw cannot have
        // happened yet. If the text had changed here, each note would be paying for a redraw of
        // its own.
        QCOMPARE(constants->text(), empty);
        // QTRY_VERIFY runs the event loop while it waits, which lets the delayed redraw take
        // place.
        QTRY_VERIFY(constants->text() != empty);
        const QString drawn = constants->text();
        // Clearing rebuilds the table; the rows after it start from the top.
        notebook.setClearQuestion([](QWidget*, const QString&) { return true; });
        // The question set just before answers yes, so no dialog opens although the seven rows
        // have not been exported.
        notebook.ClearNotebook();
        QCOMPARE(table->rowCount(), 0);
        notebook.NoteMeasurement();
        QCOMPARE(table->rowCount(), 1);
        // Does the waiting redraw now, so the test need not wait for the timer a second time.
        notebook.flushPendingRedraw();
        // One no-load row cannot give the constants that seven rows gave. An unchanged text would
        // mean the old rows were still being used.
        QVERIFY(constants->text() != drawn);
    }

    // A sweep that brakes the motor to a stall stops there, notes the stall
    // point once and says so, instead of noting it again at every position.
    void sweepStopsAtTheStall()
    {
        TestBench w;
        NotebookWindow notebook(w.form());
        w.perform(QStringLiteral("Alimentationstabilise1 MoteurMabuchiRS1 ScrollBar2=60"));
        // Positions 0 to 200 in steps of 10 would make 21 rows if the motor kept turning, which is
        // where the bound of 21 below comes from.
        notebook.SweepCoarseBrake(0, 200, 10);
        const std::vector<MeasurementRow>& rows = notebook.rows();
        QVERIFY(rows.size() >= 2);
        QVERIFY2(rows.size() < 21, "the sweep went on past the stall");
        // Each row but the last must show a turning motor, so the stall can occur only once, at
        // the end.
        for (std::size_t i = 0; i + 1 < rows.size(); ++i)
            QVERIFY(rows[i].Speed > 0);
        QCOMPARE(rows.back().Speed, 0.0);
        // Zero speed with a current means a motor held by the brake. Without this check a motor
        // with no supply would pass as a stall.
        QVERIFY(rows.back().Current > 0);
        const int stall = static_cast<int>(rows.back().BrakeSetting);
        // Ties the number of rows to the brake setting of the last one: a stall at 70 has to be
        // the eighth row, since (8 - 1) * 10 is 70. A skipped or repeated position would break
        // this.
        QCOMPARE(stall, static_cast<int>(rows.size() - 1) * 10);
        const QString said = notebook.statusBar()->currentMessage();
        QVERIFY2(said.contains(QStringLiteral("calé au frein gros %1").arg(stall)), qPrintable(said));
        QCOMPARE(w.slider(QStringLiteral("ScrollBar3"))->value(), 0);  // the brake put back
    }

    // With the notebook closed, a note and a sweep are confirmed in the bench
    // window's title, which comes back as it was; the layout does not move.
    void confirmationInTheBenchTitle()
    {
        TestBench w;
        NotebookWindow notebook(w.form());
        w.form().show();
        // The window has to be on screen for its size to be the real one, since the layout is
        // compared before and after.
        QVERIFY(QTest::qWaitForWindowExposed(&w.form()));
        // The title without any message, to which the confirmations are added and to which the
        // window has to return.
        const QString title = w.form().windowTitle();
        const QSize size = w.form().size();
        w.perform(QStringLiteral("Alimentationstabilise1 Moteurn11 ScrollBar2=60"));
        notebook.noteAction()->trigger();
        QCOMPARE(w.form().windowTitle(), title + QStringLiteral(" — Mesure n° 1 notée."));
        QCOMPARE(w.form().size(), size);
        // Notes 0, 10 and 20, hence three measurements. The title then carries this message alone:
        // the previous one is replaced and not kept in front of it.
        notebook.SweepCoarseBrake(0, 20, 10);
        QCOMPARE(w.form().windowTitle(), title + QStringLiteral(" — Relevé automatique : 3 mesures notées."));
        // The title comes back by itself after a while, so the check repeats for up to ten seconds
        // with the event loop running.
        QTRY_COMPARE_WITH_TIMEOUT(w.form().windowTitle(), title, 10000);
        // Shown, the notebook says it in its own status bar only.
        notebook.show();
        // One note and a sweep of three came before, so this is measurement 5. With the notebook
        // on screen the bench window's title must stay untouched.
        notebook.noteAction()->trigger();
        QCOMPARE(notebook.statusBar()->currentMessage(), QStringLiteral("Mesure n° 5 notée."));
        QCOMPARE(w.form().windowTitle(), title);
    }

    void csvInBothConventions_data()
    {
        QTest::addColumn<QByteArray>("locale");
        QTest::addColumn<QByteArray>("firstLine");
        QTest::addColumn<QByteArray>("row");
        // With a decimal comma the cells are separated by semicolons, and with a full stop by
        // commas, so that a number is not split in two. The byte order mark is a literal of its
        // own because a hexadecimal escape takes in each hexadecimal digit after it: the B of
        // "Banc" would become part of "\xBF".
        QTest::addRow("comma")
            << QByteArray("fr_FR.UTF-8")
            << QByteArray("\xEF\xBB\xBF"
                          "Banc n° 3;Moteur Crouzet 82 830 501;Alimentation stabilisée;format 1\r\n")
            << QByteArray("Crouzet 82 830 501;Alimentation stabilisée;0,00;Couple frein;12,00;1,06;3399;0;");
        QTest::addRow("full stop")
            << QByteArray("C.UTF-8")
            << QByteArray("\xEF\xBB\xBF"
                          "Banc n° 3,Moteur Crouzet 82 830 501,Alimentation stabilisée,format 1\r\n")
            << QByteArray("Crouzet 82 830 501,Alimentation stabilisée,0.00,Couple frein,12.00,1.06,3399,0,");
    }

    void csvInBothConventions()
    {
        QFETCH(QByteArray, locale);
        QFETCH(QByteArray, firstLine);
        QFETCH(QByteArray, row);
        // The locale is set before the windows are built and stays in force until the row's test
        // ends, so it covers the display, the note and the export alike.
        ScopedUserLocale userLocale(locale);
        TestBench w;
        NotebookWindow notebook(w.form());
        // Moving the fine voltage to 1 and back to 0 leaves the settings as they were but solves
        // twice more, with the motor already turning. The expected row holds that running speed,
        // 3399.
        w.perform(QStringLiteral("Alimentationstabilise1 Moteurn11 ScrollBar2=60 ScrollBar4=1 ScrollBar4=0"));
        notebook.NoteMeasurement();
        const QString path = QDir(m_fixture->runFolder().path()).filePath(QStringLiteral("relevé.csv"));
        // Takes the place of the file dialog and returns the path at once, so the export command
        // runs to its end unattended.
        notebook.setSaveQuestion([&](QWidget*, const QString&, const QString&) { return path; });
        QCOMPARE(notebook.unexportedRows(), 1);
        notebook.exportCsvAction()->trigger();
        // Read before the second notebook writes to the same path; from then on the file holds
        // only the second one's rows.
        const QByteArray csv = ReadAll(path);
        QVERIFY2(csv.contains(row), csv.constData());
        // The first line names the bench window's number: a bench drawn from
        // number 3, with the same motor and supply.
        BenchWindow numbered(std::uint32_t{3});
        NotebookWindow numberedNotebook(numbered);
        // The notebook was made before the supply and motor were chosen. The first line of the
        // file must name them all the same, so they cannot have been fixed when the window was
        // built.
        numbered.onSupplyChosen(kStabilisedSupply);
        numbered.onMotorChosen(kCrouzetMotor);
        numberedNotebook.NoteMeasurement();
        // Writes over the first export. The file must now begin with the line of bench 3, which
        // would not be so if the rows were added after the old ones.
        numberedNotebook.WriteCsv(path);
        QVERIFY2(ReadAll(path).startsWith(firstLine), ReadAll(path).constData());
        // This asks the first notebook, whose row went out through the menu command. The count was
        // 1 before the export.
        QCOMPARE(notebook.unexportedRows(), 0);
        QVERIFY(m_fixture->errors().messages().isEmpty());
    }

    void csvIsTheCommandLinesCsv_data()
    {
        QTest::addColumn<QByteArray>("locale");
        QTest::addColumn<QString>("actions");  // as TestBench::perform, "note" notes a row
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<int>("rows");
        // All the words up to the first note share one script line, because the command-line bench
        // prints a row for each line. Four notes therefore go with four lines, and the last column
        // gives that number.
        QTest::addRow("stabilised, comma")
            << QByteArray("fr_FR.UTF-8")
            << QStringLiteral(
                   "Alimentationstabilise1 Moteurn11 ScrollBar2=60 note ScrollBar3=20 note ScrollBar1=5 note "
                   "ScrollBar4=15 note")
            << QByteArray("supply=stabilised motor=1 coarse=60\nbrake_coarse=20\nbrake_fine=5\nfine=15\n") << 4;
        // The mode can be changed only while the motor stands still without current.
        QTest::addRow("locked rotor, comma")
            << QByteArray("fr_FR.UTF-8")
            << QStringLiteral("Alimentationstabilise1 Moteurn11 RadioButton2 ScrollBar2=10 note ScrollBar4=20 note")
            << QByteArray("supply=stabilised motor=1 mode=bloque coarse=10\nfine=20\n") << 2;
        QTest::addRow("battery, full stop")
            << QByteArray("C.UTF-8")
            << QStringLiteral("batterie1 Moteurn11 RadioButton4 note ScrollBar3=100 note RadioButton3 note")
            << QByteArray("supply=battery motor=1 contact=closed\nbrake_coarse=100\ncontact=open\n") << 3;
    }

    // The notebook and ardemix-bench --csv write the same bytes for the same
    // settings on the same bench, and the check finds every row on that bench.
    void csvIsTheCommandLinesCsv()
    {
        QFETCH(QByteArray, locale);
        QFETCH(QString, actions);
        QFETCH(QByteArray, script);
        QFETCH(int, rows);
        ScopedUserLocale userLocale(locale);
        BenchWindow form(std::uint32_t{4242});
        NotebookWindow notebook(form);
        // The actions are replayed one after the other, with "note" as an action among them, so
        // the notes fall exactly where a script line ends.
        for (const QString& action : actions.split(QLatin1Char(' ')))
            Perform(form, notebook, action);
        QCOMPARE(notebook.rows().size(), std::size_t(rows));
        const QString path = QDir(m_fixture->runFolder().path()).filePath(QStringLiteral("relevé.csv"));
        notebook.WriteCsv(path);

        std::istringstream in(script.toStdString());
        std::ostringstream out, err;
        // No decimal separator is given, so the command-line bench takes the user's convention, as
        // the notebook does. The locale set above has to be still in force here.
        QCOMPARE(RunBenchCli({"--csv", "--bench", "4242"}, in, out, err), 0);
        // Compares the whole files byte for byte, so line ends, byte order mark, heading and
        // setting columns are covered as well as the readings.
        QCOMPARE(ReadAll(path), QByteArray::fromStdString(out.str()));

        const auto read = ReadNotebookCsv(out.str());
        QVERIFY(read.has_value());
        const std::vector<RowCheck> checks = CheckNotebook(*read, CopyIndex{});
        // One verdict for each noted row. Without this, a reader that dropped rows would leave
        // fewer verdicts and the loop below would still pass.
        QCOMPARE(checks.size(), std::size_t(rows));
        // The message is the line of the first row that does not match, which is where to look in
        // the file.
        for (const RowCheck& check : checks)
            QVERIFY2(check.Verdict == RowVerdict::Matches, qPrintable(QString::number(check.Line)));
    }

    void randomWalksAreTheCommandLinesCsv_data()
    {
        QTest::addColumn<QByteArray>("locale");
        QTest::addColumn<unsigned>("seed");
        // Seeds 1 to 4 also choose benches 4243 to 4246, so each walk runs with its own drawn
        // errors. Both conventions appear twice.
        QTest::addRow("walk 1, comma") << QByteArray("fr_FR.UTF-8") << 1u;
        QTest::addRow("walk 2, full stop") << QByteArray("C.UTF-8") << 2u;
        QTest::addRow("walk 3, full stop") << QByteArray("C.UTF-8") << 3u;
        QTest::addRow("walk 4, comma") << QByteArray("fr_FR.UTF-8") << 4u;
    }

    // Random walks of the window's actions, supply and motor commands
    // included mid-walk, give the rows the script of the same actions gives,
    // once the commands' resets are written as words.
    void randomWalksAreTheCommandLinesCsv()
    {
        QFETCH(QByteArray, locale);
        QFETCH(unsigned, seed);
        ScopedUserLocale userLocale(locale);
        BenchWindow form(std::uint32_t{4242 + seed});
        NotebookWindow notebook(form);
        const Walk walk = WalkTheWindow(form, notebook, seed, 150);
        // If the window refused a note during the walk, the two counts would differ here, before
        // the longer comparison of the files.
        QCOMPARE(notebook.rows().size(), std::size_t(walk.rows));
        // The walk opens with one supply command of its own, so more than one shows that at least
        // one came later. A seed without it would leave the reset of the supply being left
        // untried.
        QVERIFY(walk.actions.count(QStringLiteral("batterie1"))
                    + walk.actions.count(QStringLiteral("Alimentationstabilise1"))
                > 1);
        const QString path = QDir(m_fixture->runFolder().path()).filePath(QStringLiteral("relevé.csv"));
        notebook.WriteCsv(path);

        std::istringstream in(walk.script);
        std::ostringstream out, err;
        QCOMPARE(RunBenchCli({"--csv", "--bench", std::to_string(4242 + seed)}, in, out, err), 0);
        // QVERIFY2 is used so that the message can hold the window's actions and the whole script,
        // which is what is needed to replay a walk that fails.
        QVERIFY2(ReadAll(path) == QByteArray::fromStdString(out.str()),
                 qPrintable(walk.actions.join(QLatin1Char(' ')) + QStringLiteral("\n")
                            + QString::fromStdString(walk.script)));
        QVERIFY(m_fixture->errors().messages().isEmpty());
    }

    void failedExportKeepsTheRows()
    {
        TestBench w;
        NotebookWindow notebook(w.form());
        w.perform(QStringLiteral("Alimentationstabilise1 Moteurn11"));
        notebook.NoteMeasurement();
        notebook.NoteMeasurement();
        // The folder "absent" is not created, so the file cannot be opened for writing. This gives
        // a failing export without touching permissions.
        const QString path = QDir(m_fixture->runFolder().path()).filePath(QStringLiteral("absent/relevé.csv"));
        notebook.setSaveQuestion([&](QWidget*, const QString&, const QString&) { return path; });
        notebook.exportCsvAction()->trigger();
        // Exactly one message is wanted: a failed export must be reported, and reported once.
        const QStringList messages = m_fixture->errors().take();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(
            messages[0].startsWith(QStringLiteral("Impossible d'écrire le fichier ") + path + QStringLiteral(" : ")),
            qPrintable(messages[0]));
        QCOMPARE(notebook.rows().size(), std::size_t{2});
        // A failed export must not count as one. Both rows stay marked as unexported, so that the
        // clear and close questions still warn about them.
        QCOMPARE(notebook.unexportedRows(), 2);
        QVERIFY(!QFile::exists(path));
    }

    void clearingAsksOnlyForUnexportedRows_data()
    {
        QTest::addColumn<bool>("exported");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<int>("left");
        // The three cases are a refusal that keeps the two rows, an agreement that clears them,
        // and exported rows that are cleared with no question. In the last one the answer is set
        // to no, so a question asked by mistake could also leave the rows in place.
        QTest::addRow("kept") << false << false << true << 2;
        QTest::addRow("cleared") << false << true << true << 0;
        QTest::addRow("exported") << true << false << false << 0;
    }

    void clearingAsksOnlyForUnexportedRows()
    {
        QFETCH(bool, exported);
        QFETCH(bool, answer);
        QFETCH(bool, asked);
        QFETCH(int, left);
        TestBench w;
        NotebookWindow notebook(w.form());
        w.perform(QStringLiteral("Alimentationstabilise1 Moteurn11"));
        notebook.NoteMeasurement();
        notebook.NoteMeasurement();
        // WriteCsv is called directly, without the save dialog. It marks the rows as exported just
        // as the menu command does.
        if (exported)
            notebook.WriteCsv(QDir(m_fixture->runFolder().path()).filePath(QStringLiteral("r.csv")));
        // Filled only when the notebook asks, so an empty text afterwards means that no question
        // came up.
        QString question;
        notebook.setClearQuestion([&](QWidget*, const QString& text) {
            question = text;
            return answer;
        });
        notebook.clearAction()->trigger();
        QCOMPARE(!question.isEmpty(), asked);
        if (asked)
            QCOMPARE(question, QStringLiteral("Effacer le relevé ?\nLe relevé de 2 mesures n'a pas été exporté."));
        QCOMPARE(static_cast<int>(notebook.rows().size()), left);
    }

    void changingTheBenchAsksForUnexportedRows_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("changed");
        QTest::addRow("kept") << false << false;
        QTest::addRow("changed") << true << true;
    }

    // A teacher hands out bench 4242: the notebook starts anew on it, and
    // what it notes then is a point of that bench.
    void changingTheBenchAsksForUnexportedRows()
    {
        QFETCH(bool, answer);
        QFETCH(bool, changed);
        // The change of bench involves both windows, so they are built together as the program has
        // them and not as a bench with a separate notebook.
        ProgramWindows windows;
        NotebookWindow& notebook = windows.Notebook;
        const std::uint32_t before = windows.Bench.benchNumber();
        // The program's bench number is not fixed by this test. If it happened to be 4242 already,
        // 4243 is given instead, so that the change is a real one.
        const std::uint32_t given = before == 4242 ? 4243 : 4242;
        for (const char* action : {"Alimentationstabilise1", "Moteurn11", "ScrollBar2=60", "note"})
            Perform(windows.Bench, notebook, QString::fromLatin1(action));
        QString question;
        notebook.setClearQuestion([&](QWidget*, const QString& text) {
            question = text;
            return answer;
        });
        // Starts at 0 to show whether the number question was put, and then holds the number it
        // offered.
        std::uint32_t offered = 0;
        notebook.setBenchNumberQuestion([&](QWidget*, std::uint32_t current) -> std::optional<std::uint32_t> {
            offered = current;
            return given;
        });
        notebook.changeBenchAction()->trigger();
        // The question has to start from the bench in use, so that the user sees which one is
        // being left.
        QCOMPARE(offered, before);
        QCOMPARE(question, QStringLiteral("Changer de banc et effacer le relevé ?\nLe relevé d'une mesure n'a pas été exporté."));
        QCOMPARE(windows.Bench.benchNumber(), changed ? given : before);
        // Both windows must agree on the number, whether the change was accepted or refused.
        QCOMPARE(notebook.benchNumber(), windows.Bench.benchNumber());
        QCOMPARE(notebook.rows().size(), std::size_t(changed ? 0 : 1));
        QCOMPARE(notebook.findChild<QLabel*>(QStringLiteral("BenchNumber"))->text(),
                 QStringLiteral("Banc n° %1").arg(windows.Bench.benchNumber()));
        if (!changed) {
            // The refused change leaves one row unexported, so a close would ask about it. The
            // answer is given in advance and no dialog waits for a user.
            windows.Bench.setCloseQuestion([] { return true; });
            return;
        }
        // Noted on the new bench, from where the controls stood: its own points.
        notebook.NoteMeasurement();
        Perform(windows.Bench, notebook, QStringLiteral("ScrollBar3=20"));
        notebook.NoteMeasurement();
        // The CSV is made in memory with a decimal comma and read back, so the check works on the
        // text a student would hand in.
        const auto read = ReadNotebookCsv(notebook.notebook().csv(windows.Bench.benchNumber(), ","));
        QVERIFY(read.has_value());
        QCOMPARE(read->BenchNumber, given);
        // The check compares each row with the bench named in the file. A row still carrying the
        // errors of the previous bench would not match.
        for (const RowCheck& check : CheckNotebook(*read, CopyIndex{}))
            QVERIFY2(check.Verdict == RowVerdict::Matches, qPrintable(QString::number(check.Line)));
        windows.Bench.setCloseQuestion([] { return true; });
    }

    void chartAndReportFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("start");
        // The column "start" holds the opening bytes of each format: they show that the right kind
        // of file was written, without comparing its whole content.
        QTest::addRow("png") << QStringLiteral("courbes.png") << QByteArray("\x89PNG");
        QTest::addRow("svg") << QStringLiteral("courbes.svg") << QByteArray("<?xml");
        QTest::addRow("pdf") << QStringLiteral("compte rendu.pdf") << QByteArray("%PDF");
    }

    void chartAndReportFiles()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, start);
        TestBench w;
        NotebookWindow notebook(w.form());
        w.perform(QStringLiteral("Alimentationstabilise1 Moteurn11 ScrollBar2=60"));
        // Notes eleven rows, from 0 to 200 in steps of 20, all of them unexported before the file
        // is written.
        notebook.SweepCoarseBrake(0, 200, 20);
        const QString path = QDir(m_fixture->runFolder().path()).filePath(name);
        if (name.endsWith(QLatin1String(".pdf")))
            notebook.WriteReport(path);
        else
            notebook.WriteChart(path);
        QVERIFY(ReadAll(path).startsWith(start));
        // The report contains the table of rows, so writing it counts as an export and leaves 0. A
        // chart does not hold the figures, so the eleven rows still count as unexported.
        QCOMPARE(notebook.unexportedRows(), name.endsWith(QLatin1String(".pdf")) ? 0 : 11);
    }

    void closeQuestionSaysWhatWouldBeLost_data()
    {
        QTest::addColumn<int>("noted");
        QTest::addColumn<bool>("exported");
        QTest::addColumn<QString>("text");
        // The four texts cover no rows, the singular, the plural with its number, and rows already
        // exported, which bring back the bare question.
        QTest::addRow("empty") << 0 << false << QStringLiteral("Fermer le programme?");
        QTest::addRow("one") << 1 << false
                             << QStringLiteral("Fermer le programme?\nLe relevé d'une mesure n'a pas été exporté.");
        QTest::addRow("three") << 3 << false
                               << QStringLiteral("Fermer le programme?\nLe relevé de 3 mesures n'a pas été exporté.");
        QTest::addRow("exported") << 3 << true << QStringLiteral("Fermer le programme?");
    }

    void closeQuestionSaysWhatWouldBeLost()
    {
        QFETCH(int, noted);
        QFETCH(bool, exported);
        QFETCH(QString, text);
        ProgramWindows windows;
        for (const char* choice : {"Alimentationstabilise1", "Moteurn11"})
            windows.Bench.findChild<QAction*>(QString::fromLatin1(choice))->trigger();
        for (int i = 0; i < noted; ++i)
            windows.Notebook.NoteMeasurement();
        if (exported)
            windows.Notebook.WriteCsv(QDir(m_fixture->runFolder().path()).filePath(QStringLiteral("r.csv")));
        windows.Bench.show();
        QVERIFY(QTest::qWaitForWindowExposed(&windows.Bench));
        QString shown;
        // The handler has to be in place before the close. The question is a modal box, so close()
        // does not return until something answers it, and the handler does so after keeping the
        // text.
        m_fixture->watchdog().expect([&](QWidget* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            shown = box->text();
            box->reject();  // "Annuler": the program stays
        });
        windows.Bench.close();
        QCOMPARE(shown, text);
        // A refused close leaves the window on screen and, as the next line checks, the rows in
        // the notebook.
        QVERIFY(windows.Bench.isVisible());
        QCOMPARE(static_cast<int>(windows.Notebook.rows().size()), noted);
    }

    void menuComesLastAndCtrlMNotesFromTheBench()
    {
        ProgramWindows windows;
        const QList<QAction*> bar = windows.Bench.menuBar()->actions();
        // The order is checked from the end: the notebook's menu is last and the help menu just
        // before it, whatever number of menus stands in front.
        QCOMPARE(bar.last()->text(), QStringLiteral("Relevés"));
        QCOMPARE(bar[bar.size() - 2]->menu()->objectName(), QStringLiteral("aide1"));
        QStringList commands;
        // Separators are actions too, with an empty text, and would otherwise appear in the list
        // of commands.
        for (QAction* a : bar.last()->menu()->actions())
            if (!a->isSeparator())
                commands << a->text();
        QCOMPARE(commands,
                 (QStringList{"Ouvrir le relevé", "Noter la mesure", "Relevé automatique…", "Effacer le relevé",
                              "Changer de banc…", "Exporter en CSV…", "Exporter le graphique…",
                              "Exporter le compte rendu en PDF…"}));
        QCOMPARE(windows.Notebook.benchNumber(), windows.Bench.benchNumber());
        // Every item fits the fixed-width bar: none hides behind the overflow button.
        windows.Bench.show();
        QVERIFY(QTest::qWaitForWindowExposed(&windows.Bench));
        QMenuBar* menuBar = windows.Bench.menuBar();
        for (QAction* item : bar) {
            const QRect place = menuBar->actionGeometry(item);
            // QRect::right() is the last column inside the rectangle, so it has to be less than
            // the width. For a bar 400 wide, an item may end at 399 at most. An item moved behind
            // the overflow button has no valid place.
            QVERIFY2(place.isValid() && place.right() < menuBar->width(), qPrintable(item->text()));
        }

        windows.Bench.show();
        // Shortcuts are handled only in the active window, so the key press below needs the bench
        // window active and not merely visible.
        windows.Bench.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&windows.Bench));
        for (const char* choice : {"Alimentationstabilise1", "Moteurn11"})
            windows.Bench.findChild<QAction*>(QString::fromLatin1(choice))->trigger();
        QTest::keyClick(&windows.Bench, Qt::Key_M, Qt::ControlModifier);
        QCOMPARE(windows.Notebook.rows().size(), std::size_t{1});
        windows.Bench.setCloseQuestion([] { return true; });
    }

    void everyTableShowsTheOneHeaderList()
    {
        QStringList expected;
        for (const std::string& header : MeasurementHeaders())
            expected << QString::fromStdString(header);
        // Fixes the number of columns. The comparisons below only show that the tables agree with
        // each other, and would still pass if a heading disappeared from all of them.
        QCOMPARE(expected.size(), 11);
        TestBench w;
        NotebookWindow notebook(w.form());
        w.perform(QStringLiteral("Alimentationstabilise1 Moteurn11 ScrollBar2=60"));
        // Notes five rows, at 0, 50, 100, 150 and 200; the 5 in the counts below is this number.
        notebook.SweepCoarseBrake(0, 200, 50);

        auto* table = notebook.findChild<QTableWidget*>(QStringLiteral("NotebookTable"));
        QStringList screen;
        for (int c = 0; c < table->columnCount(); ++c)
            screen << table->horizontalHeaderItem(c)->text();
        QCOMPARE(screen, expected);

        // The document the PDF export lays out and prints.
        QTextDocument printed;
        printed.setHtml(notebook.reportHtml());
        QTextTable* printedTable = nullptr;
        // A table is a frame in Qt's document, so the tables are found among the root's child
        // frames. The first one is kept, since the report may contain others after the rows.
        for (QTextFrame* frame : printed.rootFrame()->childFrames())
            if (auto* t = qobject_cast<QTextTable*>(frame); t && !printedTable)
                printedTable = t;
        QVERIFY(printedTable != nullptr);
        QCOMPARE(printedTable->rows(), 1 + 5);
        QStringList pdf;
        for (int c = 0; c < printedTable->columns(); ++c) {
            // A table cell has no text method. The cursor is placed at its first position and
            // stretched to its last, and the selected text is the heading.
            QTextCursor cursor = printedTable->cellAt(0, c).firstCursorPosition();
            cursor.setPosition(printedTable->cellAt(0, c).lastCursorPosition().position(), QTextCursor::KeepAnchor);
            pdf << cursor.selectedText();
        }
        QCOMPARE(pdf, expected);

        const QString path = QDir(m_fixture->runFolder().path()).filePath(QStringLiteral("en-têtes.csv"));
        notebook.WriteCsv(path);
        const QStringList lines = QString::fromUtf8(ReadAll(path)).split(QStringLiteral("\r\n"));
        // Two lines of heading, five rows, and one empty piece after the final line end, since
        // each line of the file ends with CR LF.
        QCOMPARE(lines.size(), 2 + 5 + 1);
        // The table's columns, then the settings that reproduce each row.
        QCOMPARE(lines[1].split(QLatin1Char(',')).first(expected.size()), expected);
        // The number of columns must be the table's plus the settings, so that no further column
        // can slip in unseen. Splitting at commas is right here because the full stop is the
        // decimal separator.
        QCOMPARE(lines[1].split(QLatin1Char(',')).size(), expected.size() + qsizetype(SettingColumns().size()));

        std::istringstream in;
        std::ostringstream out, err;
        // Writes the answer key as HTML for the same motor, so its headings can be compared with
        // those of the notebook.
        QCOMPARE(RunBenchCli({"report", "--motor", "1", "--decimal-separator", "."}, in, out, err), 0);
        const QString key = QString::fromStdString(out.str());
        // Cuts the text from the heading to the end of the first table after it, so that the other
        // tables of the report do not add their own cells.
        const auto section = [&](const QString& heading) {
            const qsizetype from = key.indexOf(heading);
            return key.mid(from, key.indexOf(QStringLiteral("</table>"), from) - from);
        };
        // The captures use ".*?", which stops at the first closing tag. A plain ".*" would run on
        // to the last one and join several cells into one.
        const auto matches = [](const QString& html, const QString& pattern) {
            QStringList found;
            for (const QRegularExpressionMatch& m : QRegularExpression(pattern).globalMatch(html))
                found << m.captured(1);
            return found;
        };
        QCOMPARE(matches(section(QStringLiteral("<h2>Relevé</h2>")), QStringLiteral("<th>(.*?)</th>")), expected);

        // The derived constants: the same labels in the notebook and the answer key.
        QStringList labels;
        // The label is given by its start and its length, so the conversion takes both and does
        // not rely on a closing zero byte.
        for (const ConstantDefinition& constant : DerivedConstantDefinitions())
            labels << QString::fromUtf8(constant.Label.data(), static_cast<qsizetype>(constant.Label.size()));
        QCOMPARE(matches(section(QStringLiteral("<h2>Constantes déduites</h2>")), QStringLiteral("<tr><td>(.*?)</td>")),
                 labels);
        // The table is up to date at once but the constants are redrawn later, so they are read
        // only after this.
        notebook.flushPendingRedraw();
        // The notebook shows the constants in one line, as "label : value" parts joined by " · ".
        // The pattern takes the text between a joint, or the start, and the next " : ".
        QCOMPARE(matches(notebook.findChild<QLabel*>(QStringLiteral("DerivedConstants"))->text(),
                         QStringLiteral("(?:^| · )([^:·]+) : ")),
                 labels);
    }

    void chartAxesUseTheOneFormatter_data()
    {
        QTest::addColumn<QByteArray>("locale");
        QTest::addColumn<QStringList>("currentTicks");
        QTest::addColumn<QStringList>("torqueTicks");
        // Whole numbers have no decimal separator, so the torque labels are the same in both
        // conventions and one list serves for both rows.
        const QStringList torque = {"0", "5", "10", "15"};
        QTest::addRow("comma") << QByteArray("fr_FR.UTF-8") << QStringList{"0,00", "0,50", "1,00", "1,50"} << torque;
        QTest::addRow("full stop") << QByteArray("C.UTF-8") << QStringList{"0.00", "0.50", "1.00", "1.50"} << torque;
    }

    void chartAxesUseTheOneFormatter()
    {
        QFETCH(QByteArray, locale);
        QFETCH(QStringList, currentTicks);
        QFETCH(QStringList, torqueTicks);
        ScopedUserLocale userLocale(locale);
        TestBench w;
        NotebookWindow notebook(w.form());
        w.perform(QStringLiteral("Alimentationstabilise1 Moteurn11 ScrollBar2=60"));
        // A light brake: currents under two amperes, ticks every 0.5 A.
        notebook.SweepCoarseBrake(0, 10, 5);
        notebook.flushPendingRedraw();
        const std::string sep = w.form().decimalSeparator();
        // Gives null when the chart has no axis or several in that direction, or when the axis is
        // of another kind. The caller's check turns each of these into a plain failure.
        const auto axis = [&](int chart, Qt::Orientation orientation) {
            auto* view = notebook.findChild<QChartView*>(QStringLiteral("chart%1").arg(chart));
            const QList<QAbstractAxis*> axes = view->chart()->axes(orientation);
            return axes.size() == 1 ? qobject_cast<QCategoryAxis*>(axes[0]) : nullptr;
        };
        for (int chart = 0; chart < 4; ++chart) {
            for (Qt::Orientation orientation : {Qt::Horizontal, Qt::Vertical}) {
                QCategoryAxis* shown = axis(chart, orientation);
                QVERIFY(shown != nullptr);
                const QStringList labels = shown->categoriesLabels();
                // Two labels are needed, since the step is the distance between the first two
                // ticks.
                QVERIFY(labels.size() >= 2);
                // Each label is the formatter's text for its tick, in the user's convention.
                const double step = shown->endValue(labels[1]) - shown->endValue(labels[0]);
                // The number of decimals depends on the range and step as well as the value, so
                // all three are rebuilt from the axis. Current ticks at 0 and 0.5 give a step of
                // 0.5.
                const AxisRange range{shown->min(), shown->max(), step};
                for (const QString& label : labels)
                    QCOMPARE(label, QString::fromStdString(AxisLabel(shown->endValue(label), range, sep)));
            }
        }
        // The loop above shows that labels and formatter agree with each other; these fixed texts
        // show that what they agree on is right. Chart 1 draws the current against the torque.
        QCOMPARE(axis(1, Qt::Vertical)->categoriesLabels(), currentTicks);
        QCOMPARE(axis(1, Qt::Horizontal)->categoriesLabels(), torqueTicks);
        QCOMPARE(axis(1, Qt::Horizontal)->titleText(), QStringLiteral("Couple (mN.m)"));
    }

    void typedTextIsNeverNoted_data()
    {
        QTest::addColumn<QString>("readout");
        QTest::addColumn<int>("column");  // of the notebook's table
        // The column is passed as an int, a type the test data can carry without being registered,
        // and is turned back into a MeasurementField where it is used.
        QTest::addRow("voltmeter") << QStringLiteral("LabeledEdit1") << static_cast<int>(MeasurementField::Voltage);
        QTest::addRow("tachometer") << QStringLiteral("LabeledEdit2") << static_cast<int>(MeasurementField::Speed);
        QTest::addRow("ammeter") << QStringLiteral("LabeledEdit3") << static_cast<int>(MeasurementField::Current);
        QTest::addRow("torque") << QStringLiteral("LabeledEdit4") << static_cast<int>(MeasurementField::Torque);
    }

    void typedTextIsNeverNoted()
    {
        QFETCH(QString, readout);
        QFETCH(int, column);
        ProgramWindows windows;
        // Set at the start because a failing check returns from the function at once, and the row
        // noted below would still be unexported.
        windows.Bench.setCloseQuestion([] { return true; });
        windows.Bench.onSupplyChosen(kStabilisedSupply);
        windows.Bench.onMotorChosen(kCrouzetMotor);
        windows.Bench.moveSlider(BenchWindow::Slider::CoarseVoltage, 60);
        windows.Bench.moveSlider(BenchWindow::Slider::CoarseBrake, 20);
        windows.Bench.show();
        windows.Bench.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&windows.Bench));
        auto* box = windows.Bench.findChild<QLineEdit*>(readout);
        // The text and the readout are copied before anything is typed; they are what the note
        // must still contain afterwards.
        const QString shown = box->text();
        const TReadout model = windows.Bench.lastReadout();

        box->setFocus();
        box->selectAll();
        // Written with the user's own separator, so it would be accepted as a number if the note
        // took its values from the box. A text that could not be read might be refused for that
        // reason alone.
        const QString typed = QString::fromStdString("99" + windows.Bench.decimalSeparator() + "99");
        QTest::keyClicks(box, typed);
        QCOMPARE(box->text(), typed);                  // an ordinary edit box: the text shows, and is never read
        QCOMPARE(windows.Bench.lastReadout(), model);  // the model has not moved
        // The key goes to the edit box, which has the focus, so this also shows that the box does
        // not keep the shortcut for itself.
        QTest::keyClick(box, Qt::Key_M, Qt::ControlModifier);
        QCOMPARE(windows.Notebook.rows().size(), std::size_t{1});
        const QString noted =
            QString::fromStdString(MeasurementCell(Column(static_cast<MeasurementField>(column)),
                                                   windows.Notebook.rows()[0], windows.Bench.decimalSeparator()));
        // The noted value, formatted for the same column, must be the text displayed before the
        // typing.
        QCOMPARE(noted, shown);
        QVERIFY(noted != typed);
        // The qualified name calls the model's free function and not the window's method. It gets
        // the readout kept from before the typing, so it gives the row as it would be with the box
        // untouched.
        const MeasurementRow expected = ardemix::NoteMeasurement(windows.Bench.bench(), model, ".");
        QCOMPARE(windows.Notebook.rows()[0].Voltage, expected.Voltage);
        QCOMPARE(windows.Notebook.rows()[0].Current, expected.Current);
        QCOMPARE(windows.Notebook.rows()[0].Speed, expected.Speed);
        QCOMPARE(windows.Notebook.rows()[0].Torque, expected.Torque);
    }

    void constantsComeFromTheChosenSeries()
    {
        // The rotor held at three voltages, no-load points at three, then the
        // work sheet's brake sweep at 12 V (the answer key's rows) among other
        // series.
        TestBench w;
        NotebookWindow notebook(w.form());
        w.perform(QStringLiteral("Alimentationstabilise1 Moteurn11 RadioButton2"));
        // At 0.2 V a step, the positions 20, 40 and 60 are 4, 8 and 12 V. Each voltage with the
        // rotor held makes a series of its own.
        for (const char* volts : {"ScrollBar2=20", "ScrollBar2=40", "ScrollBar2=60"}) {
            w.perform(QString::fromLatin1(volts));
            notebook.NoteMeasurement();
        }
        // The voltage goes to 0 first because the mode selector is enabled only with the
        // instruments at zero. The rotor is then released and the voltages of 6, 9 and 12 V
        // follow.
        w.perform(QStringLiteral("ScrollBar2=0 RadioButton1"));
        for (const char* volts : {"ScrollBar2=30", "ScrollBar2=45", "ScrollBar2=60"}) {
            w.perform(QString::fromLatin1(volts));
            notebook.NoteMeasurement();
        }
        // Runs at the voltage set last, 12 V, with the same mode as the no-load notes, so its rows
        // join the series of the third one and form no new series.
        notebook.SweepCoarseBrake(0, ProtocolFor(kCrouzetMotor).SweepBrakeLast, kSweepBrakeStep);
        notebook.flushPendingRedraw();

        auto* picker = notebook.findChild<QComboBox*>(QStringLiteral("SeriesPicker"));
        // Three series with the rotor held and three under the brake make six; the sweep adds
        // points and not a series.
        QCOMPARE(picker->count(), 6);
        // The picker names the series by the sliders' positions.
        QCOMPARE(picker->currentText(),
                 QStringLiteral("Crouzet 82 830 501 — Alimentation stabilisée, tension gros 60 fin 0 — Couple frein"));
        const QString sweep = picker->currentText();
        auto* source = notebook.findChild<QLabel*>(QStringLiteral("ConstantsSource"));
        // The source line names the series behind the constants. Its end, checked next, names a
        // different one for the armature resistance: the held rotor at the same slider position
        // 60.
        QVERIFY2(source->text().startsWith(QStringLiteral("Série : ") + sweep), qPrintable(source->text()));
        QVERIFY2(source->text().endsWith(QStringLiteral("résistance d'induit : Crouzet 82 830 501 — Alimentation "
                                                        "stabilisée, tension gros 60 fin 0 — Couple bloqué")),
                 qPrintable(source->text()));

        // The answer key for the same bench and the same rows gives the same
        // figures (another sweep's fit would move the intercepts by a fraction
        // of the readings' last digit).
        std::istringstream in;
        std::ostringstream out, err;
        // The key is written with the window's separator, since its figures are compared below as
        // text.
        QCOMPARE(
            RunBenchCli({"report", "--motor", "1", "--decimal-separator", w.form().decimalSeparator()}, in, out, err),
            0);
        const QString key = QString::fromStdString(out.str());
        const auto constants = notebook.findChild<QLabel*>(QStringLiteral("DerivedConstants"));
        for (const ConstantDefinition& constant : DerivedConstantDefinitions()) {
            const QString label =
                QString::fromUtf8(constant.Label.data(), static_cast<qsizetype>(constant.Label.size()));
            // Labels may contain characters that mean something in a regular expression; escaping
            // them makes the search literal.
            const QRegularExpressionMatch keyed =
                QRegularExpression(
                    QStringLiteral("<tr><td>%1</td><td>(.*?)</td>").arg(QRegularExpression::escape(label)))
                    .match(key);
            // Checked before the figure is used: without a match the captured text would be empty,
            // and the next check would pass on the label alone.
            QVERIFY2(keyed.hasMatch(), qPrintable(label));
            QVERIFY2(constants->text().contains(label + QStringLiteral(" : ") + keyed.captured(1)),
                     qPrintable(constants->text() + QStringLiteral(" / ") + keyed.captured(0)));
        }
        const QString fromSweep = constants->text();

        // Another series chosen: its own figures, and the choice holds while rows are noted.
        const int six = picker->findText(
            QStringLiteral("Crouzet 82 830 501 — Alimentation stabilisée, tension gros 30 fin 0 — Couple frein"));
        // findText gives -1 when no series has that name, and using -1 would leave the picker with
        // nothing selected.
        QVERIFY(six >= 0);
        picker->setCurrentIndex(six);
        // Qt emits activated only when a user makes the choice, and setCurrentIndex does not count
        // as that. The signal is emitted by hand so that the window treats it as the user's
        // selection.
        emit picker->activated(six);
        // No flush stands before this: choosing a series changes the constants at once, unlike
        // noting rows.
        QVERIFY(constants->text() != fromSweep);
        QVERIFY(constants->text().contains(QStringLiteral("Vitesse à vide : —")));  // one point: no line
        QVERIFY(source->text().startsWith(QStringLiteral("Série : ") + picker->currentText()));
        // The sliders are still at 12 V, so this row belongs to the sweep's series and not to the
        // one chosen. Neither the selection nor the number of series may change because of it.
        notebook.NoteMeasurement();
        notebook.flushPendingRedraw();
        QCOMPARE(picker->currentIndex(), six);
        QCOMPARE(picker->count(), 6);
    }

    void chartsDrawPointsAndTheModel()
    {
        TestBench w;
        NotebookWindow notebook(w.form());
        w.perform(QStringLiteral("Alimentationstabilise1 Moteurn11 ScrollBar2=60"));
        // Five rows, at 20, 40, 60, 80 and 100. Position 0 is left out, so the lowest torque drawn
        // is that of a braked point.
        notebook.SweepCoarseBrake(20, 100, 20);
        w.perform(QStringLiteral("ScrollBar2=0 RadioButton2 ScrollBar2=60"));
        notebook.NoteMeasurement();  // the locked rotor: another series, drawn neither as point nor in the range
        notebook.flushPendingRedraw();
        double torqueMin = 1e9, torqueMax = 0;
        // Only the first five rows are the sweep's; the sixth is the locked rotor and would
        // stretch the range the curve is compared with.
        for (std::size_t i = 0; i < 5; ++i) {
            torqueMin = std::min(torqueMin, notebook.rows()[i].Torque);
            torqueMax = std::max(torqueMax, notebook.rows()[i].Torque);
        }
        for (int chart = 0; chart < 4; ++chart) {
            auto* view = notebook.findChild<QChartView*>(QStringLiteral("chart%1").arg(chart));
            QList<QScatterSeries*> points;
            QList<QLineSeries*> lines;
            // Points and curves are both series of the chart and are told apart by their class,
            // since a chart gives them in one list.
            for (QAbstractSeries* series : view->chart()->series()) {
                if (auto* scatter = qobject_cast<QScatterSeries*>(series))
                    points << scatter;
                else if (auto* line = qobject_cast<QLineSeries*>(series))
                    lines << line;
            }
            QCOMPARE(points.size(), 1);
            QCOMPARE(points[0]->count(), 5);
            // One smooth model curve over the fitted torque range, no polyline through the points.
            QCOMPARE(lines.size(), 1);
            QCOMPARE(lines[0]->objectName(), QStringLiteral("model"));
            // Five points joined by straight lines would give five vertices. More than twenty
            // shows that the curve is sampled from the model.
            QVERIFY(lines[0]->count() > 20);
            // The curve starts and ends at the lowest and highest measured torque, so the model is
            // not drawn beyond the points it was fitted to.
            QCOMPARE(lines[0]->at(0).x(), torqueMin);
            QCOMPARE(lines[0]->at(lines[0]->count() - 1).x(), torqueMax);
        }
    }

    void renderNotebook()
    {
        // Kept in the build folder so that anyone can look at the notebook.
        TestBench w;
        NotebookWindow notebook(w.form());
        w.perform(QStringLiteral("Alimentationstabilise1 Moteurn11 ScrollBar2=60"));
        notebook.SweepCoarseBrake(0, 200, 10);
        w.perform(QStringLiteral("ScrollBar2=0 RadioButton2 ScrollBar2=60"));
        // The locked rotor gives the constants their armature resistance, which is checked at the
        // end. The voltage was taken to 0 before locking, as the mode requires.
        notebook.NoteMeasurement();
        // A fixed size, so that the picture does not depend on the size the window would open
        // with.
        notebook.resize(1000, 800);
        notebook.show();
        notebook.flushPendingRedraw();  // the curves and the picker drawn
        QCoreApplication::processEvents();  // and laid out
        const QImage shot = notebook.grab().toImage();
        const QDir build(QCoreApplication::applicationDirPath());
        QVERIFY(shot.save(build.filePath(QStringLiteral("notebook-window.png"))));
        // The report is written beside the picture and holds the same rows.
        notebook.WriteReport(build.filePath(QStringLiteral("notebook-report.pdf")));
        notebook.flushPendingRedraw();
        QVERIFY(notebook.findChild<QLabel*>(QStringLiteral("DerivedConstants"))
                    ->text()
                    .contains(QStringLiteral("Résistance d'induit : 0.52")));
    }

    // Before a supply and a motor, Ctrl+M and a sweep say what to choose
    // first and note nothing, in the notebook and in the bench window.
    void nothingNotedBeforeTheBenchIsSet()
    {
        ProgramWindows windows([] { return 0; });
        NotebookWindow& notebook = windows.Notebook;
        const QString first = QStringLiteral("Rien n'a été noté : choisissez d'abord une alimentation (menu « Choix "
                                             "de l'alimentation ») et un moteur (menu « Choix du moteur »).");
        // The notebook is not on screen here, so the refusal has to appear in the bench window's
        // title and be announced there.
        notebook.noteAction()->trigger();
        QCOMPARE(notebook.rows().size(), std::size_t{0});
        QVERIFY(windows.Bench.windowTitle().endsWith(first));
        QCOMPARE(windows.Bench.announcer().lastAnnouncement(), first);
        notebook.SweepCoarseBrake(0, 200, 10);
        QCOMPARE(notebook.rows().size(), std::size_t{0});
        // The sweep must refuse before it moves anything: the brake stays at 0 and not at some
        // position on the way.
        QCOMPARE(windows.Bench.slider(BenchWindow::Slider::CoarseBrake)->value(), 0);
        // With a motor chosen and no supply, the message that follows may name only the supply.
        windows.Bench.findChild<QAction*>(QStringLiteral("MoteurMaxonRE302681931"))->trigger();
        notebook.show();
        QVERIFY(QTest::qWaitForWindowExposed(&notebook));
        notebook.noteAction()->trigger();
        const QString supply = QStringLiteral("Rien n'a été noté : choisissez d'abord une alimentation (menu « Choix "
                                              "de l'alimentation »).");
        // Now that the notebook is shown, the message goes to its own status bar and announcer.
        QCOMPARE(notebook.statusBar()->currentMessage(), supply);
        QCOMPARE(notebook.announcer().lastAnnouncement(), supply);
        QCOMPARE(notebook.rows().size(), std::size_t{0});
        windows.Bench.setCloseQuestion([] { return true; });
    }

    // A wrong row goes on its own (Suppr in the table), Ctrl+Z puts it back.
    void oneRowRemovedAndPutBack()
    {
        TestBench w;
        NotebookWindow notebook(w.form());
        notebook.show();
        // The Delete and Ctrl+Z keys below act only in the active window, so being exposed would
        // not be enough.
        QVERIFY(QTest::qWaitForWindowActive(&notebook));
        w.perform(QStringLiteral("Alimentationstabilise1 Moteurn11"));
        for (const char* volts : {"ScrollBar2=20", "ScrollBar2=40", "ScrollBar2=60"}) {
            w.perform(QString::fromLatin1(volts));
            notebook.NoteMeasurement();
        }
        auto* table = notebook.findChild<QTableWidget*>(QStringLiteral("NotebookTable"));
        // Joins the voltage column with spaces, so that one row can be picked out again by its
        // place. The three voltages differ, which makes them good marks of which row is where.
        const auto voltages = [&] {
            QStringList cells;
            for (int r = 0; r < table->rowCount(); ++r)
                cells << table->item(r, 4)->text();
            return cells.join(QLatin1Char(' '));
        };
        const QString all = voltages();
        table->setFocus();
        // Row 1 is the second measurement, as rows count from 0 and measurements from 1. A middle
        // row shows both that the right one goes and that it returns to its place, not to the end.
        table->setCurrentCell(1, 0);
        QTest::keyClick(table, Qt::Key_Delete);
        QCOMPARE(notebook.rows().size(), std::size_t{2});
        // Pieces 0 and 2 of the old column remain: of 4, 8 and 12 V, the 4 and the 12.
        QCOMPARE(voltages(), all.section(QLatin1Char(' '), 0, 0) + QLatin1Char(' ') + all.section(QLatin1Char(' '), 2, 2));
        QCOMPARE(notebook.announcer().lastAnnouncement(), QStringLiteral("Mesure n° 2 supprimée (Ctrl+Z pour la remettre)."));
        QTest::keyClick(table, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(voltages(), all);
        QCOMPARE(notebook.announcer().lastAnnouncement(), QStringLiteral("Mesure n° 2 remise."));
        // Only one removal was made and it has been undone, so nothing is left to put back.
        QVERIFY(!notebook.undoRemovalAction()->isEnabled());
    }

    // A screen reader hears each note, sweep and removal once, and learns
    // what the table, the picker and the charts hold.
    void notesAnnouncedAndViewsDescribed()
    {
        TestBench w;
        NotebookWindow notebook(w.form());
        notebook.show();
        QVERIFY(QTest::qWaitForWindowExposed(&notebook));
        w.perform(QStringLiteral("Alimentationstabilise1 Moteurn11 ScrollBar2=60"));
        Announcer& announcer = notebook.announcer();
        // Setting up the bench may already have announced something, so the count is taken as a
        // difference.
        const int before = announcer.announcements();
        notebook.NoteMeasurement();
        QCOMPARE(announcer.lastAnnouncement(), QStringLiteral("Mesure n° 1 notée."));
        notebook.SweepCoarseBrake(0, 200, 10);
        QCOMPARE(announcer.lastAnnouncement(), QStringLiteral("Relevé automatique : 21 mesures notées."));
        // One announcement for the note and one for the sweep: the 21 rows of the sweep are not
        // read out one by one.
        QCOMPARE(announcer.announcements(), before + 2);
        // The descriptions checked below include the picker and a chart, which follow the rows
        // only after the redraw.
        notebook.flushPendingRedraw();

        const auto described = [](QWidget* widget) {
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
            return iface->text(QAccessible::Name) + QStringLiteral(" | ") + iface->text(QAccessible::Description);
        };
        // One note and 21 from the sweep make 22. The list of columns is built from the shared
        // headers, so that renaming one does not need a change here.
        QCOMPARE(described(notebook.findChild<QWidget*>(QStringLiteral("NotebookTable"))),
                 QStringLiteral("Tableau des mesures | 22 mesures notées, une par ligne, en 11 colonnes : ")
                     + QString::fromStdString([] {
                           std::string all;
                           for (const std::string& header : MeasurementHeaders())
                               all += (all.empty() ? "" : ", ") + header;
                           return all;
                       }()));
        // The picker says its series, and is labelled by "Série tracée".
        QWidget* picker = notebook.findChild<QWidget*>(QStringLiteral("SeriesPicker"));
        // The note was taken at the same voltage and in the same mode as the sweep, so all the
        // rows make a single series, which also tries the singular.
        QCOMPARE(QAccessible::queryAccessibleInterface(picker)->text(QAccessible::Description),
                 QStringLiteral("La série dont les courbes et les constantes sont montrées, parmi 1 série"));
        // Asks for the widgets that label the picker, so the visible text beside it is shown to be
        // tied to it and not merely placed near it.
        const auto labels = QAccessible::queryAccessibleInterface(picker)->relations(QAccessible::Label);
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.first().first->text(QAccessible::Name), QStringLiteral("Série tracée :"));
        QCOMPARE(described(notebook.findChild<QWidget*>(QStringLiteral("chart0"))),
                 QStringLiteral("Courbe Vitesse (tr/min) | Vitesse (tr/min) en fonction du couple (mN.m) : 22 points "
                                "mesurés et la courbe du modèle"));
    }

private:
    // Set only between init and cleanup, so each test slot may use it without checking, and
    // nothing outside them may.
    std::unique_ptr<UiFixture> m_fixture;
};

// Gives the program its main function for this class. The include after it brings in the code moc
// generates, which has to be compiled here because the Q_OBJECT class is declared in a source file
// and not in a header.
ARDEMIX_UITEST_MAIN(NotebookTest)
#include "notebook_test.moc"
