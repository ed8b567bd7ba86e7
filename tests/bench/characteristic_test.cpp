/*
 * Follows measurements from the bench to the notebook's results: noting displayed values, grouping
 * rows into series, fitting lines, deriving motor constants, and producing plots, labels and CSV.
 * Hand-made rows built by Row check the arithmetic against known straight lines. StudentBench
 * instead runs the real solver, so that series selection is tested on rows like those a student
 * would note. A series is one motor, supply, set voltage and rotor mode, and much of what follows
 * checks that rows of other series do not leak into its figures.
 */
#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "controls.h"
#include "measurementrow.h"
#include "motorconstants.h"
#include "notebookfile.h"
#include "seriesplots.h"
#include "solver.h"

namespace ardemix {
namespace {

// Arguments are volts, amperes, tr/min and mN.m. SetVoltage is left at its default, and it is the
// set voltage, not the measured one, that places a row in a series: tests that need separate
// voltages must fill it in themselves.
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

// The same row at a brake setting of its own: one operating point of a series.
MeasurementRow Braked(MeasurementRow r, double brake)
{
    // The fit counts a repeated operating point once, so made-up points of one series need
    // different brake settings.
    r.BrakeSetting = brake;
    return r;
}

// The constants the notebook shows for `rows`: those of its default series.
MotorConstants ShownConstants(const std::vector<MeasurementRow>& rows)
{
    // The default series is dereferenced unchecked, so the rows passed in must yield one.
    return DeriveSeriesConstants(rows, *DefaultSeries(rows)).Values;
}

// Traced by hand: 12 V x 2 A = 24 W absorbed; 3000 tr/min x 2 pi / 60 = 100 pi rad/s; 0.05 N.m x
// 100 pi = 5 pi, about 15.71 W useful; the ratio is about 65.45 %. With no absorbed power the
// efficiency has no value, rather than a zero or a division by zero.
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
    // These points lie exactly on the two lines, for instance 3220 tr/min at 40 mN.m, so the fit
    // must return their coefficients to within rounding.
    for (double c : {0.0, 40.0, 80.0, 120.0})
        rows.push_back(Braked(Row(12, 1 + c / 34, 3400 - 4.5 * c, c), c));
    rows.push_back(Row(12, 24, 0, 780, true));
    rows.push_back(Row(5, 0, 0, 0, false, 2));  // another motor's row first...
    rows.push_back(Row(12, 1, 3400, 0));        // ...then this motor again: only motor 1 counts

    const MotorConstants k = ShownConstants(rows);
    // Stops here when a constant is missing, since the checks below dereference each of them.
    ASSERT_TRUE(k.NoLoadSpeed && k.StallTorque && k.TorqueConstant && k.NoLoadCurrent && k.ArmatureResistance);
    EXPECT_NEAR(*k.NoLoadSpeed, 3400, 1e-9);
    // The stall torque is where the speed line reaches zero: 3400 / 4.5, about 755.6 mN.m. It
    // comes from the line and not from the 780 mN.m of the locked row.
    EXPECT_NEAR(*k.StallTorque, 3400 / 4.5, 1e-9);
    // The current rises by 1 A for each 34 mN.m, so the torque constant is the inverse of that
    // line's slope.
    EXPECT_NEAR(*k.TorqueConstant, 34, 1e-9);
    EXPECT_NEAR(*k.NoLoadCurrent, 1, 1e-12);
    // Voltage over current with the rotor held: 12 V / 24 A.
    EXPECT_DOUBLE_EQ(*k.ArmatureResistance, 0.5);
    // The locked and the stopped rows stay out of the fit; the no-load point
    // noted twice counts once.
    EXPECT_EQ(k.SpeedFit->points, 4);
}

// Both rows have zero torque, so no slope can be computed, and the constants read from the line
// stay empty. The resistance is empty too, as no row has a locked rotor.
TEST(Characteristic, NoFitWithoutTwoTorques)
{
    const MotorConstants k = ShownConstants({Row(12, 1, 3400, 0), Row(12, 1.1, 3390, 0)});
    EXPECT_FALSE(k.SpeedFit);
    EXPECT_FALSE(k.NoLoadSpeed);
    EXPECT_FALSE(k.ArmatureResistance);
}

TEST(Characteristic, PlotsSortedByTorqueWithTheFits)
{
    // The row at 50 mN.m comes first on purpose: the plot must start at zero torque whatever the
    // order in which the rows were noted.
    const std::vector<MeasurementRow> rows = {Braked(Row(12, 2, 3000, 50), 50), Row(12, 1, 3400, 0),
                                              Row(12, 0, 0, 0, true)};
    const auto plots = CharacteristicPlots(rows, ShownConstants(rows));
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
    // The same separator must go to both calls: the noted values are read back from the displayed
    // text, and a text with another separator does not parse.
    const TReadout r = SolveOperatingPoint(s, ",");
    const MeasurementRow row = NoteMeasurement(s, r, ",");
    EXPECT_EQ(row.Speed, 3274);
    // An exact comparison works because the value is parsed from the displayed digits; the
    // solver's unrounded current would not equal 1.87.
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

// The whole text has to be a number in the given convention. "12,55" read with a point and "1 000"
// yield nothing, instead of the leading 12 or 1.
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
    // The entire text is compared, so a change of column order, header or rounding fails here.
    // With decimal commas the fields are parted by semicolons. The second row draws no current,
    // hence its empty efficiency cell, and the contact cell is empty because the supply is not a
    // battery.
    EXPECT_EQ(comma,
              "\xEF\xBB\xBF"
              "Banc n° 4242;Moteur Crouzet 82 830 501;Alimentation stabilisée;format 1\r\n"
              "Moteur;Alimentation;Frein (unités);Mode;U (V);I (A);N (tr/min);C (mN.m);"
              "P absorbée (W);P utile (W);Rendement (%);"
              "Contact;Tension gros;Tension fin;Freinage gros;Freinage fin;Départ\r\n"
              "Crouzet 82 830 501;Alimentation stabilisée;0,00;Couple frein;12,00;2,00;3000;50;24,00;15,71;65,45;"
              ";0;0;0;0;en marche\r\n"
              "Crouzet 82 830 501;Alimentation stabilisée;0,00;Couple frein;12,55;0,00;0;0;0,00;0,00;;"
              ";0;0;0;0;en marche\r\n");
    const std::string dot = NotebookCsv(rows, 4242, ".");
    // With decimal points the comma becomes the field separator, so the two can never be confused
    // within a line.
    EXPECT_NE(
        dot.find("Crouzet 82 830 501,Alimentation stabilisée,0.00,Couple frein,12.00,2.00,3000,50,24.00,15.71,65.45,"
                 ",0,0,0,0,en marche\r\n"),
        std::string::npos);
}

struct AxisRow {
    double lo, hi;
    AxisRange expected;
};

class NiceAxisTest : public ::testing::TestWithParam<AxisRow> {};

// Limits are widened to whole steps: -3 to 17 becomes -5 to 20 by 5, and 0 to 3399 becomes 0 to
// 4000 by 1000. An empty range still gets a usable axis, 0 to 1.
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

// The step decides the decimals for the whole axis: none for 1000, two for 0.5 or 0.2, three for
// 0.005. The 0.1 to 0.4 case also checks that the last tick is kept although 0.1 has no exact
// binary form.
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

// The notebook a student fills on one bench, solved by the real model
// through the bench operations, as the answer key does.
class StudentBench {
public:
    StudentBench(int motor, std::uint32_t benchNumber)
    {
        if (benchNumber == 0)
            InitBench(
                m_state, [] { return 0; }, ".");  // no instrument error
        else
            InitBench(m_state, SeededErrorDraw(benchNumber), ".");
        // Must follow InitBench, which puts the motor and the supply back to 0.
        ChooseMotor(m_state, motor);
        ChooseStabilisedSupply(m_state);
    }
    // The running point at the coarse voltage and brake positions.
    MeasurementRow Note(int coarseVoltage, int brake, bool locked)
    {
        // One coarse step is 0.2 V, so 60 sets 12 V; the fine slider is never moved. The state
        // lasts from one call to the next, as on a bench in use.
        StoreVoltageCoarse(m_state, coarseVoltage);
        StoreBrakeCoarse(m_state, brake);
        SetLockedRotor(m_state, locked);
        // This result is dropped on purpose. A solve leaves its speed fields in the state, so the
        // noted solve below starts from a bench already solved at these settings rather than at
        // the previous ones.
        SolveOperatingPoint(m_state, ".");
        return NoteMeasurement(m_state, SolveOperatingPoint(m_state, "."), ".");
    }

private:
    TBenchState m_state{};
};

struct MixedRow {
    int motor;
    std::uint32_t benchNumber;  // 0: no instrument error
};

class MixedNotebookTest : public ::testing::TestWithParam<MixedRow> {};

// Mixes three kinds of measurement in one notebook and requires the 12 V braked series to give the
// same constants as the sweep alone. It runs with and without instrument errors, as the comparison
// is between two derivations and not with the true values.
TEST_P(MixedNotebookTest, TheSweepSeriesGivesTheSweepsConstants)
{
    StudentBench bench(GetParam().motor, GetParam().benchNumber);
    // The answer key's sweep at 12 V, then no-load points at three voltages
    // and the rotor held at three voltages.
    std::vector<MeasurementRow> sweep;
    // 41 points, from no brake to the last coarse position.
    for (int brake = 0; brake <= 200; brake += 5)
        sweep.push_back(bench.Note(60, brake, false));
    std::vector<MeasurementRow> all = sweep;
    // These are 6, 9 and 12 V; the last repeats the first point of the sweep.
    for (int coarse : {30, 45, 60})
        all.push_back(bench.Note(coarse, 0, false));
    // The rotor is held at 4, 8 and 12 V. The 12 V row must stay last, because the resistance
    // check below takes it with all.back().
    for (int coarse : {20, 40, 60})
        all.push_back(bench.Note(coarse, 0, true));

    // The key holds the voltage in whole hundredths of a volt: 1200 is 12.00 V.
    const SeriesKey brake12{GetParam().motor, kStabilisedSupply, 1200, false};
    const SeriesKey locked12{GetParam().motor, kStabilisedSupply, 1200, true};
    // One running series each at 6, 9 and 12 V and one locked series each at 4, 8 and 12 V.
    EXPECT_EQ(ListSeries(all).size(), 6u);  // the 12 V no-load point joins the sweep's series
    EXPECT_EQ(DefaultSeries(all), brake12);

    const MotorConstants alone = DeriveSeriesConstants(sweep, brake12).Values;
    // One line through every running row of the motor, whatever its voltage.
    std::vector<std::pair<double, double>> everyRow;
    for (const MeasurementRow& row : all)
        if (!row.LockedRotor && row.Speed > 0)
            everyRow.emplace_back(row.Torque, row.Speed);
    const std::optional<LineFit> mixedFit = FitLine(everyRow);
    ASSERT_TRUE(mixedFit && mixedFit->slope < 0);
    MotorConstants mixed;
    mixed.NoLoadSpeed = mixedFit->intercept;
    // The line N = a + b C crosses zero at C = -a / b, which is positive because the slope was
    // just checked to be negative.
    mixed.StallTorque = -mixedFit->intercept / mixedFit->slope;
    const SeriesConstants series = DeriveSeriesConstants(all, brake12);
    ASSERT_TRUE(alone.NoLoadSpeed && alone.StallTorque && series.Values.NoLoadSpeed && series.Values.StallTorque);
    // The no-load point at 12 V repeats the sweep's first: the same figures, to the bit.
    EXPECT_EQ(series.Values.NoLoadSpeed, alone.NoLoadSpeed);
    EXPECT_EQ(series.Values.StallTorque, alone.StallTorque);
    EXPECT_EQ(series.Values.TorqueConstant, alone.TorqueConstant);
    EXPECT_EQ(series.Values.SpeedFit->points, alone.SpeedFit->points);
    // Shows that the separation into series matters: one line through all voltages would move the
    // no-load speed and stall torque by more than 20 in total. Without this check the equalities
    // above could pass on data where mixing made no difference.
    EXPECT_GT(std::fabs(mixed.NoLoadSpeed.value_or(0) - *alone.NoLoadSpeed)
                  + std::fabs(mixed.StallTorque.value_or(0) - *alone.StallTorque),
              20);

    // The resistance from the rotor held at 12 V, the no-load current measured at 12 V.
    const MeasurementRow& held = all.back();
    // Only the locked series at the same voltage is used when there is one, although the 4 V and 8
    // V rows are available.
    EXPECT_EQ(series.ResistanceFrom, std::vector<SeriesKey>{locked12});
    EXPECT_NEAR(*series.Values.ArmatureResistance, held.Voltage / held.Current, 1e-12);
    // Both 12 V rows without brake count here, while the fit counted them as one point. They are
    // identical, so their mean is the sweep's first current.
    EXPECT_EQ(series.NoLoadRows, 2);
    EXPECT_DOUBLE_EQ(*series.Values.NoLoadCurrent, sweep.front().Current);
    // Another voltage's series has no line (one point) but the resistance
    // falls back on every locked-rotor row of the motor.
    const SeriesConstants six = DeriveSeriesConstants(all, {GetParam().motor, kStabilisedSupply, 600, false});
    // The single 6 V point allows no line, and no rotor was held at 6 V, so the resistance draws
    // on all three locked series.
    EXPECT_FALSE(six.Values.SpeedFit);
    EXPECT_EQ(six.ResistanceFrom.size(), 3u);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Benches, MixedNotebookTest, ::testing::Values(
    MixedRow{1, 0},
    MixedRow{1, 4242},
    MixedRow{2, 17},
    MixedRow{3, 0}));
// clang-format on

struct LabelRow {
    SeriesKey series;
    const char* decimalSeparator;
    const char* label;
};

class SeriesLabelTest : public ::testing::TestWithParam<LabelRow> {};

// The voltage is printed from hundredths, 455 giving 4.55 V. A battery at 0 is labelled as an open
// contact instead of 0 V, and without a supply no voltage is shown.
TEST_P(SeriesLabelTest, NamesMotorSupplyVoltageAndMode)
{
    EXPECT_EQ(SeriesLabel(GetParam().series, GetParam().decimalSeparator), GetParam().label);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Series, SeriesLabelTest, ::testing::Values(
    LabelRow{{1, 1, 1200, false}, ",", "Crouzet 82 830 501 — Alimentation stabilisée 12,00 V — Couple frein"},
    LabelRow{{1, 1,  455, true},  ".", "Crouzet 82 830 501 — Alimentation stabilisée 4.55 V — Couple bloqué"},
    LabelRow{{1, 2, 1255, false}, ",", "Crouzet 82 830 501 — Batterie 12,55 V — Couple frein"},
    LabelRow{{1, 2,    0, false}, ",", "Crouzet 82 830 501 — Batterie, contact ouvert — Couple frein"},
    LabelRow{{0, 0,    0, false}, ",", "Aucun moteur — Aucune alimentation — Couple frein"}));
// clang-format on

TEST(Characteristic, RowsOfOneSettingShareTheirSeries)
{
    // The same 12 V from two slider combinations, and the battery's EMF.
    TBenchState s{};
    ChooseMotor(s, 1);
    ChooseStabilisedSupply(s);
    StoreVoltageCoarse(s, 60);
    const SeriesKey coarse = SeriesOf(NoteMeasurement(s, SolveOperatingPoint(s, "."), "."));
    StoreVoltageCoarse(s, 59);
    // 59 / 5 + 20 / 100 is again 12 V. A key in whole hundredths absorbs the rounding of that sum,
    // which could otherwise split one setting into two series.
    StoreVoltageFine(s, 20);
    EXPECT_EQ(SeriesOf(NoteMeasurement(s, SolveOperatingPoint(s, "."), ".")), coarse);
    EXPECT_EQ(coarse, (SeriesKey{1, kStabilisedSupply, 1200, false}));
    ChooseBattery(s);
    StoreContactClosed(s);
    EXPECT_EQ(SeriesOf(NoteMeasurement(s, SolveOperatingPoint(s, "."), ".")), (SeriesKey{1, kBattery, 1255, false}));
}

class ModelCurvesTest : public ::testing::TestWithParam<int> {};

// The curves must be computed from the fitted lines and the series' voltage, so each sample can be
// recalculated here from its torque alone. At 10 mN.m: 3355 tr/min, about 1.294 A, 3.51 W useful
// and 22.6 % efficiency.
TEST_P(ModelCurvesTest, PowerAndEfficiencyFollowTheFittedLines)
{
    // N = 3400 - 4.5 C, I = 1 + C / 34 at 12 V over 10 to 120 mN.m; rows of
    // other series (the rotor held, another voltage) lie outside that range.
    std::vector<MeasurementRow> rows;
    for (double c : {10.0, 40.0, 80.0, 120.0}) {
        rows.push_back(Row(12, 1 + c / 34, 3400 - 4.5 * c, c));
        // Set explicitly so that these rows and the 6 V row below fall into different series.
        rows.back().SetVoltage = 12;
        rows.back().BrakeSetting = c / 2;
    }
    rows.push_back(Row(12, 24, 0, 780, true));
    rows.push_back(Row(6, 2, 1000, 200));
    rows.back().SetVoltage = 6;
    const SeriesConstants c = DeriveSeriesConstants(rows, SeriesOf(rows.front()));
    const int samples = GetParam();
    const std::vector<SampledCurve> curves = SampleModelCurves(c, samples);
    ASSERT_EQ(curves.size(), 4u);
    for (const SampledCurve& curve : curves) {
        ASSERT_EQ(curve.size(), static_cast<std::size_t>(samples));
        // The first and last samples must be exactly the lowest and highest torque of the series;
        // the outside rows at 200 and 780 mN.m would stretch the range if they were let in.
        EXPECT_EQ(curve.front().first, 10);
        EXPECT_EQ(curve.back().first, 120);
    }
    for (int i = 0; i < samples; ++i) {
        const double torque = curves[0][i].first;
        const double rpm = 3400 - 4.5 * torque;
        const double amps = 1 + torque / 34;
        // mN.m to N.m, then tr/min to rad/s.
        const double watts = torque / 1000 * 2 * std::numbers::pi * rpm / 60;
        EXPECT_NEAR(curves[0][i].second, rpm, 1e-9);
        EXPECT_NEAR(curves[1][i].second, amps, 1e-12);
        EXPECT_NEAR(curves[2][i].second, watts, 1e-9);
        EXPECT_NEAR(curves[3][i].second, watts / (12 * amps) * 100, 1e-9);
    }
    // Without a line there is nothing to draw.
    const std::vector<SampledCurve> none = SampleModelCurves(DeriveSeriesConstants(rows, SeriesOf(rows[4])), samples);
    for (const SampledCurve& curve : none)
        EXPECT_TRUE(curve.empty());
}

// Two samples leave just the end points, the smallest case where both ends can be checked.
INSTANTIATE_TEST_SUITE_P(Samples, ModelCurvesTest, ::testing::Values(2, 7, 60));

TEST(Characteristic, SeriesPlotsShowOnlyTheSeriesRows)
{
    std::vector<MeasurementRow> rows = {Row(12, 2, 3000, 50), Row(12, 1, 3400, 0), Row(12, 24, 0, 780, true)};
    // Gives the loaded row its own brake setting; the other keeps 0 and so serves as the
    // measurement without brake.
    rows[0].BrakeSetting = 30;
    const std::vector<SeriesPlot> plots = SeriesPlots(rows, SeriesOf(rows[0]));
    ASSERT_EQ(plots.size(), 4u);
    EXPECT_EQ(plots[0].Plot.Points, (std::vector<std::pair<double, double>>{{0, 3400}, {50, 3000}}));
    EXPECT_EQ(plots[0].Model.front().first, 0);
    // Two points fix the line, 3400 - 8 C, so the model ends exactly on the measured 3000 at 50
    // mN.m.
    EXPECT_EQ(plots[0].Model.back(), (std::pair<double, double>{50, 3000}));
    // The label reads 0,00 V because Row leaves the set voltage unfilled. The locked row is absent
    // from the two points but is named as the source of the resistance.
    EXPECT_EQ(ConstantsSource(DeriveSeriesConstants(rows, SeriesOf(rows[0])), ","),
              "Série : Crouzet 82 830 501 — Alimentation stabilisée 0,00 V — Couple frein (2 points)"
              " · courant à vide : moyenne de 1 mesure sans frein"
              " · résistance d'induit : Crouzet 82 830 501 — Alimentation stabilisée 0,00 V — Couple bloqué");
}

}  // namespace
}  // namespace ardemix
