#pragma once
#include <cstdint>
#include <string_view>

#include "benchstate.h"
#include "readout.h"
#include "result.h"

namespace ardemix {

// How the next solve finds the motor.
enum class StartFrom {
    AsItIs,   // as the last solve left it
    Rest,     // standing still, with the starting friction
    Running,  // already turning, as the second of two identical solves finds it
};

// Everything a user sets on the bench, as one value: what a notebook row
// records to be reproduced, what a script line changes, what a command
// leaves. Positions are the sliders' (coarse voltage 0.2 V, fine voltage
// 0.01 V, coarse brake 1 unit, fine brake 0.1 unit a step).
struct BenchSettings {
    std::int32_t Motor = kNoMotor;
    std::int32_t Supply = kNoSupply;
    bool ContactOpen = false;  // battery contact; meaningless for another supply
    int VoltageCoarse = 0;
    int VoltageFine = 0;
    int BrakeCoarse = 0;
    int BrakeFine = 0;
    bool LockedRotor = false;  // "Couple bloqué"
    StartFrom Start = StartFrom::AsItIs;
    bool operator==(const BenchSettings&) const = default;
};

// The position `settings` gives one slider.
int Position(const BenchSettings& settings, Control control);
int& Position(BenchSettings& settings, Control control);

// The settings a bench stands at now (Start: AsItIs).
BenchSettings SettingsOf(const TBenchState& state);

// Whether the bench can be set to `settings`: a motor and a supply of the
// catalogue, each slider within its range; the first setting that is not,
// as the bench operations refuse it.
Result<Done> CheckSettings(const BenchSettings& settings);

// Sets the bench to `settings` through the bench operations, and nothing
// else: the instrument errors and whatever the last solve found stay, unless
// Start asks for rest or running. Does not solve. Without a supply the
// supply's fields are left alone, as no control reaches them. Settings the
// bench cannot take are refused (CheckSettings) and change nothing.
Result<Done> ApplySettings(TBenchState& state, const BenchSettings& settings);

// The supply's own voltage for `settings`: the stabilised supply's sliders,
// the battery's EMF with its contact closed, otherwise 0.
Real SetVoltageOf(const BenchSettings& settings);

// The running point at the present settings, as a student reads it: one
// solve, and a second when that one started the motor from rest (the first
// reading after a start still carries the starting friction's correction).
TReadout SolveRunningPoint(TBenchState& state, std::string_view decimalSeparator);

// Where the bench reset leaves the controls of the supply in place: the
// stabilised supply's voltage sliders and both brake sliders at 0, the
// battery's brake sliders at 0 and its contact open, "Couple frein", and the
// motor found at rest. Without a supply no control moves. The window's
// ResetBench reaches these through its controls' handlers.
BenchSettings AfterReset(const BenchSettings& before);

// What the bench window's commands leave, besides what they name: a supply
// command puts the previous supply's controls back to rest and then the new
// one's (voltage sliders and brake at 0, brake mode, contact open, motor at
// rest); a motor command does the same for the supply in place. Script
// words, by contrast, change only what they name.
BenchSettings AfterSupplyCommand(const BenchSettings& before, std::int32_t supply);
BenchSettings AfterMotorCommand(const BenchSettings& before, std::int32_t motor);

}  // namespace ardemix
