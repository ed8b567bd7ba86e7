/*
 * Covers the way from a file's raw bytes to a number in the notebook's own form. DecodeText first
 * settles the encoding and turns the bytes into UTF-8, or refuses them. DecimalMarkShown tells
 * from a cell which decimal mark it uses, if that is certain, and CanonicalReading rewrites a cell
 * with a given mark at a given number of decimals. Each is tested apart, with input written out in
 * the tables, and in doubtful cases the expected answer is none rather than a guess.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "controls.h"
#include "csv.h"
#include "measurementtable.h"
#include "readingcell.h"
#include "textencoding.h"

namespace ardemix {
namespace {

// ---- Encodings ----

struct DecodeRow {
    const char* name;
    // Strings with zero bytes in them give their length, since a plain literal would end at the
    // first one. Literals are split where a letter such as D would otherwise be taken into the
    // hexadecimal escape before it.
    std::string bytes;
    std::optional<TextEncoding> encoding;  // none: not text
    // Looked at only when an encoding is expected, so the refused cases leave it empty.
    std::string utf8;
};

// Prints the name, so that undecodable bytes stay out of the log.
void PrintTo(const DecodeRow& row, std::ostream* os) { *os << row.name; }

class DecodeTextTest : public ::testing::TestWithParam<DecodeRow> {};

// Without a mark, bytes that are not valid UTF-8 may still be read as Windows-1252, as the
// overlong C0 AF is; 81 has no character there and is refused. After a UTF-8 mark there is no such
// second try, so a lone E9 is refused. In UTF-16 the pair D83D DE00 gives 10000 + (3D × 400) + 200
// = 1F600 in hexadecimal, which is four bytes in UTF-8.
TEST_P(DecodeTextTest, ReadsWhatSpreadsheetsWrite)
{
    const auto decoded = DecodeText(GetParam().bytes);
    // Once both sides are known to agree, the expected encoding can be dereferenced below.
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
    DecodeRow{"Utf16LittleNoMark", std::string("D\0\xE9\0\xAC\x20", 6),      E::Utf16LittleEndian, "Dé€"},
    DecodeRow{"Utf16BigNoMark",    std::string("\0D\0\xE9", 4),              E::Utf16BigEndian,    "Dé"},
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
    // Decimals to write, and also the most that may carry a value: at 2, "12,0600" loses its
    // zeros, but "1,883" is refused rather than rounded.
    int decimals;
    char mark;                        // the file's decimal mark
    // None means the cell is refused, as for "33 99", whose last group is not three digits long.
    std::optional<std::string> canonical;  // as the notebook writes it with a comma
};

void PrintTo(const CellRow& row, std::ostream* os) { *os << row.name; }

class CanonicalReadingTest : public ::testing::TestWithParam<CellRow> {};

// The output separator is a comma in each case, while the mark applies to the input only: "12.06"
// becomes "12,06" when the file's mark is a full stop and is refused when it is a comma. With a
// full stop as the mark, the comma in "3,399" groups thousands and gives 3399.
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
    // Two digits after the comma cannot be a group of thousands, so it must be the decimal mark.
    EXPECT_EQ(DecimalMarkShown("12,06"), ',');
    EXPECT_EQ(DecimalMarkShown("0.4"), '.');
    // With both marks present, the last one is the decimal mark and the comma before it groups
    // thousands.
    EXPECT_EQ(DecimalMarkShown("1,234.5"), '.');
    EXPECT_EQ(DecimalMarkShown("3399"), std::nullopt);
    EXPECT_EQ(DecimalMarkShown("3,399"), std::nullopt);  // a decimal or a thousands comma
    // A mark that occurs twice can only group digits, and the cell does not show what the decimal
    // mark would be.
    EXPECT_EQ(DecimalMarkShown("1.234.567"), std::nullopt);
    // A number inside other text says nothing about the cell, which is not a number as a whole.
    EXPECT_EQ(DecimalMarkShown("Crouzet 82.5"), std::nullopt);
}

}  // namespace
}  // namespace ardemix
