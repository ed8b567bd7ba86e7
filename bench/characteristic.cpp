#include "characteristic.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

#include "controls.h"
#include "csv.h"
#include "measurementtable.h"
#include "motortable.h"

namespace ardemix {

std::optional<double> ParseDisplayed(std::string_view text, std::string_view sep)
{
    std::string plain;
    for (std::size_t i = 0; i < text.size();) {
        if (!sep.empty() && text.substr(i, sep.size()) == sep) {
            plain += '.';
            i += sep.size();
        } else {
            plain += text[i++];
        }
    }
    if (plain.empty() || plain.find_first_not_of("-0123456789.E") != std::string::npos)
        return std::nullopt;
    double value = 0;
    const auto res = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (res.ec != std::errc{} || res.ptr != plain.data() + plain.size())
        return std::nullopt;
    return value;
}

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
    row.ContactOpen = s.BatteryOpen == 1;
    row.VoltageCoarseStep = static_cast<int>(std::lround(s.VoltageCoarse * kCoarseVoltageDivisor));
    row.VoltageFineStep = static_cast<int>(std::lround(s.VoltageFine * kFineVoltageDivisor));
    row.BrakeCoarseStep = static_cast<int>(std::lround(s.BrakeCoarse));
    row.BrakeFineStep = static_cast<int>(std::lround(s.BrakeFine * kFineBrakeDivisor));
    // What the solve found the tachometer at when it began.
    row.FromRest = s.PreviousTachometerReading == 0;
    return row;
}

double AbsorbedPower(const MeasurementRow& row) { return row.Voltage * row.Current; }

double AngularSpeed(const MeasurementRow& row) { return 2 * std::numbers::pi * row.Speed / 60; }

double UsefulPower(const MeasurementRow& row) { return row.Torque / 1000 * AngularSpeed(row); }

std::optional<double> Efficiency(const MeasurementRow& row)
{
    const double absorbed = AbsorbedPower(row);
    if (absorbed <= 0)
        return std::nullopt;
    return UsefulPower(row) / absorbed * 100;
}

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

std::vector<MeasurementRow> CharacteristicRows(const std::vector<MeasurementRow>& rows)
{
    std::vector<MeasurementRow> kept;
    if (rows.empty())
        return kept;
    const int motor = rows.back().MotorIndex;
    for (const MeasurementRow& row : rows)
        if (row.MotorIndex == motor && motor != 0)
            kept.push_back(row);
    return kept;
}

MotorConstants DeriveConstants(const std::vector<MeasurementRow>& all)
{
    MotorConstants c;
    std::vector<std::pair<double, double>> speed, current;
    for (const MeasurementRow& row : CharacteristicRows(all)) {
        if (!row.LockedRotor && row.Speed > 0) {
            speed.emplace_back(row.Torque, row.Speed);
            current.emplace_back(row.Torque, row.Current);
        }
        if (row.LockedRotor && row.Current > 0)
            c.ArmatureResistance = row.Voltage / row.Current;
    }
    c.SpeedFit = FitLine(speed);
    c.CurrentFit = FitLine(current);
    if (c.SpeedFit) {
        c.NoLoadSpeed = c.SpeedFit->intercept;
        if (c.SpeedFit->slope < 0)
            c.StallTorque = -c.SpeedFit->intercept / c.SpeedFit->slope;
    }
    if (c.CurrentFit) {
        c.NoLoadCurrent = c.CurrentFit->intercept;
        if (c.CurrentFit->slope > 0)
            c.TorqueConstant = 1 / c.CurrentFit->slope;
    }
    return c;
}

std::vector<PlotSeries> CharacteristicPlots(const std::vector<MeasurementRow>& all)
{
    std::vector<MeasurementRow> rows = CharacteristicRows(all);
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.Torque < b.Torque; });
    const MotorConstants constants = DeriveConstants(all);
    const auto plot = [](MeasurementField field, std::optional<LineFit> fit) {
        const MeasurementColumn& column = Column(field);
        return PlotSeries{std::string(column.Quantity), std::string(column.Unit), {}, fit};
    };
    std::vector<PlotSeries> plots = {
        plot(MeasurementField::Speed, constants.SpeedFit),
        plot(MeasurementField::Current, constants.CurrentFit),
        plot(MeasurementField::UsefulPower, std::nullopt),
        plot(MeasurementField::Efficiency, std::nullopt),
    };
    for (const MeasurementRow& row : rows) {
        plots[0].Points.emplace_back(row.Torque, row.Speed);
        plots[1].Points.emplace_back(row.Torque, row.Current);
        plots[2].Points.emplace_back(row.Torque, UsefulPower(row));
        if (const auto eta = Efficiency(row))
            plots[3].Points.emplace_back(row.Torque, *eta);
    }
    return plots;
}

AxisRange NiceAxis(double lo, double hi, int ticks)
{
    if (!(hi > lo)) {
        // A single value or nothing: a unit range around it.
        const double centre = std::isfinite(lo) ? lo : 0;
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
    if (axis.Step < 1)
        decimals = std::max(2, static_cast<int>(std::ceil(-std::log10(axis.Step) - 1e-9)));
    return FormatReading(static_cast<Real>(value), decimals, sep);
}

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
    const MeasurementRow last = rows.empty() ? MeasurementRow{} : rows.back();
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
