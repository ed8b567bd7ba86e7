#include "classlist.h"

#include <algorithm>
#include <optional>

#include "csvscanner.h"
#include "notebookfile.h"
#include "textencoding.h"
#include "wholenumber.h"

namespace ardemix {

namespace {

std::string_view Trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::optional<std::uint32_t> BenchNumber(std::string_view text)
{
    const Result<long long> number = ParseWholeNumber(Trimmed(text), 0, kLargestBenchNumber);
    if (!number)
        return std::nullopt;
    return static_cast<std::uint32_t>(*number);
}

Failure AtLine(int line, std::string message) { return Failure(std::move(message), line); }

// Lower-case ASCII letters, one space for each run of separators.
std::string Folded(std::string_view text)
{
    std::string out = " ";
    for (char c : text) {
        if (c == ' ' || c == '_' || c == '-' || c == '.' || c == '/' || c == '\\' || c == '\t') {
            if (out.back() != ' ')
                out += ' ';
        } else {
            out += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        }
    }
    if (out.back() != ' ')
        out += ' ';
    return out;
}

}  // namespace

Result<std::vector<ClassListEntry>> ReadClassList(std::string_view bytes)
{
    const std::optional<DecodedText> decoded = DecodeText(bytes);
    if (!decoded)
        return AtLine(1, "ce n'est pas une liste « nom;banc » : son contenu n'est pas du texte");
    const std::string& text = decoded->Utf8;
    // The separator of the first line that has two fields.
    char separator = ';';
    for (const char candidate : {';', ',', '\t'}) {
        CsvScanner scanner(text, candidate);
        std::vector<std::string> fields;
        if (scanner.next(fields) == CsvScanner::Step::Record && fields.size() >= 2) {
            separator = candidate;
            break;
        }
    }
    std::vector<ClassListEntry> entries;
    CsvScanner scanner(text, separator);
    std::vector<std::string> fields;
    bool first = true;
    for (;;) {
        const CsvScanner::Step step = scanner.next(fields);
        if (step == CsvScanner::Step::End)
            break;
        if (step == CsvScanner::Step::QuoteNotClosed)
            return AtLine(scanner.line(), "guillemet jamais refermé");
        DropPadding(fields, 2);
        if (std::all_of(fields.begin(), fields.end(), [](const std::string& f) { return Trimmed(f).empty(); }))
            continue;
        const bool header = first;
        first = false;
        if (fields.size() != 2)
            return AtLine(scanner.line(), std::to_string(fields.size())
                                                         + " champs au lieu de 2 : la liste se lit « nom;banc »");
        const std::string_view name = Trimmed(fields[0]);
        const std::optional<std::uint32_t> bench = BenchNumber(fields[1]);
        if (!bench && header)
            continue;  // the columns' titles
        if (!bench || *bench > kLargestBenchNumber)
            return AtLine(scanner.line(), QuotedCell(fields[1]) + " n'est pas un numéro de banc (de 0 à "
                                                         + std::to_string(kLargestBenchNumber) + ")");
        if (Folded(name) == " ")
            return AtLine(scanner.line(), "nom d'élève vide");
        for (const ClassListEntry& entry : entries)
            if (Folded(entry.Name) == Folded(name))
                return AtLine(scanner.line(), "l'élève " + QuotedCell(name) + " est déjà à la ligne "
                                                             + std::to_string(entry.Line));
        entries.push_back({std::string(name), *bench, scanner.line()});
    }
    if (entries.empty())
        return AtLine(1, "la liste ne nomme aucun élève");
    return entries;
}

bool PathNamesStudent(std::string_view path, std::string_view name)
{
    return Folded(path).find(Folded(name)) != std::string::npos;
}

}  // namespace ardemix
