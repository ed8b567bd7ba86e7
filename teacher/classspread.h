#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace ardemix {

// One derived constant over the class: each bench gives it with its own
// instrument errors, so the values spread as those errors do, a type A
// evaluation the class can make from its own results.
struct ClassSpread {
    std::string Label;  // "Vitesse à vide"
    std::string Unit;   // "tr/min"
    int Decimals = 0;   // of the constant as the notebook writes it
    std::vector<double> Values;  // one per bench
};

struct SpreadStatistics {
    std::size_t Count = 0;
    double Mean = 0;
    std::optional<double> StandardDeviation;  // the experimental one (n - 1); none below two values
};
SpreadStatistics SpreadStatisticsOf(const std::vector<double>& values);

// The histogram's classes: round bounds of one width, about the square
// root of the number of values and at least three of them (one for values
// all equal), each value in exactly one class ([from ; to[, the last one
// closed).
struct SpreadBin {
    double From = 0;
    double To = 0;
    std::size_t Count = 0;
};
std::vector<SpreadBin> SpreadBins(const std::vector<double>& values);

}  // namespace ardemix
