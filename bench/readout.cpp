/*
 * Puts the instruments' displayed texts into words for speech. SpokenInstruments walks the
 * catalogue, fetches each text with ReadoutText and passes it through SpokenReading to
 * SpokenValue, which picks the unit's form. The choice is made on the text, not on a number, so
 * `sep` must be the mark the text was formatted with.
 */
#include "readout.h"

namespace ardemix {

// The reference points into `r` and lives no longer than it does.
const std::string& ReadoutText(const TReadout& r, ReadoutField field)
{
    switch (field) {
    case ReadoutField::Tachometer: return r.TachometerText;
    case ReadoutField::BrakePercent: return r.BrakePercentText;
    case ReadoutField::Ammeter: return r.AmmeterText;
    case ReadoutField::Voltmeter: return r.VoltmeterText;
    case ReadoutField::SupplyPanel: return r.SupplyPanelText;
    case ReadoutField::Torque: break;
    }
    return r.TorqueText;
}

std::string SpokenValue(ReadoutField field, std::string_view shown, std::string_view sep)
{
    const InstrumentEntry& instrument = Instrument(field);
    const std::size_t first = shown.find_first_not_of(' ');
    shown = first == std::string_view::npos ? std::string_view() : shown.substr(first, shown.find_last_not_of(' ') - first + 1);
    // Below two: a whole part of 0 or 1 as FormatReading writes it (a
    // million and more take the form 1E6).
    std::string_view magnitude = shown.starts_with('-') ? shown.substr(1) : shown;
    // The character after the 0 or 1 decides: "1,50" and "-0,40" take the singular with a comma as
    // `sep`, "10" and "1E6" the plural. An empty text also takes the plural.
    const bool below2 = !magnitude.empty() && (magnitude[0] == '0' || magnitude[0] == '1')
                        && (magnitude.size() == 1 || (!sep.empty() && magnitude.substr(1).starts_with(sep)));
    return std::string(shown) + " " + (below2 ? instrument.UnitSingular : instrument.UnitPlural);
}

std::string SpokenReading(ReadoutField field, std::string_view shown, std::string_view sep)
{
    return Instrument(field).SpokenName + " : " + SpokenValue(field, shown, sep);
}

std::string SpokenInstruments(const TReadout& readout, std::string_view sep)
{
    std::string said;
    // Catalogue order, limited to instruments with an ErrorSlot; the separator is added only once
    // something has been said.
    for (const InstrumentEntry& instrument : Catalogue().Instruments)
        if (instrument.ErrorSlot)
            said += (said.empty() ? "" : " ; ") + SpokenReading(instrument.Readout, ReadoutText(readout, instrument.Readout), sep);
    return said;
}

}  // namespace ardemix
