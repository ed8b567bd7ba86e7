/*
 * Checks how bench readings become the texts on the instruments. FormatReading turns one number
 * into text, UserDecimalSeparator takes the separator from the environment, and ShowReadings
 * formats the readings held in the bench state. SolveOperatingPoint works out new readings before
 * it returns its texts, so the tests call it when the physics matters and call ShowReadings alone
 * when a reading set by hand must stand. The locale and the environment belong to the whole
 * process, so the tests that change them put them back.
 */
#include <clocale>
#include <cstdlib>

#include <gtest/gtest.h>

#include "benchstate.h"
#include "readout.h"
#include "solver.h"
#include "benchtestsupport.h"

namespace ardemix {
namespace {

struct FormatRow {
    // The values in the table carry the L suffix so that they are not first rounded to double,
    // which could move a value lying on a rounding boundary.
    Real value;
    int decimals;
    const char* expected;
};

class FormatReadingTest : public ::testing::TestWithParam<FormatRow> {};

// The cases fix a rule in which six significant digits are kept and missing decimals filled with
// zeros: 12345.678 becomes 12345.7 and then "12345.70". Halves go away from zero, a result of zero
// has no sign, and a value that rounds to a million is written with an exponent.
TEST_P(FormatReadingTest, MatchesTheRule)
{
    const FormatRow& row = GetParam();
    EXPECT_EQ(FormatReading(row.value, row.decimals, "."), row.expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Examples, FormatReadingTest, ::testing::Values(
    FormatRow{0.0L,        2, "0.00"},
    FormatRow{-0.0L,       2, "0.00"},
    FormatRow{12.0L,       2, "12.00"},
    FormatRow{0.125L,      2, "0.13"},
    FormatRow{2.675L,      2, "2.68"},        // nearest extended lies below 2.675
    FormatRow{12345.678L,  2, "12345.70"},    // six digits, then filled with 0
    FormatRow{-0.004L,     2, "0.00"},        // rounds to nothing: no sign
    FormatRow{-0.006L,     2, "-0.01"},
    FormatRow{0.004999L,   2, "0.00"},
    FormatRow{0.005L,      2, "0.01"},
    FormatRow{0.0001L,     2, "0.00"},        // below the last decimal
    FormatRow{0.05L,       2, "0.05"},
    FormatRow{9.99000999000999L, 2, "9.99"},
    FormatRow{100.0L,      2, "100.00"},
    FormatRow{12.55L,      2, "12.55"},
    FormatRow{2500.5L,     0, "2501"},        // half away from zero, not to even
    FormatRow{7498.5L,     0, "7499"},
    FormatRow{0.4L,        0, "0"},
    FormatRow{0.5L,        0, "1"},
    FormatRow{999999.0L,   0, "999999"},
    FormatRow{999999.5L,   0, "1E6"},
    FormatRow{1234567.0L,  0, "1.23457E6"},
    FormatRow{99999.996L,  2, "100000.00"},   // carry through every nine
    FormatRow{-12.345L,    0, "-12"}));
// clang-format on

TEST(FormatReading, UsesTheGivenSeparatorAndNoThousandsSeparator)
{
    EXPECT_EQ(FormatReading(12345.678L, 2, ","), "12345,70");
    EXPECT_EQ(FormatReading(1234567.0L, 0, ","), "1,23457E6");
    // The separator is a string, not a character: this one takes two bytes in UTF-8.
    EXPECT_EQ(FormatReading(0.125L, 2, "\u066b"), "0\u066b13");
}

TEST(FormatReading, DigitsDoNotDependOnTheCLibraryLocale)
{
    // A Qt application switches the C library to the user's locale; under
    // French printf would write a comma and strtold would stop at the point.
    ASSERT_NE(std::setlocale(LC_ALL, "fr_FR.UTF-8"), nullptr) << "fr_FR.UTF-8 must be generated (scripts/setup.sh)";
    EXPECT_EQ(FormatReading(2.675L, 2, "."), "2.68");
    EXPECT_EQ(FormatReading(12345.678L, 2, ","), "12345,70");
    EXPECT_EQ(FormatReading(1234567.0L, 0, "."), "1.23457E6");
    // Back to the locale a C program starts in, for the tests that follow. When the call above
    // fails, the locale is unchanged and nothing needs restoring.
    std::setlocale(LC_ALL, "C");
}

struct SeparatorRow {
    // Goes into LC_ALL, which takes precedence over LANG and LC_NUMERIC, so the machine's own
    // settings do not affect the result.
    const char* localeName;
    const char* expected;
};

class UserDecimalSeparatorTest : public ::testing::TestWithParam<SeparatorRow> {};

TEST_P(UserDecimalSeparatorTest, FollowsTheRegionalSettings)
{
    const char* saved = std::getenv("LC_ALL");
    // Copied before the variable changes, as the pointer from getenv may no longer hold the old
    // text afterwards; later the pointer is only compared with null.
    const std::string savedValue = saved != nullptr ? saved : "";
    setenv("LC_ALL", GetParam().localeName, 1);
    // Does not stop the test on failure, so the variable is still restored below.
    EXPECT_EQ(UserDecimalSeparator(), GetParam().expected);
    if (saved != nullptr)
        setenv("LC_ALL", savedValue.c_str(), 1);
    else
        unsetenv("LC_ALL");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Locales, UserDecimalSeparatorTest, ::testing::Values(
    SeparatorRow{"fr_FR.UTF-8", ","},
    SeparatorRow{"C",           "."},
    SeparatorRow{"xx_NOWHERE",  "."}));   // unknown locale: full stop
// clang-format on

TEST(ShowReadings, StartUpTextsWithAFullStopAndWithAComma)
{
    TBenchState s{};
    // A draw that gives 0 each time makes the start-up texts the same in every run.
    const TReadout dot = InitBench(s, [] { return 0; }, ".");
    EXPECT_EQ(dot, (TReadout{"0", "0.00", "0.00", "0.00", "0.00", "0", true}));
    // Formats the same state again without solving; only the four texts with decimals change.
    const TReadout comma = ShowReadings(s, ",");
    EXPECT_EQ(comma, (TReadout{"0", "0,00", "0,00", "0,00", "0,00", "0", true}));
}

TEST(ShowReadings, OpenBatteryShowsItsVoltageWithoutError)
{
    TBenchState s{};
    // Set so that a wrongly applied error would show: as a factor it would turn 12.55 into 12.55 ×
    // 1.0198, shown as 12.80.
    s.VoltmeterError = 0.0198L;
    s.MotorIndex = 1;
    s.SupplyKind = 2;
    s.SourceResistance = kBatteryResistance;
    StoreContactOpen(s);
    const TReadout r = SolveOperatingPoint(s, ".");
    EXPECT_EQ(r.VoltmeterText, "12.55");
    EXPECT_EQ(r.SupplyPanelText, "0.00");
    EXPECT_TRUE(r.BrakeModeEnabled);
}

TEST(ShowReadings, LockedRotorDisablesTheSelectorWhileCurrentFlows)
{
    TBenchState s = test::Bench(1, 12, 0, false, true);
    TReadout r = SolveOperatingPoint(s, ".");
    EXPECT_EQ(r.TachometerText, "0");
    EXPECT_EQ(r.AmmeterText, "23.10");
    EXPECT_FALSE(r.BrakeModeEnabled);

    // Only the supply changes and the bench is solved again: without current the selector is free,
    // though the rotor has not been released.
    s.SupplyVoltage = 0;
    r = SolveOperatingPoint(s, ".");
    EXPECT_TRUE(r.BrakeModeEnabled);
}

TEST(ShowReadings, AnyCurrentDisablesTheSelectorEvenIfShownAsZero)
{
    TBenchState s{};
    // Too small to show at two decimals, yet not zero: the selector must follow the reading
    // itself, not its text.
    s.AmmeterReading = 0.001L;
    const TReadout r = ShowReadings(s, ".");
    EXPECT_EQ(r.AmmeterText, "0.00");
    EXPECT_FALSE(r.BrakeModeEnabled);
}

TEST(ShowReadings, TachometerErrorCanRoundASpeedUp)
{
    TBenchState s{};
    s.TachometerReading = (0.0002L + 1) * 2500;
    // Compared exactly, because the rounding below depends on it: 1.0002 × 2500 must land on
    // 2500.5 for the half to go up to 2501, and a hair less would show 2500.
    EXPECT_EQ(s.TachometerReading, 2500.5L);
    EXPECT_EQ(ShowReadings(s, ".").TachometerText, "2501");
}

TEST(ShowReadings, BrakePercentTexts)
{
    TBenchState s{};
    // A tenth of the coarse travel gives 9.99 and not 10.00, because the fine slider has a share
    // in the full range; 100 is reached below with coarse 200 and fine 20 together.
    StoreBrakeCoarse(s, 20);
    EXPECT_EQ(ShowReadings(s, ".").BrakePercentText, "9.99");
    StoreBrakeCoarse(s, 200);
    StoreBrakeFine(s, 20);
    EXPECT_EQ(s.BrakePercent, 100);
    EXPECT_EQ(ShowReadings(s, ".").BrakePercentText, "100.00");
}

TEST(ShowReadings, NoMotorPassesTheSupplyToTheVoltmeterOnly)
{
    TBenchState s{};
    s.VoltmeterError = 0.0198L;
    // Values other than zero, so that a solve that cleared or recomputed these readings without a
    // motor would be noticed.
    s.TachometerReading = 1234;
    s.AmmeterReading = 1.5L;
    s.SupplyVoltage = 7.5L;
    const TReadout r = SolveOperatingPoint(s, ".");
    // The supply arrives unchanged although a voltmeter error is set.
    EXPECT_EQ(s.VoltmeterReading, 7.5L);
    EXPECT_EQ(r.VoltmeterText, "7.50");
    EXPECT_EQ(r.SupplyPanelText, "7.50");
    EXPECT_EQ(r.TachometerText, "1234");
    EXPECT_EQ(r.AmmeterText, "1.50");
}

}  // namespace
}  // namespace ardemix
