/*
 * Renders how one measured constant varies over a class of benches: a one-line summary, a text
 * histogram and an SVG histogram. All three work from the same spread.Values, and both histograms
 * reuse the summary, as first line or as accessible name, so their figures agree. Both take their
 * classes from SpreadBins and print the bounds through Bound, so a bound reads the same in either.
 * When there are no bins they return early, before scaling by a bin count or a largest count.
 */
#include "spreadfigures.h"

#include <algorithm>
#include <cmath>

#include "htmlescape.h"
#include "readout.h"
#include "seriesplots.h"

namespace ardemix {

namespace {

// The bins' bounds share one step: a tick label's decimals fit it.
std::string Bound(double value, const std::vector<SpreadBin>& bins, std::string_view sep)
{
    // Needs at least one bin, since front() and back() on an empty vector are undefined; both
    // histograms return before calling it otherwise.
    AxisRange axis;
    axis.Min = bins.front().From;
    axis.Max = bins.back().To;
    axis.Step = bins.front().To - bins.front().From;
    return AxisLabel(value, axis, sep);
}

std::string Number(double value, int decimals, std::string_view sep)
{
    return FormatReading(static_cast<Real>(value), decimals, sep);
}

// Rounds to a whole pixel, so 58.8 becomes "59" and the SVG attributes never carry a decimal
// separator.
std::string Pixels(double value) { return std::to_string(static_cast<long>(std::lround(value))); }

}  // namespace

std::string SpreadSummary(const ClassSpread& spread, std::string_view sep)
{
    const SpreadStatistics s = SpreadStatisticsOf(spread.Values);
    if (s.Count == 0)
        return spread.Label + " : aucun banc";
    std::string text = spread.Label + " : " + std::to_string(s.Count) + (s.Count == 1 ? " banc" : " bancs");
    // One decimal more than the constant's own: the mean of several readings is finer than one.
    const int decimals = spread.Decimals + 1;
    text += ", moyenne " + Number(s.Mean, decimals, sep) + " " + spread.Unit + ", écart-type ";
    // Tests whether a deviation exists, not its value: a deviation of exactly 0 is still printed,
    // and the dash appears only when there is none.
    text += s.StandardDeviation ? Number(*s.StandardDeviation, decimals, sep) + " " + spread.Unit : "—";
    return text;
}

std::string SpreadText(const ClassSpread& spread, std::string_view sep)
{
    std::string text = SpreadSummary(spread, sep) + '\n';
    const std::vector<SpreadBin> bins = SpreadBins(spread.Values);
    if (bins.empty())
        return text;
    std::vector<std::string> ranges;
    std::size_t width = 0, most = 0;
    for (std::size_t i = 0; i < bins.size(); ++i) {
        // Half-open brackets put a shared bound in the upper class only; the last class closes on
        // the right so that the top bound belongs somewhere.
        const bool last = i + 1 == bins.size();
        ranges.push_back("[" + Bound(bins[i].From, bins, sep) + " ; " + Bound(bins[i].To, bins, sep)
                         + (last ? "]" : "["));
        width = std::max(width, ranges.back().size());
        most = std::max(most, bins[i].Count);
    }
    // One mark per bench while a line stays short; a class of more benches is scaled.
    const std::size_t perMark = (most + 29) / 30;
    for (std::size_t i = 0; i < bins.size(); ++i) {
        std::string bar;
        // Also rounded up, so a class with a single bench keeps one mark at any scale; the exact
        // count follows the bar.
        for (std::size_t m = 0; m < (bins[i].Count + perMark - 1) / perMark; ++m)
            bar += "█";
        text += "    " + ranges[i] + std::string(width - ranges[i].size() + 2, ' ') + bar + (bar.empty() ? "" : " ")
                + std::to_string(bins[i].Count) + '\n';
    }
    return text;
}

std::string SpreadSvg(const ClassSpread& spread, std::string_view sep)
{
    const std::vector<SpreadBin> bins = SpreadBins(spread.Values);
    const std::string name = HtmlEscape(SpreadSummary(spread, sep));
    constexpr double kWidth = 360, kHeight = 150, kLeft = 20, kRight = 20, kTop = 18, kBottom = 34;
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Pixels(kWidth) + "\" height=\""
                      + Pixels(kHeight) + "\" viewBox=\"0 0 " + Pixels(kWidth) + " " + Pixels(kHeight)
                      + "\" role=\"img\" aria-label=\"" + name + "\">\n<title>" + name + "</title>\n";
    const double baseline = kHeight - kBottom;
    svg += "<line x1=\"" + Pixels(kLeft) + "\" y1=\"" + Pixels(baseline) + "\" x2=\"" + Pixels(kWidth - kRight)
           + "\" y2=\"" + Pixels(baseline) + "\" stroke=\"#333\"/>\n";
    if (bins.empty())
        return svg + "</svg>";
    std::size_t most = 0;
    for (const SpreadBin& bin : bins)
        most = std::max(most, bin.Count);
    // The 320 usable pixels are shared equally: 8 bins get 40 each. Height is scaled so that the
    // fullest bin reaches kTop, which leaves room above it for its count.
    const double barWidth = (kWidth - kLeft - kRight) / static_cast<double>(bins.size());
    const double unit = (baseline - kTop) / static_cast<double>(most);
    // Bounds labelled under every bar while they fit, otherwise every other one or fewer.
    const std::size_t labelEvery = (bins.size() + 6) / 7;
    for (std::size_t i = 0; i < bins.size(); ++i) {
        const double x = kLeft + barWidth * static_cast<double>(i);
        if (bins[i].Count > 0) {
            const double h = unit * static_cast<double>(bins[i].Count);
            svg += "<rect x=\"" + Pixels(x + 1) + "\" y=\"" + Pixels(baseline - h) + "\" width=\""
                   + Pixels(barWidth - 2) + "\" height=\"" + Pixels(h) + "\" fill=\"#1f4e79\"/>\n";
            svg += "<text x=\"" + Pixels(x + barWidth / 2) + "\" y=\"" + Pixels(baseline - h - 4)
                   + "\" font-size=\"11\" text-anchor=\"middle\" fill=\"#222\">" + std::to_string(bins[i].Count)
                   + "</text>\n";
        }
        if (i % labelEvery == 0)
            svg += "<text x=\"" + Pixels(x) + "\" y=\"" + Pixels(baseline + 14)
                   + "\" font-size=\"11\" text-anchor=\"middle\" fill=\"#222\">"
                   + HtmlEscape(Bound(bins[i].From, bins, sep)) + "</text>\n";
    }
    // The loop labels lower bounds only, so the upper bound of the last bin is added here, at the
    // right end of the baseline.
    svg += "<text x=\"" + Pixels(kWidth - kRight) + "\" y=\"" + Pixels(baseline + 14)
           + "\" font-size=\"11\" text-anchor=\"middle\" fill=\"#222\">"
           + HtmlEscape(Bound(bins.back().To, bins, sep)) + "</text>\n";
    svg += "<text x=\"" + Pixels(kWidth / 2) + "\" y=\"" + Pixels(kHeight - 4)
           + "\" font-size=\"11\" text-anchor=\"middle\" fill=\"#222\">" + HtmlEscape(spread.Label) + " ("
           + HtmlEscape(spread.Unit) + ")</text>\n";
    return svg + "</svg>";
}

}  // namespace ardemix
