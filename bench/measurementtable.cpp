/*
 * Describes the columns of the measurement table as data: two constant lists give each column its
 * heading, unit, decimals and the function that reads its cell from a row. The plain headers and
 * cells are built from the first list, the notebook CSV from the first followed by the second. The
 * order of entries carries meaning, because Column finds a field by its numeric value and cells
 * match headings by position alone. A new column therefore needs its field and its entry at the
 * same rank.
 */
#include "measurementtable.h"

#include "controls.h"
#include "catalogue.h"
#include "readout.h"

namespace ardemix {

namespace {

using Number = std::optional<double>;

// kNoMotor gives an empty cell without a catalogue lookup, whereas the supply column shows the
// wording SupplyName has for no supply.
std::string MotorText(const MeasurementRow& row)
{
    return row.MotorIndex != kNoMotor ? MotorName(row.MotorIndex) : std::string();
}

// clang-format off
const std::vector<MeasurementColumn> kColumns = {
    {MeasurementField::Motor,         "Moteur",       "Moteur",             "",       0, false, MotorText, nullptr},
    {MeasurementField::Supply,        "Alimentation", "Alimentation",       "",       0, false,
     [](const MeasurementRow& r) { return SupplyName(r.SupplyKind); }, nullptr},
    {MeasurementField::Brake,         "Frein",        "Frein",              "unités", 2, false, nullptr,
     [](const MeasurementRow& r) -> Number { return r.BrakeSetting; }},
    {MeasurementField::Mode,          "Mode",         "Mode",               "",       0, false,
     [](const MeasurementRow& r) { return ModeName(r.LockedRotor); }, nullptr},
    {MeasurementField::Voltage,       "U",            "Tension",            "V",      2, false, nullptr,
     [](const MeasurementRow& r) -> Number { return r.Voltage; }},
    {MeasurementField::Current,       "I",            "Courant",            "A",      2, false, nullptr,
     [](const MeasurementRow& r) -> Number { return r.Current; }},
    {MeasurementField::Speed,         "N",            "Vitesse",            "tr/min", 0, false, nullptr,
     [](const MeasurementRow& r) -> Number { return r.Speed; }},
    {MeasurementField::Torque,        "C",            "Couple",             "mN.m",   0, false, nullptr,
     [](const MeasurementRow& r) -> Number { return r.Torque; }},
    {MeasurementField::AbsorbedPower, "P absorbée",   "Puissance absorbée", "W",      2, true,  nullptr,
     [](const MeasurementRow& r) -> Number { return AbsorbedPower(r); }},
    {MeasurementField::UsefulPower,   "P utile",      "Puissance utile",    "W",      2, true,  nullptr,
     [](const MeasurementRow& r) -> Number { return UsefulPower(r); }},
    {MeasurementField::Efficiency,    "Rendement",    "Rendement",          "%",      2, true,  nullptr,
     [](const MeasurementRow& r) { return Efficiency(r); }},
};

// Continues the numbering of kColumns, so the order here must follow that of the fields too. An
// entry fills either Text or Value and leaves the other null; MeasurementCell asks IsNumber which
// one to call.
const std::vector<MeasurementColumn> kSettingColumns = {
    {MeasurementField::Contact,           "Contact",       "Contact de la batterie", "", 0, false, ContactName, nullptr},
    {MeasurementField::VoltageCoarseStep, "Tension gros",  "Tension gros",  "", 0, false, nullptr,
     [](const MeasurementRow& r) -> Number { return r.VoltageCoarseStep; }},
    {MeasurementField::VoltageFineStep,   "Tension fin",   "Tension fin",   "", 0, false, nullptr,
     [](const MeasurementRow& r) -> Number { return r.VoltageFineStep; }},
    {MeasurementField::BrakeCoarseStep,   "Freinage gros", "Freinage gros", "", 0, false, nullptr,
     [](const MeasurementRow& r) -> Number { return r.BrakeCoarseStep; }},
    {MeasurementField::BrakeFineStep,     "Freinage fin",  "Freinage fin",  "", 0, false, nullptr,
     [](const MeasurementRow& r) -> Number { return r.BrakeFineStep; }},
    {MeasurementField::Start,             "Départ",        "Départ",        "", 0, false,
     [](const MeasurementRow& r) { return StartName(r.FromRest); }, nullptr},
};

// clang-format on

std::string WithUnit(std::string_view name, std::string_view unit)
{
    // Tension with V gives Tension (V); a column without a unit, such as Moteur, keeps its bare
    // name.
    std::string text(name);
    if (!unit.empty())
        text.append(" (").append(unit).append(")");
    return text;
}

}  // namespace

std::string MeasurementColumn::Header() const { return WithUnit(Symbol, Unit); }

std::string MeasurementColumn::QuantityHeader() const { return WithUnit(Quantity, Unit); }

// The list lasts for the whole run, but it is built during start-up, so a static initialiser in
// another source file must not count on it being ready.
const std::vector<MeasurementColumn>& MeasurementColumns() { return kColumns; }

const MeasurementColumn& Column(MeasurementField field)
{
    const auto index = static_cast<std::size_t>(field);
    // Efficiency, at index 10, ends the first list, so field value 11 becomes index 0 of the
    // second, Contact. The index is not checked, so the field must have an entry in one of the
    // lists.
    return index < kColumns.size() ? kColumns[index] : kSettingColumns[index - kColumns.size()];
}

const std::vector<MeasurementColumn>& SettingColumns() { return kSettingColumns; }

std::vector<const MeasurementColumn*> NotebookCsvColumns()
{
    // The pointers lead to entries of the constant lists, which do not grow or move, so a caller
    // may keep them.
    std::vector<const MeasurementColumn*> columns;
    for (const auto* table : {&kColumns, &kSettingColumns})
        for (const MeasurementColumn& column : *table)
            columns.push_back(&column);
    return columns;
}

std::vector<std::string> NotebookCsvHeaders()
{
    std::vector<std::string> headers;
    for (const MeasurementColumn* column : NotebookCsvColumns())
        headers.push_back(column->Header());
    return headers;
}

// Walks the same columns as NotebookCsvHeaders, so cell i belongs under heading i. The texts are
// plain: one that holds the field separator, such as 12,50 between commas, still needs its quotes
// when the record is written.
std::vector<std::string> NotebookCsvCells(const MeasurementRow& row, std::string_view sep)
{
    std::vector<std::string> cells;
    for (const MeasurementColumn* column : NotebookCsvColumns())
        cells.push_back(MeasurementCell(*column, row, sep));
    return cells;
}

std::string ContactName(const MeasurementRow& row)
{
    // For a supply other than the battery the cell stays empty, whatever ContactOpen holds.
    if (row.SupplyKind != kBattery)
        return {};
    return row.ContactOpen ? "ouvert" : "fermé";
}

std::string StartName(bool fromRest) { return fromRest ? "à l'arrêt" : "en marche"; }

std::vector<std::string> MeasurementHeaders()
{
    std::vector<std::string> headers;
    for (const MeasurementColumn& column : kColumns)
        headers.push_back(column.Header());
    return headers;
}

std::string MeasurementCell(const MeasurementColumn& column, const MeasurementRow& row, std::string_view sep)
{
    if (!column.IsNumber())
        return column.Text(row);
    const Number value = column.Value(row);
    // An empty cell means no value, which is not the same as 0: a row noted at 0 V has an absorbed
    // power of 0 but an empty efficiency.
    return value ? FormatReading(static_cast<Real>(*value), column.Decimals, sep) : std::string();
}

std::vector<std::string> MeasurementCells(const MeasurementRow& row, std::string_view sep)
{
    std::vector<std::string> cells;
    for (const MeasurementColumn& column : kColumns)
        cells.push_back(MeasurementCell(column, row, sep));
    return cells;
}

}  // namespace ardemix
