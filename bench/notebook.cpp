#include "notebook.h"

#include <algorithm>

#include "controls.h"
#include "notebookfile.h"
#include "settings.h"
#include "solver.h"

namespace ardemix {

ModelNotebookBench::ModelNotebookBench(TBenchState& state, std::uint32_t benchNumber, std::string decimalSeparator)
    : m_state(state), m_benchNumber(benchNumber), m_decimalSeparator(std::move(decimalSeparator)),
      m_readout(ShowReadings(state, m_decimalSeparator))
{
}

MeasurementRow ModelNotebookBench::currentRow() const
{
    return NoteMeasurement(m_state, m_readout, m_decimalSeparator);
}

int ModelNotebookBench::coarseBrake() const { return SettingsOf(m_state).BrakeCoarse; }

void ModelNotebookBench::moveCoarseBrake(int position)
{
    position = std::clamp(position, 0, kCoarseBrakeMax);  // as a slider clamps
    BenchSettings settings = SettingsOf(m_state);
    if (settings.BrakeCoarse == position)
        return;
    settings.BrakeCoarse = position;
    applyAndSolve(settings);
}

void ModelNotebookBench::changeBench(std::uint32_t benchNumber)
{
    m_benchNumber = benchNumber;
    DrawInstrumentErrors(m_state, SeededErrorDraw(benchNumber));
    m_readout = SolveOperatingPoint(m_state, m_decimalSeparator);
}

void ModelNotebookBench::applyAndSolve(const BenchSettings& settings)
{
    ApplySettings(m_state, settings);
    m_readout = SolveOperatingPoint(m_state, m_decimalSeparator);
}

std::string Notebook::note(const MeasurementRow& row)
{
    m_rows.push_back(row);
    return "Mesure n° " + std::to_string(m_rows.size()) + " notée.";
}

SweepOutcome Notebook::sweep(NotebookBench& bench, const SweepRange& range)
{
    SweepOutcome outcome;
    if (range.step < 1 || range.from > range.to)
        return outcome;
    outcome.ran = true;
    const int original = bench.coarseBrake();
    // The tachometer shows 0 exactly when the motor stands still.
    const auto turning = [&] { return bench.currentRow().Speed != 0; };
    // A slider moved to where it stands solves nothing: a solve at a
    // neighbouring position and back gives the running point of a motor
    // that has just started, as a second look would.
    const auto solveAgainAt = [&](int position) {
        bench.moveCoarseBrake(position < kCoarseBrakeMax ? position + 1 : position - 1);
        bench.moveCoarseBrake(position);
    };
    const std::size_t before = m_rows.size();
    for (int position = range.from; position <= range.to; position += range.step) {
        const bool wasAtRest = !turning();
        if (bench.coarseBrake() == position)
            solveAgainAt(position);
        else
            bench.moveCoarseBrake(position);
        if (wasAtRest && turning())
            solveAgainAt(position);
        m_rows.push_back(bench.currentRow());
        // A motor that turned and now stands still has stalled: every further
        // position would note the same stall point again.
        if (!wasAtRest && !turning()) {
            outcome.stalledAt = position;
            break;
        }
    }
    bench.moveCoarseBrake(original);
    outcome.noted = m_rows.size() - before;
    return outcome;
}

std::string Notebook::sweepAnnouncement(const SweepOutcome& outcome)
{
    const std::string noted = std::to_string(outcome.noted);
    if (outcome.stalledAt)
        return "Le moteur a calé au frein gros " + std::to_string(*outcome.stalledAt) + " : relevé arrêté, " + noted
               + " mesures notées dont le point de calage.";
    return "Relevé automatique : " + noted + " mesures notées.";
}

void Notebook::clear()
{
    m_rows.clear();
    m_exported = 0;
    m_chosenSeries.reset();
}

std::optional<SeriesKey> Notebook::shownSeries() const
{
    if (m_chosenSeries)
        return m_chosenSeries;
    return DefaultSeries(m_rows);
}

NotebookView Notebook::view(std::string_view sep) const
{
    NotebookView view;
    view.series = ListSeries(m_rows);
    view.shown = shownSeries();
    // The series' constants are derived once, for the lines, the curves and the texts.
    if (view.shown) {
        view.constants = DeriveSeriesConstants(m_rows, *view.shown);
        view.constantsSource = ConstantsSource(view.constants, sep);
        view.plots = SeriesPlots(m_rows, *view.shown, view.constants);
    }
    view.constantLines = ConstantLines(view.constants.Values, sep);
    return view;
}

int Notebook::unexportedRows() const { return static_cast<int>(m_rows.size() - std::min(m_exported, m_rows.size())); }

std::string Notebook::closeNote() const
{
    const int n = unexportedRows();
    if (n == 0)
        return {};
    return n == 1 ? "Le relevé d'une mesure n'a pas été exporté."
                  : "Le relevé de " + std::to_string(n) + " mesures n'a pas été exporté.";
}

std::string Notebook::clearQuestion() const { return "Effacer le relevé ?\n" + closeNote(); }

std::string Notebook::changeBenchQuestion() const { return "Changer de banc et effacer le relevé ?\n" + closeNote(); }

std::string Notebook::csv(std::uint32_t benchNumber, std::string_view sep) const
{
    return NotebookCsv(m_rows, benchNumber, sep);
}

std::string ConstantsSummary(const std::vector<ConstantLine>& lines)
{
    std::string text;
    for (const ConstantLine& line : lines)
        text += (text.empty() ? "" : " · ") + line.Label + " : " + line.Text;
    return text;
}

}  // namespace ardemix
