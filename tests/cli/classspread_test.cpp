// The class's spread of each derived constant in the check's summary: the
// histogram's classes, the statistics, and which notebooks give a value.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <gtest/gtest.h>

#include "benchcli.h"
#include "classcheck.h"
#include "classspread.h"
#include "motorconstants.h"
#include "notebookcheck.h"
#include "notebookfile.h"
#include "readout.h"

namespace ardemix {
namespace {

// A set of values given to SpreadBins. The name becomes the test's suffix, so it must be unique
// and hold nothing but letters, digits and underscores.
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
    // No value means no class; the return also keeps bins.front() below from being called on an
    // empty vector.
    if (values.empty()) {
        EXPECT_TRUE(bins.empty());
        return;
    }
    // A lone value counts as all equal, so {3433.2} and {0} must each give one class, like three
    // times 0.52.
    const bool allEqual = std::all_of(values.begin(), values.end(), [&](double v) { return v == values.front(); });
    if (allEqual) {
        EXPECT_EQ(bins.size(), 1u);
    } else {
        EXPECT_GE(bins.size(), 3u);
    }
    EXPECT_LE(bins.size(), 12u);
    // The first class sets the reference width. It must be positive even for equal values, because
    // the tolerances below are fractions of it.
    const double width = bins.front().To - bins.front().From;
    EXPECT_GT(width, 0);
    std::size_t total = 0;
    for (std::size_t i = 0; i < bins.size(); ++i) {
        // The bounds come from floating-point steps, so widths and joints are compared to a
        // billionth of a class, whatever the unit of the values.
        EXPECT_NEAR(bins[i].To - bins[i].From, width, width * 1e-9);
        if (i > 0) {
            EXPECT_NEAR(bins[i].From, bins[i - 1].To, width * 1e-9);
        }
        total += bins[i].Count;
    }
    EXPECT_EQ(total, values.size());
    for (std::size_t i = 0; i < bins.size(); ++i) {
        const bool last = i + 1 == bins.size();
        // Recounts the values against the printed bounds: a class holds its lower bound and leaves
        // its upper one to the next class, except the last, which holds both. Both limits shift
        // down by the same tolerance, so a value lying on a joint is counted once, in the class
        // above it.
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
    // The sum is 40 over 8 values, hence 5. The squared deviations are 9, three times 1, twice 0,
    // 4 and 16: 32 in all, over 7.
    const SpreadStatistics s = SpreadStatisticsOf({2, 4, 4, 4, 5, 5, 7, 9});
    EXPECT_EQ(s.Count, 8u);
    EXPECT_DOUBLE_EQ(s.Mean, 5.0);
    ASSERT_TRUE(s.StandardDeviation);
    EXPECT_DOUBLE_EQ(*s.StandardDeviation, std::sqrt(32.0 / 7.0));  // n - 1 in the denominator
    // With one value the denominator n - 1 would be zero, so the deviation is absent instead of
    // being 0 or NaN.
    EXPECT_FALSE(SpreadStatisticsOf({7}).StandardDeviation);
    EXPECT_EQ(SpreadStatisticsOf({}).Count, 0u);
}

TEST(SpreadText, SummaryThenOneLinePerClass)
{
    // The mean 0.51667 and the deviation 0.00577 are written with one decimal more than the
    // constant's own two: 0,517 and 0,006.
    const ClassSpread resistance{"Résistance d'induit", "Ω", 2, {0.51, 0.52, 0.52}};
    EXPECT_EQ(SpreadSummary(resistance, ","), "Résistance d'induit : 3 bancs, moyenne 0,517 Ω, écart-type 0,006 Ω");
    // One bench takes the singular and has a dash for its deviation; zero decimals become one, so
    // 3433.04 reads 3433.0.
    EXPECT_EQ(SpreadSummary({"Vitesse à vide", "tr/min", 0, {3433.04}}, "."),
              "Vitesse à vide : 1 banc, moyenne 3433.0 tr/min, écart-type —");
    EXPECT_EQ(SpreadSummary({"Résistance d'induit", "Ω", 2, {}}, ","), "Résistance d'induit : aucun banc");

    std::istringstream text(SpreadText(resistance, ","));
    std::string line;
    // The first line is the summary and is taken off here, so that the loop below meets class
    // lines alone.
    std::getline(text, line);
    EXPECT_EQ(line, SpreadSummary(resistance, ","));
    std::size_t marked = 0, lines = 0;
    while (std::getline(text, line)) {
        ++lines;
        // "    [0,510 ; 0,512[  █ 1": the marks as many as the count that ends the line.
        ASSERT_EQ(line.rfind("    [", 0), 0u) << line;
        // The count is what follows the last space of the line, after the marks.
        const std::size_t count = std::stoul(line.substr(line.rfind(' ') + 1));
        std::size_t marks = 0;
        // The mark takes several bytes in UTF-8; starting again one byte further lands inside it,
        // where no other mark can begin, so none is counted twice.
        for (std::size_t at = line.find("█"); at != std::string::npos; at = line.find("█", at + 1))
            ++marks;
        EXPECT_EQ(marks, count) << line;
        marked += marks;
    }
    // A class without values still has its line, hence the comparison with the number of classes
    // and not with the filled ones.
    EXPECT_EQ(lines, SpreadBins(resistance.Values).size());
    EXPECT_EQ(marked, 3u);
}

TEST(SpreadSvg, OneBarPerFilledClassNamedByItsSummary)
{
    // Speeds with gaps between them, so that some classes may be empty: those draw no rectangle,
    // and the bars are compared with the filled classes.
    const ClassSpread speed{"Vitesse à vide", "tr/min", 0, {3380, 3395, 3401, 3433}};
    const std::string svg = SpreadSvg(speed, ",");
    EXPECT_EQ(svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\"", 0), 0u);
    EXPECT_NE(svg.find("aria-label=\"" + SpreadSummary(speed, ",") + "\""), std::string::npos);
    std::size_t filled = 0;
    for (const SpreadBin& bin : SpreadBins(speed.Values))
        filled += bin.Count > 0;
    std::size_t bars = 0;
    for (std::size_t at = svg.find("<rect"); at != std::string::npos; at = svg.find("<rect", at + 1))
        ++bars;
    EXPECT_EQ(bars, filled);
    // Nothing may follow the closing tag, not even a line feed, since the last six characters are
    // compared.
    EXPECT_EQ(svg.substr(svg.size() - 6), "</svg>");
}

// ---- In the check's report ----

std::string NotebookCsv(std::uint32_t bench, const std::string& script)
{
    // The separator is given outright so that the regional settings of the machine can't change
    // the notebook. A failed run is noted with EXPECT, as ASSERT can't be used in a function that
    // returns a value.
    std::istringstream in(script);
    std::ostringstream out, err;
    EXPECT_EQ(RunBenchCli({"--csv", "--bench", std::to_string(bench), "--decimal-separator", ","}, in, out, err), 0)
        << err.str();
    return out.str();
}

// The last step locks the rotor, which the armature resistance needs; kMaxon leaves that step out
// to get a constant without a value.
const std::string kCrouzet = "supply=stabilised motor=1 coarse=60\ncoarse=60\nbrake_coarse=20\nbrake_coarse=40\n"
                             "mode=bloque\n";
const std::string kMaxon = "supply=stabilised motor=2 coarse=60\ncoarse=60\nbrake_coarse=20\nbrake_coarse=40\n";

// The student's own value of each constant, as the check derives it.
std::vector<std::optional<double>> StudentValues(const std::string& csv)
{
    const auto read = ReadNotebookCsv(csv);
    EXPECT_TRUE(read.has_value());
    std::vector<std::optional<double>> values;
    // The loop binds to a member of the temporary result, which keeps that whole result alive
    // until the loop ends.
    for (const ConstantComparison& c : CompareConstants(*read, CheckNotebook(*read, CopyIndex{})).Constants)
        values.push_back(c.StudentValue);
    return values;
}

// One value per bench (a second notebook on a bench adds none), series
// apart, in the text and in the page.
TEST(ClassCheckSpread, OneValuePerBenchAndSeries)
{
    // The folder has a fixed name, so it is emptied first: a file left by an interrupted run would
    // count as one more notebook.
    const auto dir = std::filesystem::temp_directory_path() / "ardemix-class-spread-test";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // Read in the order of their names: b2 is the second notebook of bench 101.
    const std::map<std::string, std::string> files = {
        {"a.csv", NotebookCsv(101, kCrouzet)},
        {"b1.csv", NotebookCsv(202, kCrouzet)},
        {"b2.csv", NotebookCsv(101, "supply=stabilised motor=1 coarse=60\ncoarse=60\nbrake_coarse=60\n")},
        {"c.csv", NotebookCsv(303, kMaxon)},
        {"d.csv", NotebookCsv(404, kCrouzet)},
    };
    // Each stream is a temporary closed at the end of its statement, so the bytes are on disk
    // before the check reads them.
    for (const auto& [name, bytes] : files)
        std::ofstream(dir / name, std::ios::binary) << bytes;

    // b2 is left out because a.csv already gave bench 101 its value, and c because its motor
    // belongs to another series.
    const std::vector<std::string> counted = {"a.csv", "b1.csv", "d.csv"};
    const std::vector<ConstantDefinition>& definitions = DerivedConstantDefinitions();
    std::vector<std::string> expected = {
        "Dispersion de la classe — Crouzet 82 830 501 — Alimentation stabilisée 12,00 V — Couple frein"};
    // The expected lines are worked out from the three notebooks one by one: a third of each value
    // for the mean, then the squares over 2, which is n - 1.
    for (std::size_t c = 0; c < definitions.size(); ++c) {
        std::vector<double> values;
        for (const std::string& name : counted)
            values.push_back(*StudentValues(files.at(name))[c]);
        double mean = 0, squares = 0;
        for (double v : values)
            mean += v / 3;
        for (double v : values)
            squares += (v - mean) * (v - mean);
        const std::string unit = " " + std::string(definitions[c].Unit);
        expected.push_back("  " + std::string(definitions[c].Label) + " : 3 bancs, moyenne "
                           + FormatReading(static_cast<Real>(mean), definitions[c].Decimals + 1, ",") + unit
                           + ", écart-type "
                           + FormatReading(static_cast<Real>(std::sqrt(squares / 2)), definitions[c].Decimals + 1, ",")
                           + unit);
    }
    expected.push_back("Dispersion de la classe — Maxon RE30 268 193 — Alimentation stabilisée 12,00 V — Couple frein");
    expected.push_back("  Résistance d'induit : aucun banc");  // no locked rotor in that notebook

    std::ostringstream out, err;
    EXPECT_EQ(RunClassCheck({dir.string()}, out, err), 3);  // two notebooks on one bench are flagged
    std::vector<std::string> lines;
    std::istringstream text(out.str());
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    // The search resumes after the last match. The Maxon's "aucun banc" is therefore looked for
    // below the Maxon's own heading, not among the Crouzet's lines.
    auto from = lines.begin();
    for (const std::string& line : expected) {
        // In this order, after the class summary.
        const auto at = std::find(from, lines.end(), line);
        ASSERT_NE(at, lines.end()) << line << "\n---\n" << out.str();
        from = at + 1;
    }

    std::ostringstream page, pageErr;
    RunClassCheck({"--html", dir.string()}, page, pageErr);
    const std::string html = page.str();
    // A series draws one histogram per constant that has a value, however many benches fill it.
    // One notebook per series is enough to count them: a.csv for the Crouzet, c.csv for the Maxon.
    std::size_t withValues = 0;
    for (const std::string& name : std::vector<std::string>{"a.csv", "c.csv"})
        for (const std::optional<double>& value : StudentValues(files.at(name)))
            withValues += value.has_value();
    std::size_t svgs = 0;
    for (std::size_t at = html.find("<svg"); at != std::string::npos; at = html.find("<svg", at + 1))
        ++svgs;
    EXPECT_EQ(svgs, withValues);
    // The caption is the text's summary line without its indent of two spaces.
    EXPECT_NE(html.find("<figcaption>" + expected[1].substr(2) + "</figcaption>"), std::string::npos);
    EXPECT_LT(html.find("<h2>Bilan de la classe</h2>"), html.find("<h2>" + expected[0] + "</h2>"));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ardemix
