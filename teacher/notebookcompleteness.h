#pragma once
#include <cstddef>
#include <string_view>
#include <vector>

namespace ardemix {

struct MeasurementRow;
struct NotebookRead;

// The series the assignment sheet asks for, as a notebook shows them.
enum class AssignmentSeries {
    LockedRotor,  // a row with the rotor locked, motor powered
    NoLoad,       // a running row without brake
    BrakeSweep,   // running rows at two brake positions or more
};
// "rotor bloqué", "marche à vide", "balayage du frein"
std::string_view AssignmentSeriesName(AssignmentSeries series);

// The series of the assignment that `rows` do not hold, in the order above.
std::vector<AssignmentSeries> MissingSeries(const std::vector<MeasurementRow>& rows);

// A row noted again and again: the same cells, more often than a student
// noting a point twice or three times would.
inline constexpr std::size_t kRepeatedRowLimit = 3;
struct RepeatedRow {
    int FirstLine = 0;      // its first line in the file
    std::size_t Count = 0;  // how many times the file holds it
};
// The rows of `file` held more than kRepeatedRowLimit times, in the order
// of their first line.
std::vector<RepeatedRow> RepeatedRows(const NotebookRead& file);

}  // namespace ardemix
