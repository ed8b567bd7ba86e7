// The class's spread of a constant as the report writes it: the summary,
// the text histogram and the SVG one.
#include <sstream>

#include <gtest/gtest.h>

#include "spreadfigures.h"

namespace ardemix {
namespace {

// The lines are checked against the class count and against themselves, without pinning the bounds
// of the classes.
TEST(SpreadText, SummaryThenOneLinePerClass)
{
    // The mean is 1.55 / 3 = 0.5167. The deviation divides by n - 1: sqrt(0.0000667 / 2) = 0.0058,
    // written 0,006, where dividing by n would give 0,005. Both figures take one decimal more than
    // the constant's own 2.
    const ClassSpread resistance{"Résistance d'induit", "Ω", 2, {0.51, 0.52, 0.52}};
    EXPECT_EQ(SpreadSummary(resistance, ","), "Résistance d'induit : 3 bancs, moyenne 0,517 Ω, écart-type 0,006 Ω");
    // A single bench has a mean but no deviation, so a dash stands in for it.
    EXPECT_EQ(SpreadSummary({"Vitesse à vide", "tr/min", 0, {3433.04}}, "."),
              "Vitesse à vide : 1 banc, moyenne 3433.0 tr/min, écart-type —");
    EXPECT_EQ(SpreadSummary({"Résistance d'induit", "Ω", 2, {}}, ","), "Résistance d'induit : aucun banc");

    std::istringstream text(SpreadText(resistance, ","));
    std::string line;
    std::getline(text, line);
    EXPECT_EQ(line, SpreadSummary(resistance, ","));
    std::size_t marked = 0, lines = 0;
    while (std::getline(text, line)) {
        ++lines;
        // "    [0,510 ; 0,512[  █ 1": the marks as many as the count that ends the line.
        ASSERT_EQ(line.rfind("    [", 0), 0u) << line;
        const std::size_t count = std::stoul(line.substr(line.rfind(' ') + 1));
        std::size_t marks = 0;
        // Stepping one byte on is enough, since a search from inside a UTF-8 character cannot
        // match its start.
        for (std::size_t at = line.find("█"); at != std::string::npos; at = line.find("█", at + 1))
            ++marks;
        EXPECT_EQ(marks, count) << line;
        marked += marks;
    }
    // An empty class still has its line, with no mark and a count of 0.
    EXPECT_EQ(lines, SpreadBins(resistance.Values).size());
    EXPECT_EQ(marked, 3u);
}

TEST(SpreadSvg, OneBarPerFilledClassNamedByItsSummary)
{
    const ClassSpread speed{"Vitesse à vide", "tr/min", 0, {3380, 3395, 3401, 3433}};
    const std::string svg = SpreadSvg(speed, ",");
    EXPECT_EQ(svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\"", 0), 0u);
    EXPECT_NE(svg.find("aria-label=\"" + SpreadSummary(speed, ",") + "\""), std::string::npos);
    // Empty classes draw no bar, unlike in the text, so only the filled ones are counted.
    std::size_t filled = 0;
    for (const SpreadBin& bin : SpreadBins(speed.Values))
        filled += bin.Count > 0;
    std::size_t bars = 0;
    for (std::size_t at = svg.find("<rect"); at != std::string::npos; at = svg.find("<rect", at + 1))
        ++bars;
    EXPECT_EQ(bars, filled);
    // The closing tag is the very end: no newline follows it.
    EXPECT_EQ(svg.substr(svg.size() - 6), "</svg>");
}

}  // namespace
}  // namespace ardemix
