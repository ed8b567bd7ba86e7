#include "benchstate.h"

#include <chrono>

namespace ardemix {

SeededErrorDraw::SeededErrorDraw(std::uint32_t seed) : m_state(seed) {}

int SeededErrorDraw::operator()()
{
    constexpr std::uint64_t kValues = kErrorDrawMax - kErrorDrawMin + 1;
    // Drop the top few raw values so that every k is exactly equally likely.
    constexpr std::uint64_t kLimit = UINT64_MAX - (UINT64_MAX % kValues + 1) % kValues;
    for (;;) {
        // splitmix64: small, fast and the same on every platform.
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        z ^= z >> 31;
        if (z <= kLimit)
            return kErrorDrawMin + static_cast<int>(z % kValues);
    }
}

std::uint32_t TimeOfDaySeed()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now).count();
    return static_cast<std::uint32_t>(micros % (kLargestBenchNumber + 1));
}

TReadout InitBench(TBenchState& state, const ErrorDraw& draw, std::string_view decimalSeparator)
{
    GuardExtendedArithmetic();
    state.SupplyVoltage = 0;
    state.BrakeSetting = 0;
    state.SpeedCounter = 0;
    state.TachometerReading = 0;
    state.PreviousTachometerReading = 0;
    state.LockedRotor = 0;
    state.MotorIndex = kNoMotor;
    state.SupplyKind = kNoSupply;
    DrawInstrumentErrors(state, draw);
    return ShowReadings(state, decimalSeparator);
}

namespace {

Real* ErrorOf(TBenchState& state, ReadoutField readout)
{
    switch (readout) {
    case ReadoutField::Tachometer: return &state.TachometerError;
    case ReadoutField::Ammeter: return &state.AmmeterError;
    case ReadoutField::Voltmeter: return &state.VoltmeterError;
    case ReadoutField::Torque: return &state.TorqueError;
    case ReadoutField::BrakePercent:
    case ReadoutField::SupplyPanel: break;
    }
    return nullptr;
}

}  // namespace

void DrawInstrumentErrors(TBenchState& state, const ErrorDraw& draw)
{
    // Draw order is part of the bench's identity: the catalogue's slots,
    // ammeter, tachometer, voltmeter, torque meter.
    constexpr int kInstruments = 4;
    Real* slots[kInstruments] = {};
    for (const InstrumentEntry& instrument : Catalogue().Instruments)
        if (instrument.ErrorSlot)
            slots[*instrument.ErrorSlot] = ErrorOf(state, instrument.Readout);
    for (Real* error : slots)
        *error = static_cast<Real>(draw()) / 5000;
}

TReadout ShowReadings(const TBenchState& s, std::string_view sep)
{
    const auto shown = [&](ReadoutField field, Real value) {
        return FormatReading(value, Instrument(field).Decimals, sep);
    };
    TReadout r;
    r.TachometerText = shown(ReadoutField::Tachometer, s.TachometerReading);
    r.BrakePercentText = shown(ReadoutField::BrakePercent, s.BrakePercent);
    r.AmmeterText = shown(ReadoutField::Ammeter, s.AmmeterReading);
    r.VoltmeterText = shown(ReadoutField::Voltmeter, s.VoltmeterReading);
    r.SupplyPanelText = shown(ReadoutField::SupplyPanel, s.VoltmeterReading);
    r.TorqueText = shown(ReadoutField::Torque, s.TorqueReading);
    // The open battery shows its EMF exactly: no instrument error.
    if (s.BatteryOpen == 1)
        r.VoltmeterText = shown(ReadoutField::Voltmeter, s.OpenCircuitVoltage);
    // Any current at all, even one that shows as 0.00, locks the selector.
    r.BrakeModeEnabled = s.TachometerReading == 0 && s.AmmeterReading == 0;
    return r;
}

}  // namespace ardemix
