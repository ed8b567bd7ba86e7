/*
 * Turns a value into the text the bench shows, and finds the decimal mark of the user's settings.
 * FormatReading rounds on decimal digits rather than on the binary value, then lays out the digits
 * that remain around their exponent, so rounding is finished before the notation is chosen. The
 * mark is a parameter there, which keeps the formatting itself independent of the system;
 * UserDecimalSeparator is the part that queries it, in one version per platform.
 */
#include "readingformat.h"

#include <algorithm>
#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <clocale>
#include <langinfo.h>
#include <locale.h>
#endif

namespace ardemix {

std::string FormatReading(Real value, int decimals, std::string_view decimalSeparator)
{
    // 18 significant digits, correctly rounded, whatever the C locale.
    const DecimalDigits decimal = ToDecimalDigits(value, 18);
    const bool negative = decimal.negative;
    std::string digits;  // kept significant digits, d1 first
    int exponent = 0;    // |value| = 0.d1d2... x 10^exponent

    if (!decimal.digits.empty()) {
        const std::string& all = decimal.digits;
        exponent = decimal.exponent;

        // Digits up to the last decimal, capped at six: 12345.678 with two decimals has exponent
        // 5, keeps 123457 and prints 12345.70, its last zero being padding. A negative count means
        // the value is too small to round up to one unit of the last decimal, so no digit is kept.
        const int keep = std::min(exponent + decimals, 6);
        if (keep >= 0) {
            digits = all.substr(0, static_cast<std::size_t>(keep));
            if (all[static_cast<std::size_t>(keep)] >= '5') {
                // Half away from zero on the decimal digits, carrying through nines.
                int i = keep - 1;
                while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') {
                    digits[static_cast<std::size_t>(i)] = '0';
                    --i;
                }
                if (i >= 0) {
                    ++digits[static_cast<std::size_t>(i)];
                } else {
                    // Every kept digit was a nine, or none was kept: 9.996 becomes digit 1 with
                    // exponent 2, hence 10.00, and 0.006 becomes 0.01.
                    digits.assign(1, '1');
                    ++exponent;
                }
            }
            // Trailing zeros are dropped here so that a round million gives 1E6; the fixed form
            // puts back those it needs.
            while (!digits.empty() && digits.back() == '0')
                digits.pop_back();
        }
    }

    if (digits.empty())
        exponent = 0;

    std::string out;
    // Tested after the carry, so 999999.6 already counts as a million and gives 1E6.
    if (exponent > 6) {
        if (negative)
            out += '-';
        out += digits[0];
        if (digits.size() > 1) {
            out += decimalSeparator;
            out.append(digits, 1);
        }
        out += 'E';
        out += std::to_string(exponent - 1);
        return out;
    }

    // A negative value rounded to nothing loses its sign: -0.001 prints as 0.00.
    if (negative && !digits.empty())
        out += '-';
    if (exponent <= 0) {
        out += '0';
    } else {
        for (int i = 0; i < exponent; ++i)
            out += i < static_cast<int>(digits.size()) ? digits[static_cast<std::size_t>(i)] : '0';
    }
    if (decimals > 0) {
        out += decimalSeparator;
        std::string fraction;
        // Zeros between the mark and the first kept digit: one for 0.05, whose exponent is -1.
        for (int i = exponent; i < 0 && static_cast<int>(fraction.size()) < decimals; ++i)
            fraction += '0';
        const std::size_t used = exponent > 0 ? static_cast<std::size_t>(exponent) : 0;
        if (used < digits.size())
            fraction.append(digits, used);
        fraction.resize(static_cast<std::size_t>(decimals), '0');
        out += fraction;
    }
    return out;
}

#ifdef _WIN32
std::string UserDecimalSeparator()
{
    // The user's regional settings, in UTF-8 like every text of the model.
    wchar_t wide[8] = {};
    const int n = GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, wide, 8);
    char utf8[32] = {};
    // The count n includes the terminating null, which is left out of the conversion; n of 0 is a
    // failure and 1 an empty text, and both end in the full stop.
    const int m = n > 1 ? WideCharToMultiByte(CP_UTF8, 0, wide, n - 1, utf8, sizeof utf8, nullptr, nullptr) : 0;
    return m > 0 ? std::string(utf8, static_cast<std::size_t>(m)) : ".";
}
#else
std::string UserDecimalSeparator()
{
    // A private locale object: the process-wide C locale stays as it is.
    locale_t loc = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (loc == static_cast<locale_t>(nullptr))
        return ".";
    const char* radix = nl_langinfo_l(RADIXCHAR, loc);
    // Copied before freelocale, since the text may belong to the locale object.
    std::string sep = radix != nullptr ? radix : "";
    freelocale(loc);
    return sep.empty() ? "." : sep;
}
#endif

}  // namespace ardemix
