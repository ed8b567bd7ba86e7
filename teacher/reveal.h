#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "result.h"

namespace ardemix {

// What only a simulator knows, for after the notebooks are handed in: the
// errors each instrument of a bench carries, and each motor's true
// constants, so that a class can count how many of its intervals hold the
// true value.

// One instrument of a bench and its error: every reading it gives is the
// true value times (1 + Draw / 5000).
struct RevealedInstrument {
    std::string_view Name;  // as the bench labels it
    int Draw = 0;           // k, from kErrorDrawMin to kErrorDrawMax
};

// The four instruments of bench `Bench`, in the order the bench draws them:
// ammeter, tachometer, voltmeter, torque meter.
struct RevealedBench {
    std::uint32_t Bench = 0;
    std::array<RevealedInstrument, 4> Instruments;
};
RevealedBench RevealBench(std::uint32_t bench);

// A motor's true constants, the same on every bench.
struct MotorTruth {
    std::string Name;
    double Resistance = 0;             // ohm
    double BackEmfPerRpm = 0;          // Ke, mV per rpm
    double BackEmfPerRadPerS = 0;      // K, mV·s/rad
    double TorqueConstant = 0;         // Kt, mN·m/A
};
std::vector<MotorTruth> MotorTruths();

// The benches a teacher asks to reveal, each with the students given it:
// the class list as the check reads it ("nom;banc" a line, as the class-list
// page saves it), or bench numbers alone, separated by blanks, commas,
// semicolons or lines. In the order of their first mention, each once.
struct BenchToReveal {
    std::uint32_t Bench = 0;
    std::vector<std::string> Names;
};
Result<std::vector<BenchToReveal>> BenchesToReveal(std::string_view bytes);

// An instrument's error in per cent, with its sign, two decimals (it is
// exact: k / 50): "+0,84 %", "−2,00 %", "0,00 %".
std::string ErrorPercentText(int draw, std::string_view decimalSeparator);

}  // namespace ardemix
