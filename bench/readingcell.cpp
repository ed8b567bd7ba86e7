/*
 * Recognizes readings in cells that a spreadsheet may have rewritten, working on characters alone
 * so that no conversion can alter a value. ReadNotebookText first collects the mark that
 * DecimalMarkShown finds in each number cell, then hands the winning mark to CanonicalReading for
 * every one of them. That order matters: "3,399" is 3399 when the mark is a point, but three and a
 * fraction when it is a comma. A cell that fits neither function's rules gives nothing, and the
 * caller then keeps its text unchanged.
 */
#include "readingcell.h"

#include <vector>

namespace ardemix {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A space that can group thousands: ASCII, no-break (U+00A0), thin (U+2009)
// or narrow no-break (U+202F); its length in bytes, 0 for none.
std::size_t GroupingSpaceAt(std::string_view text, std::size_t i)
{
    for (const std::string_view space : {" ", "\xC2\xA0", "\xE2\x80\x89", "\xE2\x80\xAF"})
        if (text.substr(i).starts_with(space))
            return space.size();
    return 0;
}

std::string_view Trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

std::optional<char> DecimalMarkShown(std::string_view cell)
{
    cell = Trimmed(cell);
    const std::size_t last = cell.find_last_of(".,");
    if (last == std::string_view::npos)
        return std::nullopt;
    // A letter or any other sign means the cell casts no vote: "12.06 V" shows no mark.
    for (char c : cell)
        if (!IsDigit(c) && c != '.' && c != ',' && c != '-' && c != ' ')
            return std::nullopt;
    const char mark = cell[last];
    const char other = mark == '.' ? ',' : '.';
    if (cell.find(other) != std::string_view::npos)
        return cell.find(other) < last ? std::optional<char>(mark) : std::nullopt;
    if (cell.find(mark) != last)
        return std::nullopt;  // "1.234.567": grouping only
    // Three digits could be a thousands group, so such a cell abstains; "5," has none after its
    // mark and still counts.
    const std::size_t after = cell.size() - last - 1;
    return after != 3 ? std::optional<char>(mark) : std::nullopt;
}

std::optional<std::string> CanonicalReading(std::string_view cell, int decimals, char decimalMark,
                                            std::string_view decimalSeparator)
{
    cell = Trimmed(cell);
    bool negative = false;
    if (cell.starts_with('-')) {
        negative = true;
        cell.remove_prefix(1);
    }
    // The integer part's groups, then the decimals.
    std::vector<std::string> groups(1);
    bool grouped = false;
    std::string fraction;
    bool inFraction = false;
    for (std::size_t i = 0; i < cell.size();) {
        const char c = cell[i];
        // The file's decimal mark is tested before the grouping signs, so it can never open a
        // group. Once the fraction has begun, only digits are accepted: with a comma as mark,
        // "1.234,5" gives groups "1" and "234" and fraction "5", while "1,234.5" is refused.
        if (IsDigit(c)) {
            (inFraction ? fraction : groups.back()) += c;
            ++i;
        } else if (c == decimalMark && !inFraction) {
            inFraction = true;
            ++i;
        } else if (const std::size_t space = GroupingSpaceAt(cell, i); !inFraction && (space > 0 || c == '.' || c == ',')) {
            groups.emplace_back();
            grouped = true;
            i += space > 0 ? space : 1;
        } else {
            return std::nullopt;
        }
    }
    // Digits are required on both sides of the mark: an empty cell, "-", ",5" and "5," all stop
    // here.
    if (groups.front().empty() || (inFraction && fraction.empty()))
        return std::nullopt;
    // Groups must have the shape of thousands, one to three digits and then exactly three each:
    // "12 345" passes, "1 23" and "1234 567" do not.
    if (grouped) {
        if (groups.front().size() > 3)
            return std::nullopt;
        for (std::size_t g = 1; g < groups.size(); ++g)
            if (groups[g].size() != 3)
                return std::nullopt;
    }
    std::string whole;
    for (const std::string& group : groups)
        whole += group;
    // Leading zeros go but one digit stays: "007" becomes "7" and "000" becomes "0".
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size() - 1));
    // Beyond seven digits the notebook writes another form; no reading is that large.
    if (whole.size() > 7)
        return std::nullopt;
    const auto kept = static_cast<std::size_t>(decimals);
    if (fraction.size() > kept) {
        // Only zeros may be cut, never rounded away: for two decimals "0,400" becomes "0,40" and
        // "0,401" is refused.
        if (fraction.find_first_not_of('0', kept) != std::string::npos)
            return std::nullopt;
        fraction.resize(kept);
    }
    fraction.resize(kept, '0');
    std::string text;
    // Zero carries no minus, as in FormatReading: "-0,00" becomes "0,00".
    if (negative && (whole != "0" || fraction.find_first_not_of('0') != std::string::npos))
        text += '-';
    text += whole;
    if (decimals > 0)
        text += std::string(decimalSeparator) + fraction;
    return text;
}

}  // namespace ardemix
