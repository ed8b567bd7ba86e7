/*
 * Checks that lists of fields survive being written as CSV records and read back. One table of
 * rows drives two tests: the first compares the written record byte for byte, the second reads a
 * doubled record and compares its fields and starting lines. The field separator is derived from
 * each row's decimal separator, so both number conventions take the same path.
 */
#include <algorithm>
#include <cstring>

#include <gtest/gtest.h>

#include "csv.h"

namespace ardemix {
namespace {

// A decimal comma cannot share its character with the field separator: 12,00 would split into two
// fields, or need quotes in every record.
TEST(CsvConvention, SemicolonsGoWithADecimalComma)
{
    EXPECT_EQ(CsvConventionFor(",").FieldSeparator, ';');
    EXPECT_EQ(CsvConventionFor(",").DecimalSeparator, ",");
    EXPECT_EQ(CsvConventionFor(".").FieldSeparator, ',');
    EXPECT_EQ(CsvConventionFor(".").DecimalSeparator, ".");
}

struct RecordRow {
    const char* name;
    std::vector<std::string> fields;
    const char* decimalSeparator;
    // The whole record expected, its closing CR LF included. It is measured with strlen, so it
    // cannot hold a NUL.
    const char* record;
};

class CsvRecordTest : public ::testing::TestWithParam<RecordRow> {};

TEST_P(CsvRecordTest, QuotesOnlyWhatNeedsIt)
{
    const RecordRow& row = GetParam();
    EXPECT_EQ(CsvRecord(row.fields, CsvConventionFor(row.decimalSeparator).FieldSeparator), row.record);
}

TEST_P(CsvRecordTest, ReadsBackWhatItWrote)
{
    const RecordRow& row = GetParam();
    const char sep = CsvConventionFor(row.decimalSeparator).FieldSeparator;
    // Twice, so that the second record's line counts the first's line breaks.
    const std::string text = CsvRecord(row.fields, sep) + CsvRecord(row.fields, sep);
    const auto records = ReadCsvRecords(text, sep);
    ASSERT_TRUE(records.has_value()) << records.error().Line;
    ASSERT_EQ(records->size(), 2u);
    const auto breaks = std::count(row.record, row.record + std::strlen(row.record), '\n');
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ((*records)[i].Fields, row.fields);
        EXPECT_EQ((*records)[i].Line, 1 + static_cast<int>(i * breaks));
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Fields, CsvRecordTest, ::testing::Values(
    RecordRow{"PlainPoint",         {"12.00", "Mode"},          ".", "12.00,Mode\r\n"},
    RecordRow{"PlainComma",         {"12,00", "Mode"},          ",", "12,00;Mode\r\n"},
    RecordRow{"EmptyPoint",         {"", "x", ""},              ".", ",x,\r\n"},
    RecordRow{"EmptyComma",         {"", "x", ""},              ",", ";x;\r\n"},
    RecordRow{"SeparatorPoint",     {"Banc, n° 3", "x"},        ".", "\"Banc, n° 3\",x\r\n"},
    RecordRow{"SeparatorComma",     {"Banc; n° 3", "x"},        ",", "\"Banc; n° 3\";x\r\n"},
    RecordRow{"OtherSeparatorPoint",{"a;b"},                    ".", "a;b\r\n"},
    RecordRow{"OtherSeparatorComma",{"a,b"},                    ",", "a,b\r\n"},
    RecordRow{"QuotePoint",         {"dit \"frein\"", "x"},     ".", "\"dit \"\"frein\"\"\",x\r\n"},
    RecordRow{"QuoteComma",         {"dit \"frein\"", "x"},     ",", "\"dit \"\"frein\"\"\";x\r\n"},
    RecordRow{"LoneQuoteComma",     {"\""},                     ",", "\"\"\"\"\r\n"},
    RecordRow{"LineBreakPoint",     {"ligne 1\nligne 2", "x"},  ".", "\"ligne 1\nligne 2\",x\r\n"},
    RecordRow{"LineBreakComma",     {"ligne 1\nligne 2", "x"},  ",", "\"ligne 1\nligne 2\";x\r\n"},
    RecordRow{"CrLfPoint",          {"a\r\nb"},                 ".", "\"a\r\nb\"\r\n"},
    RecordRow{"CarriageComma",      {"a\rb"},                   ",", "\"a\rb\"\r\n"},
    RecordRow{"EverythingComma",    {"1,5; \"x\"\n"},           ",", "\"1,5; \"\"x\"\"\n\"\r\n"}),
    [](const ::testing::TestParamInfo<RecordRow>& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
}  // namespace ardemix
