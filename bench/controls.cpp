#include "controls.h"

namespace ardemix {

// Each step is rounded to extended and stored before the next, exactly as
// the window's handlers do it: division first, then the sum.

void StoreVoltageCoarse(TBenchState& state, int position)
{
    state.VoltageCoarse = static_cast<Real>(position) / kCoarseVoltageDivisor;
    state.SupplyVoltage = state.VoltageCoarse + state.VoltageFine;
}

void StoreVoltageFine(TBenchState& state, int position)
{
    state.VoltageFine = static_cast<Real>(position) / kFineVoltageDivisor;
    state.SupplyVoltage = state.VoltageCoarse + state.VoltageFine;
}

static void StoreBrakeSetting(TBenchState& state)
{
    state.BrakeSetting = state.BrakeFine + state.BrakeCoarse;
    const Real fraction = state.BrakeSetting / kBrakeFullScale;
    state.BrakePercent = fraction * 100;
    // Only the percentage is capped: the brake itself goes on to 202 units.
    if (state.BrakePercent > 100)
        state.BrakePercent = 100;
}

void StoreBrakeFine(TBenchState& state, int position)
{
    state.BrakeFine = static_cast<Real>(position) / kFineBrakeDivisor;
    StoreBrakeSetting(state);
}

void StoreBrakeCoarse(TBenchState& state, int position)
{
    state.BrakeCoarse = static_cast<Real>(position);
    StoreBrakeSetting(state);
}

void SetSupplyKind(TBenchState& state, std::int32_t kind) { state.SupplyKind = kind; }

void ConnectStabilisedSupply(TBenchState& state)
{
    state.SourceResistance = 0;
    state.BatteryOpen = 0;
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

void StoreContactClosed(TBenchState& state)
{
    state.SupplyVoltage = kBatteryVoltage;
    state.BatteryOpen = 0;
}

void ChooseMotor(TBenchState& state, std::int32_t motorIndex) { state.MotorIndex = motorIndex; }

void SetLockedRotor(TBenchState& state, bool locked) { state.LockedRotor = locked ? 1 : 0; }

void PutAtRest(TBenchState& state)
{
    state.SpeedCounter = 0;
    state.TachometerReading = 0;
}

void AssumeTurning(TBenchState& state) { state.TachometerReading = 1; }

void ResetBenchFields(TBenchState& state)
{
    state.BrakeSetting = 0;
    PutAtRest(state);
    state.LockedRotor = 0;
}

}  // namespace ardemix
