// The event chains of the supply and motor commands and of the bench reset,
// the state they leave, and what a picture that cannot be loaded leaves
// behind.
#include "testbench.h"
#include "settings.h"
#include "solver.h"
#include "uitest.h"

using namespace ardemix;
using namespace ardemix::uitest;

namespace {

// The recorded steps on one line, a picture load as "Load:<path>".
QString Steps(TestBench& w)
{
    // Taking the steps also empties the record, so a test takes the setup's steps first and then
    // sees the command's alone. A load is recorded with a space before its path; the colon makes
    // it one word in a line where spaces part the steps.
    return w.takeSteps().join(QLatin1Char(' ')).replace(QStringLiteral("Load "), QStringLiteral("Load:"));
}

// The values stand in the order ReadingsAtRest joins its boxes; change one with the other. The
// voltmeter is left out because its value at rest depends on the supply: 12.55 on the battery,
// 0.00 otherwise.
const QString kReadingsAtRest = QStringLiteral("0 0.00 0.00 0");  // tachometer, brake, ammeter, torque

QString ReadingsAtRest(TestBench& w)
{
    return QStringList{w.text("LabeledEdit2"), w.text("Edit5"), w.text("LabeledEdit3"), w.text("LabeledEdit4")}.join(
        QLatin1Char(' '));
}

}  // namespace

// Most tests go the same way: perform a setup, drop the steps it recorded, give one command, then
// compare the steps, the bench state or the widgets. The setup goes through the window's own
// controls, so a row depends on what the earlier commands in it really leave.
class BenchWindowChainsTest : public QObject {
    Q_OBJECT

private slots:
    // QTest calls this before each data row, so a row starts with a fresh fixture. The bench
    // window is a local of the test body: it is made after the fixture and gone before cleanup
    // releases it.
    void init() { m_fixture = std::make_unique<UiFixture>(); }
    void cleanup() { m_fixture.reset(); }

    // QTest pairs a slot with the one of the same name ending in _data, and runs it once for each
    // row that one adds.
    void chains_data();
    void chains();
    void supplyCommandEndState_data();
    void supplyCommandEndState();
    void motorCommand_data();
    void motorCommand();
    void commandEndsWhereTheModelsSettingsDo_data();
    void commandEndsWhereTheModelsSettingsDo();
    void resetWithoutSupplyKeepsTheControls();
    void failures_data();
    void failures();
    void missingMotorPictureAfterTheBattery();
    void closedContactPictureMissing();
    void emptyPictureShowsNothing();
    void motorCommandWithTheOpenBatteryPictureMissing();

private:
    std::unique_ptr<UiFixture> m_fixture;
};

// Which handlers run, in which order, with their solves, refreshes and
// picture loads.
void BenchWindowChainsTest::chains_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("steps");
    // Both brake sliders and the locked rotor are moved off rest with no supply chosen. The fine
    // slider counts in tenths of a coarse unit, so this is a brake of 10 + 0.5 = 10.5 units.
    const QString brakeAndLock = QStringLiteral("ScrollBar1=5 ScrollBar3=10 RadioButton2");
    // All four sliders and the mode are off rest, so the reset has something to move in each of
    // them. A slider already at 0 emits no change and leaves no step, as the rows with fewer
    // settings show.
    const QString stabilisedSet =
        QStringLiteral("Alimentationstabilise1 ScrollBar4=7 ScrollBar2=40 ScrollBar1=5 ScrollBar3=10 RadioButton2");
    const QString batteryClosedSet = QStringLiteral("batterie1 ScrollBar3=10 ScrollBar1=5 RadioButton2 RadioButton4");
    // Under the stabilised supply the reset takes the sliders in the order 1, 2, 3, 4, whatever
    // order they were set in, then returns to brake mode. Each move runs its handler and solves;
    // the readings are shown once, at the end.
    const QString stabilisedFirstReset = QStringLiteral(
        "ResetBench ScrollBar1Change Solve ScrollBar2Change Solve ScrollBar3Change Solve ScrollBar4Change Solve "
        "RadioButton1Click Solve ShowReadings");
    // Under the battery the open picture comes first, then the coarse brake before the fine one,
    // and the voltage sliders are not touched. Going back to the open contact runs RadioButton3's
    // handler, which loads the same picture again before it solves.
    const QString batteryFirstReset = QStringLiteral(
        "ResetBench Load:image/batO.jpg ScrollBar3Change Solve ScrollBar1Change Solve RadioButton1Click Solve "
        "RadioButton3Click Load:image/batO.jpg Solve ShowReadings");

    // A supply command resets twice: once under the supply that was there, once under the new one.
    // With no supply yet, the first reset only shows the readings. The command then loads its own
    // picture and shows the readings again.
    QTest::newRow("none, stabilised") << ""
                                      << "Alimentationstabilise1"
                                      << "Alimentationstabilise1Click ResetBench ShowReadings ResetBench ShowReadings "
                                         "Load:image/moteur.jpg ShowReadings";
    // The first reset has no supply and leaves the controls alone, so it is the second that moves
    // them, in the stabilised supply's order.
    QTest::newRow("none with brake and lock, stabilised")
        << brakeAndLock << "Alimentationstabilise1"
        << "Alimentationstabilise1Click ResetBench ShowReadings ResetBench ScrollBar1Change Solve "
           "ScrollBar3Change Solve RadioButton1Click Solve ShowReadings Load:image/moteur.jpg ShowReadings";
    // The same start, but the second reset is now the battery's: the picture is loaded first and
    // ScrollBar3 moves before ScrollBar1.
    QTest::newRow("none with brake and lock, battery")
        << brakeAndLock << "batterie1"
        << "batterie1Click ResetBench ShowReadings ResetBench Load:image/batO.jpg ScrollBar3Change Solve "
           "ScrollBar1Change Solve RadioButton1Click Solve ShowReadings Load:image/batO.jpg ShowReadings";
    // Here the old supply's reset does the moving. The battery's reset then finds the controls at
    // rest and only loads its picture, which the command loads once more.
    QTest::newRow("stabilised set, battery")
        << stabilisedSet << "batterie1"
        << "batterie1Click " + stabilisedFirstReset
               + " ResetBench Load:image/batO.jpg ShowReadings Load:image/batO.jpg ShowReadings";
    QTest::newRow("stabilised set, stabilised") << stabilisedSet << "Alimentationstabilise1"
                                                << "Alimentationstabilise1Click " + stabilisedFirstReset
                                                       + " ResetBench ShowReadings Load:image/moteur.jpg ShowReadings";
    // Only the coarse voltage is off rest, so its handler is the only one the first reset sets
    // off.
    QTest::newRow("stabilised voltage only, stabilised")
        << "Alimentationstabilise1 ScrollBar2=40"
        << "Alimentationstabilise1"
        << "Alimentationstabilise1Click ResetBench ScrollBar2Change Solve ShowReadings ResetBench ShowReadings "
           "Load:image/moteur.jpg ShowReadings";
    // The first reset still belongs to the battery, so the open battery picture is loaded on the
    // way to the stabilised supply.
    QTest::newRow("battery closed and set, stabilised")
        << batteryClosedSet << "Alimentationstabilise1"
        << "Alimentationstabilise1Click " + batteryFirstReset
               + " ResetBench ShowReadings Load:image/moteur.jpg ShowReadings";
    // The open picture is loaded four times: by the first reset, by RadioButton3's handler, by the
    // second reset and by the command.
    QTest::newRow("battery closed, battery")
        << "batterie1 RadioButton4"
        << "batterie1"
        << "batterie1Click ResetBench Load:image/batO.jpg RadioButton3Click Load:image/batO.jpg Solve ShowReadings "
           "ResetBench Load:image/batO.jpg ShowReadings Load:image/batO.jpg ShowReadings";
    // The contact is already open, so RadioButton3's handler does not run; the three other loads
    // happen even though nothing moves.
    QTest::newRow("battery at rest, battery")
        << "batterie1"
        << "batterie1"
        << "batterie1Click ResetBench Load:image/batO.jpg ShowReadings ResetBench Load:image/batO.jpg ShowReadings "
           "Load:image/batO.jpg ShowReadings";
    // A motor command resets once and loads no picture of its own. Without a supply the brake and
    // the lock stay as set, so no change handler appears.
    QTest::newRow("no supply, motor") << brakeAndLock << "Moteurn11"
                                      << "Moteurn11Click ResetBench ShowReadings";
    QTest::newRow("stabilised set, motor")
        << "Alimentationstabilise1 ScrollBar2=50 ScrollBar3=10"
        << "MoteurMaxonRE302681931"
        << "MoteurMaxonRE302681931Click ResetBench ScrollBar2Change Solve ScrollBar3Change Solve ShowReadings";
    // The reset follows the supply in place: this is the battery's order, with the fine brake and
    // the closed contact to bring back.
    QTest::newRow("battery closed and set, motor")
        << "batterie1 ScrollBar1=3 RadioButton4"
        << "MoteurMabuchiRS1"
        << "MoteurMabuchiRS1Click ResetBench Load:image/batO.jpg ScrollBar1Change Solve RadioButton3Click "
           "Load:image/batO.jpg Solve ShowReadings";
    // Choosing the motor already chosen is not a shortcut: the voltage still goes back to 0.
    QTest::newRow("same motor again") << "Alimentationstabilise1 Moteurn11 ScrollBar2=60"
                                      << "Moteurn11"
                                      << "Moteurn11Click ResetBench ScrollBar2Change Solve ShowReadings";
}

void BenchWindowChainsTest::chains()
{
    QFETCH(QString, setup);
    QFETCH(QString, command);
    QFETCH(QString, steps);
    TestBench w;
    w.perform(setup);
    // Drops the steps the setup recorded; they would otherwise stand before the command's.
    w.takeSteps();
    w.choose(command);
    QCOMPARE(Steps(w), steps);
    QVERIFY(m_fixture->errors().messages().isEmpty());
}

// Whatever came before, a supply command leaves that supply at rest, the
// brake at 0 in brake mode, and its picture, headline and panel shown.
void BenchWindowChainsTest::supplyCommandEndState_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("command");
    // One start for each state a supply command can find: nothing set, controls moved without a
    // supply, and each of the two supplies with a motor and settings.
    const char* setups[] = {
        "",
        "ScrollBar1=5 ScrollBar3=10 RadioButton2",
        "Alimentationstabilise1 Moteurn11 ScrollBar4=7 ScrollBar2=40 ScrollBar1=5 ScrollBar3=10",
        "batterie1 MoteurMabuchiRS1 ScrollBar3=10 RadioButton4",
    };
    const char* names[] = {"start", "brake set", "stabilised running", "battery running"};
    // The two arrays run in parallel, and each of the 4 starts meets both supplies: 8 rows.
    for (int i = 0; i < 4; ++i) {
        QTest::addRow("%s, stabilised", names[i]) << QString::fromLatin1(setups[i]) << "Alimentationstabilise1";
        QTest::addRow("%s, battery", names[i]) << QString::fromLatin1(setups[i]) << "batterie1";
    }
}

void BenchWindowChainsTest::supplyCommandEndState()
{
    QFETCH(QString, setup);
    QFETCH(QString, command);
    TestBench w;
    w.perform(setup);
    // Read before the command, because changing the supply must leave the motor as it was,
    // including when none has been chosen.
    const int motor = w.bench().MotorIndex;
    w.choose(command);
    const bool battery = command == QLatin1String("batterie1");
    QCOMPARE(w.bench().SupplyKind, battery ? 2 : 1);
    QCOMPARE(w.bench().MotorIndex, motor);
    for (const char* bar : {"ScrollBar1", "ScrollBar2", "ScrollBar3", "ScrollBar4"})
        QCOMPARE(w.slider(QString::fromLatin1(bar))->value(), 0);
    QVERIFY(w.radio("RadioButton1")->isChecked());
    QVERIFY(w.radio("RadioButton3")->isChecked());
    // The two panels follow the rotor mode: Panel20 is the one shown while the rotor is locked.
    QVERIFY(!w.panel("Panel17")->isHidden());
    QVERIFY(w.panel("Panel20")->isHidden());
    QCOMPARE(w.bench().BrakeSetting, 0.0L);
    QCOMPARE(w.bench().BrakePercent, 0.0L);
    QCOMPARE(w.bench().LockedRotor, 0);
    // It is 0 for the battery too, because its contact is open. The voltmeter below still reads
    // 12.55 there, the voltage of the battery with nothing connected.
    QCOMPARE(w.bench().SupplyVoltage, 0.0L);
    QCOMPARE(w.bench().SourceResistance, battery ? 0.01L : 0.0L);
    QCOMPARE(w.bench().BatteryOpen, battery ? 1 : 0);
    // The picture is recognised by the size of its pixmap, which is compared with the size of the
    // file in the run folder.
    QCOMPARE(w.find<QLabel>("Image1")->pixmap().size(),
             RunFolder::pictureSize(battery ? kOpenBatteryPicture : kMotorPicture));
    QCOMPARE(w.panel("Panel33")->caption(), QString::fromUtf8(battery ? "Batterie" : "Alimentation stabilisée"));
    QCOMPARE(w.panel("Panel33")->textColor(), QColor(Qt::black));
    QVERIFY(w.panel("Panel36")->isHidden());
    // Panel13 goes with the stabilised supply and Panel31 with the battery: exactly one of them is
    // shown.
    QCOMPARE(w.panel("Panel13")->isHidden(), battery);
    QCOMPARE(w.panel("Panel31")->isHidden(), !battery);
    QCOMPARE(ReadingsAtRest(w), kReadingsAtRest);
    QCOMPARE(w.text("LabeledEdit1"), battery ? QStringLiteral("12.55") : QStringLiteral("0.00"));
    QVERIFY(w.panel("Panel15")->isEnabled());
    QVERIFY(m_fixture->errors().messages().isEmpty());
}

void BenchWindowChainsTest::motorCommand_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("motor");
    QTest::addColumn<QString>("headline");
    QTest::addColumn<QString>("voltmeter");
    QTest::newRow("Crouzet, no supply") << ""
                                        << "Moteurn11" << 1 << "Moteur Crouzet 82 830 501"
                                        << "0.00";
    // The setup leaves 50 x 0.2 V + 4 x 0.01 V = 10.04 V and a brake of 30.2 units; the command
    // must bring all of it back to 0.
    QTest::newRow("Maxon, stabilised 10 V")
        << "Alimentationstabilise1 Moteurn11 ScrollBar2=50 ScrollBar3=30 ScrollBar4=4 ScrollBar1=2"
        << "MoteurMaxonRE302681931" << 2 << "Moteur Maxon RE30 268 193"
        << "0.00";
    // The reset opens the contact, so the voltmeter reads the battery's 12.55 V although the motor
    // gets none.
    QTest::newRow("Mabuchi, battery closed") << "batterie1 Moteurn11 RadioButton4"
                                             << "MoteurMabuchiRS1" << 3 << "Moteur Mabuchi RS-540SH/SF-5045"
                                             << "12.55";
}

void BenchWindowChainsTest::motorCommand()
{
    QFETCH(QString, setup);
    QFETCH(QString, command);
    QFETCH(int, motor);
    QFETCH(QString, headline);
    QFETCH(QString, voltmeter);
    TestBench w;
    w.perform(setup);
    const int supply = w.bench().SupplyKind;
    // Compared before and after rather than with a fixed colour: the supply's headline may be red
    // or not, and a motor command must not change it either way.
    const bool supplyHeadlineRed = w.panel("Panel33")->textColor() == QColor(255, 0, 0);
    w.choose(command);
    QCOMPARE(w.bench().MotorIndex, motor);
    QCOMPARE(w.panel("Panel5")->caption(), headline);
    QCOMPARE(w.panel("Panel5")->textColor(), QColor(Qt::black));
    QCOMPARE(w.bench().SupplyKind, supply);
    QCOMPARE(w.panel("Panel33")->textColor() == QColor(255, 0, 0), supplyHeadlineRed);
    QCOMPARE(ReadingsAtRest(w), kReadingsAtRest);
    QCOMPARE(w.text("LabeledEdit1"), voltmeter);
    for (const char* bar : {"ScrollBar1", "ScrollBar2", "ScrollBar3", "ScrollBar4"})
        QCOMPARE(w.slider(QString::fromLatin1(bar))->value(), 0);
    QVERIFY(w.radio("RadioButton3")->isChecked());
    // No solve: the new motor turns only at the next change.
    w.takeSteps();
    // Only the stabilised supply takes its voltage from the sliders. Position 60 gives 12 V,
    // enough to turn the motor, which shows that the next change does solve with the new one.
    if (supply == 1) {
        w.perform("ScrollBar2=60");
        QVERIFY(w.text("LabeledEdit2") != QStringLiteral("0"));
    }
    QVERIFY(m_fixture->errors().messages().isEmpty());
}

// A supply or motor command's chain ends where the model's operation puts
// the bench: the settings AfterSupplyCommand or AfterMotorCommand give,
// applied to the bench as it was. Compared on every field the settings own,
// and on the next solve, which reads nothing else.
void BenchWindowChainsTest::commandEndsWhereTheModelsSettingsDo_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("command");
    // The starts cover both supplies, running and at rest, the closed contact and the locked
    // rotor, so that each field compared later has a value to lose.
    const char* setups[] = {
        "Alimentationstabilise1",
        "Alimentationstabilise1 Moteurn11 ScrollBar4=7 ScrollBar2=40 ScrollBar1=5 ScrollBar3=10",
        "batterie1 MoteurMabuchiRS1 ScrollBar3=10 ScrollBar1=4 RadioButton4",
        "Alimentationstabilise1 MoteurMaxonRE302681931 RadioButton2 ScrollBar2=10 ScrollBar3=3",
        // Before any supply only the supply commands: a reset without one
        // clears the brake's total but leaves its sliders, which no setting says.
        "ScrollBar1=5 ScrollBar3=10 RadioButton2",
    };
    // The two supply commands must stay first: the loop below cuts the list after them for the
    // last setup.
    const char* commands[] = {"Alimentationstabilise1", "batterie1", "Moteurn11", "MoteurMaxonRE302681931",
                              "MoteurMabuchiRS1"};
    // Setups 0 to 3 meet the five commands and setup 4 only the first two, which makes 4 x 5 + 2 =
    // 22 rows.
    for (int i = 0; i < 5; ++i)
        for (int c = 0; c < (i == 4 ? 2 : 5); ++c)
            QTest::addRow("setup %d, %s", i, commands[c])
                << QString::fromLatin1(setups[i]) << QString::fromLatin1(commands[c]);
}

void BenchWindowChainsTest::commandEndsWhereTheModelsSettingsDo()
{
    QFETCH(QString, setup);
    QFETCH(QString, command);
    TestBench w;
    w.perform(setup);
    // A copy taken before the command: the window then changes its own bench through the handlers,
    // while this one is changed through the settings alone.
    TBenchState model = w.bench();
    const BenchSettings before = SettingsOf(model);
    w.choose(command);
    const QStringList supplies = {QStringLiteral("Alimentationstabilise1"), QStringLiteral("batterie1")};
    const QStringList motors = {QStringLiteral("Moteurn11"), QStringLiteral("MoteurMaxonRE302681931"),
                                QStringLiteral("MoteurMabuchiRS1")};
    // The place in the list is added to the first motor's number, so the list must keep the
    // motors' order: the Maxon, at 1, becomes the motor after the Crouzet.
    const BenchSettings after =
        supplies.contains(command)
            ? AfterSupplyCommand(before, command == supplies[0] ? kStabilisedSupply : kBattery)
            : AfterMotorCommand(before, kCrouzetMotor + static_cast<int>(motors.indexOf(command)));
    // Applied over the old state and not a blank one, so what the settings do not set is carried
    // over, as it is in the window.
    ApplySettings(model, after);

    const TBenchState& window = w.bench();
    QVERIFY(SettingsOf(window) == SettingsOf(model));
    // Equal settings do not prove that what follows from them is equal, so the voltage, the
    // resistance, the brake and the tachometer's state are compared field by field.
    QCOMPARE(window.SupplyVoltage, model.SupplyVoltage);
    QCOMPARE(window.BatteryOpen, model.BatteryOpen);
    QCOMPARE(window.SourceResistance, model.SourceResistance);
    QCOMPARE(window.BrakeSetting, model.BrakeSetting);
    QCOMPARE(window.BrakePercent, model.BrakePercent);
    QCOMPARE(window.LockedRotor, model.LockedRotor);
    QCOMPARE(window.TachometerReading, model.TachometerReading);
    QCOMPARE(window.SpeedCounter, model.SpeedCounter);
    // The sliders and buttons show the settings.
    QCOMPARE(w.slider("ScrollBar1")->value(), after.BrakeFine);
    QCOMPARE(w.slider("ScrollBar2")->value(), after.VoltageCoarse);
    QCOMPARE(w.slider("ScrollBar3")->value(), after.BrakeCoarse);
    QCOMPARE(w.slider("ScrollBar4")->value(), after.VoltageFine);
    QCOMPARE(w.radio("RadioButton2")->isChecked(), after.LockedRotor);

    // The solve needs a bench it may change and the window's is read-only here, so it works on a
    // copy.
    TBenchState windowNext = window;
    QVERIFY(SolveOperatingPoint(windowNext, ".") == SolveOperatingPoint(model, "."));
    QVERIFY(m_fixture->errors().messages().isEmpty());
}

// Before any supply, a reset only clears the brake setting and the mode in
// the bench: the controls keep what the user set until a supply is chosen.
void BenchWindowChainsTest::resetWithoutSupplyKeepsTheControls()
{
    TestBench w;
    // The brake is 20 + 4 x 0.1 = 20.4 units, which is 20.4 / 200.2 = 10.19 %.
    w.perform("ScrollBar1=4 ScrollBar3=20 RadioButton2");
    w.choose(QStringLiteral("Moteurn11"));
    QVERIFY(w.radio("RadioButton2")->isChecked());
    QVERIFY(!w.panel("Panel20")->isHidden());
    // From here the bench and its controls disagree: the button says locked and the sliders say
    // 20.4 units, while the bench has neither.
    QCOMPARE(w.bench().LockedRotor, 0);
    QCOMPARE(w.bench().BrakeSetting, 0.0L);
    QCOMPARE(w.slider("ScrollBar3")->value(), 20);
    QCOMPARE(w.text("Edit5"), QStringLiteral("10.19"));
    // The next brake change takes both sliders again.
    w.perform("ScrollBar1=5");
    // The handler adds up both sliders, 20 + 5 x 0.1, so moving the fine one alone brings back the
    // coarse part the reset had cleared.
    QCOMPARE(w.bench().BrakeSetting, 20.5L);
    w.takeSteps();
    w.choose(QStringLiteral("Alimentationstabilise1"));
    // Now there is a supply for the second reset to work under, so the mode returns to brake
    // through its button's handler and the locked panel goes.
    QVERIFY(Steps(w).contains(QStringLiteral("RadioButton1Click")));
    QVERIFY(w.radio("RadioButton1")->isChecked());
    QVERIFY(w.panel("Panel20")->isHidden());
}

// A picture that cannot be loaded ends the handler and every handler that
// set it off, and reaches the error box once.
void BenchWindowChainsTest::failures_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<PictureFile>("content");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("steps");
    // The full chain less its last ShowReadings. A load is recorded even when it fails, so the
    // failing load is the last step of a broken chain.
    const QString stabilisedStart = QStringLiteral(
        "Alimentationstabilise1Click ResetBench ShowReadings ResetBench ShowReadings Load:image/moteur.jpg");
    QTest::newRow("motor picture missing") << "" << kMotorPicture << PictureFile::Missing << "Alimentationstabilise1"
                                           << "Impossible d'ouvrir le fichier image/moteur.jpg." << stabilisedStart;
    QTest::newRow("motor picture not a JPEG") << "" << kMotorPicture << PictureFile::NotJpeg << "Alimentationstabilise1"
                                              << "Erreur JPEG #53." << stabilisedStart;
    // Both resets come before the command's picture, so the sliders are already back at 0 when it
    // fails.
    QTest::newRow("motor picture missing, sliders set")
        << "Alimentationstabilise1 ScrollBar2=40 ScrollBar3=5" << kMotorPicture << PictureFile::Missing
        << "Alimentationstabilise1"
        << "Impossible d'ouvrir le fichier image/moteur.jpg."
        << "Alimentationstabilise1Click ResetBench ScrollBar2Change Solve ScrollBar3Change Solve ShowReadings "
           "ResetBench ShowReadings Load:image/moteur.jpg";
    // The load that fails is the one inside the second reset, so the command never reaches its
    // own.
    QTest::newRow("open battery missing, battery")
        << "" << kOpenBatteryPicture << PictureFile::Missing << "batterie1"
        << "Impossible d'ouvrir le fichier image/batO.jpg."
        << "batterie1Click ResetBench ShowReadings ResetBench Load:image/batO.jpg";
    // The battery's reset loads the picture before it moves anything, so the contact's handler
    // does not run.
    QTest::newRow("open battery missing, motor")
        << "batterie1 RadioButton4" << kOpenBatteryPicture << PictureFile::Missing << "Moteurn11"
        << "Impossible d'ouvrir le fichier image/batO.jpg."
        << "Moteurn11Click ResetBench Load:image/batO.jpg";
    // The stabilised supply does not use this picture, yet its command fails: the first reset is
    // still the battery's.
    QTest::newRow("open battery missing, stabilised")
        << "batterie1 RadioButton4" << kOpenBatteryPicture << PictureFile::Missing << "Alimentationstabilise1"
        << "Impossible d'ouvrir le fichier image/batO.jpg."
        << "Alimentationstabilise1Click ResetBench Load:image/batO.jpg";
    QTest::newRow("closed battery missing")
        << "batterie1" << kClosedBatteryPicture << PictureFile::Missing << "RadioButton4"
        << "Impossible d'ouvrir le fichier image/batF.jpg."
        << "RadioButton4Click Load:image/batF.jpg";
    QTest::newRow("closed battery not a JPEG")
        << "batterie1" << kClosedBatteryPicture << PictureFile::NotJpeg << "RadioButton4"
        << "Erreur JPEG #53."
        << "RadioButton4Click Load:image/batF.jpg";
    // An empty file is not an error: the load gives no message and the handler goes on to its
    // solve.
    QTest::newRow("closed battery empty")
        << "batterie1" << kClosedBatteryPicture << PictureFile::Empty << "RadioButton4"
        << ""
        << "RadioButton4Click Load:image/batF.jpg Solve";
}

void BenchWindowChainsTest::failures()
{
    QFETCH(QString, setup);
    QFETCH(QString, picture);
    QFETCH(PictureFile, content);
    QFETCH(QString, command);
    QFETCH(QString, message);
    QFETCH(QString, steps);
    TestBench w;
    w.perform(setup);
    // Changed only after the setup, whose own battery command needs the pictures to load.
    m_fixture->runFolder().setPicture(picture, content);
    w.takeSteps();
    w.perform(command);
    QCOMPARE(Steps(w), steps);
    // The whole list is compared, so a message shown twice, once for each handler in the chain,
    // would fail.
    QCOMPARE(m_fixture->errors().take(), message.isEmpty() ? QStringList() : QStringList{message});
}

// The stabilised supply's own picture fails after the two resets: the
// bench is reset and the supply kind changed, nothing else.
void BenchWindowChainsTest::missingMotorPictureAfterTheBattery()
{
    TestBench w;
    w.perform("batterie1 Moteurn11 RadioButton4");
    m_fixture->runFolder().setPicture(kMotorPicture, PictureFile::Missing);
    w.choose(QStringLiteral("Alimentationstabilise1"));
    QCOMPARE(m_fixture->errors().take().size(), 1);
    // The supply kind is set between the two resets, before the picture, so it is already the new
    // one. The headline and the panels are set after the picture and still say battery.
    QCOMPARE(w.bench().SupplyKind, 1);
    QCOMPARE(w.panel("Panel33")->caption(), QStringLiteral("Batterie"));
    QVERIFY(!w.panel("Panel31")->isHidden());
    QVERIFY(w.panel("Panel13")->isHidden());
    // Both values come from the first reset, made while the supply was still the battery: it
    // opened the contact the setup had closed.
    QCOMPARE(w.bench().SourceResistance, 0.01L);
    QCOMPARE(w.bench().BatteryOpen, 1);
    QVERIFY(w.radio("RadioButton3")->isChecked());
    QCOMPARE(w.text("LabeledEdit1"), QStringLiteral("12.55"));
    QCOMPARE(w.find<QLabel>("Image1")->pixmap().size(), RunFolder::pictureSize(kOpenBatteryPicture));
}

void BenchWindowChainsTest::closedContactPictureMissing()
{
    TestBench w;
    w.perform("batterie1 Moteurn11");
    const TReadout open = w.form().displayedReadout();
    m_fixture->runFolder().setPicture(kClosedBatteryPicture, PictureFile::Missing);
    // A real click, because the button checks itself before its handler runs and stays checked
    // when the handler fails.
    QTest::mouseClick(w.radio("RadioButton4"), Qt::LeftButton);
    QCOMPARE(m_fixture->errors().take(), QStringList{QStringLiteral("Impossible d'ouvrir le fichier image/batF.jpg.")});
    // Selected, yet the bench stays open-circuit.
    QVERIFY(w.radio("RadioButton4")->isChecked());
    // The handler loads the picture before it closes the contact, so the failure comes before the
    // bench, the readout or the shown picture changes.
    QCOMPARE(w.bench().BatteryOpen, 1);
    QCOMPARE(w.bench().SupplyVoltage, 0.0L);
    QCOMPARE(w.form().displayedReadout(), open);
    QCOMPARE(w.text("LabeledEdit1"), QStringLiteral("12.55"));
    QCOMPARE(w.find<QLabel>("Image1")->pixmap().size(), RunFolder::pictureSize(kOpenBatteryPicture));
}

void BenchWindowChainsTest::emptyPictureShowsNothing()
{
    TestBench w;
    w.perform("batterie1 Moteurn11");
    m_fixture->runFolder().setPicture(kClosedBatteryPicture, PictureFile::Empty);
    w.perform("RadioButton4");
    QVERIFY(m_fixture->errors().messages().isEmpty());
    // The old picture is not kept: the label ends with a null pixmap, while the contact closes and
    // the motor turns at 12.55 V as with a good picture.
    QVERIFY(w.find<QLabel>("Image1")->pixmap().isNull());
    QCOMPARE(w.bench().BatteryOpen, 0);
    QCOMPARE(w.bench().SupplyVoltage, 12.55L);
    QCOMPARE(w.text("LabeledEdit2"), QStringLiteral("3501"));
}

void BenchWindowChainsTest::motorCommandWithTheOpenBatteryPictureMissing()
{
    TestBench w;
    w.perform("batterie1 Moteurn11 ScrollBar3=10 RadioButton4");
    // Taken while the motor runs braked on the closed battery, so a reset that got any further
    // would show in the comparison at the end.
    const TReadout before = w.form().displayedReadout();
    m_fixture->runFolder().setPicture(kOpenBatteryPicture, PictureFile::Missing);
    w.choose(QStringLiteral("MoteurMaxonRE302681931"));
    QCOMPARE(m_fixture->errors().take().size(), 1);
    // The motor is changed only after the reset, and the reset stops at its first load. The old
    // motor, the closed contact and the brake at 10 therefore all remain, and the readings are not
    // shown again.
    QCOMPARE(w.bench().MotorIndex, 1);
    QCOMPARE(w.panel("Panel5")->caption(), QStringLiteral("Moteur Crouzet 82 830 501"));
    QVERIFY(w.radio("RadioButton4")->isChecked());
    QCOMPARE(w.slider("ScrollBar3")->value(), 10);
    QCOMPARE(w.form().displayedReadout(), before);
}

// The class is declared with Q_OBJECT in a source file, so the moc output has to be included here,
// after the class.
ARDEMIX_UITEST_MAIN(BenchWindowChainsTest)
#include "benchwindow_chains_test.moc"
