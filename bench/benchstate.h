#pragma once
#include <cstdint>
#include <functional>

#include "catalogue.h"
#include "extended.h"
#include "readout.h"

namespace ardemix {

// Every quantity of the simulated bench. A value-initialised record
// (TBenchState state{};) is all zero, which InitBench relies on.
struct TBenchState {
    Real ArmatureCurrent{};            // A, motor current without instrument error
    Real TorqueReading{};              // mN.m, error included
    Real LoadCurrent{};                // A, loss + brake, or 200 with the rotor locked
    Real LossCurrent{};                // A, friction included when it applies
    Real BrakeCurrent{};               // A
    Real SupplyVoltage{};              // V, EMF of the supply
    Real VoltageCoarse{};              // V, 0 to 15.0
    Real VoltageFine{};                // V, 0 to 0.30
    Real OpenCircuitVoltage{};         // V, shown while the battery contact is open
    Real VoltmeterReading{};           // V, error and source drop included
    Real AmmeterReading{};             // A, error included
    Real BrakeSetting{};               // brake units, 0 to 202
    Real BrakeFine{};                  // brake units, 0 to 2.0
    Real BrakeCoarse{};                // brake units, 0 to 200
    Real BrakePercent{};               // %, capped at 100
    Real TachometerReading{};          // rpm; exactly 0 means the motor stood still
    Real SpeedCounter{};               // rpm, speed found + 1 after a solve
    Real PreviousTachometerReading{};  // rpm, as it was when the solve began
    Real TachometerError{};            // ratio k / 5000
    Real VoltmeterError{};
    Real TorqueError{};
    Real AmmeterError{};
    Real SourceResistance{};     // ohm: 0 stabilised, 0.01 battery
    std::int32_t LockedRotor{};  // 0 "Couple frein", 1 "Couple bloqué"
    std::int32_t MotorIndex{};   // kNoMotor, kCrouzetMotor, kMaxonMotor, kMabuchiMotor
    std::int32_t BatteryOpen{};  // 1 while the battery contact is open
    std::int32_t SupplyKind{};   // kNoSupply, kStabilisedSupply, kBattery
};

// Supplies the four error draws: each call returns a whole number k,
// uniformly distributed over -100..99.
using ErrorDraw = std::function<int()>;

// Error draws from a seed: the same seed always gives the same four errors,
// so a bench can be reproduced from its number.
class SeededErrorDraw {
public:
    explicit SeededErrorDraw(std::uint32_t seed);
    int operator()();

private:
    std::uint64_t m_state;
};

// A seed taken from the time of day, so that successive start-ups differ.
// Kept within the catalogue's bench numbers, so that a student can read it
// out as the bench number.
std::uint32_t TimeOfDaySeed();

// The start-up step: puts a fresh record at rest, draws the four instrument
// errors (ammeter, tachometer, voltmeter, torque meter, in that order) and
// returns the first readout.
TReadout InitBench(TBenchState& state, const ErrorDraw& draw, std::string_view decimalSeparator);

// Draws the four instrument errors into `state` in the start-up's order
// (the catalogue's error slots),
// leaving every setting and reading as it is: another bench at the same
// controls, once solved again.
void DrawInstrumentErrors(TBenchState& state, const ErrorDraw& draw);

// The six texts and the selector state of the present readings.
TReadout ShowReadings(const TBenchState& state, std::string_view decimalSeparator);

}  // namespace ardemix
