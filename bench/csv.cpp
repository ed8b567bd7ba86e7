#include "csv.h"

namespace ardemix {

CsvConvention CsvConventionFor(std::string_view decimalSeparator)
{
    CsvConvention convention;
    convention.DecimalSeparator = std::string(decimalSeparator);
    convention.FieldSeparator = decimalSeparator == "," ? ';' : ',';
    return convention;
}

std::string CsvField(std::string_view text, char fieldSeparator)
{
    const char special[] = {fieldSeparator, '"', '\n', '\r'};
    if (text.find_first_of(std::string_view(special, sizeof special)) == std::string_view::npos)
        return std::string(text);
    std::string quoted = "\"";
    for (char ch : text) {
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

Result<std::vector<CsvReadRecord>> ReadCsvRecords(std::string_view text, char sep)
{
    std::vector<CsvReadRecord> records;
    int line = 1;
    std::size_t i = 0;
    while (i < text.size()) {
        CsvReadRecord record;
        record.Line = line;
        std::string field;
        bool ended = false;
        while (!ended) {
            if (i < text.size() && text[i] == '"') {
                const int opened = line;
                ++i;
                for (;;) {
                    if (i >= text.size()) {
                        return Failure("guillemet jamais refermé", opened);
                    }
                    if (text[i] == '"') {
                        if (i + 1 < text.size() && text[i + 1] == '"') {
                            field += '"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    if (text[i] == '\n')
                        ++line;
                    field += text[i++];
                }
            }
            // Up to the next separator or the end of the line.
            while (i < text.size() && text[i] != sep && text[i] != '\n') {
                if (!(text[i] == '\r' && (i + 1 == text.size() || text[i + 1] == '\n')))
                    field += text[i];
                ++i;
            }
            record.Fields.push_back(std::move(field));
            field.clear();
            if (i < text.size() && text[i] == sep) {
                ++i;
            } else {
                ended = true;
                if (i < text.size()) {
                    ++i;  // the line feed
                    ++line;
                }
            }
        }
        records.push_back(std::move(record));
    }
    return records;
}

}  // namespace ardemix
