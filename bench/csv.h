#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "result.h"

namespace ardemix {

// How a CSV file separates its fields and writes its decimals. A decimal
// comma would clash with comma-separated fields, so it goes with
// semicolons, as spreadsheets set to French expect.
struct CsvConvention {
    char FieldSeparator = ',';
    std::string DecimalSeparator = ".";
};
CsvConvention CsvConventionFor(std::string_view decimalSeparator);

// U+FEFF in UTF-8, first in a file: tells spreadsheets the text is UTF-8.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// One field: as it is, or between double quotes (inner quotes doubled)
// when it holds the field separator, a double quote or a line break.
std::string CsvField(std::string_view text, char fieldSeparator);

// One record: the fields joined by the separator, ended by CR LF.
std::string CsvRecord(const std::vector<std::string>& fields, char fieldSeparator);

// A record read back: its fields and the line it starts on (from 1).
struct CsvReadRecord {
    int Line = 0;
    std::vector<std::string> Fields;
};
// Splits CSV text (without its byte-order mark) into records, ended by
// CR LF or LF, fields unquoted as CsvField quotes them. Fails at a
// double quote that is never closed, at its line.
Result<std::vector<CsvReadRecord>> ReadCsvRecords(std::string_view text, char fieldSeparator);

}  // namespace ardemix
