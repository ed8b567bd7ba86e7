#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "measurementrow.h"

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
    // The settings a row is reproduced from, after the table's columns in
    // the notebook's CSV.
    Contact,
    VoltageCoarseStep,
    VoltageFineStep,
    BrakeCoarseStep,
    BrakeFineStep,
    Start,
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

// The controls that, with the motor, the supply and the mode of the table,
// set the bench again for a row: the battery contact, the four slider
// positions and whether the motor stood still when the row was taken.
const std::vector<MeasurementColumn>& SettingColumns();
// The notebook CSV's columns: the table's, then the settings'.
std::vector<const MeasurementColumn*> NotebookCsvColumns();
std::vector<std::string> NotebookCsvHeaders();
std::vector<std::string> NotebookCsvCells(const MeasurementRow& row, std::string_view decimalSeparator);

// "ouvert" / "fermé" for the battery, nothing for another supply;
// "à l'arrêt" / "en marche".
std::string ContactName(const MeasurementRow& row);
std::string StartName(bool fromRest);

// One cell as every rendering shows it: a text as it is, a number through
// FormatReading with the column's decimals, empty where the value does not
// exist.
std::string MeasurementCell(const MeasurementColumn& column, const MeasurementRow& row,
                            std::string_view decimalSeparator);
std::vector<std::string> MeasurementCells(const MeasurementRow& row, std::string_view decimalSeparator);

}  // namespace ardemix
