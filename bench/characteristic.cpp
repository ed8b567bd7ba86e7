/*
 * Turns the bench's displayed readings into measurement rows, and the rows into motor constants,
 * plots and a CSV notebook. NoteMeasurement makes a row, SeriesOf groups rows taken under the same
 * conditions, and DeriveSeriesConstants averages a series and fits its speed and current lines
 * against torque. SeriesPlots then pairs the measured points with curves sampled from those lines,
 * and the axis functions choose round graduations. Nothing is kept between calls: each result is
 * computed from the rows passed in. A line that cannot be fitted is left empty, not set to zero.
 */
#include "characteristic.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 170000
#include <locale>
#include <sstream>
#endif

#include "controls.h"
#include "csv.h"
#include "measurementtable.h"
#include "motortable.h"

namespace ardemix {

// The separator is first turned into a point, so "12,55" with "," is read as 12.55. The text must
// then be a number from its first to its last character, or there is no value.
std::optional<double> ParseDisplayed(std::string_view text, std::string_view sep)
{
    std::string plain;
    for (std::size_t i = 0; i < text.size();) {
        // An empty separator would match at every position and advance by nothing, so it is
        // excluded before the comparison.
        if (!sep.empty() && text.substr(i, sep.size()) == sep) {
            plain += '.';
            i += sep.size();
        } else {
            plain += text[i++];
        }
    }
    // This filter makes both parsers below accept the same texts: from_chars would take "inf" and
    // "nan", and a stream would take leading blanks or a plus sign.
    if (plain.empty() || plain.find_first_not_of("-0123456789.E") != std::string::npos)
        return std::nullopt;
    double value = 0;
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 170000
    // libc++ before 17 (emscripten's) has no floating-point from_chars: a
    // stream in the classic locale reads the same correctly rounded double.
    std::istringstream in(plain);
    // Without this the stream would follow the global locale, where the decimal sign may not be a
    // point.
    in.imbue(std::locale::classic());
    in >> value;
    // Anything left after the number refuses the text: "1.2.3" stops after 1.2.
    if (in.fail() || in.peek() != std::istringstream::traits_type::eof())
        return std::nullopt;
#else
    const auto res = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (res.ec != std::errc{} || res.ptr != plain.data() + plain.size())
        return std::nullopt;
#endif
    return value;
}

// The four measured values come from the displayed texts, so they carry the display's rounding and
// the instrument errors, as a student would note them. The settings come from the state itself. A
// text that cannot be read counts as 0.
MeasurementRow NoteMeasurement(const TBenchState& s, const TReadout& r, std::string_view sep)
{
    MeasurementRow row;
    row.MotorIndex = s.MotorIndex;
    row.SupplyKind = s.SupplyKind;
    row.BrakeSetting = static_cast<double>(s.BrakeSetting);
    row.LockedRotor = s.LockedRotor == 1;
    row.Voltage = ParseDisplayed(r.VoltmeterText, sep).value_or(0);
    row.Current = ParseDisplayed(r.AmmeterText, sep).value_or(0);
    row.Speed = ParseDisplayed(r.TachometerText, sep).value_or(0);
    row.Torque = ParseDisplayed(r.TorqueText, sep).value_or(0);
    row.SetVoltage = static_cast<double>(s.SupplyVoltage);
    row.ContactOpen = s.BatteryOpen == 1;
    using std::lround;  // or Real's own where Real is not long double
    // Slider positions are recovered from the stored values: 12.4 V * 5 gives step 62. Rounding is
    // needed because 0.2 has no exact binary form, and a product just under 62 would be truncated
    // to 61.
    row.VoltageCoarseStep = static_cast<int>(lround(s.VoltageCoarse * kCoarseVoltageDivisor));
    row.VoltageFineStep = static_cast<int>(lround(s.VoltageFine * kFineVoltageDivisor));
    row.BrakeCoarseStep = static_cast<int>(lround(s.BrakeCoarse));
    row.BrakeFineStep = static_cast<int>(lround(s.BrakeFine * kFineBrakeDivisor));
    // What the solve found the tachometer at when it began.
    row.FromRest = s.PreviousTachometerReading == 0;
    return row;
}

double AbsorbedPower(const MeasurementRow& row) { return row.Voltage * row.Current; }

// From rpm to rad/s: 3000 rpm gives about 314.16.
double AngularSpeed(const MeasurementRow& row) { return 2 * std::numbers::pi * row.Speed / 60; }

// Torque is in mN.m, hence the division by 1000: 100 mN.m at 3000 rpm is about 31.4 W.
double UsefulPower(const MeasurementRow& row) { return row.Torque / 1000 * AngularSpeed(row); }

std::optional<double> Efficiency(const MeasurementRow& row)
{
    const double absorbed = AbsorbedPower(row);
    // With no power absorbed the ratio has no meaning, so there is no value instead of a division
    // by zero.
    if (absorbed <= 0)
        return std::nullopt;
    return UsefulPower(row) / absorbed * 100;
}

// Ordinary least squares of y on x. The points (10, 3000) and (30, 2000) have means 20 and 2500,
// sxx = 200 and sxy = -10000, which gives slope -50 and intercept 3500.
std::optional<LineFit> FitLine(const std::vector<std::pair<double, double>>& points)
{
    const double n = static_cast<double>(points.size());
    if (points.size() < 2)
        return std::nullopt;
    double mx = 0, my = 0;
    for (auto [x, y] : points) {
        mx += x;
        my += y;
    }
    mx /= n;
    my /= n;
    double sxx = 0, sxy = 0;
    for (auto [x, y] : points) {
        sxx += (x - mx) * (x - mx);
        sxy += (x - mx) * (y - my);
    }
    // All points at one torque: no line through them.
    if (sxx <= 0)
        return std::nullopt;
    LineFit fit;
    fit.slope = sxy / sxx;
    fit.intercept = my - fit.slope * mx;
    fit.points = static_cast<int>(points.size());
    return fit;
}

namespace {

// The two characteristic lines, N(C) and I(C), and what their intercepts
// and slopes give: no-load speed, stall torque, no-load current, torque
// constant.
void FitCharacteristicLines(const std::vector<std::pair<double, double>>& speed,
                            const std::vector<std::pair<double, double>>& current, MotorConstants& c)
{
    c.SpeedFit = FitLine(speed);
    c.CurrentFit = FitLine(current);
    if (c.SpeedFit) {
        c.NoLoadSpeed = c.SpeedFit->intercept;
        // The stall torque is where the line reaches zero speed: intercept 3500 and slope -50 give
        // 70 mN.m. A flat or rising line has no such crossing at a meaningful torque, so the value
        // stays unset.
        if (c.SpeedFit->slope < 0)
            c.StallTorque = -c.SpeedFit->intercept / c.SpeedFit->slope;
    }
    if (c.CurrentFit) {
        c.NoLoadCurrent = c.CurrentFit->intercept;
        // The slope is in A per mN.m, so its inverse is in mN.m per A: 0.05 gives 20.
        if (c.CurrentFit->slope > 0)
            c.TorqueConstant = 1 / c.CurrentFit->slope;
    }
}

}  // namespace

std::vector<MeasurementRow> CharacteristicRows(const std::vector<MeasurementRow>& rows)
{
    std::vector<MeasurementRow> kept;
    if (rows.empty())
        return kept;
    // The latest row decides which motor is studied, and rows of other motors are dropped. If that
    // row has no motor, nothing is kept.
    const int motor = rows.back().MotorIndex;
    for (const MeasurementRow& row : rows)
        if (row.MotorIndex == motor && motor != 0)
            kept.push_back(row);
    return kept;
}

// Rows of the latest motor are taken together whatever their supply or voltage;
// DeriveSeriesConstants is the one that separates them.
MotorConstants DeriveConstants(const std::vector<MeasurementRow>& all)
{
    MotorConstants c;
    std::vector<std::pair<double, double>> speed, current;
    for (const MeasurementRow& row : CharacteristicRows(all)) {
        // Locked or stationary rows do not lie on the running characteristic and would bend both
        // lines.
        if (!row.LockedRotor && row.Speed > 0) {
            speed.emplace_back(row.Torque, row.Speed);
            current.emplace_back(row.Torque, row.Current);
        }
        // Each such row overwrites the one before, so the last locked row with a current sets the
        // resistance: 6 V at 12 A gives 0.5 ohm.
        if (row.LockedRotor && row.Current > 0)
            c.ArmatureResistance = row.Voltage / row.Current;
    }
    FitCharacteristicLines(speed, current, c);
    return c;
}

std::vector<PlotSeries> CharacteristicPlots(const std::vector<MeasurementRow>& all)
{
    std::vector<MeasurementRow> rows = CharacteristicRows(all);
    // Sorted by torque so that points follow each other along the axis; the stable sort keeps rows
    // of equal torque in the order they were noted.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.Torque < b.Torque; });
    const MotorConstants constants = DeriveConstants(all);
    const auto plot = [](MeasurementField field, std::optional<LineFit> fit) {
        const MeasurementColumn& column = Column(field);
        return PlotSeries{std::string(column.Quantity), std::string(column.Unit), {}, fit};
    };
    // The order speed, current, useful power, efficiency is relied on by the indices below, by
    // SeriesPlots and by the curves of SampleModelCurves.
    std::vector<PlotSeries> plots = {
        plot(MeasurementField::Speed, constants.SpeedFit),
        plot(MeasurementField::Current, constants.CurrentFit),
        plot(MeasurementField::UsefulPower, std::nullopt),
        plot(MeasurementField::Efficiency, std::nullopt),
    };
    // Every kept row becomes a point, locked ones included, although the lines were fitted on
    // running rows only.
    for (const MeasurementRow& row : rows) {
        plots[0].Points.emplace_back(row.Torque, row.Speed);
        plots[1].Points.emplace_back(row.Torque, row.Current);
        plots[2].Points.emplace_back(row.Torque, UsefulPower(row));
        // A row without an efficiency is skipped, so this plot can have fewer points than the
        // others.
        if (const auto eta = Efficiency(row))
            plots[3].Points.emplace_back(row.Torque, *eta);
    }
    return plots;
}

SeriesKey SeriesOf(const MeasurementRow& row)
{
    // The voltage is keyed as a whole number of hundredths, 12.4 V as 1240, so that keys compare
    // exactly despite binary rounding.
    return SeriesKey{row.MotorIndex, row.SupplyKind, std::lround(row.SetVoltage * 100), row.LockedRotor};
}

std::string SeriesLabel(const SeriesKey& series, std::string_view sep)
{
    std::string supply = SupplyName(series.SupplyKind);
    const std::string volts = FormatReading(static_cast<Real>(series.SetVoltageHundredths) / 100, 2, sep) + " V";
    // Only a known supply shows a voltage. For the battery, a set voltage of zero is worded as an
    // open contact.
    if (series.SupplyKind == kStabilisedSupply)
        supply += " " + volts;
    else if (series.SupplyKind == kBattery)
        supply += series.SetVoltageHundredths != 0 ? " " + volts : std::string(", contact ouvert");
    const std::string motor = series.MotorIndex != 0 ? std::string(MotorName(series.MotorIndex)) : "Aucun moteur";
    return motor + " — " + supply + " — " + ModeName(series.LockedRotor);
}

// Series come out in the order in which they first appear in the rows.
std::vector<SeriesKey> ListSeries(const std::vector<MeasurementRow>& rows)
{
    std::vector<SeriesKey> series;
    for (const MeasurementRow& row : rows)
        if (const SeriesKey key = SeriesOf(row); std::find(series.begin(), series.end(), key) == series.end())
            series.push_back(key);
    return series;
}

std::optional<SeriesKey> DefaultSeries(const std::vector<MeasurementRow>& rows)
{
    if (rows.empty())
        return std::nullopt;
    // Searched from the end: the latest row that is not locked chooses the series, and the last
    // row does if all are locked.
    const auto brake = std::find_if(rows.rbegin(), rows.rend(), [](const MeasurementRow& row) { return !row.LockedRotor; });
    return SeriesOf(brake != rows.rend() ? *brake : rows.back());
}

// The lines use this series' running rows only, while the resistance comes from locked-rotor rows,
// which belong to other series by their key.
SeriesConstants DeriveSeriesConstants(const std::vector<MeasurementRow>& rows, const SeriesKey& series)
{
    SeriesConstants c;
    c.Series = series;
    MotorConstants& k = c.Values;
    // One point per operating point: rows repeated at one brake setting are
    // averaged, so that a point noted twice (the no-load point of the sweep
    // and of the no-load series) weighs no more than the others.
    struct OperatingPoint {
        double Brake = 0, Torque = 0, Speed = 0, Current = 0, Voltage = 0;
        int Rows = 0;
    };
    std::vector<OperatingPoint> points;
    double noLoadAmps = 0;
    for (const MeasurementRow& row : rows) {
        if (SeriesOf(row) != series || row.LockedRotor || row.Speed <= 0)
            continue;
        // Settings are matched by exact equality, so two that differ at all make two points.
        auto point = std::find_if(points.begin(), points.end(),
                                  [&](const OperatingPoint& p) { return p.Brake == row.BrakeSetting; });
        // insert returns the new element's position, which is needed because growing the vector
        // can invalidate the old iterator.
        if (point == points.end())
            point = points.insert(points.end(), OperatingPoint{row.BrakeSetting});
        point->Torque += row.Torque;
        point->Speed += row.Speed;
        point->Current += row.Current;
        point->Voltage += row.Voltage;
        ++point->Rows;
        if (row.BrakeSetting == 0) {
            noLoadAmps += row.Current;
            ++c.NoLoadRows;
        }
    }
    std::vector<std::pair<double, double>> speed, current;
    double volts = 0;
    for (const OperatingPoint& p : points) {
        const double torque = p.Torque / p.Rows;
        // An empty speed list marks the first point, which starts both ends of the range; this
        // must therefore run before the point is added to the list.
        c.TorqueMin = speed.empty() ? torque : std::min(c.TorqueMin, torque);
        c.TorqueMax = speed.empty() ? torque : std::max(c.TorqueMax, torque);
        speed.emplace_back(torque, p.Speed / p.Rows);
        current.emplace_back(torque, p.Current / p.Rows);
        // Averaged per operating point, not per row, for the same weighting as the lines. The
        // efficiency curve uses this voltage.
        volts += p.Voltage / p.Rows;
    }
    if (!points.empty())
        c.Voltage = volts / static_cast<double>(points.size());
    // The lines come first because the fit also sets the no-load current, which the measured mean
    // below replaces.
    FitCharacteristicLines(speed, current, k);
    // Measured at no load, the current needs no extrapolation.
    if (c.NoLoadRows > 0)
        k.NoLoadCurrent = noLoadAmps / c.NoLoadRows;

    // U = R I through the origin, over the motor's locked-rotor rows: those
    // at this series' supply and voltage when there are some.
    for (const bool sameVoltage : {true, false}) {
        double ui = 0, ii = 0;
        for (const MeasurementRow& row : rows) {
            const SeriesKey key = SeriesOf(row);
            if (!row.LockedRotor || row.Current <= 0 || key.MotorIndex != series.MotorIndex || series.MotorIndex == 0)
                continue;
            if (sameVoltage && (key.SupplyKind != series.SupplyKind || key.SetVoltageHundredths != series.SetVoltageHundredths))
                continue;
            ui += row.Voltage * row.Current;
            ii += row.Current * row.Current;
            // Each contributing series is listed once, for ConstantsSource to name.
            if (std::find(c.ResistanceFrom.begin(), c.ResistanceFrom.end(), key) == c.ResistanceFrom.end())
                c.ResistanceFrom.push_back(key);
        }
        if (ii > 0) {
            k.ArmatureResistance = ui / ii;
            break;
        }
    }
    return c;
}

std::string ConstantsSource(const SeriesConstants& c, std::string_view sep)
{
    // This counts the averaged points behind the speed line, so it is 0 when no line could be
    // fitted, even if one point exists.
    const int points = c.Values.SpeedFit ? c.Values.SpeedFit->points : 0;
    std::string text = "Série : " + SeriesLabel(c.Series, sep) + " (" + std::to_string(points)
                       + (points > 1 ? " points)" : " point)");
    if (c.NoLoadRows > 0)
        text += " · courant à vide : moyenne de " + std::to_string(c.NoLoadRows)
                + (c.NoLoadRows > 1 ? " mesures sans frein" : " mesure sans frein");
    else if (c.Values.NoLoadCurrent)
        text += " · courant à vide : droite I(C) à couple nul";
    text += " · résistance d'induit : ";
    if (c.ResistanceFrom.empty())
        text += "aucune mesure en couple bloqué";
    for (std::size_t i = 0; i < c.ResistanceFrom.size(); ++i)
        text += (i > 0 ? " et " : "") + SeriesLabel(c.ResistanceFrom[i], sep);
    return text;
}

// The four curves are in the order of CharacteristicPlots. With torques from 10 to 30 and 5
// samples, they are computed at 10, 15, 20, 25 and 30.
std::vector<SampledCurve> SampleModelCurves(const SeriesConstants& c, int samples)
{
    std::vector<SampledCurve> curves(4);
    const std::optional<LineFit>& speed = c.Values.SpeedFit;
    const std::optional<LineFit>& current = c.Values.CurrentFit;
    // Two samples are the least that avoid dividing by zero in samples - 1. Without a torque range
    // the four curves are returned empty, so callers can still index them.
    if (samples < 2 || !(c.TorqueMax > c.TorqueMin))
        return curves;
    for (int i = 0; i < samples; ++i) {
        // Counted from both ends, so that the last sample is the range's end exactly.
        const double torque = i == samples - 1 ? c.TorqueMax
                                               : c.TorqueMin + (c.TorqueMax - c.TorqueMin) * i / (samples - 1);
        std::optional<double> power;
        if (speed) {
            const double rpm = speed->intercept + speed->slope * torque;
            power = torque / 1000 * 2 * std::numbers::pi * rpm / 60;
            curves[0].emplace_back(torque, rpm);
            curves[2].emplace_back(torque, *power);
        }
        if (current) {
            const double amps = current->intercept + current->slope * torque;
            curves[1].emplace_back(torque, amps);
            // Efficiency needs both lines and a positive absorbed power; samples that lack either
            // are left out.
            if (power && c.Voltage * amps > 0)
                curves[3].emplace_back(torque, *power / (c.Voltage * amps) * 100);
        }
    }
    return curves;
}

std::vector<SeriesPlot> SeriesPlots(const std::vector<MeasurementRow>& all, const SeriesKey& series)
{
    return SeriesPlots(all, series, DeriveSeriesConstants(all, series));
}

// Takes constants already derived from the same rows and series, which spares a caller that has
// them a second derivation.
std::vector<SeriesPlot> SeriesPlots(const std::vector<MeasurementRow>& all, const SeriesKey& series,
                                    const SeriesConstants& c)
{
    std::vector<MeasurementRow> rows;
    for (const MeasurementRow& row : all)
        if (SeriesOf(row) == series)
            rows.push_back(row);
    // The plots of the series' own rows, with its lines.
    std::vector<PlotSeries> plots = CharacteristicPlots(rows);
    // CharacteristicPlots fitted these rows one by one; its lines are replaced by those of the
    // averaged points, so that the plot agrees with the constants shown.
    plots[0].Fit = c.Values.SpeedFit;
    plots[1].Fit = c.Values.CurrentFit;
    std::vector<SampledCurve> model = SampleModelCurves(c);
    std::vector<SeriesPlot> result;
    for (std::size_t i = 0; i < plots.size(); ++i)
        result.push_back(SeriesPlot{std::move(plots[i]), std::move(model[i])});
    return result;
}

// From 0 to 3500 with 5 ticks, the raw step is 700 and the magnitude 100. The candidates 100, 200
// and 500 are too small, so the step is 1000 and the axis runs from 0 to 4000.
AxisRange NiceAxis(double lo, double hi, int ticks)
{
    if (!(hi > lo)) {
        // A single value or nothing: a unit range around it.
        const double centre = std::isfinite(lo) ? lo : 0;
        // A lone 50 gives 45 to 55, and zero gives 0 to 1. The absolute value keeps lo below hi
        // for a negative centre.
        lo = centre - (centre == 0 ? 0 : std::fabs(centre) * 0.1);
        hi = centre + (centre == 0 ? 1 : std::fabs(centre) * 0.1);
    }
    const double raw = (hi - lo) / std::max(ticks, 1);
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    double step = magnitude;
    for (double m : {1.0, 2.0, 5.0, 10.0}) {
        step = m * magnitude;
        if (step >= raw)
            break;
    }
    AxisRange axis;
    axis.Step = step;
    // The ends move outwards to multiples of the step, so the data stay inside and the ticks fall
    // on round values.
    axis.Min = std::floor(lo / step) * step;
    axis.Max = std::ceil(hi / step) * step;
    if (axis.Max <= axis.Min)
        axis.Max = axis.Min + step;
    return axis;
}

std::vector<double> AxisTicks(const AxisRange& axis)
{
    std::vector<double> ticks;
    // Counted, not accumulated, so that no tick drifts off its round value.
    const int steps = static_cast<int>(std::lround((axis.Max - axis.Min) / axis.Step));
    for (int i = 0; i <= steps; ++i)
        ticks.push_back(axis.Min + i * axis.Step);
    return ticks;
}

std::string AxisLabel(double value, const AxisRange& axis, std::string_view sep)
{
    // Whole steps need no decimals; finer steps two, or as many as the
    // step itself has so that neighbouring ticks never read the same.
    int decimals = 0;
    // A step of 0.5 gets two decimals and 0.005 gets three. The small subtraction keeps a
    // logarithm just above a whole number from adding a needless decimal.
    if (axis.Step < 1)
        decimals = std::max(2, static_cast<int>(std::ceil(-std::log10(axis.Step) - 1e-9)));
    return FormatReading(static_cast<Real>(value), decimals, sep);
}

// Any other code reads as no supply instead of throwing as Supply() does, so a row noted before a
// supply was chosen can still be labelled.
std::string SupplyName(int supplyKind)
{
    switch (supplyKind) {
    case 1: return "Alimentation stabilisée";
    case 2: return "Batterie";
    default: return "Aucune alimentation";
    }
}

std::string ModeName(bool lockedRotor) { return lockedRotor ? "Couple bloqué" : "Couple frein"; }

std::string NotebookCsv(const std::vector<MeasurementRow>& rows, std::uint32_t benchNumber, std::string_view sep)
{
    const CsvConvention csv = CsvConventionFor(sep);
    // The heading describes the last row's motor and supply. An empty notebook uses a default row
    // and still gets its heading and column names.
    const MeasurementRow last = rows.empty() ? MeasurementRow{} : rows.back();
    // The byte order mark has to be the very first bytes of the text, where spreadsheets look for
    // it to recognise UTF-8.
    std::string text(kUtf8ByteOrderMark);
    text += CsvRecord({"Banc n° " + std::to_string(benchNumber),
                                  last.MotorIndex != 0 ? "Moteur " + std::string(MotorName(last.MotorIndex)) : "Aucun moteur",
                                  SupplyName(last.SupplyKind)},
                                 csv.FieldSeparator);
    text += CsvRecord(NotebookCsvHeaders(), csv.FieldSeparator);
    for (const MeasurementRow& row : rows)
        text += CsvRecord(NotebookCsvCells(row, csv.DecimalSeparator), csv.FieldSeparator);
    return text;
}

}  // namespace ardemix
