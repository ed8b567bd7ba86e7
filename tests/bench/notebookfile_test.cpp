#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "controls.h"
#include "csv.h"
#include "measurementtable.h"
#include "notebookfile.h"
#include "notebooktext.h"
#include "solver.h"
#include "../support/notebookrows.h"

namespace ardemix {
namespace {

using test::Notebook;
using test::Settings;

TEST(NoteMeasurement, RecordsTheSettingsAndWhetherTheMotorStoodStill)
{
    // The same bench state passes through both solves below, so what the first one leaves behind
    // is what the second starts from.
    TBenchState s{};
    InitBench(s, SeededErrorDraw(7), ".");
    ChooseMotor(s, 1);
    ChooseStabilisedSupply(s);
    StoreVoltageCoarse(s, 60);
    StoreVoltageFine(s, 15);
    StoreBrakeCoarse(s, 40);
    StoreBrakeFine(s, 5);
    // The order matters: the first solve starts from standstill and leaves the motor turning, so
    // the same call repeated with the same settings gives a row that is not from rest.
    const MeasurementRow fromRest = NoteMeasurement(s, SolveOperatingPoint(s, "."), ".");
    const MeasurementRow running = NoteMeasurement(s, SolveOperatingPoint(s, "."), ".");
    // No slider moves between the two notes, so both rows must carry the same steps.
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

// The parameter is the decimal separator, used both to write the file and to check what the reader
// detects.
class NotebookCsvRoundTrip : public ::testing::TestWithParam<const char*> {};

TEST_P(NotebookCsvRoundTrip, ReadsBackEverySettingAndCell)
{
    const std::string sep = GetParam();
    const std::vector<MeasurementRow> rows = Notebook(4242, sep);
    const std::string text = NotebookCsv(rows, 4242, sep);
    // The literal is split after the mark because a hexadecimal escape takes in as many
    // hexadecimal digits as follow: unsplit, the B and a of Banc would be read as part of the last
    // byte.
    ASSERT_TRUE(text.starts_with("\xEF\xBB\xBF"
                                 "Banc n° 4242"))
        << text;

    const auto read = ReadNotebookCsv(text);
    // An assertion that stops the test, since the next line dereferences the result.
    ASSERT_TRUE(read.has_value()) << read.error().Message;
    const NotebookRead& file = *read;
    EXPECT_EQ(file.BenchNumber, 4242u);
    EXPECT_EQ(file.DecimalSeparator, sep);
    // Must stop the test on a mismatch, because the loop indexes both lists with the same i.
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
        // Speed and the other readings are not compared field by field here: the cells compared
        // above and the rewriting below cover them.
        back.push_back(row);
    }
    // The readings come back as shown: the same rows write the same bytes.
    EXPECT_EQ(NotebookCsv(back, file.BenchNumber, sep), text);
    // Without its byte-order mark, as an editor may save it, it reads the same.
    const auto bare = ReadNotebookCsv(std::string_view(text).substr(3));
    ASSERT_TRUE(bare.has_value());
    EXPECT_EQ(bare->Rows.size(), rows.size());
}

// With a comma the decimals must stay apart from the semicolons between fields; with a full stop
// the reader must report the other separator.
INSTANTIATE_TEST_SUITE_P(Conventions, NotebookCsvRoundTrip, ::testing::Values(",", "."));

// Gives the line at an index counted from 0, with its line ending: 0 is the bench line, 1 the
// column heads, 2 the first row. The line must exist and end in a carriage return and line feed,
// as the searches are not checked.
std::string Line(const std::string& csv, int index)
{
    std::size_t start = 0;
    for (int i = 0; i < index; ++i)
        start = csv.find("\r\n", start) + 2;
    // The 2 added takes in the line ending, so a caller that puts the line back need not add one.
    return csv.substr(start, csv.find("\r\n", start) + 2 - start);
}

// Finds the line by its text, not by its position, so the first place where that text occurs is
// replaced. The index must therefore name the first line with that content, and the replacement
// must bring its own line ending.
std::string ReplaceLine(std::string csv, int index, const std::string& with)
{
    const std::string old = Line(csv, index);
    return csv.replace(csv.find(old), old.size(), with);
}

// A reader given a number of rows reads that many, and fails at the first
// row past them, at its line.
TEST(ReadNotebookCsv, NoRowPastTheNumberGiven)
{
    const std::vector<MeasurementRow> rows = Notebook(101, ",");
    const std::string csv = NotebookCsv(rows, 101, ",");
    const auto whole = ReadNotebookCsv(csv, rows.size());
    ASSERT_TRUE(whole.has_value());
    EXPECT_EQ(whole->Rows.size(), rows.size());
    // One row fewer than the file holds: the limit is 5 for six rows, which is where the 5 in the
    // message comes from.
    const auto cut = ReadNotebookCsv(csv, rows.size() - 1);
    ASSERT_FALSE(cut.has_value());
    EXPECT_EQ(cut.error().Line, static_cast<int>(rows.size()) + 2);
    EXPECT_EQ(cut.error().Message, "plus de 5 lignes : trop long pour être un relevé du carnet");
}

// Text that is not a notebook CSV: the line at fault and why, in French.
struct BadFileRow {
    // Becomes part of the test's name, so it must be unique in the table and made of letters and
    // digits only.
    const char* name;
    // Takes the good CSV and returns the bad one; being a plain function pointer, it accepts only
    // lambdas without a capture. Replaced lengths count bytes: "Départ" is 7, as its é takes two
    // in UTF-8. The picture gives its length, 16, because it holds zero bytes at which a plain
    // literal would end.
    std::string (*make)(std::string csv);
    int line;
    // Compared whole, counts included. In the case of many fields, 4999 semicolons put the x in
    // field 5000, and the empty fields after it are not counted.
    const char* message;
};

// GoogleTest calls this to describe the parameter; without it the log would show the raw bytes of
// the struct.
void PrintTo(const BadFileRow& row, std::ostream* os) { *os << row.name; }

class NotANotebook : public ::testing::TestWithParam<BadFileRow> {};

TEST_P(NotANotebook, NamesTheLine)
{
    const auto read = ReadNotebookCsv(GetParam().make(NotebookCsv(Notebook(101, ","), 101, ",")));
    // Stops here if the text was accepted, as there would be no error to look at.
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
                   // The 12 characters replaced are the four slider steps with their semicolons.
                   // Only the coarse voltage changes, from 60 to 90, so the message can name a
                   // single column.
                   return line.replace(line.find(";60;15;40;5;"), 12, ";90;15;40;5;");
               }()); }, 5, "colonne « Tension gros » : « 90 » n'est pas une valeur possible"},
    BadFileRow{"FieldMissing", [](std::string csv) { return ReplaceLine(csv, 3, Line(csv, 3).substr(0, Line(csv, 3).rfind(';')) + "\r\n"); }, 4,
               "16 champs au lieu de 17"},
    // Fields past those the reader keeps still count, up to the last that holds text.
    BadFileRow{"TextPastThousandsOfFields", [](std::string csv) { return csv + std::string(4999, ';') + "x;;;\r\n"; }, 9,
               "5000 champs au lieu de 17"},
    BadFileRow{"QuoteNeverClosed", [](std::string csv) { return csv + "\"Crouzet 82 830 501;\r\n"; }, 9,
               "guillemet jamais refermé"}),
    [](const ::testing::TestParamInfo<BadFileRow>& info) { return std::string(info.param.name); });
// clang-format on

// The notebook states its format on its first line; a notebook written
// before the format had a version states none and reads as the first; one
// of a later format is refused, in French, at its first line.
TEST(FormatVersion, StatedReadAndAFutureOneRefused)
{
    MeasurementRow row;
    row.MotorIndex = kCrouzetMotor;
    row.SupplyKind = kStabilisedSupply;
    row.VoltageCoarseStep = 60;
    row.SetVoltage = 12;
    const std::string written = NotebookCsv({row}, 4242, ",");
    const std::string firstLine = written.substr(0, written.find("\r\n"));
    const std::string stated = "format " + std::to_string(kNotebookFormatVersion);
    ASSERT_TRUE(firstLine.ends_with(";" + stated)) << firstLine;

    // Keeps everything from the first line ending onwards, so only the first line differs between
    // the cases.
    const auto withFirstLine = [&](const std::string& line) { return line + written.substr(firstLine.size()); };
    // The extra 1 removes the semicolon before the format: for ";format 1", 8 + 1 = 9 characters
    // go.
    const std::string withoutVersion = firstLine.substr(0, firstLine.size() - stated.size() - 1);
    // clang-format off
    const struct {
        std::string firstLine;
        // The refusals below spell out formats 1 and 2, so raising kNotebookFormatVersion means
        // revising those cases too.
        int version;          // 0: refused
        std::string refusal;
    } cases[] = {
        {firstLine,                           kNotebookFormatVersion, ""},
        {withoutVersion,                      1,                      ""},
        {withoutVersion + ";format 2",        0, "relevé au format 2, plus récent que le format 1 que lit ce programme : "
                                                 "ouvrez-le avec une version plus récente d'Ardemix"},
        {withoutVersion + ";format deux",     0, "format du relevé illisible : « format deux » au lieu de « format N »"},
    };
    // clang-format on
    for (const auto& c : cases) {
        const Result<NotebookRead> read = ReadNotebookCsv(withFirstLine(c.firstLine));
        if (c.version == 0) {
            ASSERT_FALSE(read) << c.firstLine;
            EXPECT_EQ(read.error().Message, c.refusal);
            EXPECT_EQ(read.error().Line, 1);
            // A refused file has no rows to check.
            continue;
        }
        ASSERT_TRUE(read) << read.error().Message;
        EXPECT_EQ(read->FormatVersion, c.version);
        EXPECT_EQ(read->BenchNumber, 4242u);
        ASSERT_EQ(read->Rows.size(), 1u);
        EXPECT_EQ(read->Rows[0].Row.VoltageCoarseStep, 60);
    }
}

}  // namespace
}  // namespace ardemix
