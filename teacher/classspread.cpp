#include "classspread.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "seriesplots.h"

namespace ardemix {

SpreadStatistics SpreadStatisticsOf(const std::vector<double>& values)
{
    SpreadStatistics statistics;
    statistics.Count = values.size();
    if (values.empty())
        return statistics;
    const double n = static_cast<double>(values.size());
    statistics.Mean = std::accumulate(values.begin(), values.end(), 0.0) / n;
    if (values.size() >= 2) {
        double squares = 0;
        for (double value : values)
            squares += (value - statistics.Mean) * (value - statistics.Mean);
        statistics.StandardDeviation = std::sqrt(squares / (n - 1));
    }
    return statistics;
}

std::vector<SpreadBin> SpreadBins(const std::vector<double>& values)
{
    if (values.empty())
        return {};
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    if (!(*hi > *lo)) {
        // One value, or all the same: one class about 1 % of it wide, on round bounds.
        const double step = NiceAxis(0, std::fabs(*lo) * 0.01, 1).Step;
        // The same slack as the classes below: a value on a bound, read back
        // from a file one ulp either side, falls in the same class everywhere.
        const double from = std::floor(*lo / step + 1e-9) * step;
        return {SpreadBin{from, from + step, values.size()}};
    }
    // About the square root of the count and at least three classes: round
    // steps may give fewer than asked, so ask for more until they do.
    const int wanted = std::clamp(static_cast<int>(std::ceil(std::sqrt(static_cast<double>(values.size())))), 3, 8);
    AxisRange axis;
    int count = 0;
    for (int asked = wanted; count < 3 && asked <= 4 * wanted; ++asked) {
        axis = NiceAxis(*lo, *hi, asked);
        count = std::max(1, static_cast<int>(std::lround((axis.Max - axis.Min) / axis.Step)));
    }
    std::vector<SpreadBin> bins(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        bins[static_cast<std::size_t>(i)].From = axis.Min + i * axis.Step;
        bins[static_cast<std::size_t>(i)].To = axis.Min + (i + 1) * axis.Step;
    }
    for (double value : values) {
        // A value on a bound opens the next class; the last class keeps its upper bound.
        const int at = static_cast<int>(std::floor((value - axis.Min) / axis.Step + 1e-9));
        ++bins[static_cast<std::size_t>(std::clamp(at, 0, count - 1))].Count;
    }
    return bins;
}

}  // namespace ardemix
