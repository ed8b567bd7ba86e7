#pragma once
#include <string>
#include <string_view>

#include "catalogue.h"
#include "readingformat.h"

namespace ardemix {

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

}  // namespace ardemix
