#include <algorithm>

#include <gtest/gtest.h>

#include "controls.h"
#include "csv.h"
#include "measurementtable.h"
#include "notebookcheck.h"
#include "notebookcompleteness.h"
#include "notebookfile.h"
#include "notebooktext.h"
#include "readingcell.h"
#include "textencoding.h"

namespace ardemix {
namespace {

// ---- Encodings ----

struct DecodeRow {
    const char* name;
    std::string bytes;
    std::optional<TextEncoding> encoding;  // none: not text
    std::string utf8;
};

void PrintTo(const DecodeRow& row, std::ostream* os) { *os << row.name; }

class DecodeTextTest : public ::testing::TestWithParam<DecodeRow> {};

TEST_P(DecodeTextTest, ReadsWhatSpreadsheetsWrite)
{
    const auto decoded = DecodeText(GetParam().bytes);
    ASSERT_EQ(decoded.has_value(), GetParam().encoding.has_value());
    if (decoded) {
        EXPECT_EQ(decoded->Encoding, *GetParam().encoding);
        EXPECT_EQ(decoded->Utf8, GetParam().utf8);
    }
}

using E = TextEncoding;
// clang-format off
INSTANTIATE_TEST_SUITE_P(Bytes, DecodeTextTest, ::testing::Values(
    DecodeRow{"Utf8",              "D\xC3\xA9part",                         E::Utf8,              "Départ"},
    DecodeRow{"Utf8WithMark",      "\xEF\xBB\xBF" "D\xC3\xA9part",          E::Utf8WithMark,      "Départ"},
    DecodeRow{"Utf16Little",       std::string("\xFF\xFE" "D\0\xE9\0\xAC\x20", 8), E::Utf16LittleEndian, "Dé€"},
    DecodeRow{"Utf16Big",          std::string("\xFE\xFF\0D\0\xE9\xD8\x3D\xDE\x00", 10), E::Utf16BigEndian, "Dé\xF0\x9F\x98\x80"},
    DecodeRow{"Windows1252",       "D\xE9part \x80 \x9C",                   E::Windows1252,       "Départ € œ"},
    DecodeRow{"Empty",             "",                                      E::Utf8,              ""},
    DecodeRow{"MarkThenLatin1",    "\xEF\xBB\xBF" "D\xE9part",              std::nullopt,         ""},
    DecodeRow{"Utf16OddLength",    std::string("\xFF\xFE" "D\0\xE9", 5),    std::nullopt,         ""},
    DecodeRow{"Utf16LoneSurrogate", std::string("\xFF\xFE\x3D\xD8" "D\0", 6), std::nullopt,        ""},
    DecodeRow{"UndefinedIn1252",   "D\x81part",                             std::nullopt,         ""},
    DecodeRow{"OverlongIs1252",    "\xC0\xAF",                              E::Windows1252,       "À¯"}),
    [](const ::testing::TestParamInfo<DecodeRow>& info) { return std::string(info.param.name); });
// clang-format on

// ---- Numbers as a spreadsheet writes them ----

struct CellRow {
    const char* name;
    const char* cell;
    int decimals;
    char mark;                        // the file's decimal mark
    std::optional<std::string> canonical;  // as the notebook writes it with a comma
};

void PrintTo(const CellRow& row, std::ostream* os) { *os << row.name; }

class CanonicalReadingTest : public ::testing::TestWithParam<CellRow> {};

TEST_P(CanonicalReadingTest, TheNumberAtTheInstrumentsResolution)
{
    EXPECT_EQ(CanonicalReading(GetParam().cell, GetParam().decimals, GetParam().mark, ","), GetParam().canonical);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cells, CanonicalReadingTest, ::testing::Values(
    CellRow{"AsWritten",          "0,40",              2, ',', "0,40"},
    CellRow{"TrailingZeroDropped", "0,4",              2, ',', "0,40"},
    CellRow{"WholeZero",          "0",                 2, ',', "0,00"},
    CellRow{"MoreZeros",          "12,0600",           2, ',', "12,06"},
    CellRow{"FullStop",           "12.06",             2, '.', "12,06"},
    CellRow{"SpaceGroups",        "3 399",             0, ',', "3399"},
    CellRow{"NoBreakSpaceGroups", "14\xC2\xA0" "193",  0, ',', "14193"},
    CellRow{"NarrowSpaceGroups",  "14\xE2\x80\xAF" "193", 0, ',', "14193"},
    CellRow{"CommaGroups",        "3,399",             0, '.', "3399"},
    CellRow{"BothMarks",          "1,234.50",          2, '.', "1234,50"},
    CellRow{"Negative",           "-0,5",              2, ',', "-0,50"},
    CellRow{"NegativeZero",       "-0,00",             2, ',', "0,00"},
    CellRow{"Padded",             " 1,05 ",            2, ',', "1,05"},
    CellRow{"BeyondResolution",   "1,883",             2, ',', std::nullopt},
    CellRow{"WrongGroups",        "33 99",             0, ',', std::nullopt},
    CellRow{"OtherMarkAsDecimal", "12.06",             2, ',', std::nullopt},
    CellRow{"TwoDecimalMarks",    "1,2,3",             2, ',', std::nullopt},
    CellRow{"Text",               "=1+1",              0, ',', std::nullopt},
    CellRow{"Empty",              "",                  2, ',', std::nullopt},
    CellRow{"MarkWithoutDigits",  "12,",               2, ',', std::nullopt},
    CellRow{"TooLarge",           "123456789",         0, ',', std::nullopt}),
    [](const ::testing::TestParamInfo<CellRow>& info) { return std::string(info.param.name); });
// clang-format on

TEST(DecimalMarkShown, OnlyWhereThereIsNoDoubt)
{
    EXPECT_EQ(DecimalMarkShown("12,06"), ',');
    EXPECT_EQ(DecimalMarkShown("0.4"), '.');
    EXPECT_EQ(DecimalMarkShown("1,234.5"), '.');
    EXPECT_EQ(DecimalMarkShown("3399"), std::nullopt);
    EXPECT_EQ(DecimalMarkShown("3,399"), std::nullopt);  // a decimal or a thousands comma
    EXPECT_EQ(DecimalMarkShown("1.234.567"), std::nullopt);
    EXPECT_EQ(DecimalMarkShown("Crouzet 82.5"), std::nullopt);
}

// ---- Notebooks saved back by a spreadsheet ----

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
    rows.push_back(ReplayRow(4242, Settings(1, kStabilisedSupply, 60, 0, 0), true, sep));
    rows.push_back(ReplayRow(4242, Settings(1, kStabilisedSupply, 60, 0, 0), false, sep));
    rows.push_back(ReplayRow(4242, Settings(1, kStabilisedSupply, 60, 0, 20), false, sep));
    rows.push_back(ReplayRow(4242, Settings(1, kStabilisedSupply, 60, 0, 40), false, sep));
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
    const auto records = ReadCsvRecords(std::string_view(honest).substr(kUtf8ByteOrderMark.size()),
                                        CsvConventionFor(sep).FieldSeparator);
    std::string text;
    for (std::size_t r = 0; r < records->size(); ++r) {
        std::vector<std::string> fields = (*records)[r].Fields;
        if (r == 0)
            fields.resize(17);  // a spreadsheet pads the first row to the sheet's width
        for (std::size_t f = 0; f < fields.size(); ++f) {
            const bool number = !fields[f].empty() && fields[f].find_first_not_of("0123456789,.-") == std::string::npos;
            fields[f] = cell(fields[f]);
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
    if (cell.find_first_not_of("0123456789,") != std::string::npos || cell.find(',') == std::string::npos)
        return cell;
    while (cell.back() == '0')
        cell.pop_back();
    if (cell.back() == ',')
        cell.pop_back();
    return cell;
}
std::string FullStops(std::string cell)
{
    if (cell.find_first_not_of("0123456789,") == std::string::npos)
        std::replace(cell.begin(), cell.end(), ',', '.');
    return cell;
}
std::string Grouped(std::string cell)
{
    if (cell.size() >= 4 && cell.find_first_not_of("0123456789") == std::string::npos)
        cell.insert(cell.size() - 3, "\xC2\xA0");
    return cell;
}
std::string Unchanged(std::string cell) { return cell; }

std::string Latin1(std::string_view utf8)
{
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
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
    std::string out = "\xFF\xFE";
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        auto c = static_cast<unsigned char>(utf8[i]);
        unsigned code = c;
        if (c >= 0xE0) {
            code = ((c & 0x0F) << 12) | ((utf8[i + 1] & 0x3F) << 6) | (utf8[i + 2] & 0x3F);
            i += 2;
        } else if (c >= 0xC0) {
            code = ((c & 0x1F) << 6) | (utf8[i + 1] & 0x3F);
            ++i;
        }
        out += static_cast<char>(code & 0xFF);
        out += static_cast<char>(code >> 8);
    }
    return out;
}

struct SavedRow {
    const char* name;
    std::string (*file)();
    TextEncoding encoding;
    const char* decimalSeparator;
};

void PrintTo(const SavedRow& row, std::ostream* os) { *os << row.name; }

class SavedBySpreadsheet : public ::testing::TestWithParam<SavedRow> {};

TEST_P(SavedBySpreadsheet, EveryRowStillAPointOfItsBench)
{
    const auto read = ReadNotebookCsv(GetParam().file());
    ASSERT_TRUE(read.has_value()) << read.error().Line << ": " << read.error().Message;
    const NotebookRead& file = *read;
    EXPECT_EQ(file.BenchNumber, 4242u);
    EXPECT_EQ(file.Encoding, GetParam().encoding);
    EXPECT_EQ(file.DecimalSeparator, GetParam().decimalSeparator);
    ASSERT_EQ(file.Rows.size(), 6u);
    for (const RowCheck& check : CheckNotebook(file, CopyIndex{}))
        EXPECT_EQ(check.Verdict, RowVerdict::Matches) << "line " << check.Line << ": "
                                                      << (check.Differences.empty() ? "" : check.Differences[0]);
    // The same readings as the notebook's own file, hence the same constants.
    const NotebookRead own = *ReadNotebookCsv(HonestCsv(file.DecimalSeparator));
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
    SavedRow{"ExcelUnicodeText", [] { return Utf16Little(Resaved(",", '\t', Unchanged, false, "\r\n")); }, E::Utf16LittleEndian, ","}),
    [](const ::testing::TestParamInfo<SavedRow>& info) { return std::string(info.param.name); });
// clang-format on

TEST(SavedBySpreadsheet, AChangedReadingStillDiffers)
{
    // 1,08 A written 1,080 is the same reading; 1,081 is not.
    std::string csv = Resaved(",", ';', Unchanged, false, "\n");
    const std::size_t at = csv.find(";1,08;");
    ASSERT_NE(at, std::string::npos);
    for (const auto& [cell, verdict] : {std::pair{"1,080", RowVerdict::Matches}, std::pair{"1,081", RowVerdict::NoPoint}}) {
        std::string edited = csv;
        edited.replace(at + 1, 4, cell);
        const NotebookRead file = *ReadNotebookCsv(edited);
        const std::vector<RowCheck> checks = CheckNotebook(file, CopyIndex{});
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
    csv += ";;;;;;;;;;;;;;;;\r\n\r\n   \r\n";
    const auto read = ReadNotebookCsv(csv);
    ASSERT_TRUE(read.has_value()) << read.error().Message;
    EXPECT_EQ(read->Rows.size(), 6u);
}

// ---- Completeness ----

// ---- The file's format version ----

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

    const auto withFirstLine = [&](const std::string& line) { return line + written.substr(firstLine.size()); };
    const std::string withoutVersion = firstLine.substr(0, firstLine.size() - stated.size() - 1);
    // clang-format off
    const struct {
        std::string firstLine;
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
            continue;
        }
        ASSERT_TRUE(read) << read.error().Message;
        EXPECT_EQ(read->FormatVersion, c.version);
        EXPECT_EQ(read->BenchNumber, 4242u);
        ASSERT_EQ(read->Rows.size(), 1u);
        EXPECT_EQ(read->Rows[0].Row.VoltageCoarseStep, 60);
    }
}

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
    EXPECT_EQ(MissingSeries(partial),
              (std::vector<AssignmentSeries>{AssignmentSeries::LockedRotor, AssignmentSeries::BrakeSweep}));
    EXPECT_EQ(MissingSeries({}), (std::vector<AssignmentSeries>{AssignmentSeries::LockedRotor, AssignmentSeries::NoLoad,
                                                                 AssignmentSeries::BrakeSweep}));
    EXPECT_EQ(AssignmentSeriesName(AssignmentSeries::NoLoad), "marche à vide");

    // A row noted three times is a student's hesitation; four, a padding.
    for (const std::size_t copies : {kRepeatedRowLimit, kRepeatedRowLimit + 1}) {
        NotebookRead padded = honest;
        for (std::size_t i = 1; i < copies; ++i)
            padded.Rows.push_back(honest.Rows[2]);
        const std::vector<RepeatedRow> repeated = RepeatedRows(padded);
        if (copies <= kRepeatedRowLimit) {
            EXPECT_TRUE(repeated.empty());
        } else {
            ASSERT_EQ(repeated.size(), 1u);
            EXPECT_EQ(repeated[0].FirstLine, honest.Rows[2].Line);
            EXPECT_EQ(repeated[0].Count, copies);
        }
    }
}

}  // namespace
}  // namespace ardemix
