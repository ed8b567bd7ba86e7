// "Où en suis-je ?": the checklist a student sees beside the notebook, by
// the rules of the teacher's check.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "benchstate.h"
#include "measurementrow.h"
#include "notebookcompleteness.h"

namespace ardemix {
namespace {

// Builds a row in one of two shapes: locked at coarse step 2 and 0.4 V, or free to turn at step 60
// and 12 V. Fields not set here keep the defaults of MeasurementRow.
MeasurementRow Row(bool locked, int brakeCoarse, double speed)
{
    MeasurementRow row;
    row.MotorIndex = 1;
    row.SupplyKind = kStabilisedSupply;
    row.LockedRotor = locked;
    row.VoltageCoarseStep = locked ? 2 : 60;
    row.SetVoltage = locked ? 0.4 : 12.0;
    row.Voltage = row.SetVoltage;
    row.BrakeCoarseStep = brakeCoarse;
    row.BrakeSetting = brakeCoarse;
    row.Speed = speed;
    return row;
}

// This row and the three below form a complete notebook together: one locked rotor, one run
// without brake, and two different brake positions for the sweep. The cases further down leave
// some out or repeat them.
const MeasurementRow kLocked = Row(true, 0, 0);
const MeasurementRow kNoLoad = Row(false, 0, 3400);
const MeasurementRow kBrake10 = Row(false, 10, 3300);
const MeasurementRow kBrake20 = Row(false, 20, 3200);

struct ProgressRow {
    const char* name;
    std::vector<MeasurementRow> rows;
    // Compared as a list, so the order counts: locked rotor, no load, brake sweep.
    std::vector<AssignmentSeries> missing;
    // Counts the different rows that are repeated, not their copies: four no-load rows and five at
    // brake 10 give 2.
    std::size_t repeated;
    const char* summary;
};

// The names hold spaces, so they cannot serve as test names; the tests are numbered and this text
// tells in the log which case failed.
void PrintTo(const ProgressRow& row, std::ostream* os) { *os << row.name; }

class ProgressTest : public ::testing::TestWithParam<ProgressRow> {};

// The progress is what the check says of the same rows: the missing series
// and the rows repeated, and the summary names them.
TEST_P(ProgressTest, AgreesWithTheCheck)
{
    const ProgressRow& c = GetParam();
    const NotebookProgress progress = ProgressOf(c.rows);
    // Compared with the check itself and then with the table, so the checklist and the check
    // cannot drift apart, nor both drift from what is expected here.
    EXPECT_EQ(progress.Missing, MissingSeries(c.rows));
    EXPECT_EQ(progress.Missing, c.missing);
    EXPECT_EQ(progress.RepeatedRows, c.repeated);
    // A repeated row alone is enough to make the notebook incomplete, even when no series is
    // missing.
    EXPECT_EQ(progress.Complete(), c.missing.empty() && c.repeated == 0);
    EXPECT_EQ(ProgressSummary(progress), c.summary);

    const std::vector<ProgressLine> lines = ProgressChecklist(progress);
    // Stops the test on another count, since the lines are then read by fixed index.
    ASSERT_EQ(lines.size(), 4u);
    // The checklist keeps a fixed order: the three series, then the repeated rows. A series is
    // done when the search runs to the end of the missing list without finding it.
    EXPECT_EQ(lines[0].Done, std::find(c.missing.begin(), c.missing.end(), AssignmentSeries::LockedRotor) == c.missing.end());
    EXPECT_EQ(lines[1].Done, std::find(c.missing.begin(), c.missing.end(), AssignmentSeries::NoLoad) == c.missing.end());
    EXPECT_EQ(lines[2].Done, std::find(c.missing.begin(), c.missing.end(), AssignmentSeries::BrakeSweep) == c.missing.end());
    EXPECT_EQ(lines[3].Done, c.repeated == 0);
    for (const ProgressLine& line : lines) {
        // A search backwards from position 0 can match only at the start, so this tests that the
        // text begins with its item.
        EXPECT_EQ(line.Text.rfind(line.Item + " : ", 0), 0u) << line.Text;
        // Only the three series are worded as still to do; the line on repeated rows must not use
        // those words even when it is not done.
        EXPECT_EQ(line.Text.find(" : à faire") != std::string::npos, !line.Done && line.Item != "Lignes répétées");
        // No reading nor setting of any row: the only numbers are the count
        // of repeated rows and the limit.
        std::string numbers = line.Text;
        // Removes the two permitted numbers wherever they occur, the limit first and then the
        // count, in a copy that leaves the line itself intact for the failure message.
        for (const std::string& allowed : {std::to_string(kRepeatedRowLimit), std::to_string(c.repeated)})
            for (std::size_t at; (at = numbers.find(allowed)) != std::string::npos;)
                numbers.erase(at, allowed.size());
        // A digit still left would come from a value the student should find in the notebook, not
        // in the checklist.
        EXPECT_EQ(numbers.find_first_of("0123456789"), std::string::npos) << line.Text;
    }
}

// Identical copies, which is what the repeated-row rule looks for.
std::vector<MeasurementRow> Times(std::size_t n, const MeasurementRow& row) { return std::vector<MeasurementRow>(n, row); }

// Appends the parts in the order given, so a case can mix single rows with copies: three rows and
// four copies of kBrake10 make seven rows, one of them counted as repeated.
std::vector<MeasurementRow> Join(std::initializer_list<std::vector<MeasurementRow>> parts)
{
    std::vector<MeasurementRow> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

using S = AssignmentSeries;
// clang-format off
INSTANTIATE_TEST_SUITE_P(Progress, ProgressTest, ::testing::Values(
    ProgressRow{"empty",        {},                                          {S::LockedRotor, S::NoLoad, S::BrakeSweep}, 0,
                "Incomplet pour le contrôle du professeur : il manque rotor bloqué, marche à vide, balayage du frein."},
    ProgressRow{"complete",     {kLocked, kNoLoad, kBrake10, kBrake20},      {},                                         0,
                "Complet pour le contrôle du professeur."},
    // One brake position is no sweep.
    ProgressRow{"one brake",    {kLocked, kNoLoad, kBrake10, kBrake10},      {S::BrakeSweep},                            0,
                "Incomplet pour le contrôle du professeur : il manque balayage du frein."},
    // Noted three times is a hesitation; four times, a repeat.
    ProgressRow{"three times",  Join({{kLocked, kNoLoad, kBrake20}, Times(3, kBrake10)}), {},                         0,
                "Complet pour le contrôle du professeur."},
    ProgressRow{"four times",   Join({{kLocked, kNoLoad, kBrake20}, Times(4, kBrake10)}), {},                         1,
                "Incomplet pour le contrôle du professeur : des lignes sont répétées."},
    ProgressRow{"both",         Join({Times(4, kNoLoad), Times(5, kBrake10)}), {S::LockedRotor, S::BrakeSweep},       2,
                "Incomplet pour le contrôle du professeur : il manque rotor bloqué, balayage du frein ; "
                "des lignes sont répétées."}));
// clang-format on

}  // namespace
}  // namespace ardemix
