/*
 * Carries the bench's controls between the live state and a plain BenchSettings value. SettingsOf
 * reads them out, and ApplySettings checks the whole value before writing it back through the
 * bench operations. The After functions work on copies alone and touch no bench: their result
 * takes effect once it is applied. SolveRunningPoint is the one function here that solves.
 */
#include "settings.h"

#include <cmath>

#include "controls.h"
#include "solver.h"

namespace ardemix {

int& Position(BenchSettings& settings, Control control)
{
    switch (control) {
    case Control::CoarseVoltage: return settings.VoltageCoarse;
    case Control::FineVoltage: return settings.VoltageFine;
    case Control::FineBrake: return settings.BrakeFine;
    // The coarse brake shares the final return, which also gives a value outside the enumerators
    // something to refer to.
    case Control::CoarseBrake: break;
    }
    return settings.BrakeCoarse;
}

int Position(const BenchSettings& settings, Control control)
{
    // The cast lets both overloads share one switch; the position is only read and returned by
    // value, so the const settings are not written.
    return Position(const_cast<BenchSettings&>(settings), control);
}

BenchSettings SettingsOf(const TBenchState& s)
{
    using std::lround;  // or Real's own where Real is not long double
    BenchSettings settings;
    settings.Motor = s.MotorIndex;
    settings.Supply = s.SupplyKind;
    settings.ContactOpen = s.BatteryOpen == 1;
    // Rounded, not truncated: a stored fraction multiplied back can land just below its whole
    // position, and truncation would then lose a step.
    settings.VoltageCoarse = static_cast<int>(lround(s.VoltageCoarse * kCoarseVoltageDivisor));
    settings.VoltageFine = static_cast<int>(lround(s.VoltageFine * kFineVoltageDivisor));
    settings.BrakeCoarse = static_cast<int>(lround(s.BrakeCoarse));
    settings.BrakeFine = static_cast<int>(lround(s.BrakeFine * kFineBrakeDivisor));
    settings.LockedRotor = s.LockedRotor == 1;
    return settings;
}

Result<Done> CheckSettings(const BenchSettings& settings)
{
    if (auto motor = CheckMotor(settings.Motor); !motor)
        return motor.error();
    if (auto supply = CheckSupply(settings.Supply); !supply)
        return supply.error();
    // Every slider is checked, even one the chosen supply does not use, so an out-of-range voltage
    // position is refused under the battery too.
    for (const SliderEntry& slider : Catalogue().Sliders)
        if (auto position = CheckPosition(slider.Which, Position(settings, slider.Which)); !position)
            return position.error();
    return Done{};
}

Result<Done> ApplySettings(TBenchState& s, const BenchSettings& settings)
{
    // Checked before the first write, so that a refusal leaves the bench as it was.
    if (auto checked = CheckSettings(settings); !checked)
        return checked;
    // Every operation stores values that depend only on the settings, so the
    // order does not matter and applying twice changes nothing.
    ChooseMotor(s, settings.Motor);
    if (settings.Supply == kStabilisedSupply || settings.Supply == kBattery) {
        // The voltage sliders keep their positions under the battery too;
        // the supply chosen next decides what voltage they give.
        StoreVoltageCoarse(s, settings.VoltageCoarse);
        StoreVoltageFine(s, settings.VoltageFine);
    }
    if (settings.Supply == kStabilisedSupply) {
        ChooseStabilisedSupply(s);
    } else if (settings.Supply == kBattery) {
        // Nothing here opens the contact: ContactOpen relies on the state ChooseBattery leaves,
        // and closing comes after it.
        ChooseBattery(s);
        if (!settings.ContactOpen)
            StoreContactClosed(s);
    }
    StoreBrakeCoarse(s, settings.BrakeCoarse);
    StoreBrakeFine(s, settings.BrakeFine);
    SetLockedRotor(s, settings.LockedRotor);
    if (settings.Start == StartFrom::Rest)
        PutAtRest(s);
    else if (settings.Start == StartFrom::Running)
        AssumeTurning(s);
    return Done{};
}

Real SetVoltageOf(const BenchSettings& settings)
{
    // Worked out on a scratch state, so no real bench moves; refused settings leave that state's
    // initial voltage as the answer.
    TBenchState s{};
    ApplySettings(s, settings);
    return s.SupplyVoltage;
}

TReadout SolveRunningPoint(TBenchState& s, std::string_view sep)
{
    // Read before the solve overwrites it. The second solve then finds a non-zero tachometer, so
    // neither the starting friction nor its correction applies; a motor that stays at 0 is not
    // solved again.
    const bool atRest = s.TachometerReading == 0;
    TReadout readout = SolveOperatingPoint(s, sep);
    if (atRest && s.TachometerReading != 0)
        readout = SolveOperatingPoint(s, sep);
    return readout;
}

BenchSettings AfterReset(const BenchSettings& before)
{
    BenchSettings s = before;
    if (s.Supply == kStabilisedSupply) {
        s.VoltageCoarse = 0;
        s.VoltageFine = 0;
    }
    if (s.Supply != kNoSupply) {
        s.BrakeCoarse = 0;
        s.BrakeFine = 0;
        // Set for both supplies, which clears a stale open flag under the stabilised supply.
        s.ContactOpen = s.Supply == kBattery;
    }
    s.LockedRotor = false;
    s.Start = StartFrom::Rest;
    return s;
}

BenchSettings AfterSupplyCommand(const BenchSettings& before, std::int32_t supply)
{
    BenchSettings s = AfterReset(before);
    // One reset on each side of the change, as AfterReset depends on the supply: going from
    // stabilised to battery, the first zeroes the voltage sliders and the second opens the
    // contact.
    s.Supply = supply;
    return AfterReset(s);
}

BenchSettings AfterMotorCommand(const BenchSettings& before, std::int32_t motor)
{
    BenchSettings s = AfterReset(before);
    s.Motor = motor;
    return s;
}

}  // namespace ardemix
