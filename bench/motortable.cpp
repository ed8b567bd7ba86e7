#include "motortable.h"

#include <stdexcept>

namespace ardemix {

// Each constant is the extended value nearest to the catalogue decimal.
const std::array<TMotorParams, kMotorCount> MotorTable = {{
    // R        c                 a2      a1      a0     BrakeDivisor f      Kt
    {0.5195L, 0.00336907641L, 1e-8L,   3e-5L,   0.84L, 24.3L,   0.36L, 33.7L},  // Crouzet 82 830 501
    {0.2075L, 0.0015298L,     2.9e-9L, 7e-6L,   0.05L, 10.03L,  1.15L, 13.9L},  // Maxon RE30 268 193
    {0.3245L, 0.0006678L,     1.1e-9L, 8.5e-6L, 0.47L, 4.537L,  0.73L, 6.3L},   // Mabuchi RS-540SH/SF-5045
}};

std::string_view MotorName(int motorIndex)
{
    switch (motorIndex) {
    case 1: return "Crouzet 82 830 501";
    case 2: return "Maxon RE30 268 193";
    case 3: return "Mabuchi RS-540SH/SF-5045";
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
