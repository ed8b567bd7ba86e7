#include "wholenumber.h"

#include <charconv>
#include <string>

namespace ardemix {

Result<long long> ParseWholeNumber(std::string_view text, long long lo, long long hi)
{
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos)
        return Failure{"pas un nombre entier"};
    const std::size_t first = text.find_first_not_of('0');
    const std::string_view significant = first == std::string_view::npos ? "0" : text.substr(first);
    long long value = 0;
    // Eighteen digits always fit; any more is out of every range the program uses.
    if (significant.size() > 18
        || std::from_chars(significant.data(), significant.data() + significant.size(), value).ec != std::errc{}
        || value < lo || value > hi)
        return Failure{"hors de l'intervalle " + std::to_string(lo) + ".." + std::to_string(hi)};
    return value;
}

}  // namespace ardemix
