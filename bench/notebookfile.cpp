/*
 * Writes the notebook's rows as CSV and reads such a text back into rows. NotebookCsv puts out a
 * byte order mark, one record about the bench, the column headers, then one record per row.
 * ReadNotebookCsv leaves the layout to ReadNotebookText and passes each row's cells to ReadRow,
 * which accepts only settings named by the catalogue or within a control's range. Both directions
 * share the same columns and names, so a change to either must suit the two. The first failure
 * ends the reading and no rows are returned.
 */
#include "notebookfile.h"

#include <algorithm>
#include <optional>
#include <tuple>

#include "catalogue.h"
#include "controls.h"
#include "csv.h"
#include "measurementtable.h"
#include "notebooktext.h"
#include "settings.h"
#include "utf8.h"

namespace ardemix {

namespace {

// 20000 as "20 000".
std::string GroupedThousands(std::size_t number)
{
    std::string digits = std::to_string(number);
    // Works from the right, so an insertion does not shift the places still to come: 1234567
    // becomes "1234 567", then "1 234 567". Three digits or fewer stay as they are.
    for (std::size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, " ");
    return digits;
}

template <typename Value>
std::optional<Value> OneOf(std::string_view cell, const std::vector<std::pair<std::string, Value>>& names)
{
    for (const auto& [name, value] : names)
        if (cell == name)
            return value;
    return std::nullopt;
}

// The settings and readings of one line; a message when a setting is not
// one the bench can take.
Result<Done> ReadRow(const std::vector<std::string>& cells, std::string_view sep, MeasurementRow& row)
{
    // Settings are read strictly and in an order that matters: the contact depends on the supply,
    // and SetVoltage is worked out from the row once its supply, contact and steps are filled. On
    // a failure `row` is left partly filled, so the caller must drop it.
    const std::vector<const MeasurementColumn*> columns = NotebookCsvColumns();
    const auto cell = [&](MeasurementField field) -> const std::string& {
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (columns[i]->Field == field)
                return cells[i];
        return cells.front();
    };
    // The failure carries the cell twice: quoted in the message for the reader, and as it was
    // written.
    const auto bad = [&](MeasurementField field) {
        return Failure("colonne « " + Column(field).Header() + " » : " + QuotedCell(cell(field))
                           + " n'est pas une valeur possible",
                       0, cell(field));
    };
    std::vector<std::pair<std::string, int>> motors = {{"", kNoMotor}};
    for (int m = 1; m <= MotorCount(); ++m)
        motors.emplace_back(MotorName(m), m);
    const auto motor = OneOf(cell(MeasurementField::Motor), motors);
    if (!motor)
        return bad(MeasurementField::Motor);
    row.MotorIndex = *motor;
    // The absence of a supply is entered by hand, ahead of those the catalogue lists; a supply
    // added to the catalogue is then accepted here without a change.
    std::vector<std::pair<std::string, int>> supplies = {{SupplyName(kNoSupply), kNoSupply}};
    for (const SupplyEntry& entry : Catalogue().Supplies)
        supplies.emplace_back(entry.Name, entry.Kind);
    const auto supply = OneOf(cell(MeasurementField::Supply), supplies);
    if (!supply)
        return bad(MeasurementField::Supply);
    row.SupplyKind = *supply;
    std::vector<std::pair<std::string, bool>> modes;
    for (const ModeEntry& entry : Catalogue().Modes)
        modes.emplace_back(entry.Name, entry.Locked);
    const auto locked = OneOf(cell(MeasurementField::Mode), modes);
    if (!locked)
        return bad(MeasurementField::Mode);
    row.LockedRotor = *locked;
    MeasurementRow battery;
    battery.SupplyKind = kBattery;
    battery.ContactOpen = true;
    const std::string open = ContactName(battery);
    battery.ContactOpen = false;
    const std::string closed = ContactName(battery);
    // The contact cell has a label only for a battery. For another supply it must be empty, and
    // the row gets ContactOpen false.
    const auto contactOpen = row.SupplyKind == kBattery
                                 ? OneOf<bool>(cell(MeasurementField::Contact), {{open, true}, {closed, false}})
                                 : OneOf<bool>(cell(MeasurementField::Contact), {{"", false}});
    if (!contactOpen)
        return bad(MeasurementField::Contact);
    row.ContactOpen = *contactOpen;
    const std::tuple<MeasurementField, Control, int*> steps[] = {
        {MeasurementField::VoltageCoarseStep, Control::CoarseVoltage, &row.VoltageCoarseStep},
        {MeasurementField::VoltageFineStep, Control::FineVoltage, &row.VoltageFineStep},
        {MeasurementField::BrakeCoarseStep, Control::CoarseBrake, &row.BrakeCoarseStep},
        {MeasurementField::BrakeFineStep, Control::FineBrake, &row.BrakeFineStep},
    };
    for (const auto& [field, control, target] : steps) {
        // ReadPosition is given the control, so the range is the control's own and is not repeated
        // here. The target is written only once the position is accepted.
        const Result<int> position = ReadPosition(control, cell(field));
        if (!position)
            return bad(field);
        *target = *position;
    }
    const auto fromRest =
        OneOf<bool>(cell(MeasurementField::Start), {{StartName(true), true}, {StartName(false), false}});
    if (!fromRest)
        return bad(MeasurementField::Start);
    row.FromRest = *fromRest;
    // The supply's own voltage, set from the controls as the bench sets it,
    // so that a row read back belongs to the series it was noted in.
    row.SetVoltage = static_cast<double>(SetVoltageOf(SettingsOf(row, StartFrom::AsItIs)));
    // Readings are lenient where settings are not: a cell that does not parse reads as 0, and the
    // row is kept. The original text stays in the row's cells.
    row.BrakeSetting = ParseDisplayed(cell(MeasurementField::Brake), sep).value_or(0);
    row.Voltage = ParseDisplayed(cell(MeasurementField::Voltage), sep).value_or(0);
    row.Current = ParseDisplayed(cell(MeasurementField::Current), sep).value_or(0);
    row.Speed = ParseDisplayed(cell(MeasurementField::Speed), sep).value_or(0);
    row.Torque = ParseDisplayed(cell(MeasurementField::Torque), sep).value_or(0);
    return Done{};
}

}  // namespace

std::string NotebookCsv(const std::vector<MeasurementRow>& rows, std::uint32_t benchNumber, std::string_view sep)
{
    const CsvConvention csv = CsvConventionFor(sep);
    // The first record names the motor and supply of the last row noted, even if earlier rows used
    // others. Without rows, a default MeasurementRow stands in and the file still has its two
    // heading records.
    const MeasurementRow last = rows.empty() ? MeasurementRow{} : rows.back();
    // The mark must be the very first bytes; it lets a spreadsheet recognise UTF-8 and show the
    // accents correctly.
    std::string text(kUtf8ByteOrderMark);
    text +=
        CsvRecord({"Banc n° " + std::to_string(benchNumber),
                   last.MotorIndex != kNoMotor ? Motor(last.MotorIndex).Caption() : "Aucun moteur",
                   SupplyName(last.SupplyKind), std::string(kFormatPrefix) + std::to_string(kNotebookFormatVersion)},
                  csv.FieldSeparator);
    text += CsvRecord(NotebookCsvHeaders(), csv.FieldSeparator);
    // The separator comes from the convention chosen for `sep`, the same one that gives the field
    // separator, so that a decimal mark and a field boundary are not decided apart.
    for (const MeasurementRow& row : rows)
        text += CsvRecord(NotebookCsvCells(row, csv.DecimalSeparator), csv.FieldSeparator);
    return text;
}

Result<NotebookRead> ReadNotebookCsv(std::string_view text, std::size_t maxRows)
{
    NotebookRead file;
    const Result<NotebookTextLayout> layout = ReadNotebookText(
        text, [&](const NotebookTextLayout& read, int line, const std::vector<std::string>& cells) -> Result<Done> {
            // Tested before the row is read, so exactly maxRows rows are accepted and the next one
            // ends the reading. With a limit of 20000, the 20001st row gives "plus de 20 000
            // lignes".
            if (file.Rows.size() == maxRows)
                return Failure("plus de " + GroupedThousands(maxRows) + " lignes : trop long pour être un relevé du carnet");
            NotebookRowRead row;
            row.Line = line;
            row.Cells = cells;
            if (Result<Done> done = ReadRow(cells, read.DecimalSeparator, row.Row); !done)
                return done;
            file.Rows.push_back(std::move(row));
            return Done{};
        });
    // Rows gathered before the failure are dropped with `file`: the caller gets the whole notebook
    // or the error.
    if (!layout)
        return layout.error();
    file.FormatVersion = layout->FormatVersion;
    file.BenchNumber = layout->BenchNumber;
    file.DecimalSeparator = layout->DecimalSeparator;
    file.Encoding = layout->Encoding;
    return file;
}

}  // namespace ardemix
