/*
 * Checks the operations that set up and change a TBenchState: drawing instrument errors, moving
 * the brake and voltage controls, switching supplies and resetting. Simple cases start from a
 * zeroed state and check a few fields. The table-driven operation test starts from BenchInUse,
 * applies one operation to one copy and the hand-written changes to another, then compares the two
 * field by field. Real values there are compared by their bits, so a rounding difference fails as
 * surely as a wrong field.
 */
#include <array>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "benchstate.h"
#include "controls.h"
#include "readout.h"
#include "benchtestsupport.h"

namespace ardemix {
namespace {

// The stub hands out the four values in turn, so each expected error shows which draw fed it. A
// draw k becomes k / 5000 for the ammeter (-100 gives -0.02), the voltmeter (99 gives 0.0198) and
// the torque (50 gives 0.01). The final index also proves that exactly four draws were made; a
// fifth would read past the array.
TEST(InitBench, DrawsTheErrorsInOrderAmmeterTachometerVoltmeterTorque)
{
    const std::array<int, 4> ks = {-100, 0, 99, 50};
    std::size_t next = 0;
    TBenchState s{};
    InitBench(s, [&] { return ks[next++]; }, ".");
    EXPECT_EQ(next, 4u);
    EXPECT_EQ(s.AmmeterError, -0.02L);
    EXPECT_EQ(s.TachometerError, 0);
    EXPECT_EQ(s.VoltmeterError, 99.0L / 5000);
    EXPECT_EQ(s.VoltmeterError, 0.0198L);
    EXPECT_EQ(s.TorqueError, 0.01L);
}

TEST(InitBench, LeavesTheBenchAtRest)
{
    TBenchState s{};
    s.SupplyVoltage = 3;  // whatever a caller left: the step puts it back
    s.MotorIndex = 2;
    s.TachometerReading = 5;
    // The draw is a constant 7 because only the resting fields matter here, not the errors.
    InitBench(s, [] { return 7; }, ".");
    EXPECT_EQ(s.SupplyVoltage, 0);
    EXPECT_EQ(s.MotorIndex, 0);
    EXPECT_EQ(s.TachometerReading, 0);
    EXPECT_EQ(s.SpeedCounter, 0);
    EXPECT_EQ(s.SupplyKind, 0);
    EXPECT_EQ(s.LockedRotor, 0);
}

// 200000 draws over 200 possible values give 1000 expected per value, the figure used in the
// chi-square sum. The seed is fixed, so the outcome is the same on each run and the limit cannot
// fail by chance.
TEST(SeededErrorDraw, CoversTheTwoHundredValuesEvenly)
{
    SeededErrorDraw draw(12345);
    std::array<int, 200> counts{};
    constexpr int kDraws = 200000;
    for (int i = 0; i < kDraws; ++i) {
        const int k = draw();
        ASSERT_GE(k, kErrorDrawMin);
        ASSERT_LE(k, kErrorDrawMax);
        // Shifts the draw to an index: -100 goes to 0 and 99 to 199. The ASSERTs above stop the
        // test before an out-of-range draw could write outside the array.
        ++counts[static_cast<std::size_t>(k - kErrorDrawMin)];
    }
    // Chi-square with 199 degrees of freedom: 300 is far in the tail.
    double chi2 = 0;
    for (int c : counts)
        chi2 += (c - 1000.0) * (c - 1000.0) / 1000.0;
    EXPECT_LT(chi2, 300.0);
    EXPECT_GT(counts.front(), 0);  // -100 occurs
    EXPECT_GT(counts.back(), 0);   // 99 occurs, 100 never can
}

TEST(SeededErrorDraw, TheSameSeedGivesTheSameBench)
{
    auto four = [](std::uint32_t seed) {
        SeededErrorDraw d(seed);
        // Elements of a braced list are evaluated left to right, so the array holds the draws in
        // the order they were made.
        return std::array<int, 4>{d(), d(), d(), d()};
    };
    EXPECT_EQ(four(424242), four(424242));
    std::set<std::array<int, 4>> distinct;
    for (std::uint32_t seed = 0; seed < 50; ++seed)
        distinct.insert(four(seed));
    // At least 46 of the 50 seeds must give different benches; a few coincidences are tolerated, a
    // generator that ignores its seed is not.
    EXPECT_GT(distinct.size(), 45u);
}

TEST(TimeOfDaySeed, IsABenchNumberOfAtMostSixDigits)
{
    EXPECT_LT(TimeOfDaySeed(), 1000000u);
}

struct BrakeRow {
    int fine;
    int coarse;
    Real setting;
    const char* text;
};

class BrakeReadoutTest : public ::testing::TestWithParam<BrakeRow> {};

// The setting is fine / 10 + coarse and the percentage is taken of 200.2: coarse 100 gives 100 /
// 200.2 = 49.95 %. Fine 20 with coarse 200 makes 202, about 100.9 %, which the cap brings to 100
// while BrakeSetting itself keeps 202.
TEST_P(BrakeReadoutTest, PercentOfFullScaleCappedAtHundred)
{
    const BrakeRow& row = GetParam();
    TBenchState s{};
    StoreBrakeFine(s, row.fine);
    StoreBrakeCoarse(s, row.coarse);
    // Compared by bits, so the table must write each setting with the same long double operations
    // as the code; a rounded decimal literal could differ in the last place.
    EXPECT_TRUE(test::SameBits(s.BrakeSetting, row.setting)) << static_cast<double>(s.BrakeSetting);
    EXPECT_EQ(FormatReading(s.BrakePercent, 2, "."), row.text);
    EXPECT_LE(s.BrakePercent, 100);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(FineAndCoarse, BrakeReadoutTest, ::testing::Values(
    BrakeRow{ 0,   0, 0,                 "0.00"},
    BrakeRow{ 1,   0, 1.0L / 10,         "0.05"},
    BrakeRow{20,   0, 2,                 "1.00"},
    BrakeRow{ 0,   1, 1,                 "0.50"},
    BrakeRow{ 0, 100, 100,               "49.95"},
    BrakeRow{ 0, 200, 200,               "99.90"},
    BrakeRow{ 2, 200, 2.0L / 10 + 200,   "100.00"},
    BrakeRow{ 3, 200, 3.0L / 10 + 200,   "100.00"},
    BrakeRow{13, 199, 13.0L / 10 + 199,  "100.00"},
    BrakeRow{20, 200, 202,               "100.00"}));
// clang-format on

TEST(BrakeControls, TwoPointTwoHundredIsExactlyFullScale)
{
    TBenchState s{};
    StoreBrakeFine(s, 2);
    StoreBrakeCoarse(s, 200);
    EXPECT_EQ(s.BrakePercent, 100);
}

struct VoltageRow {
    int coarse;
    int fine;
    const char* text;
};

class SupplyVoltageTest : public ::testing::TestWithParam<VoltageRow> {};

// One coarse step is 0.2 V and one fine step 0.01 V: 75 and 30 give 15 + 0.30 = 15.30 V.
TEST_P(SupplyVoltageTest, SumOfTheTwoSliders)
{
    TBenchState s{};
    StoreVoltageCoarse(s, GetParam().coarse);
    StoreVoltageFine(s, GetParam().fine);
    EXPECT_EQ(s.SupplyVoltage, static_cast<Real>(GetParam().coarse) / 5 + static_cast<Real>(GetParam().fine) / 100);
    EXPECT_EQ(FormatReading(s.SupplyVoltage, 2, "."), GetParam().text);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Sliders, SupplyVoltageTest, ::testing::Values(
    VoltageRow{75, 30, "15.30"},
    VoltageRow{ 1,  0, "0.20"},
    VoltageRow{ 0,  1, "0.01"},
    VoltageRow{60,  0, "12.00"}));
// clang-format on

TEST(BatteryContact, OpenAndClosed)
{
    TBenchState s{};
    StoreContactClosed(s);
    EXPECT_EQ(s.SupplyVoltage, 12.55L);
    EXPECT_EQ(s.BatteryOpen, 0);
    // Opening the contact takes the voltage off the motor but keeps the battery's own 12.55 V in
    // OpenCircuitVoltage.
    StoreContactOpen(s);
    EXPECT_EQ(s.SupplyVoltage, 0);
    EXPECT_EQ(s.OpenCircuitVoltage, 12.55L);
    EXPECT_EQ(s.BatteryOpen, 1);
}

// Every bench operation writes its own fields and no other: each row applies
// one operation to a bench in use and states every field it changes.
struct OperationCase {
    // Becomes the suffix of the generated test's name, so it must be unique and hold only letters,
    // digits or underscores.
    const char* name;
    void (*apply)(TBenchState&);
    void (*changes)(TBenchState&);  // the expected writes, made by hand
};

TBenchState BenchInUse()
{
    // Most fields are given non-zero values so that a stray write, above all of a zero, shows up
    // in the comparison. The sliders give 60 / 5 + 7 / 100 = 12.07 V, the figure the
    // ConnectStabilised row expects back.
    TBenchState s{};
    ChooseMotor(s, 1);
    ChooseStabilisedSupply(s);
    StoreVoltageCoarse(s, 60);
    StoreVoltageFine(s, 7);
    StoreBrakeCoarse(s, 50);
    StoreBrakeFine(s, 3);
    SetLockedRotor(s, true);
    s.SpeedCounter = 3000;  // as a solve leaves them
    s.TachometerReading = 2999;
    return s;
}

void ExpectSameFields(const TBenchState& a, const TBenchState& b)
{
    using test::SameBits;
// The macro prints the field's name and both values on failure. A field added to TBenchState must
// be listed here as well, or the operation tests will not notice a write to it.
#define ARDEMIX_SAME_REAL(f) EXPECT_TRUE(SameBits(a.f, b.f)) << #f << ": " << static_cast<double>(a.f) << " vs " << static_cast<double>(b.f)
    ARDEMIX_SAME_REAL(ArmatureCurrent); ARDEMIX_SAME_REAL(TorqueReading); ARDEMIX_SAME_REAL(LoadCurrent);
    ARDEMIX_SAME_REAL(LossCurrent); ARDEMIX_SAME_REAL(BrakeCurrent); ARDEMIX_SAME_REAL(SupplyVoltage);
    ARDEMIX_SAME_REAL(VoltageCoarse); ARDEMIX_SAME_REAL(VoltageFine); ARDEMIX_SAME_REAL(OpenCircuitVoltage);
    ARDEMIX_SAME_REAL(VoltmeterReading); ARDEMIX_SAME_REAL(AmmeterReading); ARDEMIX_SAME_REAL(BrakeSetting);
    ARDEMIX_SAME_REAL(BrakeFine); ARDEMIX_SAME_REAL(BrakeCoarse); ARDEMIX_SAME_REAL(BrakePercent);
    ARDEMIX_SAME_REAL(TachometerReading); ARDEMIX_SAME_REAL(SpeedCounter); ARDEMIX_SAME_REAL(PreviousTachometerReading);
    ARDEMIX_SAME_REAL(TachometerError); ARDEMIX_SAME_REAL(VoltmeterError); ARDEMIX_SAME_REAL(TorqueError);
    ARDEMIX_SAME_REAL(AmmeterError); ARDEMIX_SAME_REAL(SourceResistance);
#undef ARDEMIX_SAME_REAL
    EXPECT_EQ(a.LockedRotor, b.LockedRotor);
    EXPECT_EQ(a.MotorIndex, b.MotorIndex);
    EXPECT_EQ(a.BatteryOpen, b.BatteryOpen);
    EXPECT_EQ(a.SupplyKind, b.SupplyKind);
}

class BenchOperationTest : public ::testing::TestWithParam<OperationCase> {};

TEST_P(BenchOperationTest, WritesItsOwnFieldsOnly)
{
    // Two separate calls give identical starting benches, so a difference at the end comes from
    // the operation or from its expected changes.
    TBenchState got = BenchInUse();
    GetParam().apply(got);
    TBenchState want = BenchInUse();
    GetParam().changes(want);
    ExpectSameFields(got, want);
}

// clang-format off
const OperationCase kOperations[] = {
    {"SupplyKindBattery",   [](TBenchState& s) { SetSupplyKind(s, kBattery); },
                            [](TBenchState& s) { s.SupplyKind = 2; }},
    {"ConnectStabilised",   [](TBenchState& s) { ConnectStabilisedSupply(s); },
                            [](TBenchState& s) { s.SourceResistance = 0; s.BatteryOpen = 0; s.SupplyVoltage = 12.07L; }},
    {"ChooseBattery",       [](TBenchState& s) { ChooseBattery(s); },
                            [](TBenchState& s) { s.SupplyKind = 2; s.SourceResistance = 0.01L; s.SupplyVoltage = 0;
                                                 // Choosing the battery leaves its contact open: the
                                                 // motor gets 0 V until the contact is closed.
                                                 s.OpenCircuitVoltage = 12.55L; s.BatteryOpen = 1; }},
    {"SwitchOff",           [](TBenchState& s) { SwitchOffSupply(s); },
                            [](TBenchState& s) { s.SupplyVoltage = 0; }},
    {"ContactClosed",       [](TBenchState& s) { StoreContactClosed(s); },
                            [](TBenchState& s) { s.SupplyVoltage = 12.55L; s.BatteryOpen = 0; }},
    {"ChooseMotor",         [](TBenchState& s) { ChooseMotor(s, 3); },
                            [](TBenchState& s) { s.MotorIndex = 3; }},
    {"BrakeMode",           [](TBenchState& s) { SetLockedRotor(s, false); },
                            [](TBenchState& s) { s.LockedRotor = 0; }},
    {"PutAtRest",           [](TBenchState& s) { PutAtRest(s); },
                            [](TBenchState& s) { s.SpeedCounter = 0; s.TachometerReading = 0; }},
    {"AssumeTurning",       [](TBenchState& s) { AssumeTurning(s); },
                            [](TBenchState& s) { s.TachometerReading = 1; }},
    {"ResetBenchFields",    [](TBenchState& s) { ResetBenchFields(s); },
                            [](TBenchState& s) { s.BrakeSetting = 0; s.SpeedCounter = 0; s.TachometerReading = 0;
                                                 // The slider positions, BrakePercent, motor and
                                                 // supply are absent from this list, so the test
                                                 // requires the reset to leave them alone.
                                                 s.LockedRotor = 0; }},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Operations, BenchOperationTest, ::testing::ValuesIn(kOperations),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ardemix
