/*
 * Turns solver results and Real arithmetic into strings, so that two builds of this source can be
 * compared entry by entry. Describe and AddBits reduce a Real to its bit pattern and decimal
 * texts; SolvedCases applies AddBits to benches after a solve, ArithmeticSamples applies Describe
 * to edge values and a long pseudo-random chain. Nothing is checked here. The caller pairs entries
 * by index, so both builds must push the same entries in the same order.
 */
#include "realforms.h"

#include <cstdint>

#include "extended.h"
#include "catalogue.h"
#include "readout.h"
#include "solvecases.h"
#include "solver.h"

namespace ardemix::test {

namespace {

void AddBits(std::string& out, Real x)
{
    const auto bits = ExtendedBits(x);
    out.append(bits.begin(), bits.end());
}

// The value and both of its decimal forms.
std::string Describe(Real x)
{
    std::string out;
    AddBits(out, x);
    const DecimalDigits d = ToDecimalDigits(x, 18);
    out += (d.negative ? "-" : "+") + d.digits + "e" + std::to_string(d.exponent) + " " + GeneralText(x, 21);
    return out;
}

}  // namespace

std::vector<std::string> SolvedCases()
{
    std::vector<std::string> results;
    // Each case gives four entries in a row, so the index in a failure message leads back to the
    // inputs: entry 6 is case 1 (6 / 4), locked (6 % 4 is at least 2) and from rest (6 is even).
    for (const SolveCase& c : FastSolveCases()) {
        for (int locked = 0; locked <= 1; ++locked) {
            for (bool turning : {false, true}) {
                TBenchState s = CaseState(c, locked, turning);
                const TReadout r = SolveOperatingPoint(s, ",");
                std::string out;
                for (Real x : {s.ArmatureCurrent, s.TorqueReading, s.LoadCurrent, s.LossCurrent, s.BrakeCurrent,
                               s.SupplyVoltage, s.VoltageCoarse, s.VoltageFine, s.OpenCircuitVoltage,
                               s.VoltmeterReading, s.AmmeterReading, s.BrakeSetting, s.BrakeFine, s.BrakeCoarse,
                               s.BrakePercent, s.TachometerReading, s.SpeedCounter, s.PreviousTachometerReading,
                               s.TachometerError, s.VoltmeterError, s.TorqueError, s.AmmeterError,
                               s.SourceResistance})
                    AddBits(out, x);
                // The bar ends each text, so that 1 and 23 (1|23|) cannot pass for 12 and 3
                // (12|3|).
                for (const std::string* text : {&r.TachometerText, &r.BrakePercentText, &r.AmmeterText,
                                                &r.VoltmeterText, &r.SupplyPanelText, &r.TorqueText})
                    out += *text + "|";
                out += r.BrakeModeEnabled ? "1" : "0";
                results.push_back(out);
            }
        }
    }
    return results;
}

std::vector<std::string> ArithmeticSamples()
{
    std::vector<std::string> out;
    const Real one = 1, two = 2;

    // Ties to even just above 1: 1 + 2^-64 is halfway between 1 and its successor.
    Real ulpHalf = one;
    for (int i = 0; i < 64; ++i)
        ulpHalf = ulpHalf / two;
    // (1 + 2^-63) + 2^-64 is a tie too, and goes up to the even 1 + 2^-62. Below 1 the spacing is
    // half as wide: 1 - 2^-65 is a tie that returns to 1, while 1 - 2^-64 is exact.
    for (Real x : {one + ulpHalf, (one + ulpHalf * 2) + ulpHalf, one + ulpHalf * 3, one - ulpHalf / 2,
                   one - ulpHalf, (one - ulpHalf / 2) - ulpHalf / 4})
        out.push_back(Describe(x));

    // Down through the subnormals to zero: every halving from 2^-16380 on
    // rounds to the shorter significand, then to 0 (the last tie to even).
    Real tiny = one;
    for (int i = 0; i < 16380; ++i)
        tiny = tiny / two;
    Real odd = tiny * 3 + tiny / (1 << 20);  // bits that the subnormals lose one by one
    // 70 passes reach beyond the last subnormal: tiny is 2^-16445 at i = 65 and 0 from i = 66. In
    // units of 2^-16445, odd is 3, 2 (1.5 tied to even), 1 and 0 at i = 65 to 68.
    for (int i = 0; i < 70; ++i) {
        out.push_back(Describe(tiny) + Describe(odd) + Describe(odd * 5 / 7));
        tiny = tiny / two;
        odd = odd / two;
    }

    // Up to overflow: the largest finite value, then infinity.
    Real huge = one;
    for (int i = 0; i < 16383; ++i)
        huge = huge * two;
    const Real largest = huge * (two - ulpHalf * 2);
    // The term added to largest is 2^16383 / 2^64 = 2^16319, half the spacing there. The tie
    // leaves the odd significand of largest for the even one above, so the sum overflows.
    for (Real x : {huge, largest, largest + huge / (Real{1} * (1LL << 62)) / 4, huge * two, -(huge * two),
                   largest * ARDEMIX_DECIMAL(1.0000000000000000001)})
        out.push_back(Describe(x));

    // The decimal constants of the bench.
    for (int motor = 1; motor <= MotorCount(); ++motor) {
        const TMotorParams& p = MotorParams(motor);
        for (Real x : {p.Resistance, p.BackEmfConstant, p.LossQuadratic, p.LossLinear, p.LossConstant,
                       p.BrakeDivisor, p.StartingFrictionCurrent, p.TorqueConstant})
            out.push_back(Describe(x));
    }
    // 1.234567890123456785e18 is a whole number below 2^63 and so exact; at 18 digits its final 5
    // is a true tie.
    for (Real x : {ARDEMIX_DECIMAL(2.675), ARDEMIX_DECIMAL(0.1), ARDEMIX_DECIMAL(1e-4950), ARDEMIX_DECIMAL(3.6e-4951),
                   ARDEMIX_DECIMAL(1.18973149535723176502e4932), ARDEMIX_DECIMAL(1.234567890123456785e18),
                   ARDEMIX_DECIMAL(0.000123456789012345678901)})
        out.push_back(Describe(x) + Describe(-x));

    // Conversions to bool and whole numbers (toward zero).
    {
        std::string line;
        // Each value fits long long, because a native conversion out of range is undefined. 0.5
        // gives t0: true, yet 0 as a whole number.
        for (Real x : {ARDEMIX_DECIMAL(0.5), ARDEMIX_DECIMAL(-0.25), Real{0}, -Real{0}, ARDEMIX_DECIMAL(-7.99),
                       ARDEMIX_DECIMAL(3.6e-4951), ARDEMIX_DECIMAL(9.2e18), ARDEMIX_DECIMAL(-2147483648.5)})
            line += std::string(static_cast<bool>(x) ? "t" : "f") + std::to_string(static_cast<long long>(x)) + ";";
        line += std::to_string(static_cast<int>(ARDEMIX_DECIMAL(-7.99))) + ";"
                + std::to_string(static_cast<unsigned>(ARDEMIX_DECIMAL(4000000000.7)));
        out.push_back(line);
    }

    // Long chains of every operation on ordinary values, with whole-number
    // conversions, comparisons and FormatReading.
    std::uint64_t state = 12345;
    const auto next = [&state] {
        // Unsigned arithmetic wraps by definition, so both builds draw the same numbers; the top
        // 24 bits less 2^23 span -8388608 to 8388607.
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<long long>(state >> 40) - (1LL << 23);
    };
    Real acc = ARDEMIX_DECIMAL(0.5195);
    for (int i = 0; i < 4000; ++i) {
        // Drawn one after the other: an operator's operands have no order.
        const long long p = next();
        // The low bit makes q odd, hence never 0 as a divisor.
        const long long q = next() | 1;
        const Real a = static_cast<Real>(p) / static_cast<Real>(q);
        const Real b = static_cast<Real>(next()) * ARDEMIX_DECIMAL(0.00336907641);
        // Cases 2 and 3 at least halve the old acc, since |a| / (1 + a * a) is at most 1/2. This
        // keeps the chain well inside long long for the cast below.
        switch (i % 4) {
        case 0: acc = acc + a * b; break;
        case 1: acc = acc - a / (b == 0 ? one : b); break;
        case 2: acc = (acc * a) / (one + a * a); break;
        default: acc = acc / (two + b * b) + a; break;
        }
        std::string line = Describe(acc) + Describe(a) + Describe(b);
        line += std::to_string(static_cast<long long>(acc)) + (acc < a ? "<" : ">=") + (a == b ? "=" : "!=");
        line += FormatReading(acc, i % 2 == 0 ? 2 : 0, ",");
        out.push_back(line);
    }
    return out;
}

}  // namespace ardemix::test
