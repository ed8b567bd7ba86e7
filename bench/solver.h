#pragma once
#include "benchstate.h"
#include "readout.h"

namespace ardemix {

// Finds the steady operating point of the mounted motor for the present
// supply, brake and mode, writes the working values and the four readings
// into the state and returns the readout.
TReadout SolveOperatingPoint(TBenchState& state, std::string_view decimalSeparator);

// The same operating point, computed without the readout. Bit-identical to
// ScanOperatingPoint for every input.
void ComputeOperatingPoint(TBenchState& state);

// The defining form of the search: a walk upward from 0 rpm in steps of
// 1 rpm. Kept as the reference the fast solve is checked and timed against.
void ScanOperatingPoint(TBenchState& state);

}  // namespace ardemix
