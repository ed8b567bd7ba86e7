// The check of one notebook: each row replayed on its bench and on the
// others of the batch, and its constants beside the bench's.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "controls.h"
#include "measurementtable.h"
#include "notebookcheck.h"
#include "../support/notebookrows.h"

namespace ardemix {
namespace {

using test::Notebook;
using test::Settings;

// A student's file, changed as the row says, checked in a batch with bench 202's notebook.
struct CheckRow {
    const char* name;
    std::string (*edit)(std::string csv, std::string_view sep);
    std::vector<RowVerdict> verdicts;  // line 3 onwards
    std::uint32_t otherBench;          // for the copied rows
    const char* difference;            // of the first row that matches nothing
};

void PrintTo(const CheckRow& row, std::ostream* os) { *os << row.name; }

std::string Line(const std::string& csv, int index)
{
    std::size_t start = 0;
    for (int i = 0; i < index; ++i)
        start = csv.find("\r\n", start) + 2;
    return csv.substr(start, csv.find("\r\n", start) + 2 - start);
}

std::string ReplaceLine(std::string csv, int index, const std::string& with)
{
    const std::string old = Line(csv, index);
    return csv.replace(csv.find(old), old.size(), with);
}

class CheckNotebookTest : public ::testing::TestWithParam<CheckRow> {};

TEST_P(CheckNotebookTest, MarksEachRow)
{
    for (std::string sep : {",", "."}) {
        const std::string csv = GetParam().edit(NotebookCsv(Notebook(101, sep), 101, sep), sep);
        const auto read = ReadNotebookCsv(csv);
        ASSERT_TRUE(read.has_value()) << read.error().Message;
        // The batch: bench 202's notebook of the same settings.
        CopyIndex batch;
        batch.add(*ReadNotebookCsv(NotebookCsv(Notebook(202, sep), 202, sep)));
        const std::vector<RowCheck> checks = CheckNotebook(*read, batch);
        ASSERT_EQ(checks.size(), GetParam().verdicts.size());
        for (std::size_t i = 0; i < checks.size(); ++i) {
            SCOPED_TRACE("line " + std::to_string(checks[i].Line));
            EXPECT_EQ(checks[i].Line, static_cast<int>(i) + 3);
            EXPECT_EQ(checks[i].Verdict, GetParam().verdicts[i]);
            if (checks[i].Verdict == RowVerdict::OtherBench) {
                EXPECT_EQ(checks[i].OtherBench, GetParam().otherBench);
            }
            if (checks[i].Verdict == RowVerdict::NoPoint) {
                ASSERT_EQ(checks[i].Differences.size(), 1u);
                std::string expected = GetParam().difference;
                if (sep == ".")
                    std::replace(expected.begin(), expected.end(), ',', '.');
                EXPECT_EQ(checks[i].Differences[0], expected);
            }
        }
        // The first two rows are the two points of one setting: each matches as what it is.
        EXPECT_TRUE(checks[0].FromRest);
        EXPECT_FALSE(checks[1].FromRest);
    }
}

using V = RowVerdict;
// clang-format off
INSTANTIATE_TEST_SUITE_P(Edits, CheckNotebookTest, ::testing::Values(
    CheckRow{"Honest", [](std::string csv, std::string_view) { return csv; },
             {V::Matches, V::Matches, V::Matches, V::Matches, V::Matches, V::Matches}, 0, ""},
    // Bench 101's running speed at 12 V, 3447, with its last digit changed.
    CheckRow{"OneDigit", [](std::string csv, std::string_view) {
                 const std::string line = Line(csv, 3);
                 std::string edited = line;
                 edited.replace(edited.find("3447"), 4, "3448");
                 return ReplaceLine(csv, 3, edited);
             },
             {V::Matches, V::NoPoint, V::Matches, V::Matches, V::Matches, V::Matches}, 0,
             "N (tr/min) « 3448 » au lieu de « 3447 »"},
    CheckRow{"RowsOfAnotherBench", [](std::string csv, std::string_view sep) {
                 const std::string other = NotebookCsv(Notebook(202, sep), 202, sep);
                 return ReplaceLine(ReplaceLine(csv, 4, Line(other, 4)), 6, Line(other, 6));
             },
             {V::Matches, V::Matches, V::OtherBench, V::Matches, V::OtherBench, V::Matches}, 202, ""}),
    [](const ::testing::TestParamInfo<CheckRow>& info) { return std::string(info.param.name); });
// clang-format on

// A sweep on bench 101 at 12 V: no load from rest and running, two brake
// settings, then the rotor locked.
std::vector<MeasurementRow> Sweep(std::string_view sep)
{
    std::vector<MeasurementRow> rows;
    rows.push_back(ReplayRow(101, Settings(1, kStabilisedSupply, 60, 0, 0, 0), true, sep));
    rows.push_back(ReplayRow(101, Settings(1, kStabilisedSupply, 60, 0, 0, 0), false, sep));
    rows.push_back(ReplayRow(101, Settings(1, kStabilisedSupply, 60, 0, 20, 0), false, sep));
    rows.push_back(ReplayRow(101, Settings(1, kStabilisedSupply, 60, 0, 40, 0), false, sep));
    rows.push_back(ReplayRow(101, Settings(1, kStabilisedSupply, 60, 0, 40, 0, true), false, sep));
    return rows;
}

// The student's rows, changed as the case says, against the bench's.
struct ConstantsRow {
    const char* name;
    void (*edit)(std::vector<MeasurementRow>& rows);
    bool derived;                     // the rows give the constants
    bool identical;                   // every constant reads the same on both sides
    std::vector<std::string> marked;  // the labels marked as different
    double noLoadSpeedGap;            // relative, when marked
};

void PrintTo(const ConstantsRow& row, std::ostream* os) { *os << row.name; }

class CompareConstantsTest : public ::testing::TestWithParam<ConstantsRow> {};

TEST_P(CompareConstantsTest, MarksTheConstantsThatDiffer)
{
    for (std::string sep : {",", "."}) {
        std::vector<MeasurementRow> rows = Sweep(sep);
        GetParam().edit(rows);
        const auto read = ReadNotebookCsv(NotebookCsv(rows, 101, sep));
        ASSERT_TRUE(read.has_value()) << read.error().Message;
        const NotebookRead& file = *read;
        const ConstantsCheck check = CompareConstants(file, CheckNotebook(file, CopyIndex{}));

        EXPECT_EQ(check.Series.has_value(), GetParam().derived);
        if (check.Series) {
            EXPECT_EQ(*check.Series, SeriesOf(Sweep(sep)[0]));  // the brake sweep, not the locked rows
        }
        ASSERT_EQ(check.Constants.size(), DerivedConstantDefinitions().size());
        std::vector<std::string> marked;
        for (std::size_t i = 0; i < check.Constants.size(); ++i) {
            const ConstantComparison& constant = check.Constants[i];
            SCOPED_TRACE(constant.Label);
            EXPECT_EQ(constant.Label, DerivedConstantDefinitions()[i].Label);
            EXPECT_EQ(constant.Student == "—", !GetParam().derived);
            EXPECT_EQ(constant.Bench == "—", !GetParam().derived);
            if (constant.Differs) {
                marked.push_back(constant.Label);
                EXPECT_NE(constant.Student, constant.Bench);
            } else if (constant.RelativeDifference) {
                EXPECT_LE(std::abs(*constant.RelativeDifference), kConstantTolerance);
            }
            if (GetParam().identical) {
                EXPECT_EQ(constant.Student, constant.Bench);
            }
        }
        EXPECT_EQ(marked, GetParam().marked);
        if (!GetParam().marked.empty()) {
            ASSERT_TRUE(check.Constants[0].RelativeDifference);
            EXPECT_NEAR(*check.Constants[0].RelativeDifference, GetParam().noLoadSpeedGap, 0.002);
        }
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Notebooks, CompareConstantsTest, ::testing::Values(
    ConstantsRow{"Honest", [](std::vector<MeasurementRow>&) {}, true, true, {}, 0},
    // Every running speed of the brake rows written 5 % higher: the no-load
    // speed moves with them; the stall torque barely does, within rounding.
    ConstantsRow{"BrakeSpeedsScaled", [](std::vector<MeasurementRow>& rows) {
                     for (MeasurementRow& row : rows)
                         if (!row.LockedRotor)
                             row.Speed = std::round(row.Speed * 1.05);
                 }, true, false, {"Vitesse à vide"}, 0.05},
    ConstantsRow{"NoRows", [](std::vector<MeasurementRow>& rows) { rows.clear(); }, false, true, {}, 0}),
    [](const ::testing::TestParamInfo<ConstantsRow>& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
}  // namespace ardemix
