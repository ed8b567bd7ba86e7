// The class's spread of each derived constant in the check's report: which
// notebooks give a value, series apart, in the text and in the page.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <gtest/gtest.h>

#include "benchcli.h"
#include "checkcommand.h"
#include "labprotocol.h"
#include "motorconstants.h"
#include "notebookcheck.h"
#include "notebookfile.h"
#include "readout.h"

namespace ardemix {
namespace {

std::string NotebookCsv(std::uint32_t bench, const std::string& script)
{
    std::istringstream in(script);
    std::ostringstream out, err;
    EXPECT_EQ(RunBenchCli({"--csv", "--bench", std::to_string(bench), "--decimal-separator", ","}, in, out, err), 0)
        << err.str();
    return out.str();
}

const std::string kCrouzet = "supply=stabilised motor=1 coarse=60\ncoarse=60\nbrake_coarse=20\nbrake_coarse=40\n"
                             "mode=bloque\n";
const std::string kMaxon = "supply=stabilised motor=2 coarse=60\ncoarse=60\nbrake_coarse=20\nbrake_coarse=40\n";

// The student's own value of each constant, as the check derives it: the
// derived constants, then Ke.
std::vector<std::optional<double>> StudentValues(const std::string& csv)
{
    const auto read = ReadNotebookCsv(csv);
    EXPECT_TRUE(read.has_value());
    std::vector<std::optional<double>> values;
    const ConstantsCheck check = CompareConstants(*read, CheckNotebook(*read, CopyIndex{}));
    for (const ConstantComparison& c : check.Constants)
        values.push_back(c.StudentValue);
    values.push_back(check.BackEmf.StudentValue);
    return values;
}

// One value per bench (a second notebook on a bench adds none), series
// apart, in the text and in the page.
TEST(ClassCheckSpread, OneValuePerBenchAndSeries)
{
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
    for (const auto& [name, bytes] : files)
        std::ofstream(dir / name, std::ios::binary) << bytes;

    const std::vector<std::string> counted = {"a.csv", "b1.csv", "d.csv"};
    std::vector<ConstantDefinition> definitions = DerivedConstantDefinitions();
    definitions.push_back(kBackEmfConstant);
    std::vector<std::string> expected = {
        "Dispersion de la classe — Crouzet 82 830 501 — Alimentation stabilisée 12,00 V — Couple frein"};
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
    // No locked rotor in that notebook: no resistance, hence no Ke.
    expected.push_back("  Résistance d'induit : aucun banc");
    expected.push_back("  Constante de f.é.m. Ke : aucun banc");

    std::ostringstream out, err;
    EXPECT_EQ(RunCheckCommand({dir.string()}, out, err), 3);  // two notebooks on one bench are flagged
    std::vector<std::string> lines;
    std::istringstream text(out.str());
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    auto from = lines.begin();
    for (const std::string& line : expected) {
        // In this order, after the class summary.
        const auto at = std::find(from, lines.end(), line);
        ASSERT_NE(at, lines.end()) << line << "\n---\n" << out.str();
        from = at + 1;
    }

    std::ostringstream page, pageErr;
    RunCheckCommand({"--html", dir.string()}, page, pageErr);
    const std::string html = page.str();
    std::size_t withValues = 0;
    for (const std::string& name : std::vector<std::string>{"a.csv", "c.csv"})
        for (const std::optional<double>& value : StudentValues(files.at(name)))
            withValues += value.has_value();
    std::size_t svgs = 0;
    for (std::size_t at = html.find("<svg"); at != std::string::npos; at = html.find("<svg", at + 1))
        ++svgs;
    EXPECT_EQ(svgs, withValues);
    EXPECT_NE(html.find("<figcaption>" + expected[1].substr(2) + "</figcaption>"), std::string::npos);
    EXPECT_LT(html.find("<h2>Bilan de la classe</h2>"), html.find("<h2>" + expected[0] + "</h2>"));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ardemix
