#pragma once
#include "benchstate.h"
#include "result.h"

namespace ardemix {

// The bench operations: one function for each thing a user can do to the
// bench, and nothing else writes the fields they own. The window's
// handlers, the command-line bench, the answer key and the tests all call
// them, so every caller gives the same bits for the same actions. None of
// them solves: the caller decides whether a solve or a plain refresh follows.
// Those that take a position, a motor or a supply check it against the
// catalogue first and refuse it (a Failure, nothing changed) rather than
// assume it valid: the window's sliders are bounded, but a script, a file
// or a page is not.

// ---- Supply ----

// Records which supply is mounted (kStabilisedSupply or kBattery). The window
// does this between its two resets, so that the second one puts the new
// supply at rest.
Result<Done> SetSupplyKind(TBenchState& state, std::int32_t kind);
// The stabilised supply's own values: no internal resistance, no contact,
// and the voltage its two sliders give.
void ConnectStabilisedSupply(TBenchState& state);
// The battery's own values: its internal resistance, and its contact open
// with the open-circuit voltage on the voltmeter.
void ConnectBattery(TBenchState& state);
// Choosing a supply from the menu, without the resets and pictures the
// window adds around it: the kind, then the supply's own values.
void ChooseStabilisedSupply(TBenchState& state);
void ChooseBattery(TBenchState& state);
// The stabilised supply's reset ends with no voltage at all.
void SwitchOffSupply(TBenchState& state);

// Coarse voltage slider at `position`: VoltageCoarse, then SupplyVoltage.
Result<Done> StoreVoltageCoarse(TBenchState& state, int position);
// Fine voltage slider at `position`: VoltageFine, then SupplyVoltage.
Result<Done> StoreVoltageFine(TBenchState& state, int position);

// Battery contact opened: no voltage, the voltmeter shows the open-circuit voltage.
void StoreContactOpen(TBenchState& state);
// Battery contact closed: the battery's voltage drives the circuit.
void StoreContactClosed(TBenchState& state);

// ---- Motor and brake ----

// Mounts one of the catalogue's motors (0 takes it off).
Result<Done> ChooseMotor(TBenchState& state, std::int32_t motorIndex);
// Fine brake slider: BrakeFine, BrakeSetting, BrakePercent (capped at 100).
Result<Done> StoreBrakeFine(TBenchState& state, int position);
// Coarse brake slider: BrakeCoarse, BrakeSetting, BrakePercent.
Result<Done> StoreBrakeCoarse(TBenchState& state, int position);
// Brake mode: "Couple bloqué" (rotor held) or "Couple frein".
void SetLockedRotor(TBenchState& state, bool locked);

// ---- Rest ----

// The motor stands still: the next solve starts from standstill, with the
// starting friction.
void PutAtRest(TBenchState& state);
// The motor is taken as turning: the next solve starts without the starting
// friction, as the second of two identical solves does.
void AssumeTurning(TBenchState& state);
// The part of the bench reset that runs whatever the supply, after the
// controls have gone back to rest: no brake command, at rest, brake mode.
void ResetBenchFields(TBenchState& state);

}  // namespace ardemix
