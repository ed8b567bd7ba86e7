#pragma once
#include <string>
#include <string_view>

#include "classspread.h"

namespace ardemix {

// "Vitesse à vide : 12 bancs, moyenne 3398,4 tr/min, écart-type 21,3 tr/min"
std::string SpreadSummary(const ClassSpread& spread, std::string_view decimalSeparator);
// The summary, then one line per class: "  [3380 ; 3400[  █████ 5".
std::string SpreadText(const ClassSpread& spread, std::string_view decimalSeparator);
// The histogram as inline SVG for the HTML page, named by its summary.
std::string SpreadSvg(const ClassSpread& spread, std::string_view decimalSeparator);

}  // namespace ardemix
