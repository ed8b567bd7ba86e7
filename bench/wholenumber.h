#pragma once
#include <string_view>

#include "result.h"

namespace ardemix {

// The one reading of a whole number typed by a user or written in a file:
// decimal digits only (no sign, blank or fraction; leading zeros allowed),
// within [lo, hi]. The failure says which rule the text broke, in French:
// "pas un nombre entier" or "hors de l'intervalle LO..HI".
Result<long long> ParseWholeNumber(std::string_view text, long long lo, long long hi);

}  // namespace ardemix
