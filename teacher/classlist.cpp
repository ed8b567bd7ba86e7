#include "classlist.h"

#include <algorithm>
#include <optional>

#include "csvscanner.h"
#include "notebookfile.h"
#include "textencoding.h"
#include "utf8.h"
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

// The letter a Latin letter with a diacritic, a ligature or a capital is
// written with in a plain lower-case name: U+00C0 to U+017F, in order.
// "" for the signs of that range (×, ÷), which separate words.
constexpr std::string_view kLatinLetters[] = {
    // À-Ö, ×, Ø-ß
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i", "d", "n", "o", "o", "o", "o",
    "o", "", "o", "u", "u", "u", "u", "y", "th", "ss",
    // à-ö, ÷, ø-ÿ
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i", "d", "n", "o", "o", "o", "o",
    "o", "", "o", "u", "u", "u", "u", "y", "th", "y",
    // Ā-ą, Ć-č, Ď-đ, Ē-ě, Ĝ-ģ, Ĥ-ħ, Ĩ-ı, Ĳ-ĳ, Ĵ-ĵ, Ķ-ĸ
    "a", "a", "a", "a", "a", "a", "c", "c", "c", "c", "c", "c", "c", "c", "d", "d", "d", "d", "e", "e", "e", "e",
    "e", "e", "e", "e", "e", "e", "g", "g", "g", "g", "g", "g", "g", "g", "h", "h", "h", "h", "i", "i", "i", "i",
    "i", "i", "i", "i", "i", "i", "ij", "ij", "j", "j", "k", "k", "k",
    // Ĺ-ł, Ń-ŋ, Ō-ő, Œ-œ, Ŕ-ř, Ś-š, Ţ-ŧ, Ũ-ų, Ŵ-ŵ, Ŷ-Ÿ, Ź-ž, ſ
    "l", "l", "l", "l", "l", "l", "l", "l", "l", "l", "n", "n", "n", "n", "n", "n", "n", "n", "n", "o", "o", "o",
    "o", "o", "o", "oe", "oe", "r", "r", "r", "r", "r", "r", "s", "s", "s", "s", "s", "s", "s", "s", "t", "t",
    "t", "t", "t", "t", "u", "u", "u", "u", "u", "u", "u", "u", "u", "u", "u", "u", "w", "w", "y", "y", "y", "z",
    "z", "z", "z", "z", "z", "s"};
static_assert(std::size(kLatinLetters) == 0x180 - 0xC0);

// A name's words as a teacher would recognise them whatever the file's
// spelling: lower case, accents off (composed or written apart, as a Mac
// writes them), apostrophes dropped ("N'Diaye" is "ndiaye"), anything else
// but letters and digits between words. Letters of other scripts are kept
// as they are.
std::vector<std::string> Words(std::string_view text)
{
    std::vector<std::string> words(1);
    const auto separate = [&] {
        if (!words.back().empty())
            words.emplace_back();
    };
    while (!text.empty()) {
        std::size_t length = 1;
        const std::optional<char32_t> code = DecodeUtf8(text, length);
        // A byte that is no UTF-8 is read as Latin-1, as an old archiver writes "é".
        const char32_t c = code.value_or(static_cast<unsigned char>(text[0]));
        if (!code)
            length = 1;
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            words.back() += static_cast<char>(c);
        else if (c >= 'A' && c <= 'Z')
            words.back() += static_cast<char>(c - 'A' + 'a');
        else if (c >= 0xC0 && c < 0x180 && !kLatinLetters[c - 0xC0].empty())
            words.back() += kLatinLetters[c - 0xC0];
        else if (c == '\'' || c == 0x2019 || c == 0x2018 || c == 0x02BC || (c >= 0x0300 && c <= 0x036F))
            ;  // within a word: apostrophes, and accents written apart from their letter
        else if (c < 0x180 || (c >= 0x2000 && c <= 0x206F))
            separate();  // spaces, punctuation and signs
        else
            words.back() += text.substr(0, length);
        text.remove_prefix(length);
    }
    if (words.back().empty())
        words.pop_back();
    return words;
}

// Whether every word of `part` is among `whole`, as many times.
bool Within(std::vector<std::string> part, std::vector<std::string> whole)
{
    std::sort(part.begin(), part.end());
    std::sort(whole.begin(), whole.end());
    return std::includes(whole.begin(), whole.end(), part.begin(), part.end());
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
        // Past the fields kept, only those up to the last with text count.
        const std::size_t beyond = scanner.fieldsBeyond();
        if (beyond == 0)
            DropPadding(fields, 2);
        if (beyond == 0
            && std::all_of(fields.begin(), fields.end(), [](const std::string& f) { return Trimmed(f).empty(); }))
            continue;
        const bool header = first;
        first = false;
        if (fields.size() != 2 || beyond > 0)
            return AtLine(scanner.line(), std::to_string(fields.size() + beyond)
                                              + " champs au lieu de 2 : la liste se lit « nom;banc »");
        const std::string_view name = Trimmed(fields[0]);
        const std::optional<std::uint32_t> bench = BenchNumber(fields[1]);
        if (!bench && header)
            continue;  // the columns' titles
        if (!bench || *bench > kLargestBenchNumber)
            return AtLine(scanner.line(), QuotedCell(fields[1]) + " n'est pas un numéro de banc (de 0 à "
                                                         + std::to_string(kLargestBenchNumber) + ")");
        const std::vector<std::string> words = Words(name);
        if (words.empty())
            return AtLine(scanner.line(), "nom d'élève vide");
        // The same words in any order are the same student: a file could not tell them apart.
        for (const ClassListEntry& entry : entries)
            if (Within(words, Words(entry.Name)) && Within(Words(entry.Name), words))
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
    const std::vector<std::string> words = Words(name);
    return !words.empty() && Within(words, Words(path));
}

std::vector<std::size_t> StudentsNamed(std::string_view path, const std::vector<ClassListEntry>& students)
{
    const std::vector<std::string> pathWords = Words(path);
    std::vector<std::vector<std::string>> named;
    std::vector<std::size_t> found;
    for (std::size_t s = 0; s < students.size(); ++s) {
        std::vector<std::string> words = Words(students[s].Name);
        if (!words.empty() && Within(words, pathWords)) {
            found.push_back(s);
            named.push_back(std::move(words));
        }
    }
    // "Martin" yields to "Jean Martin" in jean-martin.csv; "Dupont" and
    // "Martin" share dupont-martin.csv.
    std::vector<std::size_t> kept;
    for (std::size_t i = 0; i < found.size(); ++i) {
        bool inLonger = false;
        for (std::size_t j = 0; j < found.size() && !inLonger; ++j)
            inLonger = named[j].size() > named[i].size() && Within(named[i], named[j]);
        if (!inLonger)
            kept.push_back(found[i]);
    }
    return kept;
}

}  // namespace ardemix
