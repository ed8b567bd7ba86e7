#pragma once
#include <QString>

namespace ardemix {

// How a screen reader says a readout: its instrument, the value as the box
// shows it, and the unit in words ("Voltmètre : 12,05 volts"), singular
// below two as French has it.
struct SpokenReadout {
    const char* instrument;
    const char* singular;
    const char* plural;
    QString say(const QString& shown) const;
    // The value and its unit alone: "12,05 volts".
    QString withUnit(const QString& shown) const;
};

inline constexpr SpokenReadout kSpokenTachometer{"Compte-tours", "tour par minute", "tours par minute"};
inline constexpr SpokenReadout kSpokenBrake{"Intensité de freinage", "pour cent", "pour cent"};
inline constexpr SpokenReadout kSpokenAmmeter{"Ampère-mètre", "ampère", "ampères"};
inline constexpr SpokenReadout kSpokenVoltmeter{"Voltmètre", "volt", "volts"};
inline constexpr SpokenReadout kSpokenSupply{"Tension d'alimentation", "volt", "volts"};
inline constexpr SpokenReadout kSpokenTorque{"Couple", "millinewton-mètre", "millinewtons-mètres"};

// What a screen reader learns of the bench's own controls: a slider says
// the readout beside it, as shown, with its unit in words, rather than its
// raw position or the value set, and a panel says its caption. Installs the accessibility
// factory once; every bench window calls it.
void InstallBenchAccessibility();

}  // namespace ardemix
