/*
 * Checks a notebook by replaying its settings on benches and comparing what comes out with what
 * the file holds. CheckNotebook tries each row on the file's own bench, then on the benches the
 * batch's index proposes, and gives one verdict a row. CompareConstants takes those verdicts, in
 * the same order as the rows, to rebuild the bench's version of the notebook, then derives the
 * constants from both versions and compares them.
 */
#include "notebookcheck.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "labprotocol.h"
#include "measurementtable.h"
#include "readout.h"
#include "seriesplots.h"

namespace ardemix {

namespace {

// The columns a replayed row is compared on: the whole table, or without a
// motor only what does not depend on what the instruments showed before.
bool Compared(const MeasurementRow& row, MeasurementField field)
{
    if (row.MotorIndex != kNoMotor)
        return true;
    return field == MeasurementField::Motor || field == MeasurementField::Supply || field == MeasurementField::Brake
           || field == MeasurementField::Mode || field == MeasurementField::Voltage;
}

// The cells of the table where `read` and the replayed row differ.
std::vector<std::string> Differences(const NotebookRowRead& read, const MeasurementRow& replayed, std::string_view sep)
{
    // Cells are compared as text, so the replayed value is written with the file's own decimal
    // separator first. `read.Cells` must hold a cell for each column compared.
    std::vector<std::string> differences;
    const std::vector<MeasurementColumn>& columns = MeasurementColumns();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (!Compared(read.Row, columns[i].Field))
            continue;
        const std::string expected = MeasurementCell(columns[i], replayed, sep);
        if (read.Cells[i] != expected)
            differences.push_back(columns[i].Header() + " " + QuotedCell(read.Cells[i]) + " au lieu de "
                                  + QuotedCell(expected));
    }
    return differences;
}

// A dash on both sides and no difference flagged: there is nothing to compare.
ConstantComparison Unknown(const ConstantDefinition& constant)
{
    return {std::string(constant.Label), "—", "—", std::nullopt, false, std::nullopt};
}

// "3,369 mV/(tr/min)", or "—", as ConstantText writes a derived constant.
std::string QuantityText(const ConstantDefinition& constant, std::optional<double> value, std::string_view sep)
{
    // An infinite or undefined result is shown as missing too.
    if (!value || !std::isfinite(*value))
        return "—";
    return FormatReading(static_cast<Real>(*value), constant.Decimals, sep) + " " + std::string(constant.Unit);
}

ConstantComparison Compared(const ConstantDefinition& constant, std::optional<double> mine, std::optional<double> truth,
                            std::string mineText, std::string truthText)
{
    ConstantComparison comparison;
    comparison.Label = std::string(constant.Label);
    comparison.Student = std::move(mineText);
    comparison.Bench = std::move(truthText);
    comparison.StudentValue = mine;
    if (mine && truth) {
        // The gap is judged against the larger magnitude, so swapping the two values gives the
        // same verdict, while the relative difference shown is signed and refers to the bench. For
        // 3.3 against 3.0 the gap is 0.3: it is shown as +10 % but compared with the tolerance
        // times 3.3. Two zeros do not differ.
        const double scale = std::max(std::abs(*mine), std::abs(*truth));
        const double gap = *mine - *truth;
        // With a bench value of zero the relative difference stays unset, though the two may still
        // differ.
        if (*truth != 0)
            comparison.RelativeDifference = gap / std::abs(*truth);
        comparison.Differs = scale > 0 && std::abs(gap) > kConstantTolerance * scale;
    } else {
        // A constant only one side could derive is a difference; one missing on both is not.
        comparison.Differs = mine.has_value() != truth.has_value();
    }
    return comparison;
}

}  // namespace

std::vector<RowCheck> CheckNotebook(const NotebookRead& file, const CopyIndex& batch)
{
    const std::string& sep = file.DecimalSeparator;
    // The point the row names first, then the other one.
    const auto matchOn = [&](const NotebookRowRead& read, std::uint32_t bench) -> std::optional<bool> {
        // The order matters when both points show the same cells: the row then keeps the point it
        // names.
        for (bool fromRest : {read.Row.FromRest, !read.Row.FromRest})
            if (Differences(read, ReplayRow(bench, read.Row, fromRest, sep), sep).empty())
                return fromRest;
        return std::nullopt;
    };
    std::vector<RowCheck> checks;
    // One slot a row, left empty for a row its own bench gives; the second pass skips on that.
    std::vector<std::vector<CopyIndex::Source>> sources(file.Rows.size());
    std::map<std::uint32_t, std::size_t> rowsGiven;  // per bench, the rows of the file it gives
    for (std::size_t i = 0; i < file.Rows.size(); ++i) {
        const NotebookRowRead& read = file.Rows[i];
        RowCheck check;
        check.Line = read.Line;
        check.FromRest = read.Row.FromRest;
        // Tests whether there is a match, not the bool inside: a match at the point not from rest
        // holds false and still counts.
        if (const auto point = matchOn(read, file.BenchNumber)) {
            check.Verdict = RowVerdict::Matches;
            check.FromRest = *point;
        } else {
            // Only for a row its own bench does not give: the index keeps the answer for later
            // files and leaves the asking bench out of it, which would be wrong if that bench gave
            // the row.
            sources[i] = batch.sources(read, sep, file.BenchNumber,
                                       [&](std::uint32_t other) { return matchOn(read, other); });
            // A row that several benches give counts for each of them.
            for (const CopyIndex::Source& source : sources[i])
                ++rowsGiven[source.Bench];
            // Given by no bench tried: the differences shown are with the file's own bench, at the
            // point the row names.
            if (sources[i].empty())
                check.Differences =
                    Differences(read, ReplayRow(file.BenchNumber, read.Row, read.Row.FromRest, sep), sep);
        }
        checks.push_back(std::move(check));
    }
    // A row that several benches give (readings that few benches tell apart)
    // comes from the bench that gives most of the file's rows: the one it was
    // copied from, rather than another copy of it.
    for (std::size_t i = 0; i < checks.size(); ++i) {
        if (sources[i].empty())
            continue;
        // Needs the totals of the whole file, hence a second pass. If benches 7 and 9 both give
        // one row and only 9 gives another, 9 has two rows against one and both go to it. On equal
        // totals the first source stays, in the order the files were added.
        const CopyIndex::Source* best = &sources[i].front();
        for (const CopyIndex::Source& source : sources[i])
            if (rowsGiven[source.Bench] > rowsGiven[best->Bench])
                best = &source;
        checks[i].Verdict = RowVerdict::OtherBench;
        checks[i].OtherBench = best->Bench;
        checks[i].FromRest = best->FromRest;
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
        // Rows beyond the end of `checks` are taken as not matched.
        const bool matched = i < checks.size() && checks[i].Verdict == RowVerdict::Matches;
        student.push_back(row);
        // A matched row is replayed at the point that gave it, even if it names the other one; the
        // rest use the point they name. The bench is the file's own throughout, even for a row
        // found to come from another.
        bench.push_back(ReplayRow(file.BenchNumber, row, matched ? checks[i].FromRest : row.FromRest, sep));
    }
    ConstantsCheck check;
    check.Series = LabSeries(student);
    if (!check.Series) {
        // Each constant still gets its entry, in the usual order, so the result has the same shape
        // with or without a series.
        for (const ConstantDefinition& constant : DerivedConstantDefinitions())
            check.Constants.push_back(Unknown(constant));
        check.BackEmf = Unknown(kBackEmfConstant);
        return check;
    }
    // The replay keeps every setting, so the series is the same on both sides.
    const MotorConstants studentValues = DeriveSeriesConstants(student, *check.Series).Values;
    const MotorConstants benchValues = DeriveSeriesConstants(bench, *check.Series).Values;
    for (const ConstantDefinition& constant : DerivedConstantDefinitions())
        check.Constants.push_back(Compared(constant, studentValues.*constant.Value, benchValues.*constant.Value,
                                           ConstantText(constant, studentValues, sep),
                                           ConstantText(constant, benchValues, sep)));
    // Each side takes the resistance from its own rows, so an error in the student's locked-rotor
    // readings carries into their Ke as well. This constant has no member of MotorConstants to
    // point to, so it can't go through the loop above.
    const std::optional<double> studentKe =
        BackEmfConstant(student, *check.Series, studentValues.ArmatureResistance);
    const std::optional<double> benchKe = BackEmfConstant(bench, *check.Series, benchValues.ArmatureResistance);
    check.BackEmf = Compared(kBackEmfConstant, studentKe, benchKe, QuantityText(kBackEmfConstant, studentKe, sep),
                             QuantityText(kBackEmfConstant, benchKe, sep));
    return check;
}

}  // namespace ardemix
