/*
 * Keeps the student's measurement notebook and drives the simulated bench it is filled from.
 * ModelNotebookBench passes commands to the bench state, solves or reads it again, and holds the
 * latest readout, from which currentRow makes a row. Notebook stores such rows and can fill itself
 * by sweeping the coarse brake through the NotebookBench interface. The readout must match the
 * state, so a command that changes the state also replaces m_readout. Series, constants and plots
 * are not stored but derived from the rows at each call of view.
 */
#include "notebook.h"

#include <algorithm>

#include "controls.h"
#include "notebookfile.h"
#include "settings.h"
#include "solver.h"

namespace ardemix {

// Members are initialised in their declaration order, so m_own must be declared before m_state,
// which is initialised from what it holds.
ModelNotebookBench::ModelNotebookBench(std::uint32_t benchNumber, std::string decimalSeparator)
    : m_own(std::make_unique<TBenchState>()), m_state(*m_own), m_benchNumber(benchNumber),
      m_decimalSeparator(std::move(decimalSeparator))
{
    m_readout = InitBench(m_state, SeededErrorDraw(benchNumber), m_decimalSeparator);
}

// Takes up a state that already exists: its readings are shown without InitBench, a draw of errors
// or a solve. m_decimalSeparator must be declared before m_readout, whose initialiser uses it; the
// parameter itself has been moved from by then.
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
    position = std::clamp(position, 0, Slider(Control::CoarseBrake).Max);  // as a slider clamps
    BenchSettings settings = SettingsOf(m_state);
    // No move, no solve: the readout stays as it is. Notebook::sweep has to work around this when
    // it starts at the slider's present position.
    if (settings.BrakeCoarse == position)
        return;
    settings.BrakeCoarse = position;
    applyAndSolve(settings);
}

void ModelNotebookBench::changeBench(std::uint32_t benchNumber)
{
    m_benchNumber = benchNumber;
    // The errors are drawn before the solve, so that the new readout already carries those of the
    // new bench.
    DrawInstrumentErrors(m_state, SeededErrorDraw(benchNumber));
    m_readout = SolveOperatingPoint(m_state, m_decimalSeparator);
}

std::string ModelNotebookBench::picture() const
{
    return StatePicture(m_state.SupplyKind, m_state.BatteryOpen == 1, m_state.MotorIndex);
}

bool ModelNotebookBench::turning() const { return m_state.TachometerReading != 0; }

Result<TReadout> ModelNotebookBench::moveSlider(Control control, int position)
{
    // Checked before anything changes, so a refused slider leaves the state and the readout as
    // they were.
    if (auto reachable = CheckReachable(control, m_state.SupplyKind); !reachable)
        return reachable.error();
    BenchSettings settings = SettingsOf(m_state);
    // Position refers into the local copy; the bench itself changes only through ApplySettings.
    Position(settings, control) = position;
    return applyAndSolve(settings);
}

TReadout ModelNotebookBench::selectMode(bool locked)
{
    SetLockedRotor(m_state, locked);
    m_readout = SolveOperatingPoint(m_state, m_decimalSeparator);
    return m_readout;
}

Result<TReadout> ModelNotebookBench::selectContact(bool open)
{
    if (auto reachable = CheckContactReachable(m_state.SupplyKind); !reachable)
        return reachable.error();
    if (open)
        StoreContactOpen(m_state);
    else
        StoreContactClosed(m_state);
    m_readout = SolveOperatingPoint(m_state, m_decimalSeparator);
    return m_readout;
}

Result<TReadout> ModelNotebookBench::supplyCommand(std::int32_t kind)
{
    // kNoSupply can pass CheckSupply, yet it is not something a command may choose, so it gets a
    // range message of its own. Any other refusal keeps the error of CheckSupply.
    if (auto supply = CheckSupply(kind); !supply || kind == kNoSupply)
        return supply ? Failure{"alimentation hors de l'intervalle 1.." + std::to_string(Catalogue().Supplies.size())}
                      : supply.error();
    if (auto applied = ApplySettings(m_state, AfterSupplyCommand(SettingsOf(m_state), kind)); !applied)
        return applied.error();
    // The new readout comes from ShowReadings; unlike a slider move, this command asks for no
    // solve here.
    m_readout = ShowReadings(m_state, m_decimalSeparator);
    return m_readout;
}

Result<TReadout> ModelNotebookBench::motorCommand(std::int32_t motorIndex)
{
    // The same rule as for the supply: kNoMotor is refused even where CheckMotor accepts it.
    if (auto motor = CheckMotor(motorIndex); !motor || motorIndex == kNoMotor)
        return motor ? Failure{"moteur hors de l'intervalle 1.." + std::to_string(MotorCount())} : motor.error();
    if (auto applied = ApplySettings(m_state, AfterMotorCommand(SettingsOf(m_state), motorIndex)); !applied)
        return applied.error();
    m_readout = ShowReadings(m_state, m_decimalSeparator);
    return m_readout;
}

// Solves only once the settings are accepted; on an error m_readout keeps its last value.
Result<TReadout> ModelNotebookBench::applyAndSolve(const BenchSettings& settings)
{
    if (auto applied = ApplySettings(m_state, settings); !applied)
        return applied.error();
    m_readout = SolveOperatingPoint(m_state, m_decimalSeparator);
    return m_readout;
}

TReadout ModelNotebookBench::solveRunningPoint()
{
    m_readout = SolveRunningPoint(m_state, m_decimalSeparator);
    return m_readout;
}

// An empty string means the row can be noted. Otherwise the sentence names just the menus still to
// be used, one or both.
std::string Notebook::NotReadyReason(const MeasurementRow& row)
{
    const bool supply = row.SupplyKind != kNoSupply;
    const bool motor = row.MotorIndex != kNoMotor;
    if (supply && motor)
        return {};
    const BenchCaptions& captions = Catalogue().Captions;
    const std::string supplyMenu = "une alimentation (menu « " + captions.SupplyMenu + " »)";
    const std::string motorMenu = "un moteur (menu « " + captions.MotorMenu + " »)";
    const std::string what = !supply && !motor ? supplyMenu + " et " + motorMenu : !supply ? supplyMenu : motorMenu;
    return "Rien n'a été noté : choisissez d'abord " + what + ".";
}

std::string Notebook::note(const MeasurementRow& row)
{
    if (std::string reason = NotReadyReason(row); !reason.empty())
        return reason;
    // A row from elsewhere (a page's storage) that no bench setting gives.
    if (const Result<Done> settings = CheckSettings(SettingsOf(row, StartFrom::AsItIs)); !settings)
        return "Rien n'a été noté : " + settings.error().Message + ".";
    // Reached only after both checks, so a refused row takes no number. Numbers shown to the
    // student start at 1.
    m_rows.push_back(row);
    return "Mesure n° " + std::to_string(m_rows.size()) + " notée.";
}

SweepOutcome Notebook::sweep(NotebookBench& bench, const SweepRange& range)
{
    SweepOutcome outcome;
    // A zero step would never end the loop below. Such a range returns with nothing run and no
    // refusal text, unlike a bench that is not ready.
    if (range.step < kSmallestSweepStep || range.from > range.to)
        return outcome;
    outcome.refused = NotReadyReason(bench.currentRow());
    if (!outcome.refused.empty())
        return outcome;
    outcome.ran = true;
    const int original = bench.coarseBrake();
    // The tachometer shows 0 exactly when the motor stands still.
    const auto turning = [&] { return bench.currentRow().Speed != 0; };
    // A slider moved to where it stands solves nothing: a solve at a
    // neighbouring position and back gives the running point of a motor
    // that has just started, as a second look would.
    const auto solveAgainAt = [&](int position) {
        // At the slider's maximum the neighbour is the position below, since there is none above.
        bench.moveCoarseBrake(position < kCoarseBrakeMax ? position + 1 : position - 1);
        bench.moveCoarseBrake(position);
    };
    const std::size_t before = m_rows.size();
    // The end is noted only when the step falls on it: from 0 to 10 by 4 notes 0, 4 and 8.
    for (int position = range.from; position <= range.to; position += range.step) {
        // Read before the brake moves: compared with the state afterwards, it tells a start from a
        // stall. A motor at rest both before and after is neither, so the sweep goes on and notes
        // that position too.
        const bool wasAtRest = !turning();
        if (bench.coarseBrake() == position)
            solveAgainAt(position);
        else
            bench.moveCoarseBrake(position);
        // The motor has just broken away from rest; solving again while it turns makes the noted
        // row a running point like those that follow.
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
    // Also reached after a stall, so the slider returns to the student's position in both cases.
    // This last move notes no row.
    bench.moveCoarseBrake(original);
    outcome.noted = m_rows.size() - before;
    return outcome;
}

std::string Notebook::sweepAnnouncement(const SweepOutcome& outcome)
{
    if (!outcome.refused.empty())
        return outcome.refused;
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
    // Otherwise an undo would bring a row of the erased notebook back into the new one.
    m_removed.reset();
}

std::string Notebook::removeRow(std::size_t index)
{
    if (index >= m_rows.size())
        return {};
    // The exported rows are the first m_exported ones. With 5 rows of which 3 are exported,
    // removing index 1 leaves 2 exported, while removing index 4 leaves 3.
    const bool exported = index < m_exported;
    // There is one slot, so a second removal replaces the first and only the latest can be undone.
    // The row is copied before erase destroys it.
    m_removed = Removal{index, m_rows[index], exported};
    m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(index));
    if (exported)
        --m_exported;
    return "Mesure n° " + std::to_string(index + 1) + " supprimée (Ctrl+Z pour la remettre).";
}

std::string Notebook::undoRemoval()
{
    if (!m_removed)
        return {};
    // Copied out first, because the reset destroys the stored removal; a second undo then finds
    // nothing.
    const Removal removal = *m_removed;
    m_removed.reset();
    // Rows noted since the removal stand at the end, so the row returns to its old place; the
    // bound keeps the insertion inside the list.
    const std::size_t at = std::min(removal.index, m_rows.size());
    m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(at), removal.row);
    if (removal.wasExported)
        ++m_exported;
    return "Mesure n° " + std::to_string(at + 1) + " remise.";
}

std::optional<SeriesKey> Notebook::shownSeries() const
{
    // A series picked and then emptied by removals is no longer shown.
    if (m_chosenSeries
        && std::any_of(m_rows.begin(), m_rows.end(), [&](const MeasurementRow& row) { return SeriesOf(row) == *m_chosenSeries; }))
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
    // With no series to show, the constants are still the default ones and each line reads as a
    // dash.
    view.constantLines = ConstantLines(view.constants.Values, sep);
    if (!m_constantsShown) {
        // The points stay; nothing the rows were fitted to goes out.
        view.constants = SeriesConstants{};
        view.constantLines.clear();
        view.constantsSource.clear();
        for (SeriesPlot& plot : view.plots) {
            plot.Plot.Fit.reset();
            plot.Model.clear();
        }
    }
    return view;
}

// The subtraction is unsigned: the minimum keeps it from wrapping round should the exported count
// exceed the rows.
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
    // The separator precedes every line but the first: "Vitesse à vide : 3340 tr/min · Courant à
    // vide : 0,85 A". No lines give an empty text, as when the constants are hidden.
    for (const ConstantLine& line : lines)
        text += (text.empty() ? "" : " · ") + line.Label + " : " + line.Text;
    return text;
}

}  // namespace ardemix
