#include "readout.h"

#include <algorithm>
#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <clocale>
#include <langinfo.h>
#include <locale.h>
#endif

#include "benchstate.h"

namespace ardemix {

std::string FormatReading(Real value, int decimals, std::string_view decimalSeparator)
{
    // 18 significant digits, correctly rounded, whatever the C locale.
    const DecimalDigits decimal = ToDecimalDigits(value, 18);
    const bool negative = decimal.negative;
    std::string digits;  // kept significant digits, d1 first
    int exponent = 0;    // |value| = 0.d1d2... x 10^exponent

    if (!decimal.digits.empty()) {
        const std::string& all = decimal.digits;
        exponent = decimal.exponent;

        const int keep = std::min(exponent + decimals, 6);
        if (keep >= 0) {
            digits = all.substr(0, static_cast<std::size_t>(keep));
            if (all[static_cast<std::size_t>(keep)] >= '5') {
                // Half away from zero on the decimal digits, carrying through nines.
                int i = keep - 1;
                while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') {
                    digits[static_cast<std::size_t>(i)] = '0';
                    --i;
                }
                if (i >= 0) {
                    ++digits[static_cast<std::size_t>(i)];
                } else {
                    digits.assign(1, '1');
                    ++exponent;
                }
            }
            while (!digits.empty() && digits.back() == '0')
                digits.pop_back();
        }
    }

    if (digits.empty())
        exponent = 0;

    std::string out;
    if (exponent > 6) {
        if (negative)
            out += '-';
        out += digits[0];
        if (digits.size() > 1) {
            out += decimalSeparator;
            out.append(digits, 1);
        }
        out += 'E';
        out += std::to_string(exponent - 1);
        return out;
    }

    if (negative && !digits.empty())
        out += '-';
    if (exponent <= 0) {
        out += '0';
    } else {
        for (int i = 0; i < exponent; ++i)
            out += i < static_cast<int>(digits.size()) ? digits[static_cast<std::size_t>(i)] : '0';
    }
    if (decimals > 0) {
        out += decimalSeparator;
        std::string fraction;
        for (int i = exponent; i < 0 && static_cast<int>(fraction.size()) < decimals; ++i)
            fraction += '0';
        const std::size_t used = exponent > 0 ? static_cast<std::size_t>(exponent) : 0;
        if (used < digits.size())
            fraction.append(digits, used);
        fraction.resize(static_cast<std::size_t>(decimals), '0');
        out += fraction;
    }
    return out;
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
    for (const InstrumentEntry& instrument : Catalogue().Instruments)
        if (instrument.ErrorSlot)
            said += (said.empty() ? "" : " ; ") + SpokenReading(instrument.Readout, ReadoutText(readout, instrument.Readout), sep);
    return said;
}

#ifdef _WIN32
std::string UserDecimalSeparator()
{
    // The user's regional settings, in UTF-8 like every text of the model.
    wchar_t wide[8] = {};
    const int n = GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, wide, 8);
    char utf8[32] = {};
    const int m = n > 1 ? WideCharToMultiByte(CP_UTF8, 0, wide, n - 1, utf8, sizeof utf8, nullptr, nullptr) : 0;
    return m > 0 ? std::string(utf8, static_cast<std::size_t>(m)) : ".";
}
#else
std::string UserDecimalSeparator()
{
    // A private locale object: the process-wide C locale stays as it is.
    locale_t loc = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (loc == static_cast<locale_t>(nullptr))
        return ".";
    const char* radix = nl_langinfo_l(RADIXCHAR, loc);
    std::string sep = radix != nullptr ? radix : "";
    freelocale(loc);
    return sep.empty() ? "." : sep;
}
#endif

}  // namespace ardemix
