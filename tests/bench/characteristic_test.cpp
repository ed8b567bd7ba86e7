#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "characteristic.h"
#include "controls.h"
#include "solver.h"

namespace ardemix {
namespace {

MeasurementRow Row(double u, double i, double n, double c, bool locked = false, int motor = 1)
{
    MeasurementRow r;
    r.MotorIndex = motor;
    r.SupplyKind = 1;
    r.LockedRotor = locked;
    r.Voltage = u;
    r.Current = i;
    r.Speed = n;
    r.Torque = c;
    return r;
}

TEST(Characteristic, DerivedColumns)
{
    const MeasurementRow r = Row(12, 2, 3000, 50);
    EXPECT_DOUBLE_EQ(AbsorbedPower(r), 24);
    EXPECT_DOUBLE_EQ(AngularSpeed(r), 100 * std::numbers::pi);
    EXPECT_DOUBLE_EQ(UsefulPower(r), 5 * std::numbers::pi);
    EXPECT_DOUBLE_EQ(*Efficiency(r), 5 * std::numbers::pi / 24 * 100);
    EXPECT_FALSE(Efficiency(Row(0, 0, 0, 0)).has_value());
    EXPECT_FALSE(Efficiency(Row(12.55, 0, 0, 0)).has_value());  // open battery: no current
}

TEST(Characteristic, ConstantsFromAKnownTable)
{
    // N = 3400 - 4.5 C and I = 1 + C / 34, then the locked rotor at 12 V, 24 A.
    std::vector<MeasurementRow> rows;
    for (double c : {0.0, 40.0, 80.0, 120.0})
        rows.push_back(Row(12, 1 + c / 34, 3400 - 4.5 * c, c));
    rows.push_back(Row(12, 24, 0, 780, true));
    rows.push_back(Row(5, 0, 0, 0, false, 2));  // another motor's row first...
    rows.push_back(Row(12, 1, 3400, 0));        // ...then this motor again: only motor 1 counts

    const MotorConstants k = DeriveConstants(rows);
    ASSERT_TRUE(k.NoLoadSpeed && k.StallTorque && k.TorqueConstant && k.NoLoadCurrent && k.ArmatureResistance);
    EXPECT_NEAR(*k.NoLoadSpeed, 3400, 1e-9);
    EXPECT_NEAR(*k.StallTorque, 3400 / 4.5, 1e-9);
    EXPECT_NEAR(*k.TorqueConstant, 34, 1e-9);
    EXPECT_NEAR(*k.NoLoadCurrent, 1, 1e-12);
    EXPECT_DOUBLE_EQ(*k.ArmatureResistance, 0.5);
    EXPECT_EQ(k.SpeedFit->points, 5);  // the locked and the stopped rows stay out of the fit
}

TEST(Characteristic, NoFitWithoutTwoTorques)
{
    const MotorConstants k = DeriveConstants({Row(12, 1, 3400, 0), Row(12, 1.1, 3390, 0)});
    EXPECT_FALSE(k.SpeedFit);
    EXPECT_FALSE(k.NoLoadSpeed);
    EXPECT_FALSE(k.ArmatureResistance);
}

TEST(Characteristic, PlotsSortedByTorqueWithTheFits)
{
    const std::vector<MeasurementRow> rows = {Row(12, 2, 3000, 50), Row(12, 1, 3400, 0), Row(12, 0, 0, 0, true)};
    const auto plots = CharacteristicPlots(rows);
    ASSERT_EQ(plots.size(), 4u);
    EXPECT_EQ(plots[0].Title, "Vitesse");
    EXPECT_EQ(plots[0].Points.front(), (std::pair<double, double>{0, 3400}));
    EXPECT_TRUE(plots[0].Fit);
    EXPECT_EQ(plots[3].Title, "Rendement");
    EXPECT_EQ(plots[3].Points.size(), 2u);  // the row without current has no efficiency
}

TEST(Characteristic, NoteMeasurementReadsTheDisplayedValues)
{
    TBenchState s{};
    s.MotorIndex = 1;
    s.SupplyKind = 1;
    StoreVoltageCoarse(s, 60);
    StoreBrakeCoarse(s, 20);
    s.TachometerReading = 1;
    const TReadout r = SolveOperatingPoint(s, ",");
    const MeasurementRow row = NoteMeasurement(s, r, ",");
    EXPECT_EQ(row.Speed, 3274);
    EXPECT_EQ(row.Current, 1.87);
    EXPECT_EQ(row.Voltage, 12);
    EXPECT_EQ(row.Torque, 28);
    EXPECT_EQ(row.BrakeSetting, 20);
}

struct ParseRow {
    const char* text;
    const char* sep;
    std::optional<double> value;
};

class ParseDisplayedTest : public ::testing::TestWithParam<ParseRow> {};

TEST_P(ParseDisplayedTest, ReadsBackWhatWasShown)
{
    EXPECT_EQ(ParseDisplayed(GetParam().text, GetParam().sep), GetParam().value);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Texts, ParseDisplayedTest, ::testing::Values(
    ParseRow{"12,55",     ",", 12.55},
    ParseRow{"12.55",     ".", 12.55},
    ParseRow{"-0.01",     ".", -0.01},
    ParseRow{"1.23457E6", ".", 1234570.0},
    ParseRow{"3399",      ",", 3399.0},
    ParseRow{"",          ".", std::nullopt},
    ParseRow{"12,55",     ".", std::nullopt},
    ParseRow{"1 000",     ".", std::nullopt}));
// clang-format on

TEST(NotebookCsv, RegionalConventions)
{
    const std::vector<MeasurementRow> rows = {Row(12, 2, 3000, 50), Row(12.55, 0, 0, 0)};
    const std::string comma = NotebookCsv(rows, 4242, ",");
    EXPECT_EQ(comma,
              "\xEF\xBB\xBF"
              "Banc n° 4242;Moteur Crouzet 82 830 501;Alimentation stabilisée\r\n"
              "Moteur;Alimentation;Frein (unités);Mode;U (V);I (A);N (tr/min);C (mN.m);"
              "P absorbée (W);P utile (W);Rendement (%);"
              "Contact;Tension gros;Tension fin;Freinage gros;Freinage fin;Départ\r\n"
              "Crouzet 82 830 501;Alimentation stabilisée;0,00;Couple frein;12,00;2,00;3000;50;24,00;15,71;65,45;"
              ";0;0;0;0;en marche\r\n"
              "Crouzet 82 830 501;Alimentation stabilisée;0,00;Couple frein;12,55;0,00;0;0;0,00;0,00;;"
              ";0;0;0;0;en marche\r\n");
    const std::string dot = NotebookCsv(rows, 4242, ".");
    EXPECT_NE(dot.find("Crouzet 82 830 501,Alimentation stabilisée,0.00,Couple frein,12.00,2.00,3000,50,24.00,15.71,65.45,"
                        ",0,0,0,0,en marche\r\n"),
              std::string::npos);
}

struct AxisRow {
    double lo, hi;
    AxisRange expected;
};

class NiceAxisTest : public ::testing::TestWithParam<AxisRow> {};

TEST_P(NiceAxisTest, RoundLimitsAndSteps)
{
    const AxisRange a = NiceAxis(GetParam().lo, GetParam().hi);
    EXPECT_DOUBLE_EQ(a.Min, GetParam().expected.Min);
    EXPECT_DOUBLE_EQ(a.Max, GetParam().expected.Max);
    EXPECT_DOUBLE_EQ(a.Step, GetParam().expected.Step);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Ranges, NiceAxisTest, ::testing::Values(
    AxisRow{0, 3399,  {0, 4000, 1000}},
    AxisRow{0, 280,   {0, 300, 100}},
    AxisRow{0, 1.87,  {0, 2, 0.5}},
    AxisRow{0, 0,     {0, 1, 0.2}},
    AxisRow{-3, 17,   {-5, 20, 5}}));
// clang-format on

struct TickRow {
    AxisRange axis;
    const char* decimalSeparator;
    std::vector<std::string> labels;
};

class AxisLabelTest : public ::testing::TestWithParam<TickRow> {};

TEST_P(AxisLabelTest, EveryTickThroughTheOneFormatter)
{
    std::vector<std::string> labels;
    for (double tick : AxisTicks(GetParam().axis))
        labels.push_back(AxisLabel(tick, GetParam().axis, GetParam().decimalSeparator));
    EXPECT_EQ(labels, GetParam().labels);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Axes, AxisLabelTest, ::testing::Values(
    TickRow{{0, 4000, 1000},  ",", {"0", "1000", "2000", "3000", "4000"}},
    TickRow{{-5, 20, 5},      ".", {"-5", "0", "5", "10", "15", "20"}},
    TickRow{{0, 2, 0.5},      ",", {"0,00", "0,50", "1,00", "1,50", "2,00"}},
    TickRow{{0, 1, 0.2},      ".", {"0.00", "0.20", "0.40", "0.60", "0.80", "1.00"}},
    TickRow{{0.1, 0.4, 0.1},  ".", {"0.10", "0.20", "0.30", "0.40"}},
    TickRow{{0, 0.02, 0.005}, ",", {"0,000", "0,005", "0,010", "0,015", "0,020"}}));
// clang-format on

}  // namespace
}  // namespace ardemix
