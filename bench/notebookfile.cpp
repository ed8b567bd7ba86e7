#include "notebookfile.h"

#include <algorithm>
#include <optional>

#include "controls.h"
#include "csv.h"
#include "measurementtable.h"
#include "motortable.h"
#include "settings.h"
#include "utf8.h"
#include "wholenumber.h"

namespace ardemix {

namespace {

constexpr std::string_view kBenchPrefix = "Banc n° ";

// The line of the first byte that is neither printable UTF-8 text nor a
// tab or line break, or nothing when the whole text is text.
std::optional<int> FirstNonTextLine(std::string_view text)
{
    int line = 1;
    while (!text.empty()) {
        std::size_t length = 1;
        const std::optional<char32_t> c = DecodeUtf8(text, length);
        if (!c || (*c < 0x20 && *c != '\t' && *c != '\r' && *c != '\n'))
            return line;
        if (*c == '\n')
            ++line;
        text.remove_prefix(length);
    }
    return std::nullopt;
}

std::string_view LineAt(std::string_view text, int index)
{
    for (int i = 0; i < index; ++i) {
        const std::size_t lf = text.find('\n');
        text = lf == std::string_view::npos ? std::string_view() : text.substr(lf + 1);
    }
    std::string_view line = text.substr(0, text.find('\n'));
    if (line.ends_with('\r'))
        line.remove_suffix(1);
    return line;
}

std::string HeaderLine(char sep)
{
    std::string line = CsvRecord(NotebookCsvHeaders(), sep);
    line.resize(line.size() - 2);  // CR LF
    return line;
}

// The reason a text is not a notebook CSV, at its line.
Failure AtLine(int line, std::string message) { return Failure(std::move(message), line); }

}  // namespace

std::string QuotedCell(std::string_view cell)
{
    std::string text;
    std::size_t characters = 0;
    for (char c : cell) {
        if (StartsCharacter(c) && ++characters > 30) {
            text += "…";
            break;
        }
        text += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
    }
    return "« " + text + " »";
}

namespace {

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
    const std::vector<const MeasurementColumn*> columns = NotebookCsvColumns();
    const auto cell = [&](MeasurementField field) -> const std::string& {
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (columns[i]->Field == field)
                return cells[i];
        return cells.front();
    };
    const auto bad = [&](MeasurementField field) {
        return Failure("colonne « " + Column(field).Header() + " » : " + QuotedCell(cell(field))
                           + " n'est pas une valeur possible",
                       0, cell(field));
    };
    std::vector<std::pair<std::string, int>> motors = {{"", 0}};
    for (int m = 1; m <= kMotorCount; ++m)
        motors.emplace_back(std::string(MotorName(m)), m);
    const auto motor = OneOf(cell(MeasurementField::Motor), motors);
    if (!motor)
        return bad(MeasurementField::Motor);
    row.MotorIndex = *motor;
    const auto supply = OneOf<int>(cell(MeasurementField::Supply), {{SupplyName(kNoSupply), kNoSupply},
                                                                    {SupplyName(kStabilisedSupply), kStabilisedSupply},
                                                                    {SupplyName(kBattery), kBattery}});
    if (!supply)
        return bad(MeasurementField::Supply);
    row.SupplyKind = *supply;
    const auto locked = OneOf<bool>(cell(MeasurementField::Mode), {{ModeName(false), false}, {ModeName(true), true}});
    if (!locked)
        return bad(MeasurementField::Mode);
    row.LockedRotor = *locked;
    MeasurementRow battery;
    battery.SupplyKind = kBattery;
    battery.ContactOpen = true;
    const std::string open = ContactName(battery);
    battery.ContactOpen = false;
    const std::string closed = ContactName(battery);
    const auto contactOpen = row.SupplyKind == kBattery
                                 ? OneOf<bool>(cell(MeasurementField::Contact), {{open, true}, {closed, false}})
                                 : OneOf<bool>(cell(MeasurementField::Contact), {{"", false}});
    if (!contactOpen)
        return bad(MeasurementField::Contact);
    row.ContactOpen = *contactOpen;
    const std::pair<MeasurementField, std::pair<int*, int>> steps[] = {
        {MeasurementField::VoltageCoarseStep, {&row.VoltageCoarseStep, kCoarseVoltageMax}},
        {MeasurementField::VoltageFineStep, {&row.VoltageFineStep, kFineVoltageMax}},
        {MeasurementField::BrakeCoarseStep, {&row.BrakeCoarseStep, kCoarseBrakeMax}},
        {MeasurementField::BrakeFineStep, {&row.BrakeFineStep, kFineBrakeMax}},
    };
    for (const auto& [field, target] : steps) {
        const auto position = ParseWholeNumber(cell(field), 0, target.second);
        if (!position)
            return bad(field);
        *target.first = *position;
    }
    const auto fromRest =
        OneOf<bool>(cell(MeasurementField::Start), {{StartName(true), true}, {StartName(false), false}});
    if (!fromRest)
        return bad(MeasurementField::Start);
    row.FromRest = *fromRest;
    // The supply's own voltage, set from the controls as the bench sets it,
    // so that a row read back belongs to the series it was noted in.
    row.SetVoltage = static_cast<double>(SetVoltageOf(SettingsOf(row, StartFrom::AsItIs)));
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
    const MeasurementRow last = rows.empty() ? MeasurementRow{} : rows.back();
    std::string text(kUtf8ByteOrderMark);
    text +=
        CsvRecord({"Banc n° " + std::to_string(benchNumber),
                   last.MotorIndex != kNoMotor ? "Moteur " + std::string(MotorName(last.MotorIndex)) : "Aucun moteur",
                   SupplyName(last.SupplyKind)},
                  csv.FieldSeparator);
    text += CsvRecord(NotebookCsvHeaders(), csv.FieldSeparator);
    for (const MeasurementRow& row : rows)
        text += CsvRecord(NotebookCsvCells(row, csv.DecimalSeparator), csv.FieldSeparator);
    return text;
}

Result<NotebookRead> ReadNotebookCsv(std::string_view text)
{
    if (text.starts_with(kUtf8ByteOrderMark))
        text.remove_prefix(kUtf8ByteOrderMark.size());
    if (const auto line = FirstNonTextLine(text))
        return AtLine(*line, "ce n'est pas un fichier CSV : son contenu n'est pas du texte");
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos)
        return AtLine(1, "fichier vide : ce n'est pas un relevé CSV du carnet");

    NotebookRead file;
    char sep = 0;
    for (char candidate : {';', ','})
        if (LineAt(text, 1) == HeaderLine(candidate))
            sep = candidate;
    if (sep == 0) {
        for (char candidate : {';', ','})
            if (LineAt(text, 0) == HeaderLine(candidate))
                return AtLine(1, "numéro de banc absent : le relevé doit commencer par « Banc n° N »");
        if (LineAt(text, 0).starts_with(kBenchPrefix))
            return AtLine(2, "ce n'est pas un relevé CSV du carnet : en-têtes de colonnes inattendus");
        return AtLine(1, "ce n'est pas un relevé CSV du carnet : pas de « Banc n° N » en tête");
    }
    file.DecimalSeparator = CsvConventionFor(",").FieldSeparator == sep ? "," : ".";

    const auto records = ReadCsvRecords(text, sep);
    if (!records)
        return records.error();
    const std::string& first = (*records)[0].Fields[0];
    const std::string_view digits = std::string_view(first).substr(std::min(first.size(), kBenchPrefix.size()));
    const Result<long long> number = ParseWholeNumber(digits, 0, UINT32_MAX);
    if (!first.starts_with(kBenchPrefix) || !number)
        return AtLine(1, "numéro de banc absent ou illisible : " + QuotedCell(first) + " au lieu de « Banc n° N »");
    file.BenchNumber = static_cast<std::uint32_t>(*number);

    const std::size_t width = NotebookCsvHeaders().size();
    for (std::size_t r = 2; r < records->size(); ++r) {
        const CsvReadRecord& record = (*records)[r];
        if (record.Fields.size() == 1 && record.Fields[0].find_first_not_of(" \t") == std::string::npos)
            continue;  // a blank line
        if (record.Fields.size() != width)
            return AtLine(record.Line,
                          std::to_string(record.Fields.size()) + " champs au lieu de " + std::to_string(width));
        NotebookRowRead row;
        row.Line = record.Line;
        row.Cells = record.Fields;
        if (const Result<Done> read = ReadRow(record.Fields, file.DecimalSeparator, row.Row); !read)
            return Failure(read.error().Message, record.Line, read.error().Subject);
        file.Rows.push_back(std::move(row));
    }
    return file;
}

}  // namespace ardemix
