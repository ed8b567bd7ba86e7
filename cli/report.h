#pragma once
#include <cstdint>
#include <string>

#include "benchstate.h"

namespace ardemix {

// What the teacher's answer key is computed for.
struct ReportSettings {
    int motor = 0;              // 1 to 3
    int supplyKind = 1;         // 1 stabilised, 2 battery (contact closed)
    int coarse = 60;            // voltage sliders, stabilised supply only
    int fine = 0;
    int brakeFrom = 0;          // coarse brake slider positions
    int brakeTo = 200;
    int brakeStep = 5;
    std::string benchLabel;     // "Banc n° 123" or "erreurs nulles"
};

// The answer key: one self-contained HTML page (inline SVG, no outside
// link) with the characteristic over the brake range, its table, the four
// curves, the derived constants and the starting thresholds. `state` holds
// the instrument errors (fresh from InitBench).
std::string AnswerKeyHtml(const ReportSettings& settings, TBenchState state, std::string_view decimalSeparator);

}  // namespace ardemix
