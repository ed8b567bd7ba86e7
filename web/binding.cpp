// The bench model for the web page, through embind: the same functions the
// window and ardemix-bench call, so that the page shows the same bits.
//
// From JavaScript (the module is built as createArdemixModel):
//   const model = await createArdemixModel();
//   const bench = new model.Bench(4242, ",");   // bench number, decimal separator
//   bench.chooseStabilisedSupply(); bench.chooseMotor(1); bench.storeVoltageCoarse(60);
//   const readout = bench.solve();              // { tachometerText, ammeterText, ... }
//   const row = bench.note();                   // the notebook's row for this point
//   model.notebookCsv([row], bench.benchNumber(), ",");  // the file's bytes
//
// Slider positions and choices out of the bench's range are refused (false,
// nothing changed) rather than passed on: the model assumes them valid.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "benchscript.h"
#include "characteristic.h"
#include "classcheck.h"
#include "controls.h"
#include "measurementtable.h"
#include "motortable.h"
#include "readout.h"
#include "solver.h"

namespace ardemix {
namespace {

using emscripten::val;

// A bench as the window holds it: its state, its number and the decimal
// separator its texts are written with, and the last readout shown.
class WebBench {
public:
    WebBench(std::uint32_t benchNumber, std::string decimalSeparator)
        : m_number(benchNumber), m_separator(std::move(decimalSeparator))
    {
        m_readout = InitBench(m_state, SeededErrorDraw(benchNumber), m_separator);
    }

    std::uint32_t benchNumber() const { return m_number; }
    std::string decimalSeparator() const { return m_separator; }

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
    bool storeVoltageCoarse(int position) { return Within(position, kCoarseVoltageMax) && (StoreVoltageCoarse(m_state, position), true); }
    bool storeVoltageFine(int position) { return Within(position, kFineVoltageMax) && (StoreVoltageFine(m_state, position), true); }
    void storeContactOpen() { StoreContactOpen(m_state); }
    void storeContactClosed() { StoreContactClosed(m_state); }
    bool chooseMotor(int motor) { return Within(motor, kMotorCount) && (ChooseMotor(m_state, motor), true); }
    bool storeBrakeFine(int position) { return Within(position, kFineBrakeMax) && (StoreBrakeFine(m_state, position), true); }
    bool storeBrakeCoarse(int position) { return Within(position, kCoarseBrakeMax) && (StoreBrakeCoarse(m_state, position), true); }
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
        ScriptError error;
        if (ApplyScriptWords(m_state, ScriptWords(line), error))
            return "";
        return EchoWord(error.word) + " : " + error.reason;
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
    MeasurementRow note() const { return NoteMeasurement(m_state, m_readout, m_separator); }

private:
    static bool Within(int value, int max) { return value >= 0 && value <= max; }

    TBenchState m_state{};
    std::uint32_t m_number = 0;
    std::string m_separator;
    TReadout m_readout;
};

std::vector<MeasurementRow> Rows(const val& rows)
{
    return emscripten::vecFromJSArray<MeasurementRow>(rows);
}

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

// The file's bytes (a Uint8Array): as a JavaScript string, the byte-order
// mark the spreadsheets need would be dropped by the UTF-8 decoding.
val NotebookCsvOf(const val& rows, std::uint32_t benchNumber, const std::string& separator)
{
    const std::string csv = NotebookCsv(Rows(rows), benchNumber, separator);
    return val::global("Uint8Array").new_(emscripten::typed_memory_view(csv.size(), reinterpret_cast<const unsigned char*>(csv.data())));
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

// ardemix-bench check on files of the module's file system (the page writes
// the dropped files there first): { status, output, errors }, with the same
// texts and exit status as the command line for the same words.
val ClassCheck(const val& args)
{
    std::ostringstream out;
    std::ostringstream err;
    const int status = RunClassCheck(emscripten::vecFromJSArray<std::string>(args), out, err);
    val result = val::object();
    result.set("status", status);
    result.set("output", out.str());
    result.set("errors", err.str());
    return result;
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

    class_<WebBench>("Bench")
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
        .function("note", &WebBench::note);

    function("timeOfDaySeed", &TimeOfDaySeed);
    function("formatReading", &FormatReadingOf);
    function("motorName", &MotorNameOf);
    function("supplyName", &SupplyName);
    function("modeName", &ModeName);
    function("measurementHeaders", &MeasurementHeadersOf);
    function("measurementCells", &MeasurementCellsOf);
    function("notebookCsvHeaders", &NotebookCsvHeadersOf);
    function("notebookCsv", &NotebookCsvOf);
    function("classCheck", &ClassCheck);
    function("tableHeader", &TableHeader);

    constant("coarseVoltageMax", kCoarseVoltageMax);
    constant("fineVoltageMax", kFineVoltageMax);
    constant("coarseBrakeMax", kCoarseBrakeMax);
    constant("fineBrakeMax", kFineBrakeMax);
    constant("motorCount", kMotorCount);
}
