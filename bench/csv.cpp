/*
 * Writes and reads CSV text: fields are quoted only where needed and joined into records, and
 * reading drives a CsvScanner until it reports the end or an error.
 */
#include "csv.h"

#include "csvscanner.h"

namespace ardemix {

CsvConvention CsvConventionFor(std::string_view decimalSeparator)
{
    CsvConvention convention;
    convention.DecimalSeparator = std::string(decimalSeparator);
    // With a decimal comma, a semicolon between fields lets 12,5 stand unquoted.
    convention.FieldSeparator = decimalSeparator == "," ? ';' : ',';
    return convention;
}

std::string CsvField(std::string_view text, char fieldSeparator)
{
    // The array has no terminating zero, hence the explicit size in the search below.
    const char special[] = {fieldSeparator, '"', '\n', '\r'};
    if (text.find_first_of(std::string_view(special, sizeof special)) == std::string_view::npos)
        return std::string(text);
    std::string quoted = "\"";
    for (char ch : text) {
        // Inner quotes are doubled: a"b becomes "a""b".
        if (ch == '"')
            quoted += '"';
        quoted += ch;
    }
    return quoted + '"';
}

std::string CsvRecord(const std::vector<std::string>& fields, char fieldSeparator)
{
    std::string record;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            record += fieldSeparator;
        record += CsvField(fields[i], fieldSeparator);
    }
    return record + "\r\n";
}

// An unclosed quote discards the records already read and returns only the failure with its line.
Result<std::vector<CsvReadRecord>> ReadCsvRecords(std::string_view text, char sep)
{
    std::vector<CsvReadRecord> records;
    CsvScanner scanner(text, sep);
    std::vector<std::string> fields;
    for (;;) {
        switch (scanner.next(fields)) {
        case CsvScanner::Step::End: return records;
        case CsvScanner::Step::QuoteNotClosed: return Failure("guillemet jamais refermé", scanner.line());
        // This break leaves the switch, not the loop, so scanning goes on.
        case CsvScanner::Step::Record: records.push_back({scanner.line(), fields}); break;
        }
    }
}

}  // namespace ardemix
