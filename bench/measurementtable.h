#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "characteristic.h"

namespace ardemix {

// The measurement table, defined once: the notebook's screen table, its
// printed report, its CSV and the teacher's answer key all show these
// columns, in this order, with these headers and decimals.
enum class MeasurementField {
    Motor,
    Supply,
    Brake,
    Mode,
    Voltage,
    Current,
    Speed,
    Torque,
    AbsorbedPower,
    UsefulPower,
    Efficiency,
};

struct MeasurementColumn {
    MeasurementField Field;
    std::string_view Symbol;    // "U", "P absorbée"; a text column's whole header ("Moteur")
    std::string_view Quantity;  // "Tension": what the column measures, for chart titles and axes
    std::string_view Unit;      // "V"; empty for a text column
    int Decimals = 0;           // number columns only
    bool Derived = false;       // computed from the measured columns, not read on an instrument
    // A text column has Text; a number column has Value, which gives none
    // where the quantity does not exist (no efficiency without absorbed power).
    std::string (*Text)(const MeasurementRow&) = nullptr;
    std::optional<double> (*Value)(const MeasurementRow&) = nullptr;

    bool IsNumber() const { return Value != nullptr; }
    // "U (V)", "Moteur"
    std::string Header() const;
    // "Tension (V)"
    std::string QuantityHeader() const;
};

const std::vector<MeasurementColumn>& MeasurementColumns();
const MeasurementColumn& Column(MeasurementField field);
std::vector<std::string> MeasurementHeaders();

// One cell as every rendering shows it: a text as it is, a number through
// FormatReading with the column's decimals, empty where the value does not
// exist.
std::string MeasurementCell(const MeasurementColumn& column, const MeasurementRow& row,
                            std::string_view decimalSeparator);
std::vector<std::string> MeasurementCells(const MeasurementRow& row, std::string_view decimalSeparator);

// The derived constants, defined once for the notebook and the answer key.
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

}  // namespace ardemix
