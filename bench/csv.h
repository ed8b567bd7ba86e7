#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace ardemix {

// How a CSV file separates its fields and writes its decimals. A decimal
// comma would clash with comma-separated fields, so it goes with
// semicolons, as spreadsheets set to French expect.
struct CsvConvention {
    char FieldSeparator = ',';
    std::string DecimalSeparator = ".";
};
CsvConvention CsvConventionFor(std::string_view decimalSeparator);

// One field: as it is, or between double quotes (inner quotes doubled)
// when it holds the field separator, a double quote or a line break.
std::string CsvField(std::string_view text, char fieldSeparator);

// One record: the fields joined by the separator, ended by CR LF.
std::string CsvRecord(const std::vector<std::string>& fields, char fieldSeparator);

}  // namespace ardemix
