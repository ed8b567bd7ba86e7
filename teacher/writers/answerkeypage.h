#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "answerkey.h"

namespace ardemix {

// The answer key as one self-contained HTML page (inline SVG, no outside
// link): each series in its own measurement table with the constants it
// gives, the brake sweep with its four curves, the starting thresholds.
std::string AnswerKeyHtml(const ReportSettings& settings, const AnswerKey& key, std::string_view decimalSeparator);

// The answer key on the bench numbered `bench` (its instruments' errors), as
// `ardemix-bench report --bench N` writes it and the teacher's page shows it.
std::string BenchAnswerKeyHtml(ReportSettings settings, std::uint32_t bench, std::string_view decimalSeparator);

// What a bench number must be, for a message about one that is not.
inline constexpr std::string_view kBenchNumberExpected = "numéro de banc de 0 à 4294967295 attendu";

}  // namespace ardemix
