// The class's spread of a constant: the histogram's classes and the
// statistics.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "classspread.h"

namespace ardemix {
namespace {

struct BinsRow {
    const char* name;
    std::vector<double> values;
};

class SpreadBinsTest : public ::testing::TestWithParam<BinsRow> {};

// Every value falls in exactly one class, the classes are contiguous and of
// one width, and there are at least three of them unless the values are all
// equal.
TEST_P(SpreadBinsTest, EachValueInOneClass)
{
    const std::vector<double>& values = GetParam().values;
    const std::vector<SpreadBin> bins = SpreadBins(values);
    if (values.empty()) {
        EXPECT_TRUE(bins.empty());
        return;
    }
    const bool allEqual = std::all_of(values.begin(), values.end(), [&](double v) { return v == values.front(); });
    if (allEqual) {
        EXPECT_EQ(bins.size(), 1u);
    } else {
        EXPECT_GE(bins.size(), 3u);
    }
    EXPECT_LE(bins.size(), 12u);
    const double width = bins.front().To - bins.front().From;
    EXPECT_GT(width, 0);
    std::size_t total = 0;
    for (std::size_t i = 0; i < bins.size(); ++i) {
        EXPECT_NEAR(bins[i].To - bins[i].From, width, width * 1e-9);
        if (i > 0) {
            EXPECT_NEAR(bins[i].From, bins[i - 1].To, width * 1e-9);
        }
        total += bins[i].Count;
    }
    EXPECT_EQ(total, values.size());
    for (std::size_t i = 0; i < bins.size(); ++i) {
        const bool last = i + 1 == bins.size();
        const auto inside = std::count_if(values.begin(), values.end(), [&](double v) {
            return v >= bins[i].From - width * 1e-9 && (v < bins[i].To - width * 1e-9 || (last && v <= bins[i].To));
        });
        EXPECT_EQ(static_cast<std::size_t>(inside), bins[i].Count) << "class " << i;
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Values, SpreadBinsTest, ::testing::Values(
    BinsRow{"none", {}},
    BinsRow{"one", {3433.2}},
    BinsRow{"all_equal", {0.52, 0.52, 0.52}},
    BinsRow{"zero", {0}},
    BinsRow{"on_the_bounds", {0, 10, 20, 30, 40}},
    BinsRow{"two_apart", {3382.4, 3433.0}},
    BinsRow{"a_class_of_twelve", {0.512, 0.518, 0.521, 0.509, 0.525, 0.519, 0.516, 0.530, 0.504, 0.520, 0.517, 0.522}},
    BinsRow{"negative", {-2.5, -1.0, 0.5, 4.0}}),
    [](const ::testing::TestParamInfo<BinsRow>& info) { return std::string(info.param.name); });
// clang-format on

TEST(SpreadStatistics, MeanAndExperimentalStandardDeviation)
{
    const SpreadStatistics s = SpreadStatisticsOf({2, 4, 4, 4, 5, 5, 7, 9});
    EXPECT_EQ(s.Count, 8u);
    EXPECT_DOUBLE_EQ(s.Mean, 5.0);
    ASSERT_TRUE(s.StandardDeviation);
    EXPECT_DOUBLE_EQ(*s.StandardDeviation, std::sqrt(32.0 / 7.0));  // n - 1 in the denominator
    EXPECT_FALSE(SpreadStatisticsOf({7}).StandardDeviation);
    EXPECT_EQ(SpreadStatisticsOf({}).Count, 0u);
}

}  // namespace
}  // namespace ardemix
