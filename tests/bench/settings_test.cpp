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
    EXPECT_EQ(a.TachometerReading, b.TachometerReading);
}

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
    TBenchState stepwise = once;
    ApplySettings(once, settings);
    EXPECT_EQ(SettingsOf(once), settings);
    TBenchState twice = once;
    ApplySettings(twice, settings);
    ExpectSameBench(twice, once);
    EXPECT_EQ(SetVoltageOf(settings), once.SupplyVoltage);

    // The operations one by one, in the order a user reaches them.
    ChooseMotor(stepwise, settings.Motor);
    if (settings.Supply == kStabilisedSupply) {
        ChooseStabilisedSupply(stepwise);
        StoreVoltageFine(stepwise, settings.VoltageFine);
        StoreVoltageCoarse(stepwise, settings.VoltageCoarse);
    } else if (settings.Supply == kBattery) {
        StoreVoltageCoarse(stepwise, settings.VoltageCoarse);  // set before the battery came
        StoreVoltageFine(stepwise, settings.VoltageFine);
        ChooseBattery(stepwise);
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
    ASSERT_NE(s.TachometerReading, 0);
    settings.Start = StartFrom::AsItIs;
    ApplySettings(s, settings);
    EXPECT_NE(s.TachometerReading, 0);
    settings.Start = StartFrom::Rest;
    ApplySettings(s, settings);
    EXPECT_EQ(s.TachometerReading, 0);
    EXPECT_EQ(s.SpeedCounter, 0);
    settings.Start = StartFrom::Running;
    ApplySettings(s, settings);
    EXPECT_NE(s.TachometerReading, 0);
}

struct RunningRow {
    int motor;
    int coarse;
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

    TBenchState once = start;
    const TReadout first = SolveOperatingPoint(once, ".");
    EXPECT_EQ(once.TachometerReading != 0, GetParam().turnsFromRest);
    TBenchState again = once;
    const TReadout second = SolveOperatingPoint(again, ".");

    TBenchState running = start;
    EXPECT_EQ(SolveRunningPoint(running, "."), GetParam().turnsFromRest ? second : first);
    ExpectSameBench(running, GetParam().turnsFromRest ? again : once);
    // Already turning: one more solve is the running point itself.
    TBenchState turning = running;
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
    bool supplyCommand;
    int chosen;  // the supply or the motor
    BenchSettings after;
};

class WindowCommandTest : public ::testing::TestWithParam<CommandRow> {};

TEST_P(WindowCommandTest, PutsTheBenchBackToRest)
{
    const CommandRow& row = GetParam();
    BenchSettings expected = row.after;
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
        std::string name = info.param.name;
        for (char& c : name)
            if (c == ' ')
                c = '_';
        return name;
    });
// clang-format on

}  // namespace
}  // namespace ardemix
