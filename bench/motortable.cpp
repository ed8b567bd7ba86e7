#include "motortable.h"

#include <stdexcept>

#include "benchstate.h"

namespace ardemix {

// Each constant is the extended value nearest to the catalogue decimal.
const std::array<TMotorParams, kMotorCount> MotorTable = {{
// R        c                 a2      a1      a0     BrakeDivisor f      Kt
#define D ARDEMIX_DECIMAL
    {D(0.5195), D(0.00336907641), D(1e-8), D(3e-5), D(0.84), D(24.3), D(0.36), D(33.7)},  // Crouzet 82 830 501
    {D(0.2075), D(0.0015298), D(2.9e-9), D(7e-6), D(0.05), D(10.03), D(1.15), D(13.9)},   // Maxon RE30 268 193
    {D(0.3245), D(0.0006678), D(1.1e-9), D(8.5e-6), D(0.47), D(4.537), D(0.73), D(6.3)},  // Mabuchi RS-540SH/SF-5045
#undef D
}};

std::string_view MotorName(int motorIndex)
{
    switch (motorIndex) {
    case kCrouzetMotor: return "Crouzet 82 830 501";
    case kMaxonMotor: return "Maxon RE30 268 193";
    case kMabuchiMotor: return "Mabuchi RS-540SH/SF-5045";
    default: throw std::out_of_range("no motor with that index");
    }
}

const TMotorParams& MotorParams(int motorIndex)
{
    if (motorIndex < 1 || motorIndex > kMotorCount)
        throw std::out_of_range("no motor with that index");
    return MotorTable[static_cast<std::size_t>(motorIndex - 1)];
}

}  // namespace ardemix
