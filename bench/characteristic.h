#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "benchstate.h"
#include "readout.h"

namespace ardemix {

// One measurement as the student notes it: what the instruments showed
// (their display texts read back as numbers, errors included) and how the
// bench was set.
struct MeasurementRow {
    int MotorIndex = 0;
    int SupplyKind = 0;
    double BrakeSetting = 0;  // brake units
    bool LockedRotor = false;
    double Voltage = 0;       // V
    double Current = 0;       // A
    double Speed = 0;         // rpm
    double Torque = 0;        // mN.m
    double SetVoltage = 0;    // V, the supply's own voltage: the stabilised supply's sliders, the battery's EMF
    // The rest of the controls as they stood, so that the bench can be set
    // again and the row reproduced.
    bool ContactOpen = false;      // battery contact
    int VoltageCoarseStep = 0;     // slider positions
    int VoltageFineStep = 0;
    int BrakeCoarseStep = 0;
    int BrakeFineStep = 0;
    bool FromRest = false;         // the solve began with the motor standing still
};

// A display text read back as a number; none for a text that is not one.
std::optional<double> ParseDisplayed(std::string_view text, std::string_view decimalSeparator);

// The row a student would note from the instruments right now.
MeasurementRow NoteMeasurement(const TBenchState& state, const TReadout& readout, std::string_view decimalSeparator);

// Derived columns.
double AbsorbedPower(const MeasurementRow& row);             // W, U x I
double AngularSpeed(const MeasurementRow& row);              // rad/s, 2 pi N / 60
double UsefulPower(const MeasurementRow& row);               // W, C (N.m) x omega
std::optional<double> Efficiency(const MeasurementRow& row);  // %, none without absorbed power

// y = intercept + slope x, by least squares.
struct LineFit {
    double intercept = 0;
    double slope = 0;
    int points = 0;
};
std::optional<LineFit> FitLine(const std::vector<std::pair<double, double>>& points);

// What the characteristic tells about the motor.
struct MotorConstants {
    std::optional<LineFit> SpeedFit;          // rpm against mN.m
    std::optional<LineFit> CurrentFit;        // A against mN.m
    std::optional<double> NoLoadSpeed;        // rpm
    std::optional<double> StallTorque;        // mN.m
    std::optional<double> TorqueConstant;     // mN.m per A
    std::optional<double> NoLoadCurrent;      // A
    std::optional<double> ArmatureResistance; // ohm, from a locked-rotor row
};

// The rows that belong to the characteristic: those of the motor of the
// last row. The fits take the running points (speed above 0) in brake mode;
// the resistance comes from the last locked-rotor row with a current.
std::vector<MeasurementRow> CharacteristicRows(const std::vector<MeasurementRow>& rows);
MotorConstants DeriveConstants(const std::vector<MeasurementRow>& rows);

// The four curves against torque, shared by the notebook's charts and the
// answer key's drawings so both show the same thing.
struct PlotSeries {
    std::string Title;    // "Vitesse"
    std::string Unit;     // "tr/min"
    std::vector<std::pair<double, double>> Points;  // (torque mN.m, value)
    std::optional<LineFit> Fit;
};
std::vector<PlotSeries> CharacteristicPlots(const std::vector<MeasurementRow>& rows);

// A series: the rows taken on one motor, with one supply at one set
// voltage, in one brake mode. A characteristic is read within one series;
// mixing voltages or modes in one fit gives no motor's line.
struct SeriesKey {
    int MotorIndex = 0;
    int SupplyKind = 0;
    long SetVoltageHundredths = 0;  // 0.01 V, so that slider sums compare equal
    bool LockedRotor = false;
    bool operator==(const SeriesKey&) const = default;
};
SeriesKey SeriesOf(const MeasurementRow& row);
// "Crouzet 82 830 501 — Alimentation stabilisée 12,00 V — Couple frein"
std::string SeriesLabel(const SeriesKey& series, std::string_view decimalSeparator);
// The series the rows belong to, in the order of their first row.
std::vector<SeriesKey> ListSeries(const std::vector<MeasurementRow>& rows);
// The series of the last brake-mode row (the one a student is sweeping),
// else of the last row; none without rows.
std::optional<SeriesKey> DefaultSeries(const std::vector<MeasurementRow>& rows);

// The constants of one chosen series, each from the rows it needs: the
// speed and current lines (hence no-load speed, stall torque, torque
// constant) from the series' running rows, repeats at one brake setting
// averaged into one point; the no-load current as the mean
// of its running rows at brake 0, else the current line's intercept; the
// armature resistance from the motor's locked-rotor rows, at the series'
// supply and voltage when there are some, else at any voltage.
struct SeriesConstants {
    SeriesKey Series;
    MotorConstants Values;
    double TorqueMin = 0;  // mN.m, the torque range the lines were fitted over
    double TorqueMax = 0;
    double Voltage = 0;    // V, mean measured voltage of the fitted points
    int NoLoadRows = 0;    // rows the no-load current is the mean of; 0: from the current line
    std::vector<SeriesKey> ResistanceFrom;  // the locked-rotor series behind the resistance
};
SeriesConstants DeriveSeriesConstants(const std::vector<MeasurementRow>& rows, const SeriesKey& series);
// Where the constants come from, for the reader of the notebook or the key:
// "Série : … (12 points) · courant à vide : moyenne de 1 mesure sans frein · résistance d'induit : …"
std::string ConstantsSource(const SeriesConstants& constants, std::string_view decimalSeparator);

// The fitted model sampled over the torque range of the fit, for the four
// plots in CharacteristicPlots' order: N(C) and I(C) from the lines, the
// useful power P = C omega with omega = 2 pi N(C) / 60 (C in N.m), and the
// efficiency P / (U I(C)) in %. A plot whose line is missing stays empty;
// so do efficiency samples without absorbed power.
using SampledCurve = std::vector<std::pair<double, double>>;  // (torque mN.m, value)
std::vector<SampledCurve> SampleModelCurves(const SeriesConstants& constants, int samples = 60);

// The four plots of one series: its measured points (sorted by torque),
// its lines, and the sampled model.
struct SeriesPlot {
    PlotSeries Plot;
    SampledCurve Model;
};
std::vector<SeriesPlot> SeriesPlots(const std::vector<MeasurementRow>& rows, const SeriesKey& series);
// The same with the series' constants already derived from `rows`.
std::vector<SeriesPlot> SeriesPlots(const std::vector<MeasurementRow>& rows, const SeriesKey& series,
                                    const SeriesConstants& derived);

// A round axis range covering [lo, hi] with about `ticks` steps of 1, 2 or 5 x 10^n.
struct AxisRange {
    double Min = 0;
    double Max = 1;
    double Step = 1;
};
AxisRange NiceAxis(double lo, double hi, int ticks = 5);
// The tick values of an axis, from Min to Max by Step.
std::vector<double> AxisTicks(const AxisRange& axis);
// A tick's label, through the one number formatter, for the notebook's
// charts and the answer key's drawings alike.
std::string AxisLabel(double value, const AxisRange& axis, std::string_view decimalSeparator);

// The notebook as CSV, in UTF-8 with a byte-order mark (so that spreadsheets
// do not take it for their legacy code page): a header line naming the
// bench, the motor and the supply, the measurement table's headers followed
// by the settings' headers, then one line per row. With a decimal comma the
// fields are separated by semicolons, otherwise by commas. Nothing in it
// depends on the day or the machine: the same rows on the same bench give
// the same bytes.
std::string NotebookCsv(const std::vector<MeasurementRow>& rows, std::uint32_t benchNumber,
                        std::string_view decimalSeparator);

// "Crouzet 82 830 501", "Alimentation stabilisée", "Couple frein"...
std::string SupplyName(int supplyKind);
std::string ModeName(bool lockedRotor);

}  // namespace ardemix
