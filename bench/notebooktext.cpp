#include "notebooktext.h"

#include <algorithm>
#include <map>

#include "csv.h"
#include "csvscanner.h"
#include "measurementtable.h"
#include "readingcell.h"
#include "utf8.h"
#include "wholenumber.h"

namespace ardemix {

namespace {

constexpr std::string_view kBenchPrefix = "Banc n° ";

int LineOf(std::string_view text, std::size_t offset)
{
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

// The line of the first character that is not printable, other than a tab
// or a line break (`text` is valid UTF-8).
std::optional<int> FirstControlLine(std::string_view text)
{
    int line = 1;
    while (!text.empty()) {
        std::size_t length = 1;
        const std::optional<char32_t> c = DecodeUtf8(text, length);
        if (*c == '\n')
            ++line;
        else if (!IsPrintable(*c) && *c != '\t' && *c != '\r')
            return line;
        text.remove_prefix(length);
    }
    return std::nullopt;
}

// The reason a text is not a notebook CSV, at its line.
Failure AtLine(int line, std::string message) { return Failure(std::move(message), line); }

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

// A record as a spreadsheet may have saved it, put back as the notebook
// wrote it: spaces around the separators dropped, and at its end a run of
// another separator (a spreadsheet that guessed the comma pads each line of
// a semicolon file with ",,,,") dropped too.
void Clean(std::vector<std::string>& fields, char separator)
{
    if (!fields.empty()) {
        std::string& last = fields.back();
        const std::size_t kept = last.find_last_not_of(separator == ';' ? ",\t " : separator == ',' ? ";\t " : ";, ");
        last.erase(kept == std::string::npos ? 0 : kept + 1);
    }
    for (std::string& field : fields)
        field = std::string(Trimmed(field));
}

// The next record of `scanner`, cleaned.
CsvScanner::Step NextRecord(CsvScanner& scanner, std::vector<std::string>& fields, char separator)
{
    const CsvScanner::Step step = scanner.next(fields);
    if (step == CsvScanner::Step::Record)
        Clean(fields, separator);
    return step;
}

// The separator among ';', ',' and tab with which the `index`-th record
// reads `wanted`, cleaned, or 0: which convention a spreadsheet saved in.
char HeaderSeparator(std::string_view text, const std::vector<std::string>& wanted, int index)
{
    for (const char separator : {';', ',', '\t'}) {
        CsvScanner scanner(text, separator);
        std::vector<std::string> fields;
        for (int r = 0; r <= index && NextRecord(scanner, fields, separator) == CsvScanner::Step::Record; ++r) {
            DropPadding(fields, wanted.size());
            if (r == index && fields == wanted && scanner.fieldsBeyond() == 0)
                return separator;
        }
    }
    return 0;
}

// The first field of the first record, with whichever separator splits it.
std::optional<std::string> FirstCell(std::string_view text)
{
    std::vector<std::string> fields;
    for (const char separator : {';', ',', '\t'}) {
        CsvScanner scanner(text, separator);
        if (NextRecord(scanner, fields, separator) == CsvScanner::Step::Record && fields[0].starts_with(kBenchPrefix))
            return fields[0];
    }
    return std::nullopt;
}

// Lines as a spreadsheet may have ended them: by a carriage return alone
// (the old Macintosh CSV), with no line feed in the whole file.
void EndLinesWithLineFeeds(std::string& text)
{
    if (text.find('\n') == std::string::npos)
        std::replace(text.begin(), text.end(), '\r', '\n');
}

// The line "sep=;" that some spreadsheets write first to name the separator:
// its length, line break included, or 0.
std::size_t SeparatorHintLength(std::string_view text)
{
    const std::size_t end = text.find('\n');
    std::string_view line = Trimmed(text.substr(0, end));
    if (line.ends_with('\r'))
        line.remove_suffix(1);
    if (line.size() >= 2 && line.front() == '"' && line.back() == '"')
        line = line.substr(1, line.size() - 2);
    const bool hint = line.size() == 5 && (line.substr(0, 4) == "sep=" || line.substr(0, 4) == "SEP=");
    return hint ? (end == std::string_view::npos ? text.size() : end + 1) : 0;
}

}  // namespace

Result<NotebookTextLayout> ReadNotebookText(std::string_view bytes, const NotebookRowSink& row)
{
    constexpr std::string_view notText = "ce n'est pas un fichier CSV : son contenu n'est pas du texte";
    const std::size_t utf8Prefix = Utf8ValidPrefix(bytes);
    std::optional<DecodedText> decoded = DecodeText(bytes);
    if (!decoded)
        return AtLine(LineOf(bytes, std::min(utf8Prefix, bytes.size())), std::string(notText));
    if (const auto line = FirstControlLine(decoded->Utf8)) {
        // Where a binary file stops being text: its first byte that is not UTF-8, if earlier.
        const int at = decoded->Encoding == TextEncoding::Windows1252 ? std::min(*line, LineOf(bytes, utf8Prefix)) : *line;
        return AtLine(at, std::string(notText));
    }
    EndLinesWithLineFeeds(decoded->Utf8);
    std::string_view text = decoded->Utf8;
    // Lines are counted in the file as it is, the separator's line included.
    const int hintLines = SeparatorHintLength(text) > 0 ? 1 : 0;
    text.remove_prefix(SeparatorHintLength(text));
    const auto lineOf = [&](int line) { return line + hintLines; };
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos)
        return AtLine(1, "fichier vide : ce n'est pas un relevé CSV du carnet");

    NotebookTextLayout layout;
    layout.Encoding = decoded->Encoding;
    const std::vector<std::string> headers = NotebookCsvHeaders();
    layout.FieldSeparator = HeaderSeparator(text, headers, 1);
    if (layout.FieldSeparator == 0) {
        if (HeaderSeparator(text, headers, 0) != 0)
            return AtLine(lineOf(1), "numéro de banc absent : le relevé doit commencer par « Banc n° N »");
        if (FirstCell(text))
            return AtLine(lineOf(2), "ce n'est pas un relevé CSV du carnet : en-têtes de colonnes inattendus");
        return AtLine(lineOf(1), "ce n'est pas un relevé CSV du carnet : pas de « Banc n° N » en tête");
    }

    const char separator = layout.FieldSeparator;
    CsvScanner scanner(text, separator);
    std::vector<std::string> fields;
    if (scanner.next(fields) != CsvScanner::Step::Record)
        return AtLine(lineOf(scanner.line()), "guillemet jamais refermé");
    const std::string first = fields[0];  // as written, for the message
    Clean(fields, separator);
    const std::string_view trimmed = fields[0];
    const std::string_view digits = trimmed.substr(std::min(trimmed.size(), kBenchPrefix.size()));
    const Result<long long> number = ParseWholeNumber(digits, 0, UINT32_MAX);
    if (!trimmed.starts_with(kBenchPrefix) || !number)
        return AtLine(lineOf(1), "numéro de banc absent ou illisible : " + QuotedCell(first) + " au lieu de « Banc n° N »");
    layout.BenchNumber = static_cast<std::uint32_t>(*number);
    for (std::size_t i = 1; i < fields.size(); ++i) {
        const std::string_view cell = Trimmed(fields[i]);
        if (!cell.starts_with(kFormatPrefix))
            continue;
        const Result<long long> version = ParseWholeNumber(cell.substr(kFormatPrefix.size()), 1, 999999);
        if (!version)
            return AtLine(1, "format du relevé illisible : " + QuotedCell(fields[i]) + " au lieu de « format N »");
        if (*version > kNotebookFormatVersion)
            return AtLine(1, "relevé au format " + std::to_string(*version) + ", plus récent que le format "
                                 + std::to_string(kNotebookFormatVersion)
                                 + " que lit ce programme : ouvrez-le avec une version plus récente d'Ardemix");
        layout.FormatVersion = static_cast<int>(*version);
    }

    // The number columns, and the decimal mark their cells show most.
    const std::vector<const MeasurementColumn*> columns = NotebookCsvColumns();
    const std::size_t width = columns.size();
    std::map<char, std::size_t> marks;
    {
        CsvScanner counting(text, separator);
        for (int r = 0; NextRecord(counting, fields, separator) == CsvScanner::Step::Record; ++r) {
            if (r < 2)
                continue;
            DropPadding(fields, width);
            if (fields.size() != width || counting.fieldsBeyond() > 0)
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
        const CsvScanner::Step step = NextRecord(scanner, fields, separator);
        if (step == CsvScanner::Step::End)
            break;
        if (step == CsvScanner::Step::QuoteNotClosed)
            return AtLine(lineOf(scanner.line()), "guillemet jamais refermé");
        // Past the fields kept, only those up to the last with text count.
        const std::size_t beyond = scanner.fieldsBeyond();
        if (Blank(fields) && beyond == 0)
            continue;
        if (beyond == 0)
            DropPadding(fields, width);
        if (fields.size() != width || beyond > 0)
            return AtLine(lineOf(scanner.line()), std::to_string(fields.size() + beyond)
                                                      + " champs au lieu de " + std::to_string(width));
        for (std::size_t c = 0; c < width; ++c)
            if (columns[c]->IsNumber())
                if (auto canonical = CanonicalReading(fields[c], columns[c]->Decimals, mark, layout.DecimalSeparator))
                    fields[c] = std::move(*canonical);
        if (const Result<Done> done = row(layout, lineOf(scanner.line()), fields); !done)
            return Failure(done.error().Message, lineOf(scanner.line()), done.error().Subject);
    }
    return layout;
}

std::string QuotedCell(std::string_view cell)
{
    std::string text;
    std::size_t characters = 0;
    for (char c : cell) {
        if (StartsCharacter(c) && ++characters > 30) {
            text += "…";
            break;
        }
        text += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
    }
    return "« " + text + " »";
}

}  // namespace ardemix
