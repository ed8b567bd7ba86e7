/*
 * Follows a notebook from the bench to its CSV file and back, then through the checks made on a
 * student's file. ReplayRow produces the rows of a numbered bench, NotebookCsv writes them and
 * ReadNotebookCsv reads them; tests alter the rows or the text in between. CheckNotebook then
 * gives a verdict for each row, and CompareConstants sets the constants derived from the student's
 * rows against the bench's. Many expectations rest on the order of the sample rows and on the
 * file's two leading lines, bench number and headers.
 */
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "controls.h"
#include "csv.h"
#include "measurementtable.h"
#include "notebookcheck.h"
#include "solver.h"

namespace ardemix {
namespace {

// How a row was taken: what NotebookCsv needs to set the bench again.
MeasurementRow Settings(int motor, int supply, int coarse, int fine, int brakeCoarse, int brakeFine,
                        bool locked = false, bool contactOpen = false)
{
    // Fills in the settings alone; the readings keep their defaults until ReplayRow computes them.
    MeasurementRow row;
    row.MotorIndex = motor;
    row.SupplyKind = supply;
    row.VoltageCoarseStep = coarse;
    row.VoltageFineStep = fine;
    row.BrakeCoarseStep = brakeCoarse;
    row.BrakeFineStep = brakeFine;
    row.LockedRotor = locked;
    row.ContactOpen = contactOpen;
    return row;
}

// A student's notebook on bench `bench`: each row as the bench shows it.
std::vector<MeasurementRow> Notebook(std::uint32_t bench, std::string_view sep)
{
    // Row order matters to the tests below: row i stands on file line i + 3, and verdict lists
    // follow the same order. Adding or moving a row means updating those lists and the line
    // indices used by the edits.
    std::vector<MeasurementRow> rows;
    rows.push_back(ReplayRow(bench, Settings(1, kStabilisedSupply, 60, 0, 0, 0), true, sep));
    // Same settings as the row before, but solved with the motor already running, which can give a
    // different point. The third argument of ReplayRow makes that choice.
    rows.push_back(ReplayRow(bench, Settings(1, kStabilisedSupply, 60, 0, 0, 0), false, sep));
    // The settings 60, 15, 40, 5 are looked up as text by the SliderBeyondItsRange case.
    rows.push_back(ReplayRow(bench, Settings(1, kStabilisedSupply, 60, 15, 40, 5), false, sep));
    rows.push_back(ReplayRow(bench, Settings(1, kStabilisedSupply, 10, 0, 0, 0, true), true, sep));
    rows.push_back(ReplayRow(bench, Settings(3, kBattery, 0, 0, 100, 0), false, sep));
    rows.push_back(ReplayRow(bench, Settings(2, kBattery, 0, 0, 0, 0, false, true), true, sep));
    return rows;
}

TEST(NoteMeasurement, RecordsTheSettingsAndWhetherTheMotorStoodStill)
{
    TBenchState s{};
    InitBench(s, SeededErrorDraw(7), ".");
    ChooseMotor(s, 1);
    ChooseStabilisedSupply(s);
    StoreVoltageCoarse(s, 60);
    StoreVoltageFine(s, 15);
    StoreBrakeCoarse(s, 40);
    StoreBrakeFine(s, 5);
    // The first solve starts from standstill and the second from the speed the first one left in
    // the state. These two lines must therefore stay in this order, with no reset between them.
    const MeasurementRow fromRest = NoteMeasurement(s, SolveOperatingPoint(s, "."), ".");
    const MeasurementRow running = NoteMeasurement(s, SolveOperatingPoint(s, "."), ".");
    for (const MeasurementRow& row : {fromRest, running}) {
        EXPECT_EQ(row.VoltageCoarseStep, 60);
        EXPECT_EQ(row.VoltageFineStep, 15);
        EXPECT_EQ(row.BrakeCoarseStep, 40);
        EXPECT_EQ(row.BrakeFineStep, 5);
        EXPECT_FALSE(row.ContactOpen);
    }
    EXPECT_TRUE(fromRest.FromRest);
    EXPECT_FALSE(running.FromRest);
    EXPECT_NE(fromRest.Speed, running.Speed);  // the two points differ: the flag matters
}

// The parameter is the decimal separator, which also decides how the file separates its fields.
class NotebookCsvRoundTrip : public ::testing::TestWithParam<const char*> {};

TEST_P(NotebookCsvRoundTrip, ReadsBackEverySettingAndCell)
{
    const std::string sep = GetParam();
    const std::vector<MeasurementRow> rows = Notebook(4242, sep);
    const std::string text = NotebookCsv(rows, 4242, sep);
    // The literal is split after the byte-order mark because a hex escape takes in every hex digit
    // that follows: the B and a of Banc would otherwise become part of \xBF.
    ASSERT_TRUE(text.starts_with("\xEF\xBB\xBF"
                                 "Banc n° 4242"))
        << text;

    const auto read = ReadNotebookCsv(text);
    ASSERT_TRUE(read.has_value()) << read.error().Message;
    const NotebookRead& file = *read;
    EXPECT_EQ(file.BenchNumber, 4242u);
    EXPECT_EQ(file.DecimalSeparator, sep);
    // Must stop the test on a mismatch, since the loop indexes both lists by the same i.
    ASSERT_EQ(file.Rows.size(), rows.size());
    std::vector<MeasurementRow> back;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const MeasurementRow& row = file.Rows[i].Row;
        EXPECT_EQ(file.Rows[i].Line, static_cast<int>(i) + 3);
        EXPECT_EQ(file.Rows[i].Cells, NotebookCsvCells(rows[i], sep));
        EXPECT_EQ(row.MotorIndex, rows[i].MotorIndex);
        EXPECT_EQ(row.SupplyKind, rows[i].SupplyKind);
        EXPECT_EQ(row.LockedRotor, rows[i].LockedRotor);
        EXPECT_EQ(row.ContactOpen, rows[i].ContactOpen);
        EXPECT_EQ(row.VoltageCoarseStep, rows[i].VoltageCoarseStep);
        EXPECT_EQ(row.VoltageFineStep, rows[i].VoltageFineStep);
        EXPECT_EQ(row.BrakeCoarseStep, rows[i].BrakeCoarseStep);
        EXPECT_EQ(row.BrakeFineStep, rows[i].BrakeFineStep);
        EXPECT_EQ(row.FromRest, rows[i].FromRest);
        EXPECT_EQ(row.SetVoltage, rows[i].SetVoltage);  // the same series as when noted
        back.push_back(row);
    }
    // The readings come back as shown: the same rows write the same bytes.
    EXPECT_EQ(NotebookCsv(back, file.BenchNumber, sep), text);
    // Without its byte-order mark, as an editor may save it, it reads the same.
    const auto bare = ReadNotebookCsv(std::string_view(text).substr(3));
    ASSERT_TRUE(bare.has_value());
    EXPECT_EQ(bare->Rows.size(), rows.size());
}

INSTANTIATE_TEST_SUITE_P(Conventions, NotebookCsvRoundTrip, ::testing::Values(",", "."));

// A student's file, changed as the row says, checked in a batch with bench 202's notebook.
struct CheckRow {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture. The separator is
    // passed in for edits that must write a second notebook in the same convention.
    std::string (*edit)(std::string csv, std::string_view sep);
    std::vector<RowVerdict> verdicts;  // line 3 onwards
    // Compared just for rows judged OtherBench; the other cases leave it at 0.
    std::uint32_t otherBench;          // for the copied rows
    // Written for the decimal comma; the test adapts it for the point. It is compared with every
    // NoPoint row, so a case with two such rows would need the same text for both.
    const char* difference;            // of the first row that matches nothing
};

// GoogleTest calls this to show the parameter by name in its messages.
void PrintTo(const CheckRow& row, std::ostream* os) { *os << row.name; }

std::string Line(const std::string& csv, int index)
{
    std::size_t start = 0;
    for (int i = 0; i < index; ++i)
        start = csv.find("\r\n", start) + 2;
    return csv.substr(start, csv.find("\r\n", start) + 2 - start);
}

// Finds the line again by its content and replaces the first occurrence, so its text must not
// appear earlier in the file. The replacement must bring its own CR LF, or the next line would be
// joined to it.
std::string ReplaceLine(std::string csv, int index, const std::string& with)
{
    const std::string old = Line(csv, index);
    return csv.replace(csv.find(old), old.size(), with);
}

class CheckNotebookTest : public ::testing::TestWithParam<CheckRow> {};

TEST_P(CheckNotebookTest, MarksEachRow)
{
    // Each case runs under both conventions, so an edit has to work with either field separator.
    for (std::string sep : {",", "."}) {
        const std::string csv = GetParam().edit(NotebookCsv(Notebook(101, sep), 101, sep), sep);
        const auto read = ReadNotebookCsv(csv);
        ASSERT_TRUE(read.has_value()) << read.error().Message;
        // The batch: bench 202's notebook of the same settings.
        CopyIndex batch;
        // Both notebooks use the same settings, so a copied row differs from bench 101's in its
        // readings alone, and the batch is where its source can be found.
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
                // One altered cell must give exactly one difference, naming the column, the
                // student's value and the bench's.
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
                 // Index 3 is the second row, the running point at 12 V, which is why the second
                 // verdict is the one that changes.
                 const std::string line = Line(csv, 3);
                 std::string edited = line;
                 // Speed is shown without decimals, so the same digits are found in both
                 // conventions. If the model ever gives another speed, the search fails and
                 // replace throws std::out_of_range: the digits here and in the expected message
                 // must be updated together.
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
    // The four unlocked rows form the brake series from which the speed line is drawn; the locked
    // row belongs to another series.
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
    // Changes the rows in place before they are written, so the altered values go through the file
    // like a student's.
    void (*edit)(std::vector<MeasurementRow>& rows);
    bool derived;                     // the rows give the constants
    // Also true when nothing can be derived, since both sides then show the same dash.
    bool identical;                   // every constant reads the same on both sides
    // Listed in the order of DerivedConstantDefinitions, because the test collects the labels in
    // that order.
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
        // Going through the text leaves the student's values with the precision a file shows, not
        // that of the model.
        const auto read = ReadNotebookCsv(NotebookCsv(rows, 101, sep));
        ASSERT_TRUE(read.has_value()) << read.error().Message;
        const NotebookRead& file = *read;
        // An empty index is enough, as no row here is copied from another bench.
        const ConstantsCheck check = CompareConstants(file, CheckNotebook(file, CopyIndex{}));

        EXPECT_EQ(check.Series.has_value(), GetParam().derived);
        if (check.Series) {
            EXPECT_EQ(*check.Series, SeriesOf(Sweep(sep)[0]));  // the brake sweep, not the locked rows
        }
        // The list keeps its full length even without a series, so every constant still has a
        // line, filled with dashes.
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
                // A constant marked as different must also look different, or the reader would see
                // two equal values flagged.
                EXPECT_NE(constant.Student, constant.Bench);
            } else if (constant.RelativeDifference) {
                // An unmarked constant may still be slightly off from rounding, but within the
                // tolerance. With no relative difference available there is nothing to bound.
                EXPECT_LE(std::abs(*constant.RelativeDifference), kConstantTolerance);
            }
            if (GetParam().identical) {
                EXPECT_EQ(constant.Student, constant.Bench);
            }
        }
        EXPECT_EQ(marked, GetParam().marked);
        if (!GetParam().marked.empty()) {
            ASSERT_TRUE(check.Constants[0].RelativeDifference);
            // The no-load speed is the first constant. The gap is relative to the bench's value:
            // dividing by the student's would give 0.05 / 1.05 = 0.0476, outside the 0.002
            // allowed. That margin absorbs speeds rounded to whole tr/min.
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
                     // Rounds because speeds are written as whole numbers: 3447 becomes 3619.35,
                     // then 3619, a gap of 4.99 %. The from-rest row is scaled too, so every row
                     // of the brake series moves together.
                     for (MeasurementRow& row : rows)
                         if (!row.LockedRotor)
                             row.Speed = std::round(row.Speed * 1.05);
                 }, true, false, {"Vitesse à vide"}, 0.05},
    ConstantsRow{"NoRows", [](std::vector<MeasurementRow>& rows) { rows.clear(); }, false, true, {}, 0}),
    [](const ::testing::TestParamInfo<ConstantsRow>& info) { return std::string(info.param.name); });
// clang-format on

// Text that is not a notebook CSV: the line at fault and why, in French.
struct BadFileRow {
    const char* name;
    // Receives a valid notebook of bench 101 with decimal commas; a case may edit it or ignore it
    // and return other content.
    std::string (*make)(std::string csv);
    int line;
    // Compared in full, so any change of wording in the reader has to be repeated here.
    const char* message;
};

void PrintTo(const BadFileRow& row, std::ostream* os) { *os << row.name; }

class NotANotebook : public ::testing::TestWithParam<BadFileRow> {};

TEST_P(NotANotebook, NamesTheLine)
{
    // One convention is enough here, and several edits rely on its semicolons between fields.
    const auto read = ReadNotebookCsv(GetParam().make(NotebookCsv(Notebook(101, ","), 101, ",")));
    // Has to stop the test when the file is accepted, since there would be no error to read below.
    ASSERT_TRUE(!read.has_value());
    EXPECT_EQ(read.error().Line, GetParam().line);
    EXPECT_EQ(read.error().Message, GetParam().message);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Files, NotANotebook, ::testing::Values(
    BadFileRow{"NumberDeleted", [](std::string csv) { return csv.erase(csv.find("101"), 3); }, 1,
               "numéro de banc absent ou illisible : « Banc n°  » au lieu de « Banc n° N »"},
    BadFileRow{"NumberNotANumber", [](std::string csv) { return csv.replace(csv.find("101"), 3, "1O1"); }, 1,
               "numéro de banc absent ou illisible : « Banc n° 1O1 » au lieu de « Banc n° N »"},
    BadFileRow{"BenchLineDeleted", [](std::string csv) { return csv.erase(0, csv.find("\r\n") + 2); }, 1,
               "numéro de banc absent : le relevé doit commencer par « Banc n° N »"},
    BadFileRow{"Picture", [](std::string) { return std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16); }, 1,
               "ce n'est pas un fichier CSV : son contenu n'est pas du texte"},
    BadFileRow{"Latin1", [](std::string csv) { return csv.replace(csv.find("Départ"), 7, "D\xE9part"); }, 2,
               "ce n'est pas un fichier CSV : son contenu n'est pas du texte"},
    BadFileRow{"LabReport", [](std::string) { return std::string("Compte rendu de TP\nMoteur Crouzet, 12 V\n"); }, 1,
               "ce n'est pas un relevé CSV du carnet : pas de « Banc n° N » en tête"},
    BadFileRow{"OtherColumns", [](std::string csv) { return csv.replace(csv.find("Départ"), 7, "Remarque"); }, 2,
               "ce n'est pas un relevé CSV du carnet : en-têtes de colonnes inattendus"},
    BadFileRow{"Empty", [](std::string) { return std::string("\xEF\xBB\xBF\r\n"); }, 1,
               "fichier vide : ce n'est pas un relevé CSV du carnet"},
    BadFileRow{"SliderBeyondItsRange", [](std::string csv) { return ReplaceLine(csv, 4, [&] {
                   std::string line = Line(csv, 4);
                   // Searching for four neighbouring settings with their semicolons avoids hitting
                   // a 60 elsewhere in the row. The replacement has the same 12 characters with 90
                   // as the coarse voltage, so the field count stays right and the range alone is
                   // at fault.
                   return line.replace(line.find(";60;15;40;5;"), 12, ";90;15;40;5;");
               }()); }, 5, "colonne « Tension gros » : « 90 » n'est pas une valeur possible"},
    BadFileRow{"FieldMissing", [](std::string csv) { return ReplaceLine(csv, 3, Line(csv, 3).substr(0, Line(csv, 3).rfind(';')) + "\r\n"); }, 4,
               "16 champs au lieu de 17"},
    BadFileRow{"QuoteNeverClosed", [](std::string csv) { return csv + "\"Crouzet 82 830 501;\r\n"; }, 9,
               "guillemet jamais refermé"}),
    [](const ::testing::TestParamInfo<BadFileRow>& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
}  // namespace ardemix
