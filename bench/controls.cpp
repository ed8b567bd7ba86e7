/*
 * Turns slider positions, supply choices and brake modes into fields of the bench state. The
 * operations that return a Result check their argument before the first write. Each slider keeps
 * its own part in the state and the total is rebuilt from both parts, so a pair can be moved in
 * either order. SupplyVoltage is shared: the voltage sliders, the supply connections and the
 * battery contact all overwrite it, so the last call decides its value.
 */
#include "controls.h"

namespace ardemix {

// Each step is rounded to extended and stored before the next, exactly as
// the window's handlers do it: division first, then the sum.

Result<Done> StoreVoltageCoarse(TBenchState& state, int position)
{
    if (auto checked = CheckPosition(Control::CoarseVoltage, position); !checked)
        return checked.error();
    state.VoltageCoarse = static_cast<Real>(position) / kCoarseVoltageDivisor;
    state.SupplyVoltage = state.VoltageCoarse + state.VoltageFine;
    return Done{};
}

Result<Done> StoreVoltageFine(TBenchState& state, int position)
{
    if (auto checked = CheckPosition(Control::FineVoltage, position); !checked)
        return checked.error();
    state.VoltageFine = static_cast<Real>(position) / kFineVoltageDivisor;
    state.SupplyVoltage = state.VoltageCoarse + state.VoltageFine;
    return Done{};
}

// Call this after storing BrakeFine or BrakeCoarse, since it reads both from the state.
static void StoreBrakeSetting(TBenchState& state)
{
    state.BrakeSetting = state.BrakeFine + state.BrakeCoarse;
    const Real fraction = state.BrakeSetting / kBrakeFullScale;
    // A setting of 1.5 times kBrakeFullScale gives 150 here and is stored as 100, while
    // BrakeSetting keeps the whole sum.
    state.BrakePercent = fraction * 100;
    // Only the percentage is capped: the brake itself goes on to 202 units.
    if (state.BrakePercent > 100)
        state.BrakePercent = 100;
}

Result<Done> StoreBrakeFine(TBenchState& state, int position)
{
    if (auto checked = CheckPosition(Control::FineBrake, position); !checked)
        return checked.error();
    state.BrakeFine = static_cast<Real>(position) / kFineBrakeDivisor;
    StoreBrakeSetting(state);
    return Done{};
}

Result<Done> StoreBrakeCoarse(TBenchState& state, int position)
{
    if (auto checked = CheckPosition(Control::CoarseBrake, position); !checked)
        return checked.error();
    state.BrakeCoarse = static_cast<Real>(position);
    StoreBrakeSetting(state);
    return Done{};
}

Result<Done> SetSupplyKind(TBenchState& state, std::int32_t kind)
{
    if (auto checked = CheckSupply(kind); !checked)
        return checked.error();
    state.SupplyKind = kind;
    return Done{};
}

void ConnectStabilisedSupply(TBenchState& state)
{
    state.SourceResistance = 0;
    state.BatteryOpen = 0;
    // The battery functions leave both slider parts alone, so the earlier voltage returns without
    // a slider being moved.
    state.SupplyVoltage = state.VoltageCoarse + state.VoltageFine;
}

void ConnectBattery(TBenchState& state)
{
    state.SourceResistance = kBatteryResistance;
    StoreContactOpen(state);
}

void ChooseStabilisedSupply(TBenchState& state)
{
    SetSupplyKind(state, kStabilisedSupply);
    ConnectStabilisedSupply(state);
}

void ChooseBattery(TBenchState& state)
{
    SetSupplyKind(state, kBattery);
    ConnectBattery(state);
}

void SwitchOffSupply(TBenchState& state) { state.SupplyVoltage = 0; }

void StoreContactOpen(TBenchState& state)
{
    state.SupplyVoltage = 0;
    state.OpenCircuitVoltage = kBatteryVoltage;
    state.BatteryOpen = 1;
}

// OpenCircuitVoltage keeps its value here; BatteryOpen is what tells the two contact positions
// apart.
void StoreContactClosed(TBenchState& state)
{
    state.SupplyVoltage = kBatteryVoltage;
    state.BatteryOpen = 0;
}

Result<Done> ChooseMotor(TBenchState& state, std::int32_t motorIndex)
{
    if (auto checked = CheckMotor(motorIndex); !checked)
        return checked.error();
    state.MotorIndex = motorIndex;
    return Done{};
}

void SetLockedRotor(TBenchState& state, bool locked) { state.LockedRotor = locked ? 1 : 0; }

void PutAtRest(TBenchState& state)
{
    state.SpeedCounter = 0;
    state.TachometerReading = 0;
}

// Only the tachometer reading changes, to a nonzero value; SpeedCounter stays as it was, whereas
// PutAtRest clears both.
void AssumeTurning(TBenchState& state) { state.TachometerReading = 1; }

// BrakeFine, BrakeCoarse and BrakePercent are left alone, so sliders not yet back at zero would
// bring their parts back into BrakeSetting at the next brake move.
void ResetBenchFields(TBenchState& state)
{
    state.BrakeSetting = 0;
    PutAtRest(state);
    state.LockedRotor = 0;
}

}  // namespace ardemix
