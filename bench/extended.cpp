/*
 * Turns an 80-bit extended real into decimal digits, printable text and raw bytes, with one branch
 * for MPFR and one for the native long double. ToDecimalDigits does the rounding, and GeneralText
 * only lays out the digits it returns. The MPFR branch also holds the slow half of the rounding
 * that brings a result into the x87 range. GuardExtendedArithmetic changes the floating-point
 * state of the calling thread alone, so it has to run on the thread that computes.
 */
#include "extended.h"

#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>

namespace ardemix {

#if ARDEMIX_REAL_MPFR

Real::Real(const char* decimal) : Real()
{
    char* end = nullptr;
    // The decimal is rounded once, straight to 64 bits; going through a double would round twice
    // and could change the last bits. Fit then applies the x87 exponent range.
    Fit(mpfr_strtofr(m_value, decimal, &end, 10, MPFR_RNDN));
}

void Real::SetWhole(long long v) noexcept
{
    // A 64-bit significand holds a long long exactly, so no Fit is needed.
    mpfr_set_sj(m_value, static_cast<intmax_t>(v), MPFR_RNDN);
}

void Real::FitSlow(int ternary) noexcept
{
    // Round the result a second time as the hardware would: in the x87
    // exponent range, with the subnormals' shorter significand. The ternary
    // value of the first rounding keeps this from rounding twice.
    const mpfr_exp_t oldMin = mpfr_get_emin();
    const mpfr_exp_t oldMax = mpfr_get_emax();
    // The exponent limits are MPFR state that later operations use too, so they are narrowed here
    // and put back below. mpfr_subnormalize takes the lower limit as the bottom of the subnormals:
    // at exponent -16444 one significand bit is left, at -16381 all 64.
    mpfr_set_emin(kMinExponent);
    mpfr_set_emax(kMaxExponent);
    ternary = mpfr_check_range(m_value, ternary, MPFR_RNDN);
    mpfr_subnormalize(m_value, ternary, MPFR_RNDN);
    mpfr_set_emin(oldMin);
    mpfr_set_emax(oldMax);
}

#endif

void GuardExtendedArithmetic()
{
    if (std::fegetround() != FE_TONEAREST)
        std::fesetround(FE_TONEAREST);
#if (defined(__i386__) || defined(__x86_64__)) && (defined(__GNUC__) || defined(__clang__))
    // x87 control word, bits 8-9: precision control, 3 = 64-bit significand.
    unsigned short control = 0;
    // Read after fesetround, so that writing the word back keeps the rounding just set. For
    // instance 0x027F, 53 bits, becomes 0x037F.
    __asm__ __volatile__("fnstcw %0" : "=m"(control));
    if ((control & 0x0300) != 0x0300) {
        control = static_cast<unsigned short>(control | 0x0300);
        __asm__ __volatile__("fldcw %0" : : "m"(control));
    }
#endif
}

DecimalDigits ToDecimalDigits(Real x, int significant)
{
    DecimalDigits d;
#if ARDEMIX_REAL_MPFR
    d.negative = signbit(x);
    if (x == 0)
        return d;
    if (!mpfr_number_p(x.get())) {
        d.digits = mpfr_nan_p(x.get()) ? "nan" : "inf";
        return d;
    }
    mpfr_exp_t exponent = 0;
    // MPFR allocates this text, so mpfr_free_str must release it. 12.55 to 4 digits gives 1255
    // with exponent 2: MPFR puts the point before the first digit, as DecimalDigits does.
    std::unique_ptr<char, void (*)(char*)> text(
        mpfr_get_str(nullptr, &exponent, 10, static_cast<std::size_t>(significant), x.get(), MPFR_RNDN),
        mpfr_free_str);
    const char* digits = text.get();
    if (*digits == '-')
        ++digits;
    d.digits = digits;
    d.exponent = static_cast<int>(exponent);
#else
    d.negative = std::signbit(x);
    if (x == 0)
        return d;
    if (!std::isfinite(x)) {
        d.digits = std::isnan(x) ? "nan" : "inf";
        return d;
    }
    // d1.d2...dn e X: the same digits, the exponent one less.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, d.negative ? -x : x, std::chars_format::scientific,
                                   significant - 1);
    const std::string_view text(buf, static_cast<std::size_t>(res.ptr - buf));
    const std::size_t e = text.find('e');
    for (char c : text.substr(0, e))
        if (c != '.')
            d.digits += c;
    int exp10 = 0;
    // from_chars refuses a leading plus sign, so it is stepped over, while a minus is kept:
    // 1.255e+01 reads as 1, and the exponent becomes 2.
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exp10);
    d.exponent = exp10 + 1;
#endif
    return d;
}

std::string GeneralText(Real x, int significant)
{
    const DecimalDigits d = ToDecimalDigits(x, significant);
    std::string out = d.negative ? "-" : "";
    if (d.digits.empty())
        return out + "0";
    if (d.digits == "inf" || d.digits == "nan")
        return out + d.digits;
    std::string digits = d.digits;
    const int exp10 = d.exponent - 1;  // of the form d1.d2...
    // The choice rests on the exponent after rounding: 99.9 to 2 digits is 10 with exponent 3, so
    // exp10 is 2 and the text is 1e+02.
    if (exp10 < -4 || exp10 >= significant) {
        while (digits.size() > 1 && digits.back() == '0')
            digits.pop_back();
        out += digits[0];
        if (digits.size() > 1)
            out += '.' + digits.substr(1);
        out += exp10 < 0 ? "e-" : "e+";
        const int magnitude = exp10 < 0 ? -exp10 : exp10;
        if (magnitude < 10)
            out += '0';
        out += std::to_string(magnitude);
        return out;
    }
    if (exp10 < 0) {
        // 0.00123 arrives as 123 with exp10 at -3: three zeros make 000123, and the point goes
        // after the first.
        digits.insert(0, static_cast<std::size_t>(-exp10), '0');  // 0.000ddd
        digits.insert(1, 1, '.');
    } else if (static_cast<std::size_t>(exp10 + 1) < digits.size()) {
        digits.insert(static_cast<std::size_t>(exp10 + 1), 1, '.');
    }
    // Without a point the zeros belong to the whole number: 1200 must keep its own.
    if (digits.find('.') != std::string::npos) {
        while (digits.back() == '0')
            digits.pop_back();
        if (digits.back() == '.')
            digits.pop_back();
    }
    return out + digits;
}

std::array<unsigned char, 10> ExtendedBits(Real x)
{
    std::array<unsigned char, 10> bits{};
#if ARDEMIX_REAL_MPFR
    std::uint64_t significand = 0;
    unsigned exponentField = 0;
    const mpfr_t& v = x.get();
    if (mpfr_inf_p(v)) {
        exponentField = 0x7FFF;
        significand = std::uint64_t{1} << 63;
    } else if (mpfr_nan_p(v)) {
        exponentField = 0x7FFF;
        significand = std::uint64_t{3} << 62;
    } else if (!mpfr_zero_p(v)) {
        // |x| = 0.1b...b x 2^e; the x87 form is 1.b...b x 2^(e-1), biased by 16383.
        const mpfr_exp_t e = mpfr_get_exp(v);
        mpz_t z;
        mpz_init(z);
        const mpfr_exp_t scale = mpfr_get_z_2exp(z, v);  // |x| = |z| x 2^scale, z of 64 bits
        mpz_abs(z, z);
        significand = 0;
        // Limbs are joined from the highest down. With 64-bit limbs the old value is dropped
        // instead of shifted, as a shift by 64 is undefined.
        for (std::size_t i = mpz_size(z); i-- > 0;)
            significand = (GMP_NUMB_BITS >= 64 ? 0 : significand << GMP_NUMB_BITS) | mpz_getlimbn(z, i);
        mpz_clear(z);
        const long biased = static_cast<long>(e - 1 + 16383);
        if (biased >= 1) {
            exponentField = static_cast<unsigned>(biased);
        } else {
            // Subnormal: exponent field 0, value = significand x 2^-16445.
            const long shift = static_cast<long>(scale) + 16445;
            // The smallest subnormal has z = 2^63 and scale -16508, so the shift is -63 and leaves
            // 1. Fit has already rounded away the bits shifted out.
            significand = shift >= 0 ? significand << shift : significand >> -shift;
        }
    }
    if (mpfr_signbit(v))
        exponentField |= 0x8000;
#else
    std::uint64_t significand = 0;
    unsigned exponentField = 0;
    unsigned char raw[sizeof(Real)] = {};
    std::memcpy(raw, &x, sizeof x);
    for (int i = 7; i >= 0; --i)
        significand = (significand << 8) | raw[i];
    exponentField = static_cast<unsigned>(raw[8]) | static_cast<unsigned>(raw[9]) << 8;
#endif
    for (int i = 0; i < 8; ++i)
        bits[static_cast<std::size_t>(i)] = static_cast<unsigned char>(significand >> (8 * i));
    bits[8] = static_cast<unsigned char>(exponentField);
    bits[9] = static_cast<unsigned char>(exponentField >> 8);
    return bits;
}

}  // namespace ardemix
