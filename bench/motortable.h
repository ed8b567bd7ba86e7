#pragma once
#include <array>
#include <string_view>

#include "extended.h"

namespace ardemix {

// The eight constants of one catalogue motor.
struct TMotorParams {
    Real Resistance;               // ohm, armature resistance R
    Real BackEmfConstant;          // V per rpm
    Real LossQuadratic;            // A per rpm^2
    Real LossLinear;               // A per rpm
    Real LossConstant;             // A, loss current at standstill
    Real BrakeDivisor;             // brake units per A
    Real StartingFrictionCurrent;  // A, extra current to break away from rest
    Real TorqueConstant;           // mN.m per A
};

inline constexpr int kMotorCount = 3;

// Rows for MotorIndex 1 to 3 (index 0 of the array is motor 1).
extern const std::array<TMotorParams, kMotorCount> MotorTable;

// Catalogue name of a motor, 1 to 3 ("Moteur Crouzet 82 830 501" without "Moteur ").
std::string_view MotorName(int motorIndex);

const TMotorParams& MotorParams(int motorIndex);

}  // namespace ardemix
