#pragma once
#include <cmath>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "benchstate.h"
#include "controls.h"

namespace ardemix::test {

// A bench with all errors 0, a motor mounted and the stabilised supply at
// `volts` (or the closed battery when `battery`).
inline TBenchState Bench(int motor, Real volts, Real brake, bool battery = false, bool locked = false)
{
    TBenchState s{};
    ChooseMotor(s, motor);
    if (battery) {
        ChooseBattery(s);
        StoreContactClosed(s);
    } else {
        ChooseStabilisedSupply(s);
        s.SupplyVoltage = volts;  // any voltage, not only the sliders' steps
    }
    s.BrakeSetting = brake;       // likewise any brake command
    SetLockedRotor(s, locked);
    return s;
}

// Checks a value quoted to six significant digits.
inline void ExpectSixDigits(Real actual, double expected, const char* what)
{
    if (expected == 0) {
        EXPECT_EQ(actual, 0) << what;
        return;
    }
    const double scale = std::pow(10.0, std::floor(std::log10(std::fabs(expected))) - 5);
    EXPECT_LE(std::fabs(static_cast<double>(actual) - expected), 0.5 * scale * (1 + 1e-9))
        << what << ": " << static_cast<double>(actual) << " vs " << expected;
}

// Bitwise equality of the 80 significant bits of two extended values.
inline bool SameBits(Real a, Real b) { return std::memcmp(&a, &b, 10) == 0; }

}  // namespace ardemix::test
