/*
 * Turns a teacher's list of groups into bench numbers, then writes them out again with one student
 * a line. The whole list is read before the first draw, so a drawn number also avoids those given
 * further down. Reading stops at the first fault, which carries its line number. Names are
 * compared by a normalized key but kept as typed, blanks at their ends aside.
 */
#include "handout.h"

#include <algorithm>
#include <optional>
#include <set>

#include "benchstate.h"
#include "csv.h"
#include "notebookfile.h"
#include "textencoding.h"
#include "wholenumber.h"

namespace ardemix {

namespace {

// The result is a view into `text`, empty when there are only blanks.
std::string_view Trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// A name compared as the check compares it: case and runs of blanks aside.
std::string Key(std::string_view name)
{
    std::string key;
    // A blank is kept only after a non-blank, so leading ones vanish and a run becomes one space:
    // "  Jean \t DUPONT " gives "jean dupont" once the last space is popped below.
    for (char c : name) {
        if (c == ' ' || c == '\t') {
            if (!key.empty() && key.back() != ' ')
                key += ' ';
        } else {
            key += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        }
    }
    if (!key.empty() && key.back() == ' ')
        key.pop_back();
    return key;
}

// splitmix64: a well-mixed sequence from any seed, the same on every
// platform, so that a list drawn again from the same seed is the same.
std::uint64_t NextRandom(std::uint64_t& state)
{
    // The caller's state moves on at each call, which makes successive draws differ. The unsigned
    // arithmetic wraps, as the mixing needs.
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

Failure AtLine(int line, std::string message) { return Failure(std::move(message), line); }

}  // namespace

Result<std::vector<HandOutGroup>> HandOutBenches(std::string_view bytes, std::uint64_t seed)
{
    // Must stay in scope for the whole reading: the rows and names below are views of its text
    // until they are copied into a group.
    const std::optional<DecodedText> decoded = DecodeText(bytes);
    if (!decoded)
        return AtLine(1, "ce n'est pas une liste de noms : son contenu n'est pas du texte");
    std::string_view text = decoded->Utf8;
    // Numbers run from 0 to the largest included, hence the + 1.
    constexpr std::uint64_t kBenchCount = std::uint64_t{kLargestBenchNumber} + 1;

    std::vector<HandOutGroup> groups;
    std::vector<std::pair<std::string, int>> seen;  // each name's key and line
    std::set<std::uint32_t> taken;
    int line = 0;
    bool first = true;
    while (!text.empty()) {
        // Any line end a spreadsheet or an old Mac writes: LF, CRLF or CR.
        const std::size_t end = text.find_first_of("\r\n");
        std::string_view row = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end);
        // CRLF goes as one line end; taken as two, it would add an empty line and shift every line
        // number after it.
        if (text.starts_with("\r\n"))
            text.remove_prefix(2);
        else if (!text.empty())
            text.remove_prefix(1);
        // Blank lines count too, so that a fault names the line the teacher sees.
        ++line;
        if (Trimmed(row).empty())
            continue;
        // Only the first line that isn't blank may hold titles, and it is taken as such only if
        // its second cell is no bench number; the same cell further down is a fault.
        const bool header = first;
        first = false;

        HandOutGroup group;
        group.Line = line;
        // Only the first ";" or tab cuts: all that follows it is read as the number.
        const std::size_t cut = row.find_first_of(";\t");
        const std::string_view names = cut == std::string_view::npos ? row : row.substr(0, cut);
        const std::string_view number = cut == std::string_view::npos ? std::string_view{} : Trimmed(row.substr(cut + 1));
        if (!number.empty()) {
            const Result<long long> bench = ParseWholeNumber(number, 0, kLargestBenchNumber);
            if (!bench) {
                if (header)
                    continue;  // the columns' titles
                return AtLine(line, QuotedCell(number) + " n'est pas un numéro de banc (de 0 à "
                                        + std::to_string(kLargestBenchNumber) + ")");
            }
            group.Bench = static_cast<std::uint32_t>(*bench);
            // A set, so a number given on two lines counts once in the room left for the draw.
            taken.insert(group.Bench);
        } else {
            group.Drawn = true;
        }
        // One turn a name: "Léa + Jean" gives two. A "+" at the end leaves an empty rest, which
        // the next turn reports as an empty name.
        for (std::string_view rest = names;;) {
            const std::size_t plus = rest.find('+');
            const std::string_view name = Trimmed(rest.substr(0, plus));
            if (name.empty())
                return AtLine(line, "nom d'élève vide");
            const std::string key = Key(name);
            // `seen` grows within the line as well, so a name typed twice in one group is caught
            // too.
            for (const auto& [other, otherLine] : seen)
                if (other == key)
                    return AtLine(line, "l'élève " + QuotedCell(name) + " est déjà à la ligne " + std::to_string(otherLine));
            seen.emplace_back(key, line);
            group.Names.emplace_back(name);
            if (plus == std::string_view::npos)
                break;
            rest = rest.substr(plus + 1);
        }
        groups.push_back(std::move(group));
    }
    if (groups.empty())
        return AtLine(1, "la liste ne nomme aucun élève");

    const std::size_t toDraw = static_cast<std::size_t>(
        std::count_if(groups.begin(), groups.end(), [](const HandOutGroup& g) { return g.Drawn; }));
    // Needed before the draw: with more groups than free numbers, the redraw loop below would
    // never end. Lines count from 1, so 0 stands for no line in particular.
    if (toDraw + taken.size() > kBenchCount)
        return AtLine(0, "plus de groupes que de numéros de banc");
    // Benches are drawn in the list's order, so the same list and seed give the same numbers,
    // while a group added or moved can change those of others.
    std::uint64_t state = seed;
    for (HandOutGroup& group : groups) {
        if (!group.Drawn)
            continue;
        // Rejection keeps every free number equally likely; with at most a
        // class's worth taken out of a million, a redraw is rare.
        std::uint32_t bench = 0;
        do {
            bench = static_cast<std::uint32_t>(NextRandom(state) % kBenchCount);
        } while (taken.contains(bench));
        // Keeps the next groups from drawing this number.
        taken.insert(bench);
        group.Bench = bench;
    }
    return groups;
}

std::string HandOutClassList(const std::vector<HandOutGroup>& groups)
{
    // The titles come first: HandOutBenches skips such a line, as "banc" is no number.
    std::string out = std::string(kUtf8ByteOrderMark) + CsvRecord({"nom", "banc"}, ';');
    for (const HandOutGroup& group : groups)
        for (const std::string& name : group.Names)
            out += CsvRecord({name, std::to_string(group.Bench)}, ';');
    return out;
}

}  // namespace ardemix
