// Whole sessions on the bench window, read off its instruments: each motor
// on each supply from rest and turning, the locked rotor, the brake readout
// and the supply voltages.
#include "testbench.h"
#include "uitest.h"

using namespace ardemix;
using namespace ardemix::uitest;

namespace {

// Tachometer, ammeter, voltmeter and torque meter as shown.
QString Instruments(TestBench& w)
{
    // The order is speed, current, voltage, torque, as in "3345 1.05 12.00 0". The expected
    // strings are compared whole, so changing the order or the blank between readings breaks them
    // all.
    return QStringList{w.text("LabeledEdit2"), w.text("LabeledEdit3"), w.text("LabeledEdit1"), w.text("LabeledEdit4")}
        .join(QLatin1Char(' '));
}

// The index is the tables' motor column, counted from 1; the empty entry 0 keeps motor 1 on
// "Moteurn11".
const char* const kMotorCommands[] = {"", "Moteurn11", "MoteurMaxonRE302681931", "MoteurMabuchiRS1"};

}  // namespace

class BenchWindowScenarioTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init() and cleanup() around each data row too, so no row sees the fixture of
    // the one before.
    void init() { m_fixture = std::make_unique<UiFixture>(); }
    void cleanup()
    {
        // Checked before the reset, because the messages are read through the fixture.
        QVERIFY(m_fixture->errors().messages().isEmpty());
        m_fixture.reset();
    }

    void motorOnSupply_data();
    void motorOnSupply();
    void lockedRotorWayBack();
    void motorChangeDropsEverything();
    void sameSupplyAgainPutsItAtRest_data();
    void sameSupplyAgainPutsItAtRest();
    void brakeReadout_data();
    void brakeReadout();
    void supplyVoltage_data();
    void supplyVoltage();
    void instrumentErrors();

private:
    std::unique_ptr<UiFixture> m_fixture;
};

// Instrument errors 0. The stabilised supply goes to 12 V in one step from
// rest, the battery's contact closes from rest; "turning" is the solve
// after a small brake change and back, with the motor already turning.
void BenchWindowScenarioTest::motorOnSupply_data()
{
    QTest::addColumn<int>("motor");
    QTest::addColumn<bool>("battery");
    QTest::addColumn<int>("brake");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QString>("fromRest");
    QTest::addColumn<QString>("turning");
    // clang-format off
    //                                motor battery brake locked  rpm A V mN.m from rest           turning
    QTest::newRow("1, 12 V")            << 1 << false << 0  << false << "3345 1.05 12.00 0"    << "3399 1.06 12.00 0";
    // A coarse brake of 20 is a tenth of the slider's 200. Once turning, the torque meter shows 28
    // for each motor, a tenth of the 280 mN.m named in the brake caption; the solve from rest
    // still reads less.
    QTest::newRow("1, 12 V, brake 20")  << 1 << false << 20 << false << "3219 1.86 12.00 16"   << "3274 1.87 12.00 28";
    // A held rotor has no speed to start from, so the locked rows expect the same readings in both
    // columns.
    QTest::newRow("1, 12 V, locked")    << 1 << false << 0  << true  << "0 23.10 12.00 750"    << "0 23.10 12.00 750";
    QTest::newRow("1, battery")         << 1 << true  << 0  << false << "3501 1.07 12.54 0"    << "3557 1.07 12.54 0";
    QTest::newRow("2, 12 V")            << 2 << false << 0  << false << "7652 0.27 12.00 0"    << "7807 0.27 12.00 0";
    QTest::newRow("2, 12 V, brake 20")  << 2 << false << 20 << false << "7383 2.25 12.00 12"   << "7538 2.26 12.00 28";
    QTest::newRow("2, 12 V, locked")    << 2 << false << 0  << true  << "0 57.83 12.00 803"    << "0 57.83 12.00 803";
    QTest::newRow("2, battery")         << 2 << true  << 0  << false << "7999 0.29 12.54 0"    << "8161 0.30 12.55 0";
    QTest::newRow("3, 12 V")            << 3 << false << 0  << false << "17159 0.94 12.00 0"   << "17505 0.96 12.00 0";
    QTest::newRow("3, 12 V, brake 20")  << 3 << false << 20 << false << "15409 4.54 12.00 23"  << "15409 5.27 12.00 28";
    QTest::newRow("3, 12 V, locked")    << 3 << false << 0  << true  << "0 36.98 12.00 230"    << "0 36.98 12.00 230";
    QTest::newRow("3, battery")         << 3 << true  << 0  << false << "17939 0.98 12.53 0"   << "18296 0.99 12.54 0";
    // clang-format on
}

void BenchWindowScenarioTest::motorOnSupply()
{
    QFETCH(int, motor);
    QFETCH(bool, battery);
    QFETCH(int, brake);
    QFETCH(bool, locked);
    QFETCH(QString, fromRest);
    QFETCH(QString, turning);
    TestBench w;
    w.perform(QString::fromLatin1(battery ? "batterie1 " : "Alimentationstabilise1 ") +
              QString::fromLatin1(kMotorCommands[motor]));
    // Brake and mode are set before the supply delivers anything: once current flows the selector
    // is disabled and the click on RadioButton2 would do nothing.
    w.perform(QStringLiteral("ScrollBar3=%1").arg(brake));
    if (locked)
        QTest::mouseClick(w.radio("RadioButton2"), Qt::LeftButton);
    QCOMPARE(w.bench().LockedRotor, locked ? 1 : 0);
    // With the voltage at 0 or the contact open the motor must stand still here, otherwise the
    // next reading would not be one from rest.
    QCOMPARE(w.text("LabeledEdit2"), QStringLiteral("0"));
    w.perform(battery ? "RadioButton4" : "ScrollBar2=60");
    QCOMPARE(Instruments(w), fromRest);
    // Turning or held with current: the mode cannot be changed.
    QVERIFY(!w.panel("Panel15")->isEnabled());
    // The brake ends where it began, so only the starting point of the solve differs. For motor 1
    // at 12 V the speed goes from 3345 to 3399.
    w.perform("ScrollBar1=1 ScrollBar1=0");
    QCOMPARE(Instruments(w), turning);
    QCOMPARE(w.panel("Panel20")->isHidden(), !locked);
}

// Locked at 12 V the selector is disabled; bringing the voltage back to 0
// is the way back to brake mode.
void BenchWindowScenarioTest::lockedRotorWayBack()
{
    TestBench w;
    w.perform("Alimentationstabilise1 Moteurn11 RadioButton2 ScrollBar2=60");
    QVERIFY(!w.panel("Panel15")->isEnabled());
    w.perform("ScrollBar2=0");
    QCOMPARE(Instruments(w), QStringLiteral("0 0.00 0.00 0"));
    QVERIFY(w.panel("Panel15")->isEnabled());
    // A disabled radio button ignores mouse clicks, so LockedRotor returning to 0 also shows that
    // the selector takes input again.
    QTest::mouseClick(w.radio("RadioButton1"), Qt::LeftButton);
    QCOMPARE(w.bench().LockedRotor, 0);
    QVERIFY(!w.panel("Panel17")->isHidden());
    w.perform("ScrollBar2=60");
    // The same speed as motor 1 at 12 V from rest in motorOnSupply(), so the locked spell leaves
    // nothing behind.
    QCOMPARE(w.text("LabeledEdit2"), QStringLiteral("3345"));
}

void BenchWindowScenarioTest::motorChangeDropsEverything()
{
    TestBench w;
    w.perform("Alimentationstabilise1 Moteurn11 ScrollBar2=50 ScrollBar3=30 ScrollBar1=4");
    // Without a turning motor beforehand, the zeros expected after the change would prove nothing.
    QVERIFY(w.text("LabeledEdit2") != QStringLiteral("0"));
    w.perform("MoteurMaxonRE302681931");
    QCOMPARE(Instruments(w), QStringLiteral("0 0.00 0.00 0"));
    QCOMPARE(w.text("Edit5"), QStringLiteral("0.00"));
    // The new motor turns once the voltage is raised again.
    w.perform("ScrollBar2=60");
    // Equal to the row "2, 12 V" from rest; a brake or voltage left over from the first motor
    // would show up here.
    QCOMPARE(Instruments(w), QStringLiteral("7652 0.27 12.00 0"));
}

void BenchWindowScenarioTest::sameSupplyAgainPutsItAtRest_data()
{
    QTest::addColumn<QString>("session");
    QTest::addColumn<QString>("voltmeter");
    QTest::newRow("stabilised at 8 V")      << "Alimentationstabilise1 ScrollBar2=40 Alimentationstabilise1" << "0.00";
    // Choosing the battery again opens its contact, yet the voltmeter still shows the battery's
    // own 12.55 V.
    QTest::newRow("battery contact closed") << "batterie1 RadioButton4 batterie1"                            << "12.55";
}

void BenchWindowScenarioTest::sameSupplyAgainPutsItAtRest()
{
    QFETCH(QString, session);
    QFETCH(QString, voltmeter);
    TestBench w;
    w.perform(session);
    QCOMPARE(w.text("LabeledEdit1"), voltmeter);
    QCOMPARE(w.slider("ScrollBar2")->value(), 0);
    QVERIFY(w.radio("RadioButton3")->isChecked());
    // SupplyVoltage follows the stabilised supply's sliders, so it is 0 for the battery as well,
    // whatever the voltmeter shows.
    QCOMPARE(w.bench().SupplyVoltage, 0.0L);
}

void BenchWindowScenarioTest::brakeReadout_data()
{
    QTest::addColumn<int>("fine");
    QTest::addColumn<int>("coarse");
    QTest::addColumn<QString>("text");
    QTest::addColumn<long double>("setting");
    // clang-format off
    QTest::newRow("0, 0")    << 0  << 0   << "0.00"   << 0.0L;
    QTest::newRow("1, 0")    << 1  << 0   << "0.05"   << 0.1L;
    QTest::newRow("20, 0")   << 20 << 0   << "1.00"   << 2.0L;
    QTest::newRow("0, 1")    << 0  << 1   << "0.50"   << 1.0L;
    QTest::newRow("0, 100")  << 0  << 100 << "49.95"  << 100.0L;
    QTest::newRow("0, 200")  << 0  << 200 << "99.90"  << 200.0L;
    // The setting is coarse + fine / 10 and the text fits 0.4995 % per unit: 200 gives 99.90 and
    // 200.2 gives 99.9999, shown as 100.00. From 200.3 on the percentage is held at 100 while the
    // setting keeps growing.
    QTest::newRow("2, 200")  << 2  << 200 << "100.00" << 200.0L + 0.2L;
    QTest::newRow("3, 200")  << 3  << 200 << "100.00" << 200.0L + 0.3L;
    // Written as a sum because adding in long double need not give the same bits as the literal
    // 200.3L.
    QTest::newRow("13, 199") << 13 << 199 << "100.00" << 199.0L + 1.3L;
    QTest::newRow("20, 200") << 20 << 200 << "100.00" << 202.0L;
    // clang-format on
}

void BenchWindowScenarioTest::brakeReadout()
{
    QFETCH(int, fine);
    QFETCH(int, coarse);
    QFETCH(QString, text);
    QFETCH(long double, setting);
    TestBench w;
    w.perform(QStringLiteral("Alimentationstabilise1 ScrollBar1=%1 ScrollBar3=%2").arg(fine).arg(coarse));
    QCOMPARE(w.text("Edit5"), text);
    QCOMPARE(w.bench().BrakeSetting, setting);
    QVERIFY(w.bench().BrakePercent <= 100);
}

void BenchWindowScenarioTest::supplyVoltage_data()
{
    QTest::addColumn<int>("coarse");
    QTest::addColumn<int>("fine");
    QTest::addColumn<QString>("text");
    // Coarse steps are a fifth of a volt and fine steps a hundredth: 75 / 5 + 30 / 100 = 15.30.
    QTest::newRow("top")        << 75 << 30 << "15.30";
    QTest::newRow("coarse 1")   << 1  << 0  << "0.20";
    QTest::newRow("fine 1")     << 0  << 1  << "0.01";
    QTest::newRow("coarse 60")  << 60 << 0  << "12.00";
}

void BenchWindowScenarioTest::supplyVoltage()
{
    QFETCH(int, coarse);
    QFETCH(int, fine);
    QFETCH(QString, text);
    TestBench w;
    w.perform(QStringLiteral("Alimentationstabilise1 ScrollBar2=%1 ScrollBar4=%2").arg(coarse).arg(fine));
    QCOMPARE(w.text("LabeledEdit1"), text);
    QCOMPARE(w.text("LabeledEdit6"), text);
    QCOMPARE(w.bench().SupplyVoltage, static_cast<long double>(coarse) / 5 + static_cast<long double>(fine) / 100);
}

// The errors drawn at creation act on the readings: ammeter, tachometer,
// voltmeter, torque meter in draw order.
void BenchWindowScenarioTest::instrumentErrors()
{
    int draw = 0;
    const int draws[] = {-57, 99, -100, 50};
    // The window takes its random source as a function. Both locals it refers to are declared
    // first and so outlive the form.
    BenchWindow form([&] { return draws[draw++]; });
    QCOMPARE(draw, 4);
    // A draw is divided by 5000, so 100 means 0.02, the 2 % named in the window's caption, and -57
    // means -0.0114.
    QCOMPARE(form.bench().AmmeterError, -57.0L / 5000);
    QCOMPARE(form.bench().TachometerError, 99.0L / 5000);
    form.findChild<QAction*>("Alimentationstabilise1")->trigger();
    form.findChild<QAction*>("Moteurn11")->trigger();
    form.moveSlider(BenchWindow::Slider::CoarseBrake, 50);
    form.moveSlider(BenchWindow::Slider::CoarseVoltage, 60);
    // Moving the fine brake by one and back solves again with the motor already turning, as in
    // motorOnSupply().
    form.moveSlider(BenchWindow::Slider::FineBrake, 1);
    form.moveSlider(BenchWindow::Slider::FineBrake, 0);
    const TReadout shown = form.displayedReadout();
    QCOMPARE(QString::fromStdString(shown.TachometerText), QStringLiteral("3148"));
    QCOMPARE(QString::fromStdString(shown.AmmeterText), QStringLiteral("3.04"));
    // The third draw, -100, takes 2 % off: 12.00 * 0.98 = 11.76.
    QCOMPARE(QString::fromStdString(shown.VoltmeterText), QStringLiteral("11.76"));
    QCOMPARE(QString::fromStdString(shown.TorqueText), QStringLiteral("70"));
    // Still four: the readings reuse the stored errors and draw no new ones.
    QCOMPARE(draw, 4);
}

ARDEMIX_UITEST_MAIN(BenchWindowScenarioTest)
#include "benchwindow_scenario_test.moc"
