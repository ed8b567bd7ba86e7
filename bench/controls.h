#pragma once
#include "benchstate.h"

namespace ardemix {

// The arithmetic of the bench's controls, shared by the window's handlers
// and the command-line bench so both give the same bits for the same
// control positions. None of these solves.

inline constexpr Real kBatteryVoltage = 12.55L;            // V
inline constexpr Real kBatteryResistance = 0.01L;          // ohm
inline constexpr Real kCoarseVoltageDivisor = 5;           // 0.2 V a step
inline constexpr Real kFineVoltageDivisor = 100;           // 0.01 V a step
inline constexpr Real kFineBrakeDivisor = 10;              // 0.1 unit a step
inline constexpr Real kBrakeFullScale = 200.2L;            // brake units at 100 %

inline constexpr int kCoarseVoltageMax = 75;
inline constexpr int kFineVoltageMax = 30;
inline constexpr int kFineBrakeMax = 20;
inline constexpr int kCoarseBrakeMax = 200;

// Coarse voltage slider at `position`: VoltageCoarse, then SupplyVoltage.
void StoreVoltageCoarse(TBenchState& state, int position);
// Fine voltage slider at `position`: VoltageFine, then SupplyVoltage.
void StoreVoltageFine(TBenchState& state, int position);
// Fine brake slider: BrakeFine, BrakeSetting, BrakePercent (capped at 100).
void StoreBrakeFine(TBenchState& state, int position);
// Coarse brake slider: BrakeCoarse, BrakeSetting, BrakePercent.
void StoreBrakeCoarse(TBenchState& state, int position);

// Battery contact opened: no voltage, the voltmeter shows the open-circuit voltage.
void StoreContactOpen(TBenchState& state);
// Battery contact closed: the battery's voltage drives the circuit.
void StoreContactClosed(TBenchState& state);

}  // namespace ardemix
