/*
 * Checks how a BenchSettings value becomes a bench, and how a bench or a text that is out of range
 * is refused. Most tests build settings with Settings(), apply them to a TBenchState prepared by
 * InitBench, and compare copies of that state taken along the way. The window commands are tested
 * on settings alone, without a bench. A solve reads the tachometer reading left by the one before,
 * so the order of solves and the moment of each copy are part of what the tests on solves check.
 */
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "benchstate.h"
#include "controls.h"
#include "settings.h"
#include "solver.h"

namespace ardemix {
namespace {

// The fields the settings own, and what the next solve reads besides them.
void ExpectSameBench(const TBenchState& a, const TBenchState& b)
{
    // EXPECT rather than ASSERT, so one run names all the fields that differ. The currents, the
    // meter readings other than the tachometer, the instrument errors and SpeedCounter are not
    // compared: a difference there goes unnoticed.
    EXPECT_EQ(a.MotorIndex, b.MotorIndex);
    EXPECT_EQ(a.SupplyKind, b.SupplyKind);
    EXPECT_EQ(a.BatteryOpen, b.BatteryOpen);
    EXPECT_EQ(a.SupplyVoltage, b.SupplyVoltage);
    EXPECT_EQ(a.OpenCircuitVoltage, b.OpenCircuitVoltage);
    EXPECT_EQ(a.SourceResistance, b.SourceResistance);
    EXPECT_EQ(a.VoltageCoarse, b.VoltageCoarse);
    EXPECT_EQ(a.VoltageFine, b.VoltageFine);
    EXPECT_EQ(a.BrakeCoarse, b.BrakeCoarse);
    EXPECT_EQ(a.BrakeFine, b.BrakeFine);
    EXPECT_EQ(a.BrakeSetting, b.BrakeSetting);
    EXPECT_EQ(a.BrakePercent, b.BrakePercent);
    EXPECT_EQ(a.LockedRotor, b.LockedRotor);
    // The next solve starts from rest or from a turning motor according to this reading, so it
    // counts although no slider sets it.
    EXPECT_EQ(a.TachometerReading, b.TachometerReading);
}

// The arguments follow the order of the members of BenchSettings. Start is fixed to AsItIs; a test
// that needs Rest or Running assigns it afterwards.
BenchSettings Settings(int motor, int supply, bool open, int coarse, int fine, int brakeCoarse, int brakeFine,
                       bool locked)
{
    return BenchSettings{motor, supply, open, coarse, fine, brakeCoarse, brakeFine, locked, StartFrom::AsItIs};
}

class ApplySettingsTest : public ::testing::TestWithParam<BenchSettings> {};

// The settings read back as they were set, and a second application, or the
// same settings reached step by step through the bench operations, change
// nothing.
TEST_P(ApplySettingsTest, ReadsBackAndMatchesTheOperations)
{
    const BenchSettings& settings = GetParam();
    TBenchState once{};
    InitBench(
        once, [] { return 13; }, ".");
    // Copied after InitBench and before any setting, so both routes begin with the same bench and
    // can differ only by what the operations do.
    TBenchState stepwise = once;
    ApplySettings(once, settings);
    EXPECT_EQ(SettingsOf(once), settings);
    // The second application meets a bench that already holds the settings, which shows up any
    // step that adds to the old value or depends on it.
    TBenchState twice = once;
    ApplySettings(twice, settings);
    ExpectSameBench(twice, once);
    // SetVoltageOf has only the settings to work from, and must still agree exactly with the
    // bench, also for a battery with its contact open.
    EXPECT_EQ(SetVoltageOf(settings), once.SupplyVoltage);

    // The operations one by one, in the order a user reaches them.
    ChooseMotor(stepwise, settings.Motor);
    // kNoSupply has no branch: the stepwise bench then keeps the supply InitBench left, and the
    // row for it has both voltage sliders at 0.
    if (settings.Supply == kStabilisedSupply) {
        ChooseStabilisedSupply(stepwise);
        // Fine before coarse here, coarse before fine in the battery branch, so the comparison
        // with ApplySettings covers both orders.
        StoreVoltageFine(stepwise, settings.VoltageFine);
        StoreVoltageCoarse(stepwise, settings.VoltageCoarse);
    } else if (settings.Supply == kBattery) {
        StoreVoltageCoarse(stepwise, settings.VoltageCoarse);  // set before the battery came
        StoreVoltageFine(stepwise, settings.VoltageFine);
        ChooseBattery(stepwise);
        // Only closing is an operation here. For the row with an open contact nothing is called,
        // so ChooseBattery itself must leave BatteryOpen as ApplySettings sets it.
        if (!settings.ContactOpen)
            StoreContactClosed(stepwise);
    }
    StoreBrakeFine(stepwise, settings.BrakeFine);
    StoreBrakeCoarse(stepwise, settings.BrakeCoarse);
    SetLockedRotor(stepwise, settings.LockedRotor);
    ExpectSameBench(stepwise, once);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Benches, ApplySettingsTest, ::testing::Values(
    Settings(kNoMotor,      kNoSupply,         false, 0,  0,  7,   3,  true),
    Settings(kCrouzetMotor, kStabilisedSupply, false, 60, 0,  20,  5,  false),
    Settings(kMaxonMotor,   kStabilisedSupply, false, 75, 30, 200, 20, false),
    Settings(kMabuchiMotor, kBattery,          false, 0,  0,  50,  0,  false),
    Settings(kMabuchiMotor, kBattery,          true,  0,  0,  0,   0,  true),
    Settings(kCrouzetMotor, kBattery,          false, 40, 12, 10,  1,  false)));
// clang-format on

TEST(ApplySettings, StartPutsAtRestOrTurning)
{
    TBenchState s{};
    InitBench(
        s, [] { return 0; }, ".");
    BenchSettings settings = Settings(kCrouzetMotor, kStabilisedSupply, false, 60, 0, 0, 0, false);
    ApplySettings(s, settings);
    SolveOperatingPoint(s, ".");
    // ASSERT, because the checks below mean nothing if the motor never turned: a reading of 0
    // would satisfy Rest without any reset.
    ASSERT_NE(s.TachometerReading, 0);
    settings.Start = StartFrom::AsItIs;
    ApplySettings(s, settings);
    EXPECT_NE(s.TachometerReading, 0);
    settings.Start = StartFrom::Rest;
    ApplySettings(s, settings);
    EXPECT_EQ(s.TachometerReading, 0);
    EXPECT_EQ(s.SpeedCounter, 0);
    // Applied straight after Rest and without a solve between, so the non-zero reading can come
    // only from Running.
    settings.Start = StartFrom::Running;
    ApplySettings(s, settings);
    EXPECT_NE(s.TachometerReading, 0);
}

struct RunningRow {
    int motor;
    // One coarse step is 0.20 V, so 60 gives 12 V. A setting of 1 gives 0.20 V, below the 0.63 V
    // and 0.25 V at which motors 1 and 2 first start in the threshold table of solver_test.cpp.
    int coarse;
    // Position of the coarse brake slider; the fine one stays at 0. At 200 it keeps motor 3 from
    // starting even at 12 V.
    int brake;
    bool turnsFromRest;  // whether a solve from rest starts the motor
};

class SolveRunningPointTest : public ::testing::TestWithParam<RunningRow> {};

// From rest: the second of two solves when the first started the motor,
// otherwise the one solve; while turning, one solve.
TEST_P(SolveRunningPointTest, IsTheSecondLookAfterAStart)
{
    TBenchState start{};
    InitBench(
        start, [] { return 0; }, ".");
    BenchSettings settings =
        Settings(GetParam().motor, kStabilisedSupply, false, GetParam().coarse, 0, GetParam().brake, 0, false);
    settings.Start = StartFrom::Rest;
    ApplySettings(start, settings);

    // Each stage works on its own copy, since a solve changes the bench it is given; start must
    // stay at rest for SolveRunningPoint below.
    TBenchState once = start;
    const TReadout first = SolveOperatingPoint(once, ".");
    // Checks the premise of the row before it is used to choose between the first and the second
    // solve.
    EXPECT_EQ(once.TachometerReading != 0, GetParam().turnsFromRest);
    TBenchState again = once;
    const TReadout second = SolveOperatingPoint(again, ".");

    TBenchState running = start;
    EXPECT_EQ(SolveRunningPoint(running, "."), GetParam().turnsFromRest ? second : first);
    // The whole bench is compared, not just the readout, so a solve too many or too few inside
    // SolveRunningPoint shows in the state it leaves.
    ExpectSameBench(running, GetParam().turnsFromRest ? again : once);
    // Already turning: one more solve is the running point itself.
    TBenchState turning = running;
    // The two calls change different benches, so the order in which the arguments are evaluated
    // does not matter. Rows whose motor never started pass here too: a solve that stays at rest is
    // not repeated.
    EXPECT_EQ(SolveRunningPoint(turning, "."), SolveOperatingPoint(running, "."));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Points, SolveRunningPointTest, ::testing::Values(
    RunningRow{kCrouzetMotor, 60, 0,   true},
    RunningRow{kMaxonMotor,   60, 40,  true},
    RunningRow{kMabuchiMotor, 30, 10,  true},
    RunningRow{kCrouzetMotor, 1,  0,   false},
    RunningRow{kMaxonMotor,   1,  0,   false},
    RunningRow{kMabuchiMotor, 60, 200, false}));
// clang-format on

struct CommandRow {
    const char* name;
    BenchSettings before;
    // Selects the function under test: true for AfterSupplyCommand, false for AfterMotorCommand.
    // It also decides how chosen is read.
    bool supplyCommand;
    int chosen;  // the supply or the motor
    // What survives depends on the row: choosing the battery again keeps the voltage sliders (40
    // and 2) but opens the contact and clears the brake, while a motor chosen without a supply
    // keeps the brake (20 and 3). The rotor is unlocked in every row.
    BenchSettings after;
};

class WindowCommandTest : public ::testing::TestWithParam<CommandRow> {};

TEST_P(WindowCommandTest, PutsTheBenchBackToRest)
{
    const CommandRow& row = GetParam();
    BenchSettings expected = row.after;
    // Settings() always writes AsItIs, so the expected start is put in here once for the whole
    // table.
    expected.Start = StartFrom::Rest;
    EXPECT_EQ(row.supplyCommand ? AfterSupplyCommand(row.before, row.chosen)
                                : AfterMotorCommand(row.before, row.chosen),
              expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Commands, WindowCommandTest, ::testing::Values(
    CommandRow{"stabilised to battery", Settings(1, kStabilisedSupply, false, 60, 5, 20, 3, true),  true,  kBattery,
                                        Settings(1, kBattery,          true,  0,  0, 0,  0, false)},
    CommandRow{"battery to stabilised", Settings(2, kBattery,          false, 40, 2, 20, 3, false), true,  kStabilisedSupply,
                                        Settings(2, kStabilisedSupply, false, 0,  0, 0,  0, false)},
    CommandRow{"battery again",         Settings(2, kBattery,          false, 40, 2, 20, 3, false), true,  kBattery,
                                        Settings(2, kBattery,          true,  40, 2, 0,  0, false)},
    CommandRow{"motor on stabilised",   Settings(1, kStabilisedSupply, false, 60, 5, 20, 3, true),  false, kMaxonMotor,
                                        Settings(2, kStabilisedSupply, false, 0,  0, 0,  0, false)},
    CommandRow{"motor on battery",      Settings(1, kBattery,          false, 40, 2, 20, 3, false), false, kMabuchiMotor,
                                        Settings(3, kBattery,          true,  40, 2, 0,  0, false)},
    CommandRow{"motor without supply",  Settings(0, kNoSupply,         false, 0,  0, 20, 3, true),  false, kCrouzetMotor,
                                        Settings(1, kNoSupply,         false, 0,  0, 20, 3, false)}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in a parameter name, so "battery
        // again" becomes battery_again.
        std::string name = info.param.name;
        for (char& c : name)
            if (c == ' ')
                c = '_';
        return name;
    });
// clang-format on

// What the bench cannot take is refused once, in the model, with the words
// every front end shows (ardemix-bench's script words, the notebook file's
// reader, the page's binding), and the bench stays as it was.
struct RefusalRow {
    // Used unchanged as the test name, so it must be unique in the table and hold no spaces.
    const char* name;
    std::function<Result<Done>(TBenchState&)> act;
    std::string refusal;  // empty: taken
};

class RefusalTest : public ::testing::TestWithParam<RefusalRow> {};

TEST_P(RefusalTest, RefusesOutOfRangeAndChangesNothing)
{
    const RefusalRow& row = GetParam();
    TBenchState bench{};
    InitBench(bench, [] { return 7; }, ".");
    // A bench with non-zero sliders, so that a refused call which resets something is seen as well
    // as one which stores something.
    ApplySettings(bench, Settings(kMaxonMotor, kStabilisedSupply, false, 40, 3, 20, 5, false));
    const TBenchState before = bench;
    const Result<Done> done = row.act(bench);
    if (row.refusal.empty()) {
        // The message is evaluated only when the expectation fails, so error() is not called on a
        // result that succeeded. For a row that is taken the bench is not examined.
        EXPECT_TRUE(done) << done.error().Message;
        return;
    }
    // ASSERT stops the test here if the call succeeded, as there would be no error() to read on
    // the next line.
    ASSERT_FALSE(done);
    EXPECT_EQ(done.error().Message, row.refusal);
    // The settings rows need every field checked before the first is stored: settings_fine_voltage
    // is wrong only in its last voltage slider (31), yet the bench must keep motor 2 and coarse
    // position 40, not take motor 1 and 60 from kSet.
    ExpectSameBench(bench, before);
}

// The bounds are inclusive: OutOf("position", 200) gives "position hors de l'intervalle 0..200",
// where 200 is accepted and 201 refused.
std::string OutOf(const char* what, int largest) { return std::string(what) + " hors de l'intervalle 0.." + std::to_string(largest); }

BenchSettings With(BenchSettings settings, int BenchSettings::*field, int value)
{
    // settings is a copy, so kSet stays valid for the other rows and each row is wrong in one
    // field only.
    settings.*field = value;
    return settings;
}

const BenchSettings kSet = Settings(kCrouzetMotor, kStabilisedSupply, false, 60, 0, 10, 0, false);

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, RefusalTest, ::testing::Values(
    RefusalRow{"coarse_voltage_top",   [](TBenchState& s) { return StoreVoltageCoarse(s, kCoarseVoltageMax); },     ""},
    RefusalRow{"coarse_voltage_over",  [](TBenchState& s) { return StoreVoltageCoarse(s, kCoarseVoltageMax + 1); }, OutOf("position", kCoarseVoltageMax)},
    RefusalRow{"fine_voltage_under",   [](TBenchState& s) { return StoreVoltageFine(s, -1); },                     OutOf("position", kFineVoltageMax)},
    RefusalRow{"fine_brake_over",      [](TBenchState& s) { return StoreBrakeFine(s, kFineBrakeMax + 1); },         OutOf("position", kFineBrakeMax)},
    RefusalRow{"coarse_brake_over",    [](TBenchState& s) { return StoreBrakeCoarse(s, kCoarseBrakeMax + 1); },     OutOf("position", kCoarseBrakeMax)},
    RefusalRow{"coarse_brake_zero",    [](TBenchState& s) { return StoreBrakeCoarse(s, 0); },                      ""},
    RefusalRow{"motor_none",           [](TBenchState& s) { return ChooseMotor(s, kNoMotor); },                    ""},
    RefusalRow{"motor_past_last",      [](TBenchState& s) { return ChooseMotor(s, MotorCount() + 1); },            OutOf("moteur", MotorCount())},
    RefusalRow{"motor_negative",       [](TBenchState& s) { return ChooseMotor(s, -1); },                          OutOf("moteur", MotorCount())},
    RefusalRow{"supply_unknown",       [](TBenchState& s) { return SetSupplyKind(s, kBattery + 1); },              OutOf("alimentation", kBattery)},
    RefusalRow{"settings_taken",       [](TBenchState& s) { return ApplySettings(s, kSet); },                      ""},
    RefusalRow{"settings_motor",       [](TBenchState& s) { return ApplySettings(s, With(kSet, &BenchSettings::Motor, 9)); },          OutOf("moteur", MotorCount())},
    RefusalRow{"settings_supply",      [](TBenchState& s) { return ApplySettings(s, With(kSet, &BenchSettings::Supply, -2)); },        OutOf("alimentation", kBattery)},
    RefusalRow{"settings_brake",       [](TBenchState& s) { return ApplySettings(s, With(kSet, &BenchSettings::BrakeCoarse, 300)); },  OutOf("position", kCoarseBrakeMax)},
    RefusalRow{"settings_fine_voltage",[](TBenchState& s) { return ApplySettings(s, With(kSet, &BenchSettings::VoltageFine, 31)); },   OutOf("position", kFineVoltageMax)}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// A position or a bench number written as text: not a whole number first,
// then the range, whatever the number of digits.
TEST(Refusal, ReadFromText)
{
    // clang-format off
    const std::pair<Result<int>, std::string> positions[] = {
        {ReadPosition(Control::CoarseBrake, "200"),                  ""},
        {ReadPosition(Control::CoarseBrake, "0200"),                 ""},
        {ReadPosition(Control::CoarseBrake, "201"),                  OutOf("position", kCoarseBrakeMax)},
        {ReadPosition(Control::CoarseBrake, "99999999999999999999"), OutOf("position", kCoarseBrakeMax)},
        {ReadPosition(Control::FineVoltage, "-1"),                   "pas un nombre entier"},
        {ReadPosition(Control::FineVoltage, "1.5"),                  "pas un nombre entier"},
        {ReadPosition(Control::FineVoltage, ""),                     "pas un nombre entier"},
    };
    // clang-format on
    for (const auto& [read, refusal] : positions)
        EXPECT_EQ(read ? std::string() : read.error().Message, refusal);
    const std::string largest = std::to_string(kLargestBenchNumber);
    // The largest number is itself taken; one more is refused, and the message quotes the text as
    // it was given.
    EXPECT_EQ(*ReadBenchNumber(largest), kLargestBenchNumber);
    EXPECT_EQ(ReadBenchNumber(std::to_string(kLargestBenchNumber + 1)).error().Message,
              "« " + std::to_string(kLargestBenchNumber + 1) + " » n'est pas un numéro de banc (de 0 à " + largest + ")");
    // An address can hold anything: the message quotes at most 40 characters.
    EXPECT_EQ(ReadBenchNumber(std::string(50, 'x')).error().Message,
              "« " + std::string(40, 'x') + "… » n'est pas un numéro de banc (de 0 à " + largest + ")");
}

}  // namespace
}  // namespace ardemix
