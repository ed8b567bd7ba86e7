/*
 * Holds Real to the behaviour of an x87 long double, then checks that the bench protects its
 * arithmetic from a changed floating-point environment. The first part needs a library whose long
 * double has a 64-bit significand, and compares decimal text and raw bits over fixed and generated
 * values. The second takes reference results, spoils rounding or precision, and expects a start-up
 * or a solve to restore both and give identical bits.
 */
#include <cfenv>
#include <cfloat>
#include <charconv>
#include <cstring>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "benchstate.h"
#include "extended.h"
#include "solvecases.h"
#include "solver.h"

namespace ardemix {
namespace {

// ---- Decimal forms and bit layout, against the C++ library's long double ----

#if LDBL_MANT_DIG == 64
std::string LibraryText(long double v, std::chars_format format, int precision)
{
    // to_chars writes no terminating NUL, so the string is built from the returned end pointer.
    char buf[128];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, format, precision);
    return std::string(buf, res.ptr);
}

// Finite x87 values of every kind: normal across the whole exponent range,
// subnormal, whole numbers, short decimals, and their negatives.
std::vector<long double> SampleValues()
{
    // 1e20 and 1e21 sit on either side of the switch to scientific form at 21 significant digits,
    // as 1e-4 and 1e-5 do at the small end.
    std::vector<long double> values = {0.0L, -0.0L, 1.0L, 0.1L, 2.675L, 12.55L, 1e21L, 1e20L, 123456789012345678901.0L,
                                       1e-5L, 1e-4L, 0.000123L, LDBL_MAX, LDBL_MIN, LDBL_TRUE_MIN, 1.234567890123456785e18L,
                                       5e-324L, 3.0L * LDBL_TRUE_MIN};
    // The fixed seed gives the same values on every run, so a failure can be reproduced.
    std::mt19937_64 rng(14);
    for (int i = 0; i < 20000; ++i) {
        unsigned char raw[sizeof(long double)] = {};
        // Mostly near 1, often anywhere, sometimes subnormal (field 0, and
        // then no explicit leading bit).
        const unsigned field = i % 50 == 0 ? 0u
                               : i % 3 == 0 ? static_cast<unsigned>(rng() % 0x7FFE) + 1
                                            : 16383u + static_cast<unsigned>(rng() % 80) - 40;
        const std::uint64_t leading = std::uint64_t{1} << 63;
        // x87 stores the leading significand bit explicitly, so a nonzero exponent field needs bit
        // 63 set to be a valid number. The field stops at 0x7FFE, because 0x7FFF would make
        // infinities and NaNs.
        const std::uint64_t significand = field == 0 ? rng() & ~leading : rng() | leading;
        std::memcpy(raw, &significand, 8);
        const unsigned top = field | (rng() % 2 ? 0x8000u : 0u);
        raw[8] = static_cast<unsigned char>(top);
        raw[9] = static_cast<unsigned char>(top >> 8);
        long double v = 0;
        std::memcpy(&v, raw, sizeof v);
        values.push_back(v);
    }
    return values;
}

TEST(ExtendedReal, DecimalFormsAndBitsAreThoseOfLongDouble)
{
    long failures = 0;
    for (long double v : SampleValues()) {
        const Real x = v;
        const std::string general = GeneralText(x, 21);
        // 18 digits are one before the point and 17 after it, matching the library's scientific
        // precision of 17. Zero comes back with no digits but keeps its sign.
        const DecimalDigits d = ToDecimalDigits(x, 18);
        std::string scientific = d.negative ? "-" : "";
        if (d.digits.empty()) {
            scientific += "0.00000000000000000e+00";
        } else {
            // The decimal point stands before the first digit: 12.55 has exponent 2, hence e+01 in
            // scientific form.
            const int e = d.exponent - 1;
            scientific += d.digits.substr(0, 1) + "." + d.digits.substr(1) + (e < 0 ? "e-" : "e+")
                          + (e > -10 && e < 10 ? "0" : "") + std::to_string(e < 0 ? -e : e);
        }
        unsigned char raw[10];
        // Just ten bytes carry the value; the rest of a long double is padding and may hold
        // anything.
        std::memcpy(raw, &v, 10);
        const auto bits = ExtendedBits(x);
        const bool same = general == LibraryText(v, std::chars_format::general, 21)
                          && scientific == LibraryText(v, std::chars_format::scientific, 17)
                          && std::memcmp(raw, bits.data(), 10) == 0;
        if (!same && ++failures <= 5)
            ADD_FAILURE() << LibraryText(v, std::chars_format::general, 21) << ": " << general << ", " << scientific;
    }
    EXPECT_EQ(failures, 0);
}
#endif

// ---- The floating-point environment ----

#if defined(__i386__) || defined(__x86_64__)
unsigned X87Precision()
{
    unsigned short control = 0;
    __asm__ __volatile__("fnstcw %0" : "=m"(control));
    return (control >> 8) & 3u;
}

void SetX87Precision(unsigned bits)
{
    unsigned short control = 0;
    __asm__ __volatile__("fnstcw %0" : "=m"(control));
    // Replaces bits 8 and 9 alone, keeping the rounding mode and exception masks: with bits = 2,
    // 0x037F becomes 0x027F.
    control = static_cast<unsigned short>((control & ~0x0300u) | (bits << 8));
    __asm__ __volatile__("fldcw %0" : : "m"(control));
}
#else
// Without an x87 unit the precision always reads as full, so ExpectRepaired then depends on the
// rounding mode alone.
unsigned X87Precision() { return 3; }
void SetX87Precision(unsigned) {}
#endif

struct Environment {
    const char* name;
    unsigned precision;  // x87 precision control: 0 24 bits, 2 53 bits, 3 64 bits
    int rounding;
};

void PrintTo(const Environment& e, std::ostream* os) { *os << e.name; }

// A start-up or solve under an environment left wrong by someone else: the
// model sets it right and computes the same bits.
class FloatingPointGuard : public ::testing::TestWithParam<Environment> {
protected:
    void SetUp() override { ASSERT_EQ(std::fegetenv(&m_saved), 0); }
    void TearDown() override { std::fesetenv(&m_saved); }

    // Takes the state by value, so each call solves from the same start and leaves the caller's
    // copy alone. Joining raw bytes makes the comparison exact to the last bit.
    static std::string Solved(TBenchState s)
    {
        SolveOperatingPoint(s, ".");
        std::string bits;
        for (Real x : {s.ArmatureCurrent, s.AmmeterReading, s.VoltmeterReading, s.TorqueReading, s.TachometerReading})
            for (unsigned char c : ExtendedBits(x))
                bits += static_cast<char>(c);
        return bits;
    }

    // A few divisions, to show that the environment set really changes results.
    static std::string Quotients()
    {
        std::string bits;
        // Volatile keeps the compiler from folding the divisions, which would ignore the
        // environment set at run time.
        volatile long double one = 1;
        for (int d : {3, 7, 10, 11})
            for (unsigned char c : ExtendedBits(static_cast<Real>(one / d)))
                bits += static_cast<char>(c);
        return bits;
    }

    // An ASSERT leaves just this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop
    // as well.
    void Spoil()
    {
        ASSERT_EQ(std::fesetround(GetParam().rounding), 0);
        SetX87Precision(GetParam().precision);
    }

    void ExpectRepaired()
    {
        EXPECT_EQ(std::fegetround(), FE_TONEAREST);
        EXPECT_EQ(X87Precision(), 3u);
    }

    std::fenv_t m_saved;
};

const TBenchState kBench = test::CaseState({1, test::kBatteryClosed, 5, 20}, 0, false);

TEST_P(FloatingPointGuard, StartUpRestoresIt)
{
    const std::string reference = Solved(kBench);
    const std::string quotients = Quotients();
    ASSERT_NO_FATAL_FAILURE(Spoil());
    EXPECT_NE(Quotients(), quotients) << "the environment set changes nothing";
    TBenchState s{};
    InitBench(s, [] { return 0; }, ".");
    // Checked before the next solve, which repairs the environment itself and would hide a
    // start-up that did not.
    ExpectRepaired();
    EXPECT_EQ(Quotients(), quotients);
    EXPECT_EQ(Solved(kBench), reference);
}

TEST_P(FloatingPointGuard, EverySolveRestoresIt)
{
    const std::string reference = Solved(kBench);
    ASSERT_NO_FATAL_FAILURE(Spoil());
    EXPECT_EQ(Solved(kBench), reference);
    ExpectRepaired();
}

const Environment kSpoilt[] = {
#if defined(__i386__) || defined(__x86_64__)
    {"Double53Bits", 2, FE_TONEAREST},
    {"Single24Bits", 0, FE_TONEAREST},
    {"Double53BitsTowardZero", 2, FE_TOWARDZERO},
#endif
    {"Upward", 3, FE_UPWARD},
    {"Downward", 3, FE_DOWNWARD},
};

INSTANTIATE_TEST_SUITE_P(Spoilt, FloatingPointGuard, ::testing::ValuesIn(kSpoilt),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ardemix
