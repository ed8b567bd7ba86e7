#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "benchstate.h"
#include "controls.h"
#include "measurementrow.h"
#include "motorconstants.h"
#include "readout.h"
#include "result.h"
#include "seriesplots.h"
#include "settings.h"

namespace ardemix {

// What the notebook needs of the bench it notes, and nothing more: the bench
// window gives it through its controls, another front end through the model.
class NotebookBench {
public:
    virtual ~NotebookBench() = default;
    // The row a student would note from the instruments now.
    virtual MeasurementRow currentRow() const = 0;
    // "Banc n° N": the number the instrument errors were drawn from.
    virtual std::uint32_t benchNumber() const = 0;
    // The decimal separator the instruments show now.
    virtual std::string decimalSeparator() const = 0;
    // The coarse brake slider's position, and moving it as a student does:
    // the bench solves only when the position changes.
    virtual int coarseBrake() const = 0;
    virtual void moveCoarseBrake(int position) = 0;
    // Makes it the bench numbered `benchNumber` (one a teacher hands out):
    // that bench's instrument errors, the controls as they are, solved again.
    virtual void changeBench(std::uint32_t benchNumber) = 0;
    // Says what the notebook just noted where the student looks while the
    // notebook itself is out of sight; nothing by default.
    virtual void announce(const std::string& text) { (void)text; }
};

// The bench model itself behind that interface: the bench a front end
// without windows drives (the page), and the reference the window's chains
// are held to. Each user action is the window's: the bench operation, then
// one solve, or for a supply or motor command the reset the window's chain
// ends in (AfterSupplyCommand, AfterMotorCommand) and a refresh. What the
// bench cannot take is refused (a Failure) and changes nothing.
class ModelNotebookBench : public NotebookBench {
public:
    // A bench of its own, fresh, its errors drawn from its number, as a
    // page starts one.
    ModelNotebookBench(std::uint32_t benchNumber, std::string decimalSeparator);
    // The bench `state`, kept by the caller.
    ModelNotebookBench(TBenchState& state, std::uint32_t benchNumber, std::string decimalSeparator);
    ModelNotebookBench(const ModelNotebookBench&) = delete;
    ModelNotebookBench& operator=(const ModelNotebookBench&) = delete;

    MeasurementRow currentRow() const override;
    std::uint32_t benchNumber() const override { return m_benchNumber; }
    std::string decimalSeparator() const override { return m_decimalSeparator; }
    int coarseBrake() const override;
    void moveCoarseBrake(int position) override;
    void changeBench(std::uint32_t benchNumber) override;

    const TBenchState& state() const { return m_state; }
    // What the instruments show now.
    const TReadout& readout() const { return m_readout; }
    BenchSettings settings() const { return SettingsOf(m_state); }
    // The catalogue's picture of the bench as it stands.
    std::string picture() const;
    // The motor turns: the tachometer reads anything but an exact 0.
    bool turning() const;

    // A slider moved to `position`; refused out of its range, or on a supply
    // whose panel does not hold it.
    Result<TReadout> moveSlider(Control control, int position);
    // "Couple frein" or "Couple bloqué" selected.
    TReadout selectMode(bool locked);
    // The battery's contact opened or closed; refused on another supply.
    Result<TReadout> selectContact(bool open);
    // A command of the supply or motor menu.
    Result<TReadout> supplyCommand(std::int32_t kind);
    Result<TReadout> motorCommand(std::int32_t motorIndex);
    // Sets the bench to `settings` and solves once, as a control's handler
    // does; the readout is the one currentRow reads.
    Result<TReadout> applyAndSolve(const BenchSettings& settings);
    // The running point at the present settings (SolveRunningPoint).
    TReadout solveRunningPoint();

private:
    std::unique_ptr<TBenchState> m_own;  // the bench's own state, when it has one
    TBenchState& m_state;
    std::uint32_t m_benchNumber;
    std::string m_decimalSeparator;
    TReadout m_readout;
};

// The automatic sweep's range of coarse brake positions, and its smallest step.
inline constexpr int kSmallestSweepStep = 1;
struct SweepRange {
    int from = 0;
    int to = kCoarseBrakeMax;
    int step = 10;
};
// What a sweep did.
struct SweepOutcome {
    bool ran = false;              // false for an empty range or a bench not set: nothing moved, nothing noted
    std::string refused;           // what to do first when the bench is not set, else empty
    std::size_t noted = 0;         // rows added
    std::optional<int> stalledAt;  // the position at which the motor stalled, which ended the sweep
};

// Everything the notebook shows besides its table, derived at once for the
// series shown: the picker's entries, the constants and where they come
// from, and the four plots.
struct NotebookView {
    std::vector<SeriesKey> series;  // in the order of their first row
    std::optional<SeriesKey> shown;
    SeriesConstants constants;  // of `shown`
    std::vector<ConstantLine> constantLines;
    std::string constantsSource;    // empty without a series
    std::vector<SeriesPlot> plots;  // of `shown`; empty without a series
};

// The measurement notebook, without any window: the rows noted, the series
// chosen, how many rows the last export held, the automatic sweep, and the
// texts the notebook says.
class Notebook {
public:
    const std::vector<MeasurementRow>& rows() const { return m_rows; }

    // Appends a row; returns what to say ("Mesure n° 3 notée."). A row of
    // a bench without a supply or without a motor is not noted: the answer
    // then says what to choose first (NotReadyReason); nor is one whose
    // settings no bench takes (CheckSettings), which says why.
    std::string note(const MeasurementRow& row);
    // What to choose before anything can be noted, or empty when the bench
    // has its supply and its motor.
    static std::string NotReadyReason(const MeasurementRow& row);
    // Notes one row per coarse brake position from `from` to `to`, each at
    // the steady running point: a position the brake already holds, or the
    // first one at which the motor starts from rest, is taken again through
    // a neighbouring position. A motor that turned and stops has stalled:
    // the stall point is noted once and the sweep ends. The brake goes back
    // where it was.
    SweepOutcome sweep(NotebookBench& bench, const SweepRange& range);
    // "Relevé automatique : 21 mesures notées." or the stall's own text.
    static std::string sweepAnnouncement(const SweepOutcome& outcome);
    // Forgets every row and the series chosen.
    void clear();
    // Removes one row (a wrong note) and says so; the last removal can be
    // undone, the row going back to its place. Rows after it move up. An
    // index past the end removes nothing and says nothing.
    std::string removeRow(std::size_t index);
    bool canUndoRemoval() const { return m_removed.has_value(); }
    std::string undoRemoval();

    // The series the student picked; it stays shown until the rows are cleared.
    void chooseSeries(const SeriesKey& series) { m_chosenSeries = series; }
    // The series the curves and constants show: the one picked, otherwise
    // that of the last brake row; none without rows.
    std::optional<SeriesKey> shownSeries() const;
    NotebookView view(std::string_view decimalSeparator) const;

    // Whether the view carries what the notebook derives from a series (the
    // constants, where they come from, the lines and the model's curves) or
    // only what the student measured. A teacher chooses: hidden, the
    // analysis is left to the students. The rows, the table and the CSV do
    // not depend on it.
    void showConstants(bool shown) { m_constantsShown = shown; }
    bool constantsShown() const { return m_constantsShown; }

    // Rows noted since the last CSV export or printed report.
    int unexportedRows() const;
    void markExported() { m_exported = m_rows.size(); }
    // The line the close question adds while rows are unexported, or empty.
    std::string closeNote() const;
    // Asked before unexported rows are cleared.
    std::string clearQuestion() const;
    // Asked before unexported rows go with a change of bench.
    std::string changeBenchQuestion() const;

    // The notebook's CSV (NotebookCsv).
    std::string csv(std::uint32_t benchNumber, std::string_view decimalSeparator) const;

private:
    struct Removal {
        std::size_t index;
        MeasurementRow row;
        bool wasExported;
    };
    std::vector<MeasurementRow> m_rows;
    std::size_t m_exported = 0;
    std::optional<Removal> m_removed;
    std::optional<SeriesKey> m_chosenSeries;
    bool m_constantsShown = false;
};

// "Vitesse à vide : 3340 tr/min · Couple de démarrage : …", the constants
// on one line as the notebook and its report show them.
std::string ConstantsSummary(const std::vector<ConstantLine>& lines);

}  // namespace ardemix
