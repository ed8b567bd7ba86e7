#include "notebooktext.h"

#include <algorithm>
#include <charconv>
#include <map>

#include "csv.h"
#include "csvscanner.h"
#include "measurementtable.h"
#include "readingcell.h"

namespace ardemix {

namespace {

constexpr std::string_view kBenchPrefix = "Banc n° ";

int LineOf(std::string_view text, std::size_t offset)
{
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

// The line of the first control character other than a tab or line break.
std::optional<int> FirstControlLine(std::string_view text)
{
    int line = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n')
            ++line;
        else if ((c < 0x20 && c != '\t' && c != '\r') || c == 0x7F)
            return line;
        else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0)
            return line;  // U+0080 to U+009F
    }
    return std::nullopt;
}

std::string_view Trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool Blank(const std::vector<std::string>& fields)
{
    return std::all_of(fields.begin(), fields.end(), [](const std::string& f) { return Trimmed(f).empty(); });
}

// The first field of the first record, with whichever separator splits it.
std::optional<std::string> FirstCell(std::string_view text)
{
    std::vector<std::string> fields;
    for (const char separator : {';', ',', '\t'}) {
        CsvScanner scanner(text, separator);
        if (scanner.next(fields) == CsvScanner::Step::Record && Trimmed(fields[0]).starts_with(kBenchPrefix))
            return fields[0];
    }
    return std::nullopt;
}

}  // namespace

std::string QuotedCell(std::string_view cell)
{
    std::string text;
    std::size_t characters = 0;
    for (char c : cell) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80 && ++characters > 30) {
            text += "…";
            break;
        }
        text += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
    }
    return "« " + text + " »";
}

std::variant<NotebookTextLayout, NotebookReadError> ReadNotebookText(std::string_view bytes, const NotebookRowSink& row)
{
    constexpr std::string_view notText = "ce n'est pas un fichier CSV : son contenu n'est pas du texte";
    const std::size_t utf8Prefix = Utf8ValidPrefix(bytes);
    std::optional<DecodedText> decoded = DecodeText(bytes);
    if (!decoded)
        return NotebookReadError{LineOf(bytes, std::min(utf8Prefix, bytes.size())), std::string(notText)};
    if (const auto line = FirstControlLine(decoded->Utf8)) {
        // Where a binary file stops being text: its first byte that is not UTF-8, if earlier.
        const int at = decoded->Encoding == TextEncoding::Windows1252 ? std::min(*line, LineOf(bytes, utf8Prefix)) : *line;
        return NotebookReadError{at, std::string(notText)};
    }
    const std::string_view text = decoded->Utf8;
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos)
        return NotebookReadError{1, "fichier vide : ce n'est pas un relevé CSV du carnet"};

    NotebookTextLayout layout;
    layout.Encoding = decoded->Encoding;
    const std::vector<std::string> headers = NotebookCsvHeaders();
    layout.FieldSeparator = SeparatorMatching(text, headers, 1);
    if (layout.FieldSeparator == 0) {
        if (SeparatorMatching(text, headers, 0) != 0)
            return NotebookReadError{1, "numéro de banc absent : le relevé doit commencer par « Banc n° N »"};
        if (FirstCell(text))
            return NotebookReadError{2, "ce n'est pas un relevé CSV du carnet : en-têtes de colonnes inattendus"};
        return NotebookReadError{1, "ce n'est pas un relevé CSV du carnet : pas de « Banc n° N » en tête"};
    }

    CsvScanner scanner(text, layout.FieldSeparator);
    std::vector<std::string> fields;
    if (scanner.next(fields) != CsvScanner::Step::Record)
        return NotebookReadError{scanner.line(), "guillemet jamais refermé"};
    const std::string first = fields[0];
    const std::string_view trimmed = Trimmed(first);
    const std::string_view digits = trimmed.substr(std::min(trimmed.size(), kBenchPrefix.size()));
    unsigned long long number = 0;
    const auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (!trimmed.starts_with(kBenchPrefix) || digits.empty() || digits.size() > 10
        || digits.find_first_not_of("0123456789") != std::string_view::npos || parsed.ec != std::errc{}
        || number > UINT32_MAX)
        return NotebookReadError{1, "numéro de banc absent ou illisible : " + QuotedCell(first)
                                        + " au lieu de « Banc n° N »"};
    layout.BenchNumber = static_cast<std::uint32_t>(number);

    // The number columns, and the decimal mark their cells show most.
    const std::vector<const MeasurementColumn*> columns = NotebookCsvColumns();
    const std::size_t width = columns.size();
    std::map<char, std::size_t> marks;
    {
        CsvScanner counting(text, layout.FieldSeparator);
        for (int r = 0; counting.next(fields) == CsvScanner::Step::Record; ++r) {
            if (r < 2)
                continue;
            DropPadding(fields, width);
            if (fields.size() != width)
                continue;
            for (std::size_t c = 0; c < width; ++c)
                if (columns[c]->IsNumber())
                    if (const auto mark = DecimalMarkShown(fields[c]))
                        ++marks[*mark];
        }
    }
    char mark = CsvConventionFor(",").FieldSeparator == layout.FieldSeparator ? ',' : '.';
    if (marks[','] != marks['.'])
        mark = marks[','] > marks['.'] ? ',' : '.';
    layout.DecimalSeparator = std::string(1, mark);

    scanner.next(fields);  // the headers, matched above
    for (;;) {
        const CsvScanner::Step step = scanner.next(fields);
        if (step == CsvScanner::Step::End)
            break;
        if (step == CsvScanner::Step::QuoteNotClosed)
            return NotebookReadError{scanner.line(), "guillemet jamais refermé"};
        if (Blank(fields))
            continue;
        DropPadding(fields, width);
        if (fields.size() != width)
            return NotebookReadError{scanner.line(), std::to_string(fields.size()) + " champs au lieu de "
                                                         + std::to_string(width)};
        for (std::size_t c = 0; c < width; ++c)
            if (columns[c]->IsNumber())
                if (auto canonical = CanonicalReading(fields[c], columns[c]->Decimals, mark, layout.DecimalSeparator))
                    fields[c] = std::move(*canonical);
        if (auto bad = row(layout, scanner.line(), fields))
            return NotebookReadError{scanner.line(), std::move(*bad)};
    }
    return layout;
}

}  // namespace ardemix
