#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "benchstate.h"
#include "motorconstants.h"

namespace ardemix {

// What the teacher's answer key is computed for.
struct ReportSettings {
    int motor = 0;                       // 1 to 3
    int supplyKind = kStabilisedSupply;  // or kBattery (contact closed)
    int coarse = 60;                     // voltage sliders, stabilised supply only
    int fine = 0;
    int brakeFrom = 0;  // coarse brake slider positions
    int brakeTo = 200;
    int brakeStep = 5;
    std::string benchLabel;  // "Banc n° 123" or "erreurs nulles"
};

// The answer key: one self-contained HTML page (inline SVG, no outside
// link) with every series the assignment sheet asks for, each in its own
// measurement table with the constants it gives: the locked rotor from 0.4
// to 2.0 V (R, Kt, I0(0)), no load from 2 to 15.30 V (Ke, K, I0), the
// brake sweep with its four curves, and the starting thresholds with and
// without the brake as the bench's voltmeter shows them. `state` holds the
// instrument errors (fresh from InitBench); every series reads through them.
std::string AnswerKeyHtml(const ReportSettings& settings, TBenchState state, std::string_view decimalSeparator);

// The constants the answer key gives for a series of rows: those of the
// series the notebook shows by default for them, by the one rule.
SeriesConstants AnswerKeyConstants(const std::vector<MeasurementRow>& rows);

}  // namespace ardemix
