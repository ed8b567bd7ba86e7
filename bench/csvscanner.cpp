#include "csvscanner.h"

namespace ardemix {

CsvScanner::Step CsvScanner::next(std::vector<std::string>& fields)
{
    fields.clear();
    if (m_at >= m_text.size())
        return Step::End;
    m_recordLine = m_line;
    const std::string_view text = m_text;
    std::size_t i = m_at;
    std::string field;
    for (;;) {
        if (i < text.size() && text[i] == '"') {
            const int opened = m_line;
            ++i;
            for (;;) {
                if (i >= text.size()) {
                    m_recordLine = opened;
                    m_at = text.size();
                    return Step::QuoteNotClosed;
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
                    ++m_line;
                field += text[i++];
            }
        }
        // Up to the next separator or the end of the line; a CR only ends a line before its LF.
        const std::size_t start = i;
        while (i < text.size() && text[i] != m_separator && text[i] != '\n')
            ++i;
        std::string_view rest = text.substr(start, i - start);
        if (rest.ends_with('\r') && (i == text.size() || text[i] == '\n'))
            rest.remove_suffix(1);
        field += rest;
        fields.push_back(std::move(field));
        field.clear();
        if (i < text.size() && text[i] == m_separator) {
            ++i;
            continue;
        }
        if (i < text.size()) {
            ++i;  // the line feed
            ++m_line;
        }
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
