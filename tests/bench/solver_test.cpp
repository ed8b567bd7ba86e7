/*
 * Holds the solver to quoted readings, then holds the fast solve to the walk. The first tests set
 * up a bench, solve it once or several times and compare speed, currents, voltage and torque with
 * tables; because a solve reads the tachometer reading left in the state, the same inputs can give
 * two results, from rest and while turning. The last test runs ScanOperatingPoint and
 * ComputeOperatingPoint on copies of the same state and requires every field to agree.
 */
#include <algorithm>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "benchstate.h"
#include "controls.h"
#include "catalogue.h"
#include "solver.h"
#include "benchtestsupport.h"
#include "solvecases.h"

namespace ardemix {
namespace {

using test::Bench;
using test::ExpectSixDigits;

enum class Before { Rest, Turning };

// Solves from rest, or once more after a first solve left the motor turning.
void Solve(TBenchState& s, Before before)
{
    // Turning is reached by solving twice, not by setting a reading. If the first solve leaves the
    // motor at 0, as with a locked rotor, the second is again a solve from rest, which is why both
    // locked rows of motor 1 are equal.
    SolveOperatingPoint(s, ".");
    if (before == Before::Turning)
        SolveOperatingPoint(s, ".");
}

// The voltage of the slider positions a student sets for `hundredths` V:
// the coarse slider as far as it goes, the fine one for the rest.
Real SliderVolts(int hundredths)
{
    TBenchState s{};
    // For 63 the coarse slider goes to 3 (0.60 V) and the fine one to 3 (0.03 V). The cap matters
    // near the top, where the fine slider has to supply more than 0.19 V.
    const int coarse = std::min(hundredths / 20, kCoarseVoltageMax);
    EXPECT_TRUE(StoreVoltageCoarse(s, coarse));
    EXPECT_TRUE(StoreVoltageFine(s, hundredths - 20 * coarse));
    // Taken from the bench instead of dividing by 100, so the voltage has exactly the rounding
    // that the sliders produce.
    return s.SupplyVoltage;
}

struct PointRow {
    int motor;
    Real volts;  // ignored for the battery
    bool battery;
    Real brake;
    bool locked;
    Before before;
    int speed;
    // Compared to six digits, where speed must match exactly. A negative value marks a reading
    // that is not quoted.
    double ammeter, voltmeter, torque;
};

// Rows with -1 quote no value for that instrument: skip that comparison.
void ExpectSixDigitsUnlessSkipped(Real actual, double expected, const char* what)
{
    // 0 is a quoted value and is compared, for instance the torque without a brake; only negative
    // entries are skipped.
    if (expected >= 0)
        ExpectSixDigits(actual, expected, what);
}

class OperatingPointTest : public ::testing::TestWithParam<PointRow> {};

TEST_P(OperatingPointTest, MatchesTheReferenceReadings)
{
    const PointRow& r = GetParam();
    TBenchState s = Bench(r.motor, r.volts, r.brake, r.battery, r.locked);
    Solve(s, r.before);
    // A solve leaves SpeedCounter one above the speed, so 3345 is stored as 3346. The tachometer
    // can equal the whole speed only while its instrument error is 0.
    EXPECT_EQ(s.SpeedCounter - 1, r.speed);
    EXPECT_EQ(s.TachometerReading, r.speed);
    ExpectSixDigitsUnlessSkipped(s.AmmeterReading, r.ammeter, "ammeter");
    ExpectSixDigitsUnlessSkipped(s.VoltmeterReading, r.voltmeter, "voltmeter");
    ExpectSixDigitsUnlessSkipped(s.TorqueReading, r.torque, "torque");
}

constexpr auto R = Before::Rest;
constexpr auto T = Before::Turning;

// clang-format off
INSTANTIATE_TEST_SUITE_P(ReferenceTable, OperatingPointTest, ::testing::Values(
    //       motor volts  batt  brake locked before speed  ammeter    voltmeter torque
    PointRow{1,    12,    false,  0,  false, R,  3345,  1.04604,   12,       0},
    PointRow{1,    12,    false,  0,  false, T,  3399,  1.05584,   12,       0},
    PointRow{1,    12,    false, 20,  false, R,  3219,  1.86318,   12,       15.6028},
    PointRow{1,    12,    false, 20,  false, T,  3274,  1.86649,   12,       27.6705},
    PointRow{1,    12,    false,100,  false, R,  2774,  4.74911,   12,       126.339},
    PointRow{1,    12,    false,100,  false, T,  2774,  5.10911,   12,       138.471},
    PointRow{1,    12,    false,  0,  true,  R,     0, 23.0991,    12,       750.133},
    PointRow{1,    12,    false,  0,  true,  T,     0, 23.0991,    12,       750.133},
    PointRow{1,     0,    true,   0,  false, R,  3501,  1.06562,   12.5357,  0},
    PointRow{1,     0,    true,   0,  false, T,  3557,  1.06930,   12.5393,  0},
    PointRow{2,    12,    false,  0,  false, R,  7652,  0.266725,  12,       0},
    PointRow{2,    12,    false,  0,  false, T,  7807,  0.273983,  12,       0},
    PointRow{2,    12,    false, 20,  false, R,  7383,  2.24994,   12,       11.6785},
    PointRow{2,    12,    false, 20,  false, T,  7538,  2.25719,   12,       27.6561},
    PointRow{2,    12,    false,100,  false, R,  6463,  9.03266,   12,       122.546},
    PointRow{2,    12,    false,100,  false, T,  6463, 10.1827,    12,       138.531},
    PointRow{2,    12,    false,  0,  true,  R,     0, 57.8313,    12,       803.160},
    PointRow{2,     0,    true,   0,  false, R,  7999,  0.289677,  12.5356,  0},
    PointRow{2,     0,    true,   0,  false, T,  8161,  0.300240,  12.5470,  0},
    PointRow{3,    12,    false,  0,  false, R, 17159,  0.937858,  12,       0},
    PointRow{3,    12,    false,  0,  false, T, 17505,  0.955812,  12,       0},
    PointRow{3,    12,    false, 20,  false, R, 15409,  4.53924,   12,       23.1656},
    PointRow{3,    12,    false, 20,  false, T, 15409,  5.26924,   12,       27.7646},
    PointRow{3,    12,    false,100,  false, R,  6976, 21.8938,    12,       134.259},
    PointRow{3,    12,    false,100,  false, T,  6976, 22.6238,    12,       138.858},
    PointRow{3,    12,    false,  0,  true,  R,     0, 36.9800,    12,       230.013},
    PointRow{3,     0,    true,   0,  false, R, 17939,  0.975040,  12.5329,  0},
    PointRow{3,     0,    true,   0,  false, T, 18296,  0.992320,  12.5401,  0},
    PointRow{1,     0,    false,  0,  false, R,     0,  0,          0,       0},
    PointRow{2,     0,    false,  0,  false, R,     0,  0,          0,       0},
    PointRow{3,     0,    false,  0,  false, R,     0,  0,          0,       0},
    // The brake holds motor 3 at 12 V from 165.7 units, as a locked rotor would.
    PointRow{3,    12,    false, 6.0L / 10 + 165, false, T, 5, 36.9697, 12, -1},
    PointRow{3,    12,    false, 7.0L / 10 + 165, false, T, 0, 36.9800, 12, 230.013},
    PointRow{1,    12,    false, 202, false, T,  2134,  -1,        12,       280.050},
    // Friction counts only below 2 A of brake current: a stronger brake, a higher speed.
    PointRow{1,    12,    false, 5.0L / 10 + 48, false, R, 3041, 3.01755, 12, -1},
    PointRow{1,    12,    false, 6.0L / 10 + 48, false, R, 3095, 2.66735, 12, -1}),
    [](const auto& info) { return "row" + std::to_string(info.index); });
// clang-format on

struct ThresholdRow {
    // Rows come in pairs 0.01 V apart: the last voltage at which the motor stands and the first at
    // which it turns. Motor 1 starts from rest at 0.63 V but keeps turning down to 0.44 V, so
    // between the two the result depends on before.
    int motor;
    int hundredths;  // supply voltage in 0.01 V, set with the sliders
    Before before;
    int speed;  // -1: turns, speed not quoted
};

class StartingThresholdTest : public ::testing::TestWithParam<ThresholdRow> {};

TEST_P(StartingThresholdTest, StartsAndStopsAtTheQuotedVoltages)
{
    const ThresholdRow& r = GetParam();
    TBenchState s = Bench(r.motor, SliderVolts(r.hundredths), 0);
    // Solving twice would not do here: at 0.44 V a first solve from rest leaves motor 1 standing,
    // and the second would start from rest again.
    if (r.before == Before::Turning)
        s.TachometerReading = 1000;  // any earlier solve that left it turning
    SolveOperatingPoint(s, ".");
    if (r.speed < 0)
        EXPECT_GT(s.SpeedCounter - 1, 0);
    else
        EXPECT_EQ(s.SpeedCounter - 1, r.speed);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(NoBrake, StartingThresholdTest, ::testing::Values(
    ThresholdRow{1, 62, R, 0}, ThresholdRow{1, 63, R, 2},
    ThresholdRow{2, 24, R, 0}, ThresholdRow{2, 25, R, 1},
    ThresholdRow{3, 38, R, 0}, ThresholdRow{3, 39, R, 1},
    ThresholdRow{1, 43, T, 0}, ThresholdRow{1, 44, T, -1},
    ThresholdRow{2,  1, T, 0}, ThresholdRow{2,  2, T, -1},
    ThresholdRow{3, 15, T, 0}, ThresholdRow{3, 16, T, -1}));
// clang-format on

TEST(Solver, MotorOneJustStartedThenRunsFaster)
{
    TBenchState s = Bench(1, SliderVolts(63), 0);
    SolveOperatingPoint(s, ".");
    EXPECT_EQ(s.SpeedCounter - 1, 2);
    ExpectSixDigits(s.AmmeterReading, 0.839734, "ammeter");
    EXPECT_EQ(s.TorqueReading, 0);
    // The same bench once more: only the reading of 2 left by the first solve makes this one a
    // solve while turning, and the speed goes from 2 to 58.
    SolveOperatingPoint(s, ".");
    EXPECT_EQ(s.SpeedCounter - 1, 58);
}

TEST(Solver, StalledMotorCountsTheFrictionOnceAtRest)
{
    // 1.20 V is well above the 0.63 V at which motor 1 starts without a brake, so it is the brake
    // of 40 that stalls it.
    TBenchState s = Bench(1, SliderVolts(120), 40);
    s.TachometerReading = 1000;  // was turning
    SolveOperatingPoint(s, ".");
    EXPECT_EQ(s.SpeedCounter - 1, 0);
    ExpectSixDigits(s.AmmeterReading, 2.30991, "ammeter");
    ExpectSixDigits(s.TorqueReading, 49.5361, "torque turning before");
    // The torque falls by 12.132 once the previous reading is 0, the same step as between the two
    // rows of motor 1 with a brake of 100 (138.471 and 126.339). The second pass shows that the
    // value then stays put.
    for (int i = 0; i < 2; ++i) {
        SolveOperatingPoint(s, ".");
        ExpectSixDigits(s.TorqueReading, 37.4041, "torque at rest before");
    }
}

TEST(Solver, ErrorsActOnlyOnTheReadings)
{
    TBenchState exact = Bench(1, 12, 50);
    exact.TachometerReading = 1;
    // Copied before the errors are set, so the two benches differ in nothing else.
    TBenchState biased = exact;
    biased.TachometerError = 0.0198L;
    biased.VoltmeterError = -0.02L;
    biased.TorqueError = 0.01L;
    biased.AmmeterError = -0.0114L;
    SolveOperatingPoint(exact, ".");
    SolveOperatingPoint(biased, ".");

    EXPECT_EQ(exact.TachometerReading, 3087);
    ExpectSixDigits(exact.AmmeterReading, 3.07923, "ammeter");
    EXPECT_EQ(exact.VoltmeterReading, 12);
    ExpectSixDigits(exact.TorqueReading, 69.1297, "torque");

    // Each reading is the exact one times 1 plus its error: 3087 * 1.0198 = 3148.12, 3.07923 *
    // 0.9886 = 3.04413, 12 * 0.98 = 11.76 and 69.1297 * 1.01 = 69.8210.
    ExpectSixDigits(biased.TachometerReading, 3148.12, "tachometer");
    ExpectSixDigits(biased.AmmeterReading, 3.04413, "ammeter");
    ExpectSixDigits(biased.VoltmeterReading, 11.76, "voltmeter");
    ExpectSixDigits(biased.TorqueReading, 69.8210, "torque");

    // Still 3087 + 1: the error reaches the tachometer reading but not the speed that was found,
    // nor the armature current.
    EXPECT_EQ(biased.SpeedCounter, 3088);
    EXPECT_TRUE(test::SameBits(exact.ArmatureCurrent, biased.ArmatureCurrent));
}

TEST(Solver, LongestScanTheBenchCanProduce)
{
    TBenchState s = Bench(3, SliderVolts(1530), 0);
    // Any non-zero reading counts as turning, and an unbraked motor runs faster that way: motor 3
    // reaches 17505 instead of 17159 at 12 V.
    s.TachometerReading = 1;
    ScanOperatingPoint(s);
    EXPECT_EQ(s.SpeedCounter, 22326);  // passes of the walk
    EXPECT_EQ(s.TachometerReading, 22325);
}

TEST(Solver, WithoutAMotorOnlyTheVoltmeterMoves)
{
    // MotorIndex stays 0, the bench without a motor. The other readings get distinct non-zero
    // values so that a solve which clears or rewrites one of them is noticed.
    TBenchState s{};
    s.SupplyVoltage = 7.5L;
    s.VoltmeterError = 0.0198L;
    s.TachometerReading = 12;
    s.AmmeterReading = 0.5L;
    s.TorqueReading = 3;
    s.SpeedCounter = 9;
    SolveOperatingPoint(s, ".");
    // Exactly the supply voltage: without a motor the voltmeter error is not applied, or the
    // reading would be 7.5 * 1.0198 = 7.6485.
    EXPECT_EQ(s.VoltmeterReading, 7.5L);
    EXPECT_EQ(s.TachometerReading, 12);
    EXPECT_EQ(s.AmmeterReading, 0.5L);
    EXPECT_EQ(s.TorqueReading, 3);
    EXPECT_EQ(s.SpeedCounter, 9);
}

// ---- The fast solve against the walk that defines it ----

bool SameState(const TBenchState& a, const TBenchState& b)
{
    // The list is kept by hand: a Real added to TBenchState must be added here too, or the two
    // solves could differ in it unnoticed.
    const Real TBenchState::*reals[] = {
        &TBenchState::ArmatureCurrent, &TBenchState::TorqueReading, &TBenchState::LoadCurrent,
        &TBenchState::LossCurrent, &TBenchState::BrakeCurrent, &TBenchState::SupplyVoltage,
        &TBenchState::VoltageCoarse, &TBenchState::VoltageFine, &TBenchState::OpenCircuitVoltage,
        &TBenchState::VoltmeterReading, &TBenchState::AmmeterReading, &TBenchState::BrakeSetting,
        &TBenchState::BrakeFine, &TBenchState::BrakeCoarse, &TBenchState::BrakePercent,
        &TBenchState::TachometerReading, &TBenchState::SpeedCounter, &TBenchState::PreviousTachometerReading,
        &TBenchState::TachometerError, &TBenchState::VoltmeterError, &TBenchState::TorqueError,
        &TBenchState::AmmeterError, &TBenchState::SourceResistance};
    for (auto field : reals)
        if (!test::SameBits(a.*field, b.*field))
            return false;
    return a.LockedRotor == b.LockedRotor && a.MotorIndex == b.MotorIndex && a.BatteryOpen == b.BatteryOpen
           && a.SupplyKind == b.SupplyKind;
}

struct Counter {
    // One Counter serves all the cases, so the limit of five detailed messages holds for the whole
    // run and not for each case.
    long solves = 0;
    long failures = 0;
};

void CheckBothWays(const test::SolveCase& c, Counter& counter)
{
    for (int locked = 0; locked <= 1; ++locked) {
        for (bool turning : {false, true}) {
            TBenchState scan = test::CaseState(c, locked, turning);
            // Copied before either solve runs, as both change their state and must start from the
            // same one.
            TBenchState fast = scan;
            ScanOperatingPoint(scan);
            ComputeOperatingPoint(fast);
            ++counter.solves;
            // The count rises only on a mismatch, and goes on rising after the fifth, when the
            // messages stop.
            if (!SameState(scan, fast) && ++counter.failures <= 5)
                ADD_FAILURE() << "motor " << c.motor << " U " << static_cast<double>(scan.SupplyVoltage) << " Rs "
                              << static_cast<double>(scan.SourceResistance) << " brake " << c.brakeFine << "/"
                              << c.brakeCoarse << " locked " << locked << " before " << (turning ? 1 : 0);
        }
    }
}

TEST(FastSolve, EqualsTheWalkOnTheReachableInputs)
{
    Counter counter;
    for (const test::SolveCase& c : test::FastSolveCases())
        CheckBothWays(c, counter);

    // Reports the full number of mismatches, including those beyond the five described one by one.
    EXPECT_EQ(counter.failures, 0) << "of " << counter.solves << " solves";
    std::printf("fast solve compared with the walk on %ld inputs\n", counter.solves);
}

}  // namespace
}  // namespace ardemix
