// Notebooks saved back by a spreadsheet keep their verdicts, and what the
// summary says of a notebook that lacks a series or pads its rows.
#include <algorithm>

#include <gtest/gtest.h>

#include "controls.h"
#include "csv.h"
#include "measurementtable.h"
#include "notebookcheck.h"
#include "notebookcompleteness.h"
#include "textencoding.h"

namespace ardemix {
namespace {

// Builds one honest notebook of bench 4242, rewrites its text as various spreadsheets would save
// it, and checks that ReadNotebookCsv and CheckNotebook still find the same readings. HonestCsv
// makes the rows, Resaved splits and rejoins them with a change made to each cell, and Padded,
// Latin1 and Utf16Little then work on the whole text. The last test takes the honest rows to see
// which series MissingSeries names and when RepeatedRows reports a row. Several tests pick rows by
// index, so the order in HonestCsv matters.
MeasurementRow Settings(int motor, int supply, int coarse, int fine, int brakeCoarse, bool locked = false)
{
    MeasurementRow row;
    row.MotorIndex = motor;
    row.SupplyKind = supply;
    row.VoltageCoarseStep = coarse;
    row.VoltageFineStep = fine;
    row.BrakeCoarseStep = brakeCoarse;
    row.LockedRotor = locked;
    return row;
}

// An honest notebook of bench 4242: low voltages (0,40 V), whole readings
// (0,00 A), thousands of rpm, the battery.
std::string HonestCsv(std::string_view sep)
{
    std::vector<MeasurementRow> rows;
    // This row and the next have the same settings and differ only in being read from rest or
    // running.
    rows.push_back(ReplayRow(4242, Settings(1, kStabilisedSupply, 60, 0, 0), true, sep));
    rows.push_back(ReplayRow(4242, Settings(1, kStabilisedSupply, 60, 0, 0), false, sep));
    rows.push_back(ReplayRow(4242, Settings(1, kStabilisedSupply, 60, 0, 20), false, sep));
    rows.push_back(ReplayRow(4242, Settings(1, kStabilisedSupply, 60, 0, 40), false, sep));
    // Two coarse steps give the 0,40 V whose final zero a spreadsheet drops.
    rows.push_back(ReplayRow(4242, Settings(1, kStabilisedSupply, 2, 0, 40, true), false, sep));
    rows.push_back(ReplayRow(4242, Settings(3, kBattery, 0, 0, 0), true, sep));
    return NotebookCsv(rows, 4242, sep);
}

// The honest file's records, each cell changed by `cell`, written back with
// `separator`, text cells quoted or not, lines ended by `end`.
std::string Resaved(std::string_view sep, char separator, std::string (*cell)(std::string), bool quoteText,
                    std::string_view end)
{
    const std::string honest = HonestCsv(sep);
    // The byte order mark is cut off first, or it would stick to the first field. The text
    // returned therefore has none, and a case that wants one puts it back.
    const auto records = ReadCsvRecords(std::string_view(honest).substr(kUtf8ByteOrderMark.size()),
                                        CsvConventionFor(sep).FieldSeparator);
    std::string text;
    for (std::size_t r = 0; r < records->size(); ++r) {
        std::vector<std::string> fields = (*records)[r].Fields;
        if (r == 0)
            fields.resize(17);  // a spreadsheet pads the first row to the sheet's width
        for (std::size_t f = 0; f < fields.size(); ++f) {
            // Decided on the cell as it was, before the change: grouping or spaces would make a
            // number look like text, and it would then be quoted.
            const bool number = !fields[f].empty() && fields[f].find_first_not_of("0123456789,.-") == std::string::npos;
            fields[f] = cell(fields[f]);
            // A field that contains the separator is quoted even when quoteText is false,
            // otherwise it would be split in two on reading.
            const bool quote = (quoteText && !number && !fields[f].empty())
                               || fields[f].find(separator) != std::string::npos;
            if (quote)
                fields[f] = "\"" + fields[f] + "\"";
            text += fields[f] + (f + 1 < fields.size() ? std::string(1, separator) : std::string(end));
        }
    }
    return text;
}

// What a spreadsheet set to French shows: "0,40" as 0,4, "0,00" as 0.
std::string Shortened(std::string cell)
{
    // A cell without a comma is left alone, so that 100 does not become 1. This also returns an
    // empty cell before back() is called on it.
    if (cell.find_first_not_of("0123456789,") != std::string::npos || cell.find(',') == std::string::npos)
        return cell;
    // The comma stops the loop at the latest: "0,40" ends as "0,4", while "0,00" ends as "0," and
    // loses its comma next.
    while (cell.back() == '0')
        cell.pop_back();
    if (cell.back() == ',')
        cell.pop_back();
    return cell;
}
std::string FullStops(std::string cell)
{
    // Only cells made of digits and commas are changed, so commas in headings and other text stay.
    if (cell.find_first_not_of("0123456789,") == std::string::npos)
        std::replace(cell.begin(), cell.end(), ',', '.');
    return cell;
}
std::string Grouped(std::string cell)
{
    // Puts a no-break space, U+00A0 in UTF-8, before the last three digits: 3447 becomes 3 447.
    // Shorter numbers have no thousands to group.
    if (cell.size() >= 4 && cell.find_first_not_of("0123456789") == std::string::npos)
        cell.insert(cell.size() - 3, "\xC2\xA0");
    return cell;
}
std::string Unchanged(std::string cell) { return cell; }
std::string Spaced(std::string cell) { return cell.empty() ? cell : " " + cell + " "; }

// Each line of `text` (ended by "\n") with `padding` before its end.
std::string Padded(const std::string& text, const std::string& padding)
{
    std::string out;
    for (std::size_t start = 0; start < text.size();) {
        // The final "\n" is a precondition: without it find returns npos, end + 1 wraps to 0 and
        // the loop starts over.
        const std::size_t end = text.find('\n', start);
        out += text.substr(start, end - start) + padding + "\n";
        start = end + 1;
    }
    return out;
}

std::string Latin1(std::string_view utf8)
{
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        // Unsigned, because char may be signed and a byte such as 0xC3 would then compare as
        // negative.
        const auto c = static_cast<unsigned char>(utf8[i]);
        // These two lead bytes cover U+0080 to U+00FF, whose code is the single byte wanted. For
        // é, C3 A9, the low six bits 0x29 joined to 0xC0 give 0xE9.
        if (c == 0xC2 || c == 0xC3)
            out += static_cast<char>((static_cast<unsigned char>(utf8[++i]) & 0x3F) | (c == 0xC3 ? 0xC0 : 0x80));
        else if (c == 0xCE)  // Ω, which Windows-1252 lacks: as the code page's "?"
            out += '?', ++i;
        else
            out += static_cast<char>(c);
    }
    return out;
}

std::string Utf16Little(std::string_view utf8)
{
    // The mark comes first and takes two bytes, which the case without a mark removes with
    // substr(2).
    std::string out = "\xFF\xFE";
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        auto c = static_cast<unsigned char>(utf8[i]);
        unsigned code = c;
        // Three-byte sequences are tested first, as their lead bytes also satisfy the test for
        // two. Ω, CE A9, goes through the second branch and gives 0x3A9. Each character becomes
        // one 16-bit unit, so the input must stay within U+FFFF.
        if (c >= 0xE0) {
            code = ((c & 0x0F) << 12) | ((utf8[i + 1] & 0x3F) << 6) | (utf8[i + 2] & 0x3F);
            i += 2;
        } else if (c >= 0xC0) {
            code = ((c & 0x1F) << 6) | (utf8[i + 1] & 0x3F);
            ++i;
        }
        // The low byte goes first, so é is written E9 00.
        out += static_cast<char>(code & 0xFF);
        out += static_cast<char>(code >> 8);
    }
    return out;
}

using E = TextEncoding;

// A file to read, and what the reader should detect in it. The text comes from a function, so it
// is built when the test runs and not when the table is.
struct SavedRow {
    const char* name;
    std::string (*file)();
    TextEncoding encoding;
    const char* decimalSeparator;
};

// GoogleTest finds this by the argument's type and shows the name in failures in place of the raw
// bytes of the row.
void PrintTo(const SavedRow& row, std::ostream* os) { *os << row.name; }

// The plain tests further down share this name but not the fixture: the parameterised cases run
// under the prefix Files/.
class SavedBySpreadsheet : public ::testing::TestWithParam<SavedRow> {};

TEST_P(SavedBySpreadsheet, EveryRowStillAPointOfItsBench)
{
    const auto read = ReadNotebookCsv(GetParam().file());
    ASSERT_TRUE(read.has_value()) << read.error().Line << ": " << read.error().Message;
    const NotebookRead& file = *read;
    EXPECT_EQ(file.BenchNumber, 4242u);
    EXPECT_EQ(file.Encoding, GetParam().encoding);
    EXPECT_EQ(file.DecimalSeparator, GetParam().decimalSeparator);
    // Stops here if padding was taken for rows or rows were lost, which also keeps the indexing of
    // file.Rows below in range.
    ASSERT_EQ(file.Rows.size(), 6u);
    // The index of copies is empty, so no other notebook plays a part in the verdicts.
    for (const RowCheck& check : CheckNotebook(file, CopyIndex{}))
        EXPECT_EQ(check.Verdict, RowVerdict::Matches) << "line " << check.Line << ": "
                                                      << (check.Differences.empty() ? "" : check.Differences[0]);
    // The same readings as the notebook's own file, hence the same constants.
    const NotebookRead own = *ReadNotebookCsv(HonestCsv(file.DecimalSeparator));
    // The honest notebook is rewritten with the decimal separator found in the file, so the cells
    // can be compared as they are. A cell saved as 0,4 must equal one written 0,40.
    for (std::size_t i = 0; i < own.Rows.size(); ++i)
        EXPECT_EQ(file.Rows[i].Cells, own.Rows[i].Cells) << "line " << own.Rows[i].Line;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Files, SavedBySpreadsheet, ::testing::Values(
    SavedRow{"CalcFrench", [] { return Resaved(",", ';', Shortened, false, "\n"); }, E::Utf8, ","},
    SavedRow{"CalcFrenchTextQuoted", [] { return Resaved(",", ';', Shortened, true, "\n"); }, E::Utf8, ","},
    SavedRow{"CalcEnglish", [] { return Resaved(".", ',', Unchanged, true, "\n"); }, E::Utf8, "."},
    SavedRow{"SemicolonsAndFullStops", [] { return Resaved(",", ';', FullStops, false, "\n"); }, E::Utf8, "."},
    SavedRow{"GroupedThousands", [] { return "\xEF\xBB\xBF" + Resaved(",", ';', Grouped, false, "\r\n"); }, E::Utf8WithMark, ","},
    SavedRow{"ExcelWindows1252", [] { return Latin1(Resaved(",", ';', Shortened, false, "\r\n")); }, E::Windows1252, ","},
    SavedRow{"ExcelUnicodeText", [] { return Utf16Little(Resaved(",", '\t', Unchanged, false, "\r\n")); }, E::Utf16LittleEndian, ","},
    SavedRow{"UnicodeTextWithoutMark", [] { return Utf16Little(Resaved(",", '\t', Unchanged, false, "\r\n")).substr(2); }, E::Utf16LittleEndian, ","},
    SavedRow{"LinesEndedByReturns", [] { return Resaved(",", ';', Unchanged, false, "\r"); }, E::Utf8, ","},
    SavedRow{"SeparatorNamedFirst", [] { return "sep=;\r\n" + Resaved(",", ';', Unchanged, false, "\r\n"); }, E::Utf8, ","},
    SavedRow{"SpacesAroundSeparators", [] { return Resaved(",", ';', Spaced, false, "\n"); }, E::Utf8, ","},
    // A spreadsheet that took the commas for the separator pads every line to its widest.
    SavedRow{"PaddedByAGuessedComma", [] { return Padded(Resaved(",", ';', Unchanged, false, "\n"), ",,,,,,"); }, E::Utf8, ","},
    // Padded with empty fields far past those the reader keeps of a line.
    SavedRow{"PaddedWithThousandsOfFields", [] { return Padded(Resaved(",", ';', Unchanged, false, "\n"), std::string(5000, ';')); }, E::Utf8, ","}),
    [](const ::testing::TestParamInfo<SavedRow>& info) { return std::string(info.param.name); });
// clang-format on

// The separator's line counts: a faulty line is named by its line in the file.
TEST(SavedBySpreadsheet, SeparatorLineCountsInTheLineNumbers)
{
    std::string csv = "sep=;\n" + Resaved(",", ';', Unchanged, false, "\n");
    // The first row (line 4 of the file) loses its last field.
    const std::size_t rowStart = csv.find('\n', csv.find("Banc n°"));
    const std::size_t firstRow = csv.find('\n', rowStart + 1) + 1;
    const std::size_t end = csv.find('\n', firstRow);
    // Removes the last separator of the row and the field after it, but keeps the line end, so the
    // following lines keep their numbers.
    csv.erase(csv.rfind(';', end), end - csv.rfind(';', end));
    const auto read = ReadNotebookCsv(csv);
    ASSERT_FALSE(read.has_value());
    EXPECT_EQ(read.error().Line, 4);
}

TEST(SavedBySpreadsheet, AChangedReadingStillDiffers)
{
    // 1,08 A written 1,080 is the same reading; 1,081 is not.
    std::string csv = Resaved(",", ';', Unchanged, false, "\n");
    // The separators on both sides make this match a whole cell, not part of a longer number such
    // as 11,08.
    const std::size_t at = csv.find(";1,08;");
    ASSERT_NE(at, std::string::npos);
    for (const auto& [cell, verdict] : {std::pair{"1,080", RowVerdict::Matches}, std::pair{"1,081", RowVerdict::NoPoint}}) {
        std::string edited = csv;
        // Position at is the separator, so the cell starts one further on; 4 is the length of
        // 1,08.
        edited.replace(at + 1, 4, cell);
        const NotebookRead file = *ReadNotebookCsv(edited);
        const std::vector<RowCheck> checks = CheckNotebook(file, CopyIndex{});
        // Index 1 is the running point at no load, the row that holds the 1,08 A.
        EXPECT_EQ(checks[1].Verdict, verdict) << cell;
        if (verdict == RowVerdict::NoPoint) {
            ASSERT_EQ(checks[1].Differences.size(), 1u);
            EXPECT_EQ(checks[1].Differences[0], "I (A) « 1,081 » au lieu de « 1,08 »");
        }
    }
}

TEST(SavedBySpreadsheet, BlankAndPaddedRowsAreSkipped)
{
    std::string csv = HonestCsv(",");
    // Three kinds of blank line: separators only, nothing at all, and spaces. None may be counted
    // as a row or refused as a faulty one.
    csv += ";;;;;;;;;;;;;;;;\r\n\r\n   \r\n";
    const auto read = ReadNotebookCsv(csv);
    ASSERT_TRUE(read.has_value()) << read.error().Message;
    EXPECT_EQ(read->Rows.size(), 6u);
}

// ---- Completeness ----

TEST(Completeness, NamesTheMissingSeriesAndTheRepeatedRows)
{
    const NotebookRead honest = *ReadNotebookCsv(HonestCsv(","));
    std::vector<MeasurementRow> rows;
    for (const NotebookRowRead& read : honest.Rows)
        rows.push_back(read.Row);
    EXPECT_TRUE(MissingSeries(rows).empty());
    EXPECT_TRUE(RepeatedRows(honest).empty());

    // Without the locked rotor and with one brake position only.
    std::vector<MeasurementRow> partial = {rows[0], rows[1], rows[2]};
    // One brake position does not make a sweep, though the first two rows do count as the no-load
    // series. The order of the result is part of what is compared, and an empty list of rows lacks
    // all three series.
    EXPECT_EQ(MissingSeries(partial),
              (std::vector<AssignmentSeries>{AssignmentSeries::LockedRotor, AssignmentSeries::BrakeSweep}));
    EXPECT_EQ(MissingSeries({}), (std::vector<AssignmentSeries>{AssignmentSeries::LockedRotor, AssignmentSeries::NoLoad,
                                                                 AssignmentSeries::BrakeSweep}));
    EXPECT_EQ(AssignmentSeriesName(AssignmentSeries::NoLoad), "marche à vide");

    // A row noted three times is a student's hesitation; four, a padding.
    for (const std::size_t copies : {kRepeatedRowLimit, kRepeatedRowLimit + 1}) {
        NotebookRead padded = honest;
        // Starts at 1 because the honest notebook already has the row once, so it ends up there
        // exactly copies times.
        for (std::size_t i = 1; i < copies; ++i)
            padded.Rows.push_back(honest.Rows[2]);
        const std::vector<RepeatedRow> repeated = RepeatedRows(padded);
        if (copies <= kRepeatedRowLimit) {
            EXPECT_TRUE(repeated.empty());
        } else {
            ASSERT_EQ(repeated.size(), 1u);
            // The report points to the row's first occurrence, and its count includes that one as
            // well as the repeats.
            EXPECT_EQ(repeated[0].FirstLine, honest.Rows[2].Line);
            EXPECT_EQ(repeated[0].Count, copies);
        }
    }
}

}  // namespace
}  // namespace ardemix
