#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "reveal.h"

namespace ardemix {

// The benches revealed as text for a terminal or a projector: one line per
// bench with its four instruments' errors, then the motors' true constants,
// columns aligned, numbers with `decimalSeparator`.
std::string RevealText(const std::vector<RevealedBench>& benches, std::string_view decimalSeparator);

// A true constant as the teacher's guide prints it: fixed `decimals`.
std::string TruthText(double value, int decimals, std::string_view decimalSeparator);

}  // namespace ardemix
