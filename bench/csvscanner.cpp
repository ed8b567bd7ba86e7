/*
 * Cuts CSV text into records by walking one index through it, a record per call of next, until a
 * call returns End. The index and the line count live on between calls, while text of fields past
 * the kept number is looked at but not stored. DropPadding is a separate step for the caller to
 * run on a record's fields.
 */
#include "csvscanner.h"

namespace ardemix {

CsvScanner::Step CsvScanner::next(std::vector<std::string>& fields)
{
    fields.clear();
    m_beyond = 0;
    if (m_at >= m_text.size())
        return Step::End;
    m_recordLine = m_line;
    const std::string_view text = m_text;
    std::size_t i = m_at;
    std::string field;
    std::size_t skipped = 0;  // fields past those kept
    // Whether a field past those kept holds text: it counts, but is not kept.
    const auto beyond = [&](std::string_view part) {
        // With two fields kept, the record a,b,,x comes here for the empty third field, which
        // changes nothing, then for x with skipped at 1, so m_beyond becomes 2.
        if (fields.size() == m_maxFields && part.find_first_not_of(" \t\r") != std::string_view::npos)
            m_beyond = skipped + 1;
    };
    for (;;) {
        if (i < text.size() && text[i] == '"') {
            const int opened = m_line;
            ++i;
            for (;;) {
                if (i >= text.size()) {
                    // Report the line where the quote opened, not the end of the text the search
                    // ran to. With m_at at the end, a further call returns End.
                    m_recordLine = opened;
                    m_at = text.size();
                    return Step::QuoteNotClosed;
                }
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        if (fields.size() < m_maxFields)
                            field += '"';
                        else
                            beyond(text.substr(i, 1));
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                if (text[i] == '\n')
                    ++m_line;
                if (fields.size() < m_maxFields)
                    field += text[i];
                else
                    beyond(text.substr(i, 1));
                ++i;
            }
        }
        // Up to the next separator or the end of the line; a CR only ends a line before its LF.
        const std::size_t start = i;
        // Text after a closing quote joins the same field, so "a"b reads as ab.
        while (i < text.size() && text[i] != m_separator && text[i] != '\n')
            ++i;
        std::string_view rest = text.substr(start, i - start);
        if (rest.ends_with('\r') && (i == text.size() || text[i] == '\n'))
            rest.remove_suffix(1);
        if (fields.size() < m_maxFields) {
            field += rest;
            fields.push_back(std::move(field));
            field.clear();
        } else {
            beyond(rest);
            ++skipped;
        }
        if (i < text.size() && text[i] == m_separator) {
            ++i;
            continue;
        }
        if (i < text.size()) {
            ++i;  // the line feed
            ++m_line;
        }
        // A line feed after the last record leaves m_at at the end, so no empty record follows.
        m_at = i;
        return Step::Record;
    }
}

void DropPadding(std::vector<std::string>& fields, std::size_t width)
{
    while (fields.size() > width && fields.back().empty())
        fields.pop_back();
}

}  // namespace ardemix
