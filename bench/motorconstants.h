#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "measurementrow.h"

namespace ardemix {

// y = intercept + slope x, by least squares.
struct LineFit {
    double intercept = 0;
    double slope = 0;
    int points = 0;
};
std::optional<LineFit> FitLine(const std::vector<std::pair<double, double>>& points);

// What the characteristic tells about the motor.
struct MotorConstants {
    std::optional<LineFit> SpeedFit;           // rpm against mN.m
    std::optional<LineFit> CurrentFit;         // A against mN.m
    std::optional<double> NoLoadSpeed;         // rpm
    std::optional<double> StallTorque;         // mN.m
    std::optional<double> TorqueConstant;      // mN.m per A
    std::optional<double> NoLoadCurrent;       // A
    std::optional<double> ArmatureResistance;  // ohm, from a locked-rotor row
};

// The constants of one chosen series, each from the rows it needs: the
// speed and current lines (hence no-load speed, stall torque, torque
// constant) from the series' running rows, repeats at one brake setting
// averaged into one point; the no-load current as the mean
// of its running rows at brake 0, else the current line's intercept; the
// armature resistance from the motor's locked-rotor rows, at the series'
// supply and voltage when there are some, else at any voltage.
//
// The one rule for the constants: the notebook, the answer key and the
// class check all derive them here.
struct SeriesConstants {
    SeriesKey Series;
    MotorConstants Values;
    double TorqueMin = 0;  // mN.m, the torque range the lines were fitted over
    double TorqueMax = 0;
    double Voltage = 0;                     // V, mean measured voltage of the fitted points
    int NoLoadRows = 0;                     // rows the no-load current is the mean of; 0: from the current line
    std::vector<SeriesKey> ResistanceFrom;  // the locked-rotor series behind the resistance
};
SeriesConstants DeriveSeriesConstants(const std::vector<MeasurementRow>& rows, const SeriesKey& series);
// Where the constants come from, for the reader of the notebook or the key:
// "Série : … (12 points) · courant à vide : moyenne de 1 mesure sans frein · résistance d'induit : …"
std::string ConstantsSource(const SeriesConstants& constants, std::string_view decimalSeparator);

// The derived constants, defined once for the notebook, the answer key and
// the check.
struct ConstantDefinition {
    std::string_view Label;  // "Vitesse à vide"
    std::string_view Unit;   // "tr/min"
    int Decimals = 0;
    std::optional<double> MotorConstants::*Value = nullptr;
};

const std::vector<ConstantDefinition>& DerivedConstantDefinitions();
// "3340 tr/min", or "—" when the rows do not give the constant.
std::string ConstantText(const ConstantDefinition& constant, const MotorConstants& values,
                         std::string_view decimalSeparator);

// Each derived constant as a label and its text, in DerivedConstantDefinitions'
// order: what every reader of the constants shows.
struct ConstantLine {
    std::string Label;  // "Vitesse à vide"
    std::string Text;   // "3340 tr/min", "—"
    bool operator==(const ConstantLine&) const = default;
};
std::vector<ConstantLine> ConstantLines(const MotorConstants& values, std::string_view decimalSeparator);

}  // namespace ardemix
