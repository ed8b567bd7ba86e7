// The bench model for the web page, through embind: the same functions the
// window and ardemix-bench call, so that the page shows the same bits.
//
// From JavaScript (the module is built as createArdemixModel):
//   const model = await createArdemixModel();
//   const bench = new model.Bench(4242, ",");   // bench number, decimal separator
//   bench.supplyCommand(1); bench.motorCommand(1);   // the window's menu commands
//   const readout = bench.moveSlider(0, 60);    // { tachometerText, ammeterText, ... }
//   const notebook = new model.Notebook();
//   notebook.noteFrom(bench);                    // "Mesure n° 1 notée."
//   notebook.sweep(bench, 0, 200, 10);           // the automatic sweep
//   notebook.showConstants(true);                // the teacher's choice; hidden by default
//   notebook.view(",");                          // series, constants, plots
//   notebook.csv(bench.benchNumber(), ",");      // the file's bytes
//
// The bench is the model's own ModelNotebookBench: each call is a user
// action of the window, with its solves. What the bench cannot take is
// refused in the model's words (a string instead of the readout), nothing
// changed. The catalogue the page is built from is in binding_catalogue.cpp.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include <algorithm>

#include "catalogue.h"
#include "controls.h"
#include "measurementrow.h"
#include "measurementtable.h"
#include "motorconstants.h"
#include "notebook.h"
#include "notebookfile.h"
#include "readout.h"
#include "seriesplots.h"
#include "settings.h"
#include "solver.h"

namespace ardemix {
namespace {

using emscripten::val;

// A bench operation's outcome as the page takes it: the readout the bench
// then shows, or the model's refusal in words (nothing changed).
val Outcome(const Result<TReadout>& outcome)
{
    return outcome ? val(*outcome) : val(outcome.error().Message);
}

// One of the catalogue's sliders by its number in the catalogue.
Result<TReadout> MoveSlider(ModelNotebookBench& bench, int control, int position)
{
    if (control < 0 || control >= static_cast<int>(Catalogue().Sliders.size()))
        return Failure{"curseur inconnu"};
    return bench.moveSlider(static_cast<Control>(control), position);
}

// The four instruments' readings to 21 significant digits, error included
// (what ardemix-bench's table prints), for comparing the editions bit for bit.
val Readings(const ModelNotebookBench& bench)
{
    const TBenchState& s = bench.state();
    val readings = val::object();
    readings.set("tachometer", GeneralText(s.TachometerReading, 21));
    readings.set("ammeter", GeneralText(s.AmmeterReading, 21));
    readings.set("voltmeter", GeneralText(s.VoltmeterReading, 21));
    readings.set("torque", GeneralText(s.TorqueReading, 21));
    return readings;
}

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
        // Named by the sliders' positions, as the student set them: the
        // supply's true voltage would give the voltmeter's error away.
        entry.set("label", SeriesLabelAsSet(notebook.rows(), key, separator));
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
        entry.set("heading", PlotHeading(plot.Plot));
        entry.set("description", PlotDescription(plot.Plot));
        entry.set("axisTitle", TorqueAxisTitle());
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

val SweepOf(Notebook& notebook, ModelNotebookBench& bench, int from, int to, int step)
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

    value_object<TReadout>("Readout")
        .field("tachometerText", &TReadout::TachometerText)
        .field("brakePercentText", &TReadout::BrakePercentText)
        .field("ammeterText", &TReadout::AmmeterText)
        .field("voltmeterText", &TReadout::VoltmeterText)
        .field("supplyPanelText", &TReadout::SupplyPanelText)
        .field("torqueText", &TReadout::TorqueText)
        .field("brakeModeEnabled", &TReadout::BrakeModeEnabled);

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
    // The model's own notebook bench: each call is one of the window's user
    // actions, with the same solves.
    class_<ModelNotebookBench, base<NotebookBench>>("Bench")
        .constructor<std::uint32_t, std::string>()
        .function("benchNumber", &ModelNotebookBench::benchNumber)
        .function("decimalSeparator", &ModelNotebookBench::decimalSeparator)
        .function("readout", optional_override([](const ModelNotebookBench& self) { return self.readout(); }))
        .function("readings", &Readings)
        .function("settings", &ModelNotebookBench::settings)
        .function("picture", &ModelNotebookBench::picture)
        .function("turning", &ModelNotebookBench::turning)
        .function("currentRow", &ModelNotebookBench::currentRow)
        .function("coarseBrake", &ModelNotebookBench::coarseBrake)
        .function("changeBench", &ModelNotebookBench::changeBench)
        .function("moveSlider", optional_override([](ModelNotebookBench& self, int control, int position) {
                      return Outcome(MoveSlider(self, control, position));
                  }))
        .function("selectMode", &ModelNotebookBench::selectMode)
        .function("selectContact", optional_override([](ModelNotebookBench& self, bool open) {
                      return Outcome(self.selectContact(open));
                  }))
        .function("supplyCommand", optional_override([](ModelNotebookBench& self, int kind) {
                      return Outcome(self.supplyCommand(kind));
                  }))
        .function("motorCommand", optional_override([](ModelNotebookBench& self, int motor) {
                      return Outcome(self.motorCommand(motor));
                  }))
        .function("applyAndSolve", optional_override([](ModelNotebookBench& self, const BenchSettings& settings) {
                      return Outcome(self.applyAndSolve(settings));
                  }))
        .function("solveRunningPoint", &ModelNotebookBench::solveRunningPoint);

    class_<Notebook>("Notebook")
        .constructor<>()
        .function("note", &Notebook::note)
        .function("noteFrom", optional_override(
                                  [](Notebook& self, const ModelNotebookBench& bench) { return self.note(bench.currentRow()); }))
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
    function("supplyName", &SupplyName);
    function("modeName", &ModeName);
    function("measurementHeaders", &MeasurementHeadersOf);
    function("measurementCells", &MeasurementCellsOf);
    function("notebookCsvHeaders", &NotebookCsvHeadersOf);
    function("notebookCsv", &NotebookCsvOf);
    function("axis", &AxisOf);
    function("afterSupplyCommand", &AfterSupplyCommand);
    function("afterMotorCommand", &AfterMotorCommand);

}
