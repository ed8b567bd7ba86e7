#pragma once
#include <string>
#include <string_view>

#include "extended.h"

namespace ardemix {

// How the bench writes a number, and the decimal mark a user's settings
// give: below the catalogue, which writes the battery's voltage with it.
// The one place of the model that asks the system anything (the locale).

// The program's one number-to-text rule: fixed notation with `decimals`
// (0 or 2) decimals, at most six significant digits rounded half away from
// zero on the 18-digit decimal form, no thousands separator; values of a
// million or more in the form 1.23457E6.
std::string FormatReading(Real value, int decimals, std::string_view decimalSeparator);

// Decimal separator of the user's regional settings (LC_ALL, LC_NUMERIC,
// LANG), a full stop when none is set or the locale is unknown. Reads the
// environment each call and leaves the C library's locale alone.
std::string UserDecimalSeparator();

}  // namespace ardemix
