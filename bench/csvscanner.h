#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace ardemix {

// Reads CSV text one record at a time, so that a file of a million short
// lines costs no more memory than its longest record: records end with
// CR LF or LF, a field between double quotes may hold separators, line
// breaks and doubled quotes.
class CsvScanner {
public:
    CsvScanner(std::string_view text, char fieldSeparator) : m_text(text), m_separator(fieldSeparator) {}

    enum class Step {
        Record,          // `fields` holds the next record
        End,             // no more text
        QuoteNotClosed,  // a double quote opened on line() is never closed
    };
    // The next record's fields into `fields` (its old strings are reused).
    Step next(std::vector<std::string>& fields);
    // The line the last record started on (from 1), or where the quote opened.
    int line() const { return m_recordLine; }

private:
    std::string_view m_text;
    char m_separator;
    std::size_t m_at = 0;
    int m_line = 1;
    int m_recordLine = 0;
};

// `fields` without the empty fields a spreadsheet pads a short row with,
// down to `width` fields.
void DropPadding(std::vector<std::string>& fields, std::size_t width);

}  // namespace ardemix
