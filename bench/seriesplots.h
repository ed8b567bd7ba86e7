#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "measurementrow.h"
#include "motorconstants.h"

namespace ardemix {

// The series the rows belong to, in the order of their first row.
std::vector<SeriesKey> ListSeries(const std::vector<MeasurementRow>& rows);
// The series of the last brake-mode row (the one a student is sweeping),
// else of the last row; none without rows.
std::optional<SeriesKey> DefaultSeries(const std::vector<MeasurementRow>& rows);

// The four curves against torque, shared by the notebook's charts and the
// answer key's drawings so both show the same thing.
struct PlotSeries {
    std::string Title;                              // "Vitesse"
    std::string Unit;                               // "tr/min"
    std::vector<std::pair<double, double>> Points;  // (torque mN.m, value)
    std::optional<LineFit> Fit;
};
// "Vitesse (tr/min)": a plot's title; "Couple (mN.m)": the axis all four
// share; "Vitesse (tr/min) en fonction du couple (mN.m)": what a plot shows,
// for a screen reader. Every edition's curves say these.
std::string PlotHeading(const PlotSeries& plot);
std::string TorqueAxisTitle();
std::string PlotDescription(const PlotSeries& plot);

// The measured points of the rows of the last row's motor, sorted by
// torque, with the speed and current lines of `fits`.
std::vector<PlotSeries> CharacteristicPlots(const std::vector<MeasurementRow>& rows, const MotorConstants& fits);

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

}  // namespace ardemix
