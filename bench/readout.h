#pragma once
#include <string>
#include <string_view>

#include "catalogue.h"
#include "extended.h"

namespace ardemix {

struct TBenchState;

// What the bench window shows after a solve: six texts and whether the
// brake-mode selector may be used.
struct TReadout {
    std::string TachometerText;
    std::string BrakePercentText;
    std::string AmmeterText;
    std::string VoltmeterText;
    std::string SupplyPanelText;
    std::string TorqueText;
    bool BrakeModeEnabled = false;

    bool operator==(const TReadout&) const = default;
};

// The program's one number-to-text rule: fixed notation with `decimals`
// (0 or 2) decimals, at most six significant digits rounded half away from
// zero on the 18-digit decimal form, no thousands separator; values of a
// million or more in the form 1.23457E6.
std::string FormatReading(Real value, int decimals, std::string_view decimalSeparator);

// The six texts and the selector state of the present readings.
TReadout ShowReadings(const TBenchState& state, std::string_view decimalSeparator);

// The text `readout` shows for one of the catalogue's readouts.
const std::string& ReadoutText(const TReadout& readout, ReadoutField field);

// How a screen reader says a readout: its name, the value as shown, and
// its unit in words, singular below two as French has it ("Voltmètre :
// 12,05 volts", "Compte-tours : 1 tour par minute").
std::string SpokenReading(ReadoutField field, std::string_view shown, std::string_view decimalSeparator);
// The value and its unit alone: "12,05 volts".
std::string SpokenValue(ReadoutField field, std::string_view shown, std::string_view decimalSeparator);
// The four instruments in the catalogue's order, as one announcement.
std::string SpokenInstruments(const TReadout& readout, std::string_view decimalSeparator);

// Decimal separator of the user's regional settings (LC_ALL, LC_NUMERIC,
// LANG), a full stop when none is set or the locale is unknown. Reads the
// environment each call and leaves the C library's locale alone.
std::string UserDecimalSeparator();

}  // namespace ardemix
