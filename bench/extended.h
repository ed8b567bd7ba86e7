#pragma once
#include <array>
#include <cfloat>
#include <concepts>
#include <cstdint>
#include <limits>
#include <string>

// Every bench quantity is an x87 80-bit extended real (64-bit significand,
// 15-bit exponent, subnormals, round to nearest even after every
// operation): the readings the students compare are defined to the last bit
// of that format, on every machine of a class.
//
// Where long double is that format (x86 with GCC or MinGW) Real is long
// double. Elsewhere (IEEE binary128 on aarch64 Linux, plain double with
// MSVC and on Apple ARM) the build defines ARDEMIX_REAL_MPFR and Real is a
// small value type over MPFR that rounds each result to the same format;
// the build option ARDEMIX_REAL_MPFR selects it on x86 too.
//
// Decimal constants are written ARDEMIX_DECIMAL(12.55): the value nearest
// to the decimal, in both forms (a long double literal on aarch64 would
// first round to 113 bits, then again to 64).

#if !defined(ARDEMIX_REAL_MPFR)
#define ARDEMIX_REAL_MPFR 0
#endif

#if ARDEMIX_REAL_MPFR
#include <cstdint>
#define MPFR_USE_INTMAX_T 1
#include <mpfr.h>
#else
static_assert(std::numeric_limits<long double>::digits == 64 && LDBL_MAX_EXP == 16384,
              "long double is not the x87 extended format here: configure with -DARDEMIX_REAL_MPFR=ON");
#endif

namespace ardemix {

#if !ARDEMIX_REAL_MPFR

using Real = long double;
#define ARDEMIX_DECIMAL(literal) literal##L

#else

class Real {
public:
    // Significand bits and exponent range of the x87 extended format, in
    // MPFR's convention (significand in [1/2, 1)): the largest finite value
    // is just below 2^16384, the smallest subnormal 2^-16445.
    static constexpr mpfr_prec_t kPrecision = 64;
    static constexpr mpfr_exp_t kMinExponent = -16444;
    static constexpr mpfr_exp_t kMaxExponent = 16384;

    Real() noexcept { Init(); }
    Real(int v) noexcept : Real() { mpfr_set_si(m_value, v, MPFR_RNDN); }
    Real(long v) noexcept : Real() { mpfr_set_si(m_value, v, MPFR_RNDN); }
    Real(long long v) noexcept : Real() { SetWhole(v); }
    // A double fits exactly.
    explicit Real(double v) noexcept : Real() { mpfr_set_d(m_value, v, MPFR_RNDN); }
#if LDBL_MANT_DIG == 64
    // Only where long double is the same format, so that the conversion is
    // exact (tests written with long double literals on x86).
    Real(long double v) noexcept : Real() { mpfr_set_ld(m_value, v, MPFR_RNDN); }
#endif
    // The value nearest to a decimal number ("12.55", "1e-8").
    explicit Real(const char* decimal);

    Real(const Real& other) noexcept : Real() { CopyFrom(other); }
    Real& operator=(const Real& other) noexcept
    {
        CopyFrom(other);
        return *this;
    }

    // Conversions round to nearest (double) or toward zero (whole numbers),
    // as the built-in conversions of long double do.
    explicit operator double() const noexcept { return mpfr_get_d(m_value, MPFR_RNDN); }
    explicit operator bool() const noexcept { return !mpfr_zero_p(m_value); }
    template <std::integral I>
        requires(!std::same_as<I, bool>)
    explicit operator I() const noexcept
    {
        return static_cast<I>(mpfr_get_sj(m_value, MPFR_RNDZ));
    }

    friend Real operator+(const Real& a, const Real& b) noexcept { return Op(mpfr_add, a, b); }
    friend Real operator-(const Real& a, const Real& b) noexcept { return Op(mpfr_sub, a, b); }
    friend Real operator*(const Real& a, const Real& b) noexcept { return Op(mpfr_mul, a, b); }
    friend Real operator/(const Real& a, const Real& b) noexcept { return Op(mpfr_div, a, b); }
    friend Real operator-(const Real& a) noexcept
    {
        Real r = a;
        mpfr_neg(r.m_value, r.m_value, MPFR_RNDN);
        return r;
    }
    Real& operator+=(const Real& b) noexcept { return *this = *this + b; }
    Real& operator-=(const Real& b) noexcept { return *this = *this - b; }
    Real& operator*=(const Real& b) noexcept { return *this = *this * b; }
    Real& operator/=(const Real& b) noexcept { return *this = *this / b; }

    friend bool operator==(const Real& a, const Real& b) noexcept { return mpfr_equal_p(a.m_value, b.m_value) != 0; }
    friend bool operator!=(const Real& a, const Real& b) noexcept { return !(a == b); }
    friend bool operator<(const Real& a, const Real& b) noexcept { return mpfr_less_p(a.m_value, b.m_value) != 0; }
    friend bool operator>(const Real& a, const Real& b) noexcept { return mpfr_greater_p(a.m_value, b.m_value) != 0; }
    friend bool operator<=(const Real& a, const Real& b) noexcept { return mpfr_lessequal_p(a.m_value, b.m_value) != 0; }
    friend bool operator>=(const Real& a, const Real& b) noexcept { return mpfr_greaterequal_p(a.m_value, b.m_value) != 0; }

    friend Real ceil(const Real& a) noexcept
    {
        Real r;
        mpfr_ceil(r.m_value, a.m_value);
        return r;
    }
    friend long lround(const Real& a) noexcept
    {
        Real r;
        mpfr_round(r.m_value, a.m_value);  // halfway away from zero, as std::lround
        return mpfr_get_si(r.m_value, MPFR_RNDN);
    }
    friend bool signbit(const Real& a) noexcept { return mpfr_signbit(a.m_value) != 0; }

    const mpfr_t& get() const noexcept { return m_value; }

private:
    static constexpr int kLimbs = (kPrecision + GMP_NUMB_BITS - 1) / GMP_NUMB_BITS;

    void Init() noexcept
    {
        mpfr_custom_init(m_limbs.data(), kPrecision);
        mpfr_custom_init_set(m_value, MPFR_ZERO_KIND, 0, kPrecision, m_limbs.data());
    }
    void CopyFrom(const Real& other) noexcept { mpfr_set(m_value, other.m_value, MPFR_RNDN); }
    void SetWhole(long long v) noexcept;

    // Brings an MPFR result into the x87 range: overflow to infinity,
    // subnormals with their reduced precision, underflow to zero. Results
    // well inside the range, the bench's only ones, need nothing.
    void Fit(int ternary) noexcept
    {
        if (mpfr_regular_p(m_value)) {
            const mpfr_exp_t e = mpfr_get_exp(m_value);
            if (e > kMinExponent + kPrecision && e <= kMaxExponent)
                return;
        }
        FitSlow(ternary);
    }
    void FitSlow(int ternary) noexcept;

    template <typename F>
    static Real Op(F f, const Real& a, const Real& b) noexcept
    {
        Real r;
        r.Fit(f(r.m_value, a.m_value, b.m_value, MPFR_RNDN));
        return r;
    }

    mpfr_t m_value;
    std::array<mp_limb_t, kLimbs> m_limbs;
};

#define ARDEMIX_DECIMAL(literal) ::ardemix::Real(#literal)

#endif

// Sets the floating-point environment the native extended arithmetic relies
// on, where it is not so already: rounding to nearest, and on x87 the 64-bit
// precision control (Windows runtimes and some drivers start threads with 53
// or 24 bits). The model runs it when it starts and before each solve.
void GuardExtendedArithmetic();

// |x| = 0.d1d2...dn x 10^exponent with n = `significant` digits d1 != 0,
// correctly rounded to nearest with ties to even. For 0, the digits are
// empty and the exponent is 0; infinity and NaN give "inf" and "nan".
struct DecimalDigits {
    bool negative = false;  // the sign bit, so also for -0
    std::string digits;
    int exponent = 0;
};
DecimalDigits ToDecimalDigits(Real x, int significant);

// x with `significant` digits in the shortest of fixed or scientific
// notation, trailing zeros dropped ("12.55", "1.0000000000000000000001e-05"),
// always with a full stop: the form of printf's %.<significant>Lg.
std::string GeneralText(Real x, int significant);

// The 80 bits of x in the x87 layout, little-endian: 64-bit significand with
// its explicit leading bit, then sign and 15-bit biased exponent.
std::array<unsigned char, 10> ExtendedBits(Real x);

}  // namespace ardemix
