#pragma once
// Results of the model in a form that does not depend on how Real is built:
// each entry a string of the 80-bit patterns (ExtendedBits) and texts of one
// case. realforms.cpp is compiled twice, once with the model's native reals
// and once with the other form in its own namespace, so that one test can
// compare both.
#include <string>
#include <vector>

namespace ardemix::test {

// Every fast-solve case (solvecases.h), in both modes, from rest and turning:
// the 23 reals of the state after SolveOperatingPoint, then the readout.
std::vector<std::string> SolvedCases();

// Arithmetic at the edges of the format: ties, subnormals, overflow, the
// motor table's decimals, the 18- and 21-digit conversions.
std::vector<std::string> ArithmeticSamples();

}  // namespace ardemix::test
