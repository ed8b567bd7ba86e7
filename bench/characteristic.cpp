#include "characteristic.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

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
    std::vector<PlotSeries> plots = {
        {"Vitesse", "tr/min", {}, constants.SpeedFit},
        {"Courant", "A", {}, constants.CurrentFit},
        {"Puissance utile", "W", {}, std::nullopt},
        {"Rendement", "%", {}, std::nullopt},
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

std::string SupplyName(int supplyKind)
{
    switch (supplyKind) {
    case 1: return "Alimentation stabilisée";
    case 2: return "Batterie";
    default: return "Aucune alimentation";
    }
}

std::string ModeName(bool lockedRotor) { return lockedRotor ? "Couple bloqué" : "Couple frein"; }

namespace {

std::string CsvField(const std::string& text, char fieldSeparator)
{
    if (text.find_first_of(std::string{fieldSeparator, '"', '\n'}) == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (char ch : text) {
        if (ch == '"')
            quoted += '"';
        quoted += ch;
    }
    return quoted + '"';
}

}  // namespace

std::string NotebookCsv(const std::vector<MeasurementRow>& rows, std::uint32_t benchNumber, std::string_view sep)
{
    // A decimal comma would clash with comma-separated fields.
    const char fieldSeparator = sep == "," ? ';' : ',';
    auto line = [&](const std::vector<std::string>& fields) {
        std::string out;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i > 0)
                out += fieldSeparator;
            out += CsvField(fields[i], fieldSeparator);
        }
        return out + "\r\n";
    };
    auto number = [&](double x, int decimals) { return FormatReading(static_cast<Real>(x), decimals, sep); };

    const MeasurementRow last = rows.empty() ? MeasurementRow{} : rows.back();
    std::string csv = line({"Banc n° " + std::to_string(benchNumber),
                            last.MotorIndex != 0 ? "Moteur " + std::string(MotorName(last.MotorIndex)) : "Aucun moteur",
                            SupplyName(last.SupplyKind)});
    csv += line({"Moteur", "Alimentation", "Frein (unités)", "Mode", "Tension (V)", "Courant (A)", "Vitesse (tr/min)",
                 "Couple (mN.m)", "Puissance absorbée (W)", "Puissance utile (W)", "Rendement (%)"});
    for (const MeasurementRow& row : rows) {
        const auto eta = Efficiency(row);
        csv += line({row.MotorIndex != 0 ? std::string(MotorName(row.MotorIndex)) : "", SupplyName(row.SupplyKind),
                     number(row.BrakeSetting, 2), ModeName(row.LockedRotor), number(row.Voltage, 2),
                     number(row.Current, 2), number(row.Speed, 0), number(row.Torque, 0),
                     number(AbsorbedPower(row), 2), number(UsefulPower(row), 2), eta ? number(*eta, 2) : ""});
    }
    return csv;
}

}  // namespace ardemix
