/*
 * Turns measurement rows into what the charts draw: four curves against torque, each with its
 * measured points, fitted line and sampled model, plus round axis ranges, ticks and labels. Rows
 * are first narrowed to one series, then CharacteristicPlots makes the points while
 * SampleModelCurves works out the model from the fitted lines alone. SeriesPlots pairs the two
 * results by index, so both must keep the order speed, current, useful power, efficiency and
 * return four entries even when some are empty. Nothing is kept between calls.
 */
#include "seriesplots.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "measurementtable.h"

namespace ardemix {

std::string PlotHeading(const PlotSeries& plot) { return plot.Title + " (" + plot.Unit + ")"; }

std::string TorqueAxisTitle() { return Column(MeasurementField::Torque).QuantityHeader(); }

std::string PlotDescription(const PlotSeries& plot)
{
    std::string axis = TorqueAxisTitle();
    // Only a leading ASCII capital is lowered; the unit keeps its case, and a title starting with
    // an accented letter passes unchanged.
    if (!axis.empty() && axis[0] >= 'A' && axis[0] <= 'Z')
        axis[0] = static_cast<char>(axis[0] - 'A' + 'a');  // "couple (mN.m)"
    return PlotHeading(plot) + " en fonction du " + axis;
}

std::vector<SeriesKey> ListSeries(const std::vector<MeasurementRow>& rows)
{
    std::vector<SeriesKey> series;
    // Each row's key is searched among those already found, so a series that is interrupted and
    // resumed is listed once, at its first place.
    for (const MeasurementRow& row : rows)
        if (const SeriesKey key = SeriesOf(row); std::find(series.begin(), series.end(), key) == series.end())
            series.push_back(key);
    return series;
}

std::optional<SeriesKey> DefaultSeries(const std::vector<MeasurementRow>& rows)
{
    if (rows.empty())
        return std::nullopt;
    // Searched from the back, so the first match is the latest row; when every rotor is locked,
    // rows.back() is valid because the empty case has already returned.
    const auto brake =
        std::find_if(rows.rbegin(), rows.rend(), [](const MeasurementRow& row) { return !row.LockedRotor; });
    return SeriesOf(brake != rows.rend() ? *brake : rows.back());
}

std::vector<PlotSeries> CharacteristicPlots(const std::vector<MeasurementRow>& all, const MotorConstants& fits)
{
    // The rows of the motor of the last row.
    std::vector<MeasurementRow> rows;
    // When the last row has no motor, no row passes the filter, and the four plots come back
    // titled but without points.
    const int motor = all.empty() ? kNoMotor : all.back().MotorIndex;
    for (const MeasurementRow& row : all)
        if (row.MotorIndex == motor && motor != kNoMotor)
            rows.push_back(row);
    // Stable, so that rows of equal torque stay in the order they were measured.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.Torque < b.Torque; });
    const auto plot = [](MeasurementField field, std::optional<LineFit> fit) {
        const MeasurementColumn& column = Column(field);
        return PlotSeries{std::string(column.Quantity), std::string(column.Unit), {}, fit};
    };
    std::vector<PlotSeries> plots = {
        plot(MeasurementField::Speed, fits.SpeedFit),
        plot(MeasurementField::Current, fits.CurrentFit),
        plot(MeasurementField::UsefulPower, std::nullopt),
        plot(MeasurementField::Efficiency, std::nullopt),
    };
    for (const MeasurementRow& row : rows) {
        plots[0].Points.emplace_back(row.Torque, row.Speed);
        plots[1].Points.emplace_back(row.Torque, row.Current);
        plots[2].Points.emplace_back(row.Torque, UsefulPower(row));
        // A row without an efficiency adds no point here, so the fourth plot can be shorter than
        // the others: the same index need not mean the same row across plots.
        if (const auto eta = Efficiency(row))
            plots[3].Points.emplace_back(row.Torque, *eta);
    }
    return plots;
}

std::vector<SampledCurve> SampleModelCurves(const SeriesConstants& c, int samples)
{
    std::vector<SampledCurve> curves(4);
    const std::optional<LineFit>& speed = c.Values.SpeedFit;
    const std::optional<LineFit>& current = c.Values.CurrentFit;
    // The negated comparison also catches a NaN bound. The four curves are still returned, empty,
    // since SeriesPlots indexes them.
    if (samples < 2 || !(c.TorqueMax > c.TorqueMin))
        return curves;
    for (int i = 0; i < samples; ++i) {
        // Counted from both ends, so that the last sample is the range's end exactly.
        const double torque =
            i == samples - 1 ? c.TorqueMax : c.TorqueMin + (c.TorqueMax - c.TorqueMin) * i / (samples - 1);
        // Declared outside the speed branch because the efficiency below needs both lines.
        std::optional<double> power;
        if (speed) {
            const double rpm = speed->intercept + speed->slope * torque;
            // mN.m to N.m, then times the angular speed in rad/s: 10 mN.m at 3000 tr/min gives
            // 0.01 * 314.16 = 3.14 W.
            power = torque / 1000 * 2 * std::numbers::pi * rpm / 60;
            curves[0].emplace_back(torque, rpm);
            curves[2].emplace_back(torque, *power);
        }
        if (current) {
            const double amps = current->intercept + current->slope * torque;
            curves[1].emplace_back(torque, amps);
            // Requiring a positive absorbed power rules out a division by zero and a meaningless
            // sign: 3.14 W out of 12 V * 0.5 A gives about 52 %.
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

std::vector<SeriesPlot> SeriesPlots(const std::vector<MeasurementRow>& all, const SeriesKey& series,
                                    const SeriesConstants& c)
{
    std::vector<MeasurementRow> rows;
    for (const MeasurementRow& row : all)
        if (SeriesOf(row) == series)
            rows.push_back(row);
    // The plots of the series' own rows, with its lines.
    std::vector<PlotSeries> plots = CharacteristicPlots(rows, c.Values);
    std::vector<SampledCurve> model = SampleModelCurves(c);
    std::vector<SeriesPlot> result;
    // The model has one curve for each plot, which makes model[i] valid; both are moved from and
    // not used again.
    for (std::size_t i = 0; i < plots.size(); ++i)
        result.push_back(SeriesPlot{std::move(plots[i]), std::move(model[i])});
    return result;
}

AxisRange NiceAxis(double lo, double hi, int ticks)
{
    // Also taken when the bounds are reversed or NaN. A lone 12 becomes 10.8 to 13.2, a lone 0
    // becomes 0 to 1; fabs keeps lo below hi for a negative value.
    if (!(hi > lo)) {
        // A single value or nothing: a unit range around it.
        const double centre = std::isfinite(lo) ? lo : 0;
        lo = centre - (centre == 0 ? 0 : std::fabs(centre) * 0.1);
        hi = centre + (centre == 0 ? 1 : std::fabs(centre) * 0.1);
    }
    const double raw = (hi - lo) / std::max(ticks, 1);
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    double step = magnitude;
    // The smallest round step not below the raw one wins: 0 to 47 in 5 ticks gives raw 9.4 and
    // magnitude 1, so 1, 2 and 5 are too small and the step is 10.
    for (double m : {1.0, 2.0, 5.0, 10.0}) {
        step = m * magnitude;
        if (step >= raw)
            break;
    }
    AxisRange axis;
    axis.Step = step;
    // Rounded outwards to multiples of the step, so the range still covers lo and hi: 0 to 47 by
    // 10 becomes 0 to 50.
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
    // Both ends are included: 0 to 50 by 10 is 5 steps and 6 ticks.
    for (int i = 0; i <= steps; ++i)
        ticks.push_back(axis.Min + i * axis.Step);
    return ticks;
}

std::string AxisLabel(double value, const AxisRange& axis, std::string_view sep)
{
    // Whole steps need no decimals; finer steps two, or as many as the
    // step itself has so that neighbouring ticks never read the same.
    int decimals = 0;
    // A step of 0.5 gets the minimum of 2 decimals, 0.005 gets 3. The 1e-9 stops a logarithm that
    // lands just above a whole number from adding a decimal.
    if (axis.Step < 1)
        decimals = std::max(2, static_cast<int>(std::ceil(-std::log10(axis.Step) - 1e-9)));
    return FormatReading(static_cast<Real>(value), decimals, sep);
}

}  // namespace ardemix
