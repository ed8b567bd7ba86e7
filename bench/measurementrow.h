#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "benchstate.h"
#include "readout.h"
#include "settings.h"

namespace ardemix {

// One measurement as the student notes it: what the instruments showed
// (their display texts read back as numbers, errors included) and how the
// bench was set.
struct MeasurementRow {
    int MotorIndex = kNoMotor;
    int SupplyKind = kNoSupply;
    double BrakeSetting = 0;  // brake units
    bool LockedRotor = false;
    double Voltage = 0;     // V
    double Current = 0;     // A
    double Speed = 0;       // rpm
    double Torque = 0;      // mN.m
    double SetVoltage = 0;  // V, the supply's own voltage: the stabilised supply's sliders, the battery's EMF
    // The rest of the controls as they stood, so that the bench can be set
    // again and the row reproduced.
    bool ContactOpen = false;   // battery contact
    int VoltageCoarseStep = 0;  // slider positions
    int VoltageFineStep = 0;
    int BrakeCoarseStep = 0;
    int BrakeFineStep = 0;
    bool FromRest = false;  // the solve began with the motor standing still
};

// A display text read back as a number; none for a text that is not one.
std::optional<double> ParseDisplayed(std::string_view text, std::string_view decimalSeparator);

// The row a student would note from the instruments right now.
MeasurementRow NoteMeasurement(const TBenchState& state, const TReadout& readout, std::string_view decimalSeparator);

// The settings that reproduce `row`, the motor found as `start` says.
BenchSettings SettingsOf(const MeasurementRow& row, StartFrom start);

// The row the bench numbered `benchNumber` gives for the settings of `row`:
// the bench started as its window starts it, set as the row says, solved
// from rest or with the motor already turning.
MeasurementRow ReplayRow(std::uint32_t benchNumber, const MeasurementRow& row, bool fromRest,
                         std::string_view decimalSeparator);

// Derived columns.
double AbsorbedPower(const MeasurementRow& row);              // W, U x I
double AngularSpeed(const MeasurementRow& row);               // rad/s, 2 pi N / 60
double UsefulPower(const MeasurementRow& row);                // W, C (N.m) x omega
std::optional<double> Efficiency(const MeasurementRow& row);  // %, none without absorbed power

// A series: the rows taken on one motor, with one supply at one set
// voltage, in one brake mode. A characteristic is read within one series;
// mixing voltages or modes in one fit gives no motor's line.
struct SeriesKey {
    int MotorIndex = kNoMotor;
    int SupplyKind = kNoSupply;
    long SetVoltageHundredths = 0;  // 0.01 V, so that slider sums compare equal
    bool LockedRotor = false;
    bool operator==(const SeriesKey&) const = default;
};
SeriesKey SeriesOf(const MeasurementRow& row);

// "Crouzet 82 830 501", "Alimentation stabilisée", "Couple frein"...
std::string SupplyName(int supplyKind);
std::string ModeName(bool lockedRotor);
// "Crouzet 82 830 501 — Alimentation stabilisée 12,00 V — Couple frein"
std::string SeriesLabel(const SeriesKey& series, std::string_view decimalSeparator);
// The same as a student sees it, from the series' first row in `rows`: the
// stabilised supply by its sliders' positions ("tension gros 60 fin 0"),
// the battery by its contact, never by the true voltage, which would give
// the voltmeter's error away. "Crouzet 82 830 501 — Alimentation
// stabilisée, tension gros 60 fin 0 — Couple frein"
std::string SeriesLabelAsSet(const std::vector<MeasurementRow>& rows, const SeriesKey& series,
                             std::string_view decimalSeparator);

}  // namespace ardemix
