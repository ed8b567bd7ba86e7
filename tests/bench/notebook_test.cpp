#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "benchstate.h"
#include "notebook.h"
#include "notebookfile.h"
#include "settings.h"
#include "solver.h"

namespace ardemix {
namespace {

BenchSettings Stabilised(int motor, int coarse, int brake)
{
    BenchSettings settings;
    settings.Motor = motor;
    settings.Supply = kStabilisedSupply;
    settings.VoltageCoarse = coarse;
    settings.BrakeCoarse = brake;
    return settings;
}

struct SweepRow {
    const char* name;
    BenchSettings start;  // solved once from rest before the sweep
    SweepRange range;
    bool stalls;
};

class NotebookSweepTest : public ::testing::TestWithParam<SweepRow> {};

// Through the bench interface, each position gives what the model's running
// point at those settings gives, the sweep ends at the first stall, and the
// brake goes back where it stood.
TEST_P(NotebookSweepTest, NotesTheRunningPointOfEachPosition)
{
    const SweepRow& row = GetParam();
    TBenchState state{};
    InitBench(state, SeededErrorDraw(4242), ",");
    ModelNotebookBench bench(state, 4242, ",");
    bench.applyAndSolve(row.start);
    TBenchState reference = state;

    Notebook notebook;
    const SweepOutcome outcome = notebook.sweep(bench, row.range);

    std::vector<MeasurementRow> expected;
    std::optional<int> stalledAt;
    BenchSettings settings = row.start;
    for (int position = row.range.from; position <= row.range.to; position += row.range.step) {
        const bool wasTurning = reference.TachometerReading != 0;
        settings.BrakeCoarse = position;
        ApplySettings(reference, settings);
        expected.push_back(NoteMeasurement(reference, SolveRunningPoint(reference, ","), ","));
        if (wasTurning && reference.TachometerReading == 0) {
            stalledAt = position;
            break;
        }
    }
    EXPECT_TRUE(outcome.ran);
    EXPECT_EQ(outcome.noted, expected.size());
    EXPECT_EQ(outcome.stalledAt, stalledAt);
    EXPECT_EQ(stalledAt.has_value(), row.stalls);
    EXPECT_EQ(NotebookCsv(notebook.rows(), 4242, ","), NotebookCsv(expected, 4242, ","));
    EXPECT_EQ(bench.coarseBrake(), row.start.BrakeCoarse);
    const std::string said = Notebook::sweepAnnouncement(outcome);
    EXPECT_EQ(said, stalledAt ? "Le moteur a calé au frein gros " + std::to_string(*stalledAt) + " : relevé arrêté, "
                                    + std::to_string(expected.size()) + " mesures notées dont le point de calage."
                              : "Relevé automatique : " + std::to_string(expected.size()) + " mesures notées.");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Sweeps, NotebookSweepTest, ::testing::Values(
    SweepRow{"from_rest_at_its_first_position", Stabilised(kCrouzetMotor, 60, 0),  {0, 100, 25}, false},
    SweepRow{"running_brake_elsewhere",         Stabilised(kCrouzetMotor, 60, 40), {0, 200, 20}, false},
    SweepRow{"maxon_at_six_volts",              Stabilised(kMaxonMotor,   30, 0),  {0, 200, 5},  false},
    SweepRow{"mabuchi_to_the_stall",             Stabilised(kMabuchiMotor, 15, 3),  {3, 200, 1},  true},
    SweepRow{"at_rest_without_voltage",         Stabilised(kCrouzetMotor, 0,  0),  {0, 10, 5},   false}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(NotebookSweep, AnEmptyRangeDoesNothing)
{
    TBenchState state{};
    InitBench(
        state, [] { return 0; }, ".");
    ModelNotebookBench bench(state, 0, ".");
    bench.applyAndSolve(Stabilised(kCrouzetMotor, 60, 30));
    Notebook notebook;
    for (const SweepRange range : {SweepRange{10, 5, 1}, SweepRange{0, 10, 0}}) {
        const SweepOutcome outcome = notebook.sweep(bench, range);
        EXPECT_FALSE(outcome.ran);
        EXPECT_EQ(outcome.noted, 0u);
    }
    EXPECT_TRUE(notebook.rows().empty());
    EXPECT_EQ(bench.coarseBrake(), 30);
}

// What the notebook derives goes out only when a teacher chooses it; the
// points and the CSV are the same either way.
TEST(Notebook, ShowsWhatItDerivesOnlyWhenChosen)
{
    TBenchState state{};
    InitBench(state, SeededErrorDraw(4242), ",");
    ModelNotebookBench bench(state, 4242, ",");
    bench.applyAndSolve(Stabilised(kCrouzetMotor, 60, 0));
    Notebook notebook;
    notebook.sweep(bench, SweepRange{0, 100, 20});
    ASSERT_EQ(notebook.rows().size(), 6u);
    const std::string csv = notebook.csv(4242, ",");

    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "shown" : "hidden by default");
        if (shown)
            notebook.showConstants(true);
        EXPECT_EQ(notebook.constantsShown(), shown);
        const NotebookView view = notebook.view(",");
        ASSERT_TRUE(view.shown);
        EXPECT_EQ(view.constantLines.size(), shown ? DerivedConstantDefinitions().size() : 0u);
        EXPECT_EQ(view.constantsSource.empty(), !shown);
        EXPECT_EQ(view.constants.Values.NoLoadSpeed.has_value(), shown);
        ASSERT_EQ(view.plots.size(), 4u);
        for (const SeriesPlot& plot : view.plots) {
            EXPECT_EQ(plot.Plot.Points.size(), 6u) << plot.Plot.Title;
            EXPECT_EQ(plot.Model.empty(), !shown) << plot.Plot.Title;
        }
        // The speed and current lines, whose intercepts are constants.
        EXPECT_EQ(view.plots[0].Plot.Fit.has_value(), shown);
        EXPECT_EQ(view.plots[1].Plot.Fit.has_value(), shown);
        EXPECT_EQ(notebook.csv(4242, ","), csv);
    }
}

MeasurementRow Row(int motor, int brake, bool locked)
{
    MeasurementRow row;
    row.MotorIndex = motor;
    row.SupplyKind = kStabilisedSupply;
    row.SetVoltage = 12;
    row.BrakeSetting = brake;
    row.LockedRotor = locked;
    return row;
}

// The note's confirmation, what closing and clearing say while rows are not
// exported, and the series shown.
TEST(Notebook, CountsUnexportedRowsAndKeepsTheChosenSeriesUntilCleared)
{
    Notebook notebook;
    EXPECT_EQ(notebook.closeNote(), "");
    EXPECT_FALSE(notebook.shownSeries());
    EXPECT_EQ(notebook.note(Row(1, 0, false)), "Mesure n° 1 notée.");
    EXPECT_EQ(notebook.closeNote(), "Le relevé d'une mesure n'a pas été exporté.");
    notebook.markExported();
    EXPECT_EQ(notebook.unexportedRows(), 0);
    EXPECT_EQ(notebook.closeNote(), "");
    EXPECT_EQ(notebook.note(Row(1, 0, true)), "Mesure n° 2 notée.");
    EXPECT_EQ(notebook.note(Row(2, 10, false)), "Mesure n° 3 notée.");
    EXPECT_EQ(notebook.unexportedRows(), 2);
    EXPECT_EQ(notebook.clearQuestion(), "Effacer le relevé ?\nLe relevé de 2 mesures n'a pas été exporté.");

    // The last brake row's series, until the student picks another.
    EXPECT_EQ(notebook.shownSeries(), SeriesOf(Row(2, 10, false)));
    notebook.chooseSeries(SeriesOf(Row(1, 0, true)));
    notebook.note(Row(2, 20, false));
    EXPECT_EQ(notebook.shownSeries(), SeriesOf(Row(1, 0, true)));
    const NotebookView view = notebook.view(",");
    EXPECT_EQ(view.series.size(), 3u);
    EXPECT_EQ(view.shown, SeriesOf(Row(1, 0, true)));
    EXPECT_EQ(view.plots.size(), 4u);

    notebook.clear();
    EXPECT_TRUE(notebook.rows().empty());
    EXPECT_EQ(notebook.unexportedRows(), 0);
    EXPECT_FALSE(notebook.shownSeries());
    notebook.note(Row(3, 0, false));
    EXPECT_EQ(notebook.shownSeries(), SeriesOf(Row(3, 0, false)));
}

// Before a supply and a motor are chosen nothing is noted, and the answer
// says what to choose; a sweep then moves nothing.
TEST(Notebook, NotesNothingBeforeTheSupplyAndTheMotor)
{
    struct Case {
        int motor;
        int supply;
        const char* said;
    };
    const Case cases[] = {
        {kNoMotor, kNoSupply,
         "Rien n'a été noté : choisissez d'abord une alimentation (menu « Choix de l'alimentation ») et un moteur "
         "(menu « Choix du moteur »)."},
        {1, kNoSupply, "Rien n'a été noté : choisissez d'abord une alimentation (menu « Choix de l'alimentation »)."},
        {kNoMotor, kBattery, "Rien n'a été noté : choisissez d'abord un moteur (menu « Choix du moteur »)."},
    };
    for (const Case& c : cases) {
        MeasurementRow row = Row(c.motor, 0, false);
        row.SupplyKind = c.supply;
        Notebook notebook;
        EXPECT_EQ(notebook.note(row), c.said);
        EXPECT_TRUE(notebook.rows().empty());
    }

    // A fresh bench, as at start-up: the sweep says the same and leaves the brake.
    TBenchState state{};
    InitBench(state, SeededErrorDraw(7), ".");
    ModelNotebookBench bench(state, 7, ".");
    Notebook notebook;
    const SweepOutcome outcome = notebook.sweep(bench, SweepRange{0, 200, 10});
    EXPECT_FALSE(outcome.ran);
    EXPECT_EQ(outcome.refused, cases[0].said);
    EXPECT_EQ(Notebook::sweepAnnouncement(outcome), cases[0].said);
    EXPECT_TRUE(notebook.rows().empty());
    EXPECT_EQ(bench.coarseBrake(), 0);
}

// A row that no bench setting gives (a page's storage edited by hand) is
// refused with the model's own range words.
TEST(Notebook, NotesNoRowTheBenchCannotGive)
{
    MeasurementRow row = Row(kCrouzetMotor, 0, false);
    row.SupplyKind = kStabilisedSupply;
    row.VoltageCoarseStep = kCoarseVoltageMax + 1;
    Notebook notebook;
    EXPECT_EQ(notebook.note(row), "Rien n'a été noté : position hors de l'intervalle 0.." + std::to_string(kCoarseVoltageMax) + ".");
    row.VoltageCoarseStep = kCoarseVoltageMax;
    row.MotorIndex = MotorCount() + 1;
    EXPECT_EQ(notebook.note(row), "Rien n'a été noté : moteur hors de l'intervalle 0.." + std::to_string(MotorCount()) + ".");
    EXPECT_TRUE(notebook.rows().empty());
}

// One wrong row removed, the others kept in order, and the removal undone;
// the unexported count follows the rows.
TEST(Notebook, RemovesOneRowAndPutsItBack)
{
    Notebook notebook;
    notebook.note(Row(1, 0, false));
    notebook.note(Row(1, 10, false));
    notebook.markExported();
    notebook.note(Row(1, 20, false));
    EXPECT_FALSE(notebook.canUndoRemoval());
    EXPECT_EQ(notebook.removeRow(3), "");
    EXPECT_EQ(notebook.removeRow(1), "Mesure n° 2 supprimée (Ctrl+Z pour la remettre).");
    ASSERT_EQ(notebook.rows().size(), 2u);
    EXPECT_EQ(notebook.rows()[0].BrakeSetting, 0);
    EXPECT_EQ(notebook.rows()[1].BrakeSetting, 20);
    EXPECT_EQ(notebook.unexportedRows(), 1);
    ASSERT_TRUE(notebook.canUndoRemoval());
    EXPECT_EQ(notebook.undoRemoval(), "Mesure n° 2 remise.");
    ASSERT_EQ(notebook.rows().size(), 3u);
    EXPECT_EQ(notebook.rows()[1].BrakeSetting, 10);
    EXPECT_EQ(notebook.unexportedRows(), 1);
    EXPECT_FALSE(notebook.canUndoRemoval());
    EXPECT_EQ(notebook.undoRemoval(), "");

    // A series picked and then emptied gives way to the default one.
    notebook.note(Row(2, 0, true));
    notebook.chooseSeries(SeriesOf(Row(2, 0, true)));
    notebook.removeRow(3);
    EXPECT_EQ(notebook.shownSeries(), SeriesOf(Row(1, 0, false)));
}

}  // namespace
}  // namespace ardemix
