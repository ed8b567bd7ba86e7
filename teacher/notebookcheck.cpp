#include "notebookcheck.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "measurementtable.h"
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

}  // namespace

std::vector<RowCheck> CheckNotebook(const NotebookRead& file, const CopyIndex& batch)
{
    const std::string& sep = file.DecimalSeparator;
    // The point the row names first, then the other one.
    const auto matchOn = [&](const NotebookRowRead& read, std::uint32_t bench) -> std::optional<bool> {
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
        if (const auto point = matchOn(read, file.BenchNumber)) {
            check.Verdict = RowVerdict::Matches;
            check.FromRest = *point;
        } else {
            for (std::uint32_t other : batch.candidates(read, sep, file.BenchNumber)) {
                if (const auto point = matchOn(read, other)) {
                    check.Verdict = RowVerdict::OtherBench;
                    check.OtherBench = other;
                    check.FromRest = *point;
                    break;
                }
            }
            if (check.Verdict == RowVerdict::NoPoint)
                check.Differences =
                    Differences(read, ReplayRow(file.BenchNumber, read.Row, read.Row.FromRest, sep), sep);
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
        const bool matched = i < checks.size() && checks[i].Verdict == RowVerdict::Matches;
        student.push_back(row);
        bench.push_back(ReplayRow(file.BenchNumber, row, matched ? checks[i].FromRest : row.FromRest, sep));
    }
    ConstantsCheck check;
    check.Series = DefaultSeries(student);
    if (!check.Series) {
        for (const ConstantDefinition& constant : DerivedConstantDefinitions())
            check.Constants.push_back({std::string(constant.Label), "—", "—", std::nullopt, false, std::nullopt});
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
        const std::optional<double>& mine = studentValues.*constant.Value;
        const std::optional<double>& truth = benchValues.*constant.Value;
        comparison.StudentValue = mine;
        if (mine && truth) {
            const double scale = std::max(std::abs(*mine), std::abs(*truth));
            const double gap = *mine - *truth;
            if (*truth != 0)
                comparison.RelativeDifference = gap / std::abs(*truth);
            comparison.Differs = scale > 0 && std::abs(gap) > kConstantTolerance * scale;
        } else {
            comparison.Differs = mine.has_value() != truth.has_value();
        }
        check.Constants.push_back(std::move(comparison));
    }
    return check;
}

}  // namespace ardemix
