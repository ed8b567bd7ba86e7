#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "copyindex.h"
#include "motorconstants.h"
#include "notebookfile.h"

namespace ardemix {

enum class RowVerdict {
    Matches,     // a point of its own bench
    NoPoint,     // no point of its own bench, nor of another in the batch
    OtherBench,  // a point of another bench of the batch: copied
};
struct RowCheck {
    int Line = 0;
    RowVerdict Verdict = RowVerdict::NoPoint;
    bool FromRest = false;         // the point matched (or, for NoPoint, the one the row names)
    std::uint32_t OtherBench = 0;  // for OtherBench
    // For NoPoint: the cells that differ from the point the row names,
    // "I (A) 1,07 au lieu de 1,06".
    std::vector<std::string> Differences;
};

// Replays each row of `file` on its bench; a row that matches neither of its
// points is then replayed on the benches of `batch` whose files hold a row
// showing the same for the same settings (CopyIndex): copied from the one
// that gives it, or, when several do, from the one that gives the most rows
// of the file.
std::vector<RowCheck> CheckNotebook(const NotebookRead& file, const CopyIndex& batch);

// Two values of a constant are taken as one when they are this close,
// relatively: closer than that, the difference is only the display's rounding.
inline constexpr double kConstantTolerance = 0.01;

// One derived constant from the student's rows beside the same constant from
// the rows the bench gives for the same settings.
struct ConstantComparison {
    std::string Label;    // "Vitesse à vide"
    std::string Student;  // "3392 tr/min", "—" when the rows do not give it
    std::string Bench;
    std::optional<double> RelativeDifference;  // (student - bench) / bench, when both exist
    bool Differs = false;                      // apart by more than kConstantTolerance, or given on one side only
    std::optional<double> StudentValue;        // the student's, unrounded, when the rows give it
};
struct ConstantsCheck {
    std::optional<SeriesKey> Series;            // the lab's series (LabSeries); none without rows
    std::vector<ConstantComparison> Constants;  // in DerivedConstantDefinitions' order
    ConstantComparison BackEmf;                 // Ke, kBackEmfConstant
};

// The constants of the series the lab measures them on, derived from the
// student's rows and from the replayed ones: each row's settings on the
// student's bench, at the point the row matched (`checks` are
// CheckNotebook's for `file`), else at the point it names.
ConstantsCheck CompareConstants(const NotebookRead& file, const std::vector<RowCheck>& checks);

}  // namespace ardemix
