#pragma once
#include <string>
#include <string_view>

#include "answerkey.h"

namespace ardemix {

// The answer key as one self-contained HTML page (inline SVG, no outside
// link): each series in its own measurement table with the constants it
// gives, the brake sweep with its four curves, the starting thresholds.
std::string AnswerKeyHtml(const ReportSettings& settings, const AnswerKey& key, std::string_view decimalSeparator);

}  // namespace ardemix
