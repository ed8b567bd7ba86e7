#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ardemix {

// Reads CSV text one record at a time, so that a file of a million short
// lines costs no more memory than its longest record: records end with
// CR LF or LF, a field between double quotes may hold separators, line
// breaks and doubled quotes. Of a record, only the first `maxFields` fields
// are kept: a line of millions of separators costs no more than its text
// (each field kept is a string of its own, many times a separator's byte).
class CsvScanner {
public:
    static constexpr std::size_t kFieldsKept = 1024;

    CsvScanner(std::string_view text, char fieldSeparator, std::size_t maxFields = kFieldsKept)
        : m_text(text), m_separator(fieldSeparator), m_maxFields(maxFields)
    {
    }

    enum class Step {
        Record,          // `fields` holds the next record
        End,             // no more text
        QuoteNotClosed,  // a double quote opened on line() is never closed
    };
    // The next record's fields into `fields` (its old strings are reused).
    Step next(std::vector<std::string>& fields);
    // The line the last record started on (from 1), or where the quote opened.
    int line() const { return m_recordLine; }
    // The fields of the last record past those kept, up to the last one that
    // holds more than spaces and tabs: 0 when the rest are empty (padding).
    std::size_t fieldsBeyond() const { return m_beyond; }

private:
    std::string_view m_text;
    char m_separator;
    std::size_t m_maxFields;
    std::size_t m_beyond = 0;
    std::size_t m_at = 0;
    int m_line = 1;
    int m_recordLine = 0;
};

// `fields` without the empty fields a spreadsheet pads a short row with,
// down to `width` fields.
void DropPadding(std::vector<std::string>& fields, std::size_t width);

}  // namespace ardemix
