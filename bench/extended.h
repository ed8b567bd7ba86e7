#pragma once
#include <cfloat>

// Every bench quantity is an x87 80-bit extended real: the readings the
// students compare are defined to the last bit of that format.
static_assert(LDBL_MANT_DIG == 64, "Ardemix needs long double to be the 80-bit x87 extended format");

namespace ardemix {
using Real = long double;
}
