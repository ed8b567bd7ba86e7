#pragma once
#include <cstddef>
#include <string>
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

// Where a notebook stands against those two rules, as a student sees it
// before handing it in ("Où en suis-je ?"): the series still missing, and
// how many rows the file would hold too often. It names no value of any row.
struct NotebookProgress {
    std::vector<AssignmentSeries> Missing;  // MissingSeries
    std::size_t RepeatedRows = 0;           // distinct rows held more than kRepeatedRowLimit times
    bool Complete() const { return Missing.empty() && RepeatedRows == 0; }
    bool operator==(const NotebookProgress&) const = default;
};
// The rules applied to the file these rows export to: the cells compared
// are the ones the CSV writes.
NotebookProgress ProgressOf(const std::vector<MeasurementRow>& rows);

// One line of the checklist, as both editions show it: what is asked,
// whether it is done, and the line itself ("Rotor bloqué : fait", or what
// is still to do).
struct ProgressLine {
    std::string Item;  // "Rotor bloqué", "Marche à vide", "Balayage du frein", "Lignes répétées"
    bool Done = false;
    std::string Text;
};
// The three series in the assignment's order, then the repeated rows.
std::vector<ProgressLine> ProgressChecklist(const NotebookProgress& progress);
// The verdict the teacher's check would give: "Complet pour le contrôle du
// professeur." or "Incomplet pour le contrôle du professeur : …".
std::string ProgressSummary(const NotebookProgress& progress);

}  // namespace ardemix
