/*
 * Derives a motor's constants from noted measurements by straight-line fits and turns them into
 * text. DeriveSeriesConstants averages the running rows of one series into operating points, fits
 * speed and current against torque through FitLine, then takes the resistance from locked-rotor
 * rows. A constant the rows do not give stays an empty optional, which the text functions show as
 * a dash. Labels, units and decimals come from the kConstants table, whose member pointers select
 * the MotorConstants field to read.
 */
#include "motorconstants.h"

#include <algorithm>

#include "readout.h"

namespace ardemix {

// Centres the points on their mean, so the line passes through the mean point. For (0, 10) and (2,
// 6) the means are 1 and 8, sxx is 2 and sxy is -4, which gives slope -2 and intercept 10.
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
        // The stall torque is where N(C) reaches zero: 3000 rpm at no load, falling by 20 rpm per
        // mN.m, gives 150 mN.m. A line that does not fall leaves it empty.
        if (c.SpeedFit->slope < 0)
            c.StallTorque = -c.SpeedFit->intercept / c.SpeedFit->slope;
    }
    if (c.CurrentFit) {
        c.NoLoadCurrent = c.CurrentFit->intercept;
        // The slope is in A per mN.m, so its inverse is the constant in mN.m per A: 0.04 gives 25.
        if (c.CurrentFit->slope > 0)
            c.TorqueConstant = 1 / c.CurrentFit->slope;
    }
}

}  // namespace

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
        // Locked or stalled rows do not lie on the running lines and would pull both slopes.
        if (SeriesOf(row) != series || row.LockedRotor || row.Speed <= 0)
            continue;
        auto point = std::find_if(points.begin(), points.end(),
                                  [&](const OperatingPoint& p) { return p.Brake == row.BrakeSetting; });
        // The iterator is replaced by the one insert returns, since growing the vector invalidates
        // the old one. The new point starts with its brake setting and zero sums.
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
        // The speed list is still empty at the first point, which therefore sets both bounds; the
        // initial 0 is never taken for a measured torque. The point must be appended after these
        // two lines.
        c.TorqueMin = speed.empty() ? torque : std::min(c.TorqueMin, torque);
        c.TorqueMax = speed.empty() ? torque : std::max(c.TorqueMax, torque);
        speed.emplace_back(torque, p.Speed / p.Rows);
        current.emplace_back(torque, p.Current / p.Rows);
        // Sums the points' means, so a brake setting noted three times counts once in the series'
        // voltage.
        volts += p.Voltage / p.Rows;
    }
    if (!points.empty())
        c.Voltage = volts / static_cast<double>(points.size());
    // Must come before the no-load mean below, which replaces the intercept this call stores as
    // the no-load current.
    FitCharacteristicLines(speed, current, k);
    // Measured at no load, the current needs no extrapolation.
    if (c.NoLoadRows > 0)
        k.NoLoadCurrent = noLoadAmps / c.NoLoadRows;

    // U = R I through the origin, over the motor's locked-rotor rows: those
    // at this series' supply and voltage when there are some.
    for (const bool sameVoltage : {true, false}) {
        // The least-squares slope through the origin is sum(U I) / sum(I²), so larger currents
        // weigh more. Rows of 2 V at 1 A and 7 V at 3 A give 23 / 10 = 2.3 ohm. The second pass,
        // at any supply and voltage, runs only when the first found no row.
        double ui = 0, ii = 0;
        for (const MeasurementRow& row : rows) {
            const SeriesKey key = SeriesOf(row);
            // The kNoMotor test keeps rows without a motor from matching a series without one.
            if (!row.LockedRotor || row.Current <= 0 || key.MotorIndex != series.MotorIndex
                || series.MotorIndex == kNoMotor)
                continue;
            if (sameVoltage
                && (key.SupplyKind != series.SupplyKind || key.SetVoltageHundredths != series.SetVoltageHundredths))
                continue;
            ui += row.Voltage * row.Current;
            ii += row.Current * row.Current;
            // Lists each contributing series once. A row listed here also adds to ii, so a pass
            // that ends without a resistance leaves the list empty for the next.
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
    // Counts the averaged points, not the rows: 14 rows at 12 brake settings read "12 points". It
    // is 0 when no speed line could be fitted.
    const int points = c.Values.SpeedFit ? c.Values.SpeedFit->points : 0;
    std::string text =
        "Série : " + SeriesLabel(c.Series, sep) + " (" + std::to_string(points) + (points > 1 ? " points)" : " point)");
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

namespace {

// clang-format off
const std::vector<ConstantDefinition> kConstants = {
    {"Vitesse à vide",       "tr/min", 0, &MotorConstants::NoLoadSpeed},
    {"Couple de démarrage",  "mN.m",   0, &MotorConstants::StallTorque},
    {"Constante de couple",  "mN.m/A", 2, &MotorConstants::TorqueConstant},
    {"Courant à vide",       "A",      2, &MotorConstants::NoLoadCurrent},
    {"Résistance d'induit",  "Ω",      2, &MotorConstants::ArmatureResistance},
};
// clang-format on

}  // namespace

const std::vector<ConstantDefinition>& DerivedConstantDefinitions() { return kConstants; }

std::string ConstantText(const ConstantDefinition& constant, const MotorConstants& values, std::string_view sep)
{
    // Reads the field the table entry points to, so an entry without a member pointer must not
    // reach this line.
    const std::optional<double>& value = values.*constant.Value;
    if (!value)
        return "—";
    return FormatReading(static_cast<Real>(*value), constant.Decimals, sep) + " " + std::string(constant.Unit);
}

std::vector<ConstantLine> ConstantLines(const MotorConstants& values, std::string_view sep)
{
    std::vector<ConstantLine> lines;
    for (const ConstantDefinition& constant : kConstants)
        lines.push_back({std::string(constant.Label), ConstantText(constant, values, sep)});
    return lines;
}

}  // namespace ardemix
