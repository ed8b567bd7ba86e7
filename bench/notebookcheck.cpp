/*
 * Reads an exported notebook back and holds each of its rows against a bench solved afresh from
 * the file's bench number and the row's own control settings. ReadNotebookCsv turns a line into a
 * row plus its cells as written. CheckNotebook replays that row and compares the table's cells as
 * text, giving one RowCheck per row. CompareConstants takes those checks in the rows' order, to
 * replay each row from the start that matched before deriving constants on both sides. Nothing is
 * kept between calls: each replay builds its own bench state.
 */
#include "notebookcheck.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "controls.h"
#include "measurementtable.h"
#include "motortable.h"
#include "solver.h"

namespace ardemix {

namespace {

// A cell as a message quotes it.
std::string Quoted(std::string_view cell) { return QuotedCell(cell); }

std::optional<int> WholeIn(std::string_view text, int lo, int hi)
{
    // Digits only, so a sign, a blank or a separator is refused; "12" gives 12 and "007" gives 7.
    // The limit of three characters keeps the value at 999 or less, so from_chars cannot overflow
    // and its result needs no check.
    if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    int v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    if (v < lo || v > hi)
        return std::nullopt;
    return v;
}

// The first name equal to the cell, byte for byte, gives its value. The optional keeps "no such
// name" apart from a value that is itself 0 or false.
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
std::optional<std::string> ReadRow(const std::vector<std::string>& cells, std::string_view sep, MeasurementRow& row)
{
    // The return value is the refusal: nullopt means the row was read, a text says which cell
    // stopped it, and `row` then holds only the settings read before that cell. `cells` must run
    // parallel to NotebookCsvColumns, since a column's index there fetches its cell.
    const std::vector<const MeasurementColumn*> columns = NotebookCsvColumns();
    const auto cell = [&](MeasurementField field) -> const std::string& {
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (columns[i]->Field == field)
                return cells[i];
        // Reached only for a field without a CSV column. It lets the lambda return a reference on
        // every path, and needs at least one cell.
        return cells.front();
    };
    const auto bad = [&](MeasurementField field) {
        return "colonne « " + Column(field).Header() + " » : " + Quoted(cell(field)) + " n'est pas une valeur possible";
    };
    // An empty motor cell is a valid answer, index 0, the row of a bench without a motor.
    std::vector<std::pair<std::string, int>> motors = {{"", 0}};
    for (int m = 1; m <= kMotorCount; ++m)
        motors.emplace_back(std::string(MotorName(m)), m);
    const auto motor = OneOf(cell(MeasurementField::Motor), motors);
    if (!motor)
        return bad(MeasurementField::Motor);
    row.MotorIndex = *motor;
    const auto supply = OneOf<int>(cell(MeasurementField::Supply),
                                   {{SupplyName(kNoSupply), kNoSupply},
                                    {SupplyName(kStabilisedSupply), kStabilisedSupply},
                                    {SupplyName(kBattery), kBattery}});
    if (!supply)
        return bad(MeasurementField::Supply);
    row.SupplyKind = *supply;
    const auto locked = OneOf<bool>(cell(MeasurementField::Mode), {{ModeName(false), false}, {ModeName(true), true}});
    if (!locked)
        return bad(MeasurementField::Mode);
    row.LockedRotor = *locked;
    // The two contact labels are asked of ContactName through a made-up battery row, so the words
    // accepted here follow the words it gives.
    MeasurementRow battery;
    battery.SupplyKind = kBattery;
    battery.ContactOpen = true;
    const std::string open = ContactName(battery);
    battery.ContactOpen = false;
    const std::string closed = ContactName(battery);
    // Only a battery has a contact to name. With another supply the cell must be empty and
    // ContactOpen becomes false, so a stray label there is refused. The supply must therefore be
    // read before this.
    const auto contactOpen = row.SupplyKind == kBattery
                                 ? OneOf<bool>(cell(MeasurementField::Contact), {{open, true}, {closed, false}})
                                 : OneOf<bool>(cell(MeasurementField::Contact), {{"", false}});
    if (!contactOpen)
        return bad(MeasurementField::Contact);
    row.ContactOpen = *contactOpen;
    // Each slider's field with the place its position goes and the highest position it takes; the
    // lowest is 0 for the four of them.
    const std::pair<MeasurementField, std::pair<int*, int>> steps[] = {
        {MeasurementField::VoltageCoarseStep, {&row.VoltageCoarseStep, kCoarseVoltageMax}},
        {MeasurementField::VoltageFineStep, {&row.VoltageFineStep, kFineVoltageMax}},
        {MeasurementField::BrakeCoarseStep, {&row.BrakeCoarseStep, kCoarseBrakeMax}},
        {MeasurementField::BrakeFineStep, {&row.BrakeFineStep, kFineBrakeMax}},
    };
    for (const auto& [field, target] : steps) {
        const auto position = WholeIn(cell(field), 0, target.second);
        if (!position)
            return bad(field);
        *target.first = *position;
    }
    const auto fromRest = OneOf<bool>(cell(MeasurementField::Start), {{StartName(true), true}, {StartName(false), false}});
    if (!fromRest)
        return bad(MeasurementField::Start);
    row.FromRest = *fromRest;
    // The supply's own voltage, set from the controls as the bench sets it,
    // so that a row read back belongs to the series it was noted in.
    TBenchState settings{};
    // A scratch state, used only to work out SetVoltage. It goes through the same calls as
    // ReplayRow, in the same order, so both reach the supply's voltage by one path; the steps and
    // the contact must already be in `row`.
    if (row.SupplyKind == kStabilisedSupply) {
        ChooseStabilisedSupply(settings);
        StoreVoltageCoarse(settings, row.VoltageCoarseStep);
        StoreVoltageFine(settings, row.VoltageFineStep);
    } else if (row.SupplyKind == kBattery) {
        ChooseBattery(settings);
        if (!row.ContactOpen)
            StoreContactClosed(settings);
    }
    row.SetVoltage = static_cast<double>(settings.SupplyVoltage);
    // A reading that does not parse becomes 0 instead of refusing the row. The check still sees
    // what was written, because Differences compares the cells and not these numbers;
    // CompareConstants does work from the numbers.
    row.BrakeSetting = ParseDisplayed(cell(MeasurementField::Brake), sep).value_or(0);
    row.Voltage = ParseDisplayed(cell(MeasurementField::Voltage), sep).value_or(0);
    row.Current = ParseDisplayed(cell(MeasurementField::Current), sep).value_or(0);
    row.Speed = ParseDisplayed(cell(MeasurementField::Speed), sep).value_or(0);
    row.Torque = ParseDisplayed(cell(MeasurementField::Torque), sep).value_or(0);
    return std::nullopt;
}

// The columns a replayed row is compared on: the whole table, or without a
// motor only what does not depend on what the instruments showed before.
bool Compared(const MeasurementRow& row, MeasurementField field)
{
    // A speed or current shown without a motor may be left over from an earlier point, which a
    // replay on a fresh bench cannot know, so those columns are left out.
    if (row.MotorIndex != 0)
        return true;
    return field == MeasurementField::Motor || field == MeasurementField::Supply || field == MeasurementField::Brake
           || field == MeasurementField::Mode || field == MeasurementField::Voltage;
}

// The cells of the table where `read` and the replayed row differ.
std::vector<std::string> Differences(const NotebookRowRead& read, const MeasurementRow& replayed, std::string_view sep)
{
    // The index `i` serves both the table's columns and the row's CSV cells, so the CSV must begin
    // with the table's columns in the same order. The comparison is on text, after the display's
    // rounding: a last digit that differs is a difference, while anything the display rounds away
    // is not.
    std::vector<std::string> differences;
    const std::vector<MeasurementColumn>& columns = MeasurementColumns();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (!Compared(read.Row, columns[i].Field))
            continue;
        const std::string expected = MeasurementCell(columns[i], replayed, sep);
        if (read.Cells[i] != expected)
            differences.push_back(columns[i].Header() + " " + Quoted(read.Cells[i]) + " au lieu de " + Quoted(expected));
    }
    return differences;
}

}  // namespace

std::variant<NotebookRead, NotebookReadError> ReadNotebookCsv(std::string_view text)
{
    NotebookRead file;
    // The callback runs once per row and stops the reading by returning a message. It gets the
    // layout as read so far, whose decimal separator ReadRow needs for the readings.
    const auto layout = ReadNotebookText(
        text, [&](const NotebookTextLayout& read, int line, const std::vector<std::string>& cells) -> std::optional<std::string> {
            NotebookRowRead row;
            row.Line = line;
            row.Cells = cells;
            if (auto bad = ReadRow(cells, read.DecimalSeparator, row.Row))
                return bad;
            // Added only once each setting has been accepted, so no half-filled row enters the
            // list.
            file.Rows.push_back(std::move(row));
            return std::nullopt;
        });
    if (const auto* error = std::get_if<NotebookReadError>(&layout))
        return *error;
    const NotebookTextLayout& read = std::get<NotebookTextLayout>(layout);
    file.BenchNumber = read.BenchNumber;
    file.DecimalSeparator = read.DecimalSeparator;
    file.Encoding = read.Encoding;
    return file;
}

MeasurementRow ReplayRow(std::uint32_t benchNumber, const MeasurementRow& row, bool fromRest, std::string_view sep)
{
    // InitBench comes first, as it draws the instrument errors from the bench number; the controls
    // are then set on that bench. The same number, row and start give the same readings, which is
    // what makes a comparison by text possible.
    TBenchState s{};
    InitBench(s, SeededErrorDraw(benchNumber), sep);
    ChooseMotor(s, row.MotorIndex);
    // The voltage steps are applied only for the stabilised supply and the contact only for the
    // battery. Without a supply neither is touched, whatever positions the row carries.
    if (row.SupplyKind == kStabilisedSupply) {
        ChooseStabilisedSupply(s);
        StoreVoltageCoarse(s, row.VoltageCoarseStep);
        StoreVoltageFine(s, row.VoltageFineStep);
    } else if (row.SupplyKind == kBattery) {
        ChooseBattery(s);
        if (!row.ContactOpen)
            StoreContactClosed(s);
    }
    StoreBrakeCoarse(s, row.BrakeCoarseStep);
    StoreBrakeFine(s, row.BrakeFineStep);
    SetLockedRotor(s, row.LockedRotor);
    // The solve depends on its past only through whether the motor stood still.
    if (fromRest)
        PutAtRest(s);
    else
        AssumeTurning(s);
    const TReadout readout = SolveOperatingPoint(s, sep);
    return NoteMeasurement(s, readout, sep);
}

std::vector<RowCheck> CheckNotebook(const NotebookRead& file, const CopyIndex& batch)
{
    const std::string& sep = file.DecimalSeparator;
    // The point the row names first, then the other one.
    const auto matchOn = [&](const NotebookRowRead& read, std::uint32_t bench) -> std::optional<bool> {
        // A row noted from rest is tried as {true, false}, one noted turning as {false, true}.
        // Both are tried because the same settings can have a point at standstill and another
        // while turning, so the answer may differ from what the row claims. Each bench tried costs
        // at most two solves.
        for (bool fromRest : {read.Row.FromRest, !read.Row.FromRest})
            if (Differences(read, ReplayRow(bench, read.Row, fromRest, sep), sep).empty())
                return fromRest;
        return std::nullopt;
    };
    std::vector<RowCheck> checks;
    for (const NotebookRowRead& read : file.Rows) {
        RowCheck check;
        check.Line = read.Line;
        check.FromRest = read.Row.FromRest;
        // The notebook's own bench goes first: a row it explains is not looked for on other
        // benches, even if one of them would show the same cells.
        if (const auto point = matchOn(read, file.BenchNumber)) {
            check.Verdict = RowVerdict::Matches;
            check.FromRest = *point;
        } else {
            // The first candidate that reproduces the row wins, so the order given by the batch
            // decides between several. A candidate is only a number to try; the full replay
            // settles it.
            for (std::uint32_t other : batch.candidates(read, sep, file.BenchNumber)) {
                if (const auto point = matchOn(read, other)) {
                    check.Verdict = RowVerdict::OtherBench;
                    check.OtherBench = other;
                    check.FromRest = *point;
                    break;
                }
            }
            // For a row that no bench tried explains, the differences listed are those with the
            // notebook's own bench, at the start the row names.
            if (check.Verdict == RowVerdict::NoPoint)
                check.Differences
                    = Differences(read, ReplayRow(file.BenchNumber, read.Row, read.Row.FromRest, sep), sep);
        }
        checks.push_back(std::move(check));
    }
    return checks;
}

ConstantsCheck CompareConstants(const NotebookRead& file, const std::vector<RowCheck>& checks)
{
    const std::string& sep = file.DecimalSeparator;
    std::vector<MeasurementRow> student;
    std::vector<MeasurementRow> bench;
    for (std::size_t i = 0; i < file.Rows.size(); ++i) {
        const MeasurementRow& row = file.Rows[i].Row;
        // Checks are matched to rows by index. A row without a check, or one that did not match on
        // this bench, is replayed from the start it names.
        const bool matched = i < checks.size() && checks[i].Verdict == RowVerdict::Matches;
        student.push_back(row);
        bench.push_back(ReplayRow(file.BenchNumber, row, matched ? checks[i].FromRest : row.FromRest, sep));
    }
    ConstantsCheck check;
    check.Series = DefaultSeries(student);
    // Without a series there is nothing to derive: each constant still gets its line, with dashes
    // and no difference flagged, so the list keeps its length and order.
    if (!check.Series) {
        for (const ConstantDefinition& constant : DerivedConstantDefinitions())
            check.Constants.push_back({std::string(constant.Label), "—", "—", std::nullopt, false});
        return check;
    }
    // The replay keeps every setting, so the series is the same on both sides.
    const MotorConstants studentValues = DeriveSeriesConstants(student, *check.Series).Values;
    const MotorConstants benchValues = DeriveSeriesConstants(bench, *check.Series).Values;
    for (const ConstantDefinition& constant : DerivedConstantDefinitions()) {
        ConstantComparison comparison;
        comparison.Label = std::string(constant.Label);
        comparison.Student = ConstantText(constant, studentValues, sep);
        comparison.Bench = ConstantText(constant, benchValues, sep);
        // constant.Value is a pointer to member, so one loop reads the same constant from both
        // sides. An empty optional means the rows did not allow it to be derived.
        const std::optional<double>& mine = studentValues.*constant.Value;
        const std::optional<double>& truth = benchValues.*constant.Value;
        if (mine && truth) {
            // The displayed gap is relative to the bench, but the verdict is relative to the
            // larger of the two magnitudes. With 3300 against 3000 the gap is 300:
            // RelativeDifference is 0.1, while Differs asks whether 300 exceeds the tolerance
            // times 3300. A bench value of 0 leaves RelativeDifference empty, and two zeros do not
            // differ.
            const double scale = std::max(std::abs(*mine), std::abs(*truth));
            const double gap = *mine - *truth;
            if (*truth != 0)
                comparison.RelativeDifference = gap / std::abs(*truth);
            comparison.Differs = scale > 0 && std::abs(gap) > kConstantTolerance * scale;
        } else {
            // A constant derived on one side only is a difference; one absent from both is not.
            comparison.Differs = mine.has_value() != truth.has_value();
        }
        check.Constants.push_back(std::move(comparison));
    }
    return check;
}

}  // namespace ardemix
