// The bench model for the web page, through embind: the same functions the
// window and ardemix-bench call, so that the page shows the same bits.
//
// From JavaScript (the module is built as createArdemixModel):
//   const model = await createArdemixModel();
//   const bench = new model.Bench(4242, ",");   // bench number, decimal separator
//   bench.chooseStabilisedSupply(); bench.chooseMotor(1); bench.storeVoltageCoarse(60);
//   const readout = bench.solve();              // { tachometerText, ammeterText, ... }
//   const notebook = new model.Notebook();
//   notebook.noteFrom(bench);                    // "Mesure n° 1 notée."
//   notebook.sweep(bench, 0, 200, 10);           // the automatic sweep
//   notebook.showConstants(true);                // the teacher's choice; hidden by default
//   notebook.view(",");                          // series, constants, plots
//   notebook.csv(bench.benchNumber(), ",");      // the file's bytes
//
// Slider positions and choices out of the bench's range are refused (false,
// nothing changed) rather than passed on: the model assumes them valid.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include <algorithm>

#include "benchscript.h"
#include "controls.h"
#include "measurementrow.h"
#include "measurementtable.h"
#include "motorconstants.h"
#include "motortable.h"
#include "notebook.h"
#include "notebookfile.h"
#include "readout.h"
#include "seriesplots.h"
#include "settings.h"
#include "solver.h"

namespace ardemix {
namespace {

using emscripten::val;

// A bench as the window holds it: its state, its number and the decimal
// separator its texts are written with, and the last readout shown. The
// notebook notes it and sweeps its brake through NotebookBench.
class WebBench : public NotebookBench {
public:
    WebBench(std::uint32_t benchNumber, std::string decimalSeparator)
        : m_number(benchNumber), m_separator(std::move(decimalSeparator))
    {
        m_readout = InitBench(m_state, SeededErrorDraw(benchNumber), m_separator);
    }

    std::uint32_t benchNumber() const override { return m_number; }
    std::string decimalSeparator() const override { return m_separator; }

    // ---- the bench operations (controls.h): none of them solves ----
    void chooseStabilisedSupply() { ChooseStabilisedSupply(m_state); }
    void chooseBattery() { ChooseBattery(m_state); }
    bool setSupplyKind(int kind)
    {
        if (kind != kNoSupply && kind != kStabilisedSupply && kind != kBattery)
            return false;
        SetSupplyKind(m_state, kind);
        return true;
    }
    void connectStabilisedSupply() { ConnectStabilisedSupply(m_state); }
    void connectBattery() { ConnectBattery(m_state); }
    void switchOffSupply() { SwitchOffSupply(m_state); }
    bool storeVoltageCoarse(int position)
    {
        return Within(position, kCoarseVoltageMax) && (StoreVoltageCoarse(m_state, position), true);
    }
    bool storeVoltageFine(int position)
    {
        return Within(position, kFineVoltageMax) && (StoreVoltageFine(m_state, position), true);
    }
    void storeContactOpen() { StoreContactOpen(m_state); }
    void storeContactClosed() { StoreContactClosed(m_state); }
    bool chooseMotor(int motor) { return Within(motor, kMotorCount) && (ChooseMotor(m_state, motor), true); }
    bool storeBrakeFine(int position)
    {
        return Within(position, kFineBrakeMax) && (StoreBrakeFine(m_state, position), true);
    }
    bool storeBrakeCoarse(int position)
    {
        return Within(position, kCoarseBrakeMax) && (StoreBrakeCoarse(m_state, position), true);
    }
    void setLockedRotor(bool locked) { SetLockedRotor(m_state, locked); }
    void putAtRest() { PutAtRest(m_state); }
    void assumeTurning() { AssumeTurning(m_state); }
    void resetBenchFields() { ResetBenchFields(m_state); }

    // One line of an ardemix-bench script ("supply=stabilised motor=1"),
    // applied word by word without solving: "" when done, else the message
    // ardemix-bench gives for the word at fault (the words before it stay
    // applied).
    std::string applyScriptLine(const std::string& line)
    {
        const Result<Done> applied = ApplyScriptWords(m_state, ScriptWords(line));
        if (applied)
            return "";
        return EchoWord(applied.error().Subject) + " : " + applied.error().Message;
    }

    // The operating point for the present settings, and what the
    // instruments then show.
    val solve()
    {
        m_readout = SolveOperatingPoint(m_state, m_separator);
        return readout();
    }
    // The instruments' texts without a new solve (as after a reset).
    val refresh()
    {
        m_readout = ShowReadings(m_state, m_separator);
        return readout();
    }
    val readout() const
    {
        val r = val::object();
        r.set("tachometerText", m_readout.TachometerText);
        r.set("brakePercentText", m_readout.BrakePercentText);
        r.set("ammeterText", m_readout.AmmeterText);
        r.set("voltmeterText", m_readout.VoltmeterText);
        r.set("supplyPanelText", m_readout.SupplyPanelText);
        r.set("torqueText", m_readout.TorqueText);
        r.set("brakeModeEnabled", m_readout.BrakeModeEnabled);
        return r;
    }
    // ardemix-bench's table row for the present state and readout, for
    // comparing the page with the command line.
    std::string tableRow(int lineNumber) const { return TableRow(lineNumber, m_state, m_readout); }

    // What the page draws the bench from.
    int supplyKind() const { return m_state.SupplyKind; }
    int motorIndex() const { return m_state.MotorIndex; }
    bool batteryOpen() const { return m_state.BatteryOpen != 0; }
    bool lockedRotor() const { return m_state.LockedRotor != 0; }
    // The motor turns: the tachometer reads anything but an exact 0.
    bool turning() const { return m_state.TachometerReading != 0; }

    // The notebook's row for the point shown now, as "Noter la mesure" notes it.
    MeasurementRow currentRow() const override { return NoteMeasurement(m_state, m_readout, m_separator); }
    // The coarse brake slider, as the notebook's sweep moves it: a solve only
    // when the position changes (as ModelNotebookBench does).
    int coarseBrake() const override { return SettingsOf(m_state).BrakeCoarse; }
    void moveCoarseBrake(int position) override
    {
        position = std::clamp(position, 0, kCoarseBrakeMax);
        BenchSettings settings = SettingsOf(m_state);
        if (settings.BrakeCoarse == position)
            return;
        settings.BrakeCoarse = position;
        ApplySettings(m_state, settings);
        m_readout = SolveOperatingPoint(m_state, m_separator);
    }
    // The bench a teacher hands out: its errors, the controls as they are,
    // solved again (as ModelNotebookBench does).
    void changeBench(std::uint32_t benchNumber) override
    {
        m_number = std::min(benchNumber, kLargestBenchNumber);
        DrawInstrumentErrors(m_state, SeededErrorDraw(m_number));
        m_readout = SolveOperatingPoint(m_state, m_separator);
    }

    // ---- the settings as one value (settings.h) ----
    BenchSettings settings() const { return SettingsOf(m_state); }
    // Sets the bench to `settings` without solving; refused (false, nothing
    // changed) for a motor, supply or slider position out of range.
    bool applySettings(const BenchSettings& settings)
    {
        if (!Within(settings.Motor, kMotorCount) || !Within(settings.Supply, kBattery)
            || !Within(settings.VoltageCoarse, kCoarseVoltageMax) || !Within(settings.VoltageFine, kFineVoltageMax)
            || !Within(settings.BrakeCoarse, kCoarseBrakeMax) || !Within(settings.BrakeFine, kFineBrakeMax))
            return false;
        ApplySettings(m_state, settings);
        return true;
    }
    // A supply or motor command of the bench window, with all it resets
    // besides what it names (settings.h), and the readings it then shows.
    // Refused (null, nothing changed) for a supply or motor out of range.
    val supplyCommand(int kind)
    {
        if (kind != kStabilisedSupply && kind != kBattery)
            return val::null();
        ApplySettings(m_state, AfterSupplyCommand(SettingsOf(m_state), kind));
        return refresh();
    }
    val motorCommand(int motor)
    {
        if (motor < 1 || motor > kMotorCount)
            return val::null();
        ApplySettings(m_state, AfterMotorCommand(SettingsOf(m_state), motor));
        return refresh();
    }
    // The running point at the present settings, as a student reads it.
    val solveRunningPoint()
    {
        m_readout = SolveRunningPoint(m_state, m_separator);
        return readout();
    }

private:
    static bool Within(int value, int max) { return value >= 0 && value <= max; }

    TBenchState m_state{};
    std::uint32_t m_number = 0;
    std::string m_separator;
    TReadout m_readout;
};

std::vector<MeasurementRow> RowsOf(const val& rows) { return emscripten::vecFromJSArray<MeasurementRow>(rows); }

val Strings(const std::vector<std::string>& texts)
{
    val array = val::array();
    for (const std::string& text : texts)
        array.call<void>("push", text);
    return array;
}

std::string FormatReadingOf(double value, int decimals, const std::string& separator)
{
    return FormatReading(Real(value), decimals, separator);
}

// A file's bytes as a Uint8Array: as a JavaScript string, the byte-order
// mark the spreadsheets need would be dropped by the UTF-8 decoding.
val Bytes(const std::string& bytes)
{
    return val::global("Uint8Array")
        .new_(emscripten::typed_memory_view(bytes.size(), reinterpret_cast<const unsigned char*>(bytes.data())));
}

val NotebookCsvOf(const val& rows, std::uint32_t benchNumber, const std::string& separator)
{
    return Bytes(NotebookCsv(RowsOf(rows), benchNumber, separator));
}

val Points(const std::vector<std::pair<double, double>>& points)
{
    val array = val::array();
    for (const auto& [x, y] : points) {
        val point = val::array();
        point.call<void>("push", x);
        point.call<void>("push", y);
        array.call<void>("push", point);
    }
    return array;
}

val Optional(const std::optional<SeriesKey>& series) { return series ? val(*series) : val::null(); }

val Rows(const std::vector<MeasurementRow>& rows)
{
    val array = val::array();
    for (const MeasurementRow& row : rows)
        array.call<void>("push", row);
    return array;
}

// Everything the notebook shows besides its table, as plain data: the
// series (key and label), the one shown, its constants (label and text)
// and where they come from, and the four plots (title, unit, measured
// points, fitted line, sampled model).
val ViewOf(const Notebook& notebook, const std::string& separator)
{
    const NotebookView view = notebook.view(separator);
    val result = val::object();
    val series = val::array();
    for (const SeriesKey& key : view.series) {
        val entry = val::object();
        entry.set("key", key);
        entry.set("label", SeriesLabel(key, separator));
        series.call<void>("push", entry);
    }
    result.set("series", series);
    result.set("shown", Optional(view.shown));
    val constants = val::array();
    for (const ConstantLine& line : view.constantLines) {
        val entry = val::object();
        entry.set("label", line.Label);
        entry.set("text", line.Text);
        constants.call<void>("push", entry);
    }
    result.set("constants", constants);
    result.set("constantsSummary", ConstantsSummary(view.constantLines));
    result.set("constantsSource", view.constantsSource);
    val plots = val::array();
    for (const SeriesPlot& plot : view.plots) {
        val entry = val::object();
        entry.set("title", plot.Plot.Title);
        entry.set("unit", plot.Plot.Unit);
        entry.set("points", Points(plot.Plot.Points));
        if (plot.Plot.Fit) {
            val fit = val::object();
            fit.set("intercept", plot.Plot.Fit->intercept);
            fit.set("slope", plot.Plot.Fit->slope);
            fit.set("points", plot.Plot.Fit->points);
            entry.set("fit", fit);
        } else {
            entry.set("fit", val::null());
        }
        entry.set("model", Points(plot.Model));
        plots.call<void>("push", entry);
    }
    result.set("plots", plots);
    return result;
}

val SweepOf(Notebook& notebook, WebBench& bench, int from, int to, int step)
{
    const SweepOutcome outcome = notebook.sweep(bench, SweepRange{from, to, step});
    val result = val::object();
    result.set("ran", outcome.ran);
    result.set("noted", static_cast<double>(outcome.noted));
    result.set("stalledAt", outcome.stalledAt ? val(*outcome.stalledAt) : val::null());
    result.set("announcement", Notebook::sweepAnnouncement(outcome));
    return result;
}

// A chart axis as the notebook draws it: a round range over [lo, hi], its
// ticks and their labels.
val AxisOf(double lo, double hi, int ticks, const std::string& separator)
{
    const AxisRange axis = NiceAxis(lo, hi, ticks);
    val result = val::object();
    result.set("min", axis.Min);
    result.set("max", axis.Max);
    result.set("step", axis.Step);
    val values = val::array();
    val labels = val::array();
    for (double tick : AxisTicks(axis)) {
        values.call<void>("push", tick);
        labels.call<void>("push", AxisLabel(tick, axis, separator));
    }
    result.set("ticks", values);
    result.set("labels", labels);
    return result;
}

val MeasurementHeadersOf() { return Strings(MeasurementHeaders()); }
val MeasurementCellsOf(const MeasurementRow& row, const std::string& separator)
{
    return Strings(MeasurementCells(row, separator));
}
val NotebookCsvHeadersOf() { return Strings(NotebookCsvHeaders()); }

std::string MotorNameOf(int motor)
{
    return motor >= 1 && motor <= kMotorCount ? std::string(MotorName(motor)) : std::string();
}

}  // namespace
}  // namespace ardemix

EMSCRIPTEN_BINDINGS(ardemix)
{
    using namespace emscripten;
    using namespace ardemix;

    value_object<MeasurementRow>("MeasurementRow")
        .field("motorIndex", &MeasurementRow::MotorIndex)
        .field("supplyKind", &MeasurementRow::SupplyKind)
        .field("brakeSetting", &MeasurementRow::BrakeSetting)
        .field("lockedRotor", &MeasurementRow::LockedRotor)
        .field("voltage", &MeasurementRow::Voltage)
        .field("current", &MeasurementRow::Current)
        .field("speed", &MeasurementRow::Speed)
        .field("torque", &MeasurementRow::Torque)
        .field("setVoltage", &MeasurementRow::SetVoltage)
        .field("contactOpen", &MeasurementRow::ContactOpen)
        .field("voltageCoarseStep", &MeasurementRow::VoltageCoarseStep)
        .field("voltageFineStep", &MeasurementRow::VoltageFineStep)
        .field("brakeCoarseStep", &MeasurementRow::BrakeCoarseStep)
        .field("brakeFineStep", &MeasurementRow::BrakeFineStep)
        .field("fromRest", &MeasurementRow::FromRest);

    value_object<SeriesKey>("SeriesKey")
        .field("motorIndex", &SeriesKey::MotorIndex)
        .field("supplyKind", &SeriesKey::SupplyKind)
        .field("setVoltageHundredths", &SeriesKey::SetVoltageHundredths)
        .field("lockedRotor", &SeriesKey::LockedRotor);

    enum_<StartFrom>("StartFrom")
        .value("AsItIs", StartFrom::AsItIs)
        .value("Rest", StartFrom::Rest)
        .value("Running", StartFrom::Running);

    value_object<BenchSettings>("BenchSettings")
        .field("motor", &BenchSettings::Motor)
        .field("supply", &BenchSettings::Supply)
        .field("contactOpen", &BenchSettings::ContactOpen)
        .field("voltageCoarse", &BenchSettings::VoltageCoarse)
        .field("voltageFine", &BenchSettings::VoltageFine)
        .field("brakeCoarse", &BenchSettings::BrakeCoarse)
        .field("brakeFine", &BenchSettings::BrakeFine)
        .field("lockedRotor", &BenchSettings::LockedRotor)
        .field("start", &BenchSettings::Start);

    class_<NotebookBench>("NotebookBench");
    class_<WebBench, base<NotebookBench>>("Bench")
        .constructor<std::uint32_t, std::string>()
        .function("benchNumber", &WebBench::benchNumber)
        .function("decimalSeparator", &WebBench::decimalSeparator)
        .function("chooseStabilisedSupply", &WebBench::chooseStabilisedSupply)
        .function("chooseBattery", &WebBench::chooseBattery)
        .function("setSupplyKind", &WebBench::setSupplyKind)
        .function("connectStabilisedSupply", &WebBench::connectStabilisedSupply)
        .function("connectBattery", &WebBench::connectBattery)
        .function("switchOffSupply", &WebBench::switchOffSupply)
        .function("storeVoltageCoarse", &WebBench::storeVoltageCoarse)
        .function("storeVoltageFine", &WebBench::storeVoltageFine)
        .function("storeContactOpen", &WebBench::storeContactOpen)
        .function("storeContactClosed", &WebBench::storeContactClosed)
        .function("chooseMotor", &WebBench::chooseMotor)
        .function("storeBrakeFine", &WebBench::storeBrakeFine)
        .function("storeBrakeCoarse", &WebBench::storeBrakeCoarse)
        .function("setLockedRotor", &WebBench::setLockedRotor)
        .function("putAtRest", &WebBench::putAtRest)
        .function("assumeTurning", &WebBench::assumeTurning)
        .function("resetBenchFields", &WebBench::resetBenchFields)
        .function("applyScriptLine", &WebBench::applyScriptLine)
        .function("solve", &WebBench::solve)
        .function("refresh", &WebBench::refresh)
        .function("readout", &WebBench::readout)
        .function("tableRow", &WebBench::tableRow)
        .function("supplyKind", &WebBench::supplyKind)
        .function("motorIndex", &WebBench::motorIndex)
        .function("batteryOpen", &WebBench::batteryOpen)
        .function("lockedRotor", &WebBench::lockedRotor)
        .function("turning", &WebBench::turning)
        .function("currentRow", &WebBench::currentRow)
        .function("coarseBrake", &WebBench::coarseBrake)
        .function("moveCoarseBrake", &WebBench::moveCoarseBrake)
        .function("changeBench", &WebBench::changeBench)
        .function("settings", &WebBench::settings)
        .function("applySettings", &WebBench::applySettings)
        .function("solveRunningPoint", &WebBench::solveRunningPoint)
        .function("supplyCommand", &WebBench::supplyCommand)
        .function("motorCommand", &WebBench::motorCommand);

    class_<Notebook>("Notebook")
        .constructor<>()
        .function("note", &Notebook::note)
        .function("noteFrom", optional_override(
                                  [](Notebook& self, const WebBench& bench) { return self.note(bench.currentRow()); }))
        .function("sweep", &SweepOf)
        .function("clear", &Notebook::clear)
        .function("rows", optional_override([](const Notebook& self) { return Rows(self.rows()); }))
        .function("rowCount",
                  optional_override([](const Notebook& self) { return static_cast<double>(self.rows().size()); }))
        .function("chooseSeries", &Notebook::chooseSeries)
        .function("shownSeries", optional_override([](const Notebook& self) { return Optional(self.shownSeries()); }))
        .function("view", &ViewOf)
        .function("showConstants", &Notebook::showConstants)
        .function("constantsShown", &Notebook::constantsShown)
        .function("unexportedRows", &Notebook::unexportedRows)
        .function("markExported", &Notebook::markExported)
        .function("closeNote", &Notebook::closeNote)
        .function("clearQuestion", &Notebook::clearQuestion)
        .function("csv",
                  optional_override([](const Notebook& self, std::uint32_t benchNumber, const std::string& separator) {
                      return Bytes(self.csv(benchNumber, separator));
                  }));

    function("timeOfDaySeed", &TimeOfDaySeed);
    function("formatReading", &FormatReadingOf);
    function("motorName", &MotorNameOf);
    function("supplyName", &SupplyName);
    function("modeName", &ModeName);
    function("measurementHeaders", &MeasurementHeadersOf);
    function("measurementCells", &MeasurementCellsOf);
    function("notebookCsvHeaders", &NotebookCsvHeadersOf);
    function("notebookCsv", &NotebookCsvOf);
    function("tableHeader", &TableHeader);
    function("seriesLabel", &SeriesLabel);
    function("axis", &AxisOf);
    function("afterSupplyCommand", &AfterSupplyCommand);
    function("afterMotorCommand", &AfterMotorCommand);

    constant("coarseVoltageMax", kCoarseVoltageMax);
    constant("fineVoltageMax", kFineVoltageMax);
    constant("coarseBrakeMax", kCoarseBrakeMax);
    constant("fineBrakeMax", kFineBrakeMax);
    constant("motorCount", kMotorCount);
}
