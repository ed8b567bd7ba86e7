#include "benchscript.h"

#include <charconv>
#include <istream>
#include <ostream>

#include "controls.h"
#include "motortable.h"
#include "solver.h"

namespace ardemix {

namespace {

// Decimal digits only: no sign, no blanks, no fraction.
bool ParseWhole(std::string_view text, int lo, int hi, int& value, ScriptError& error,
                const std::string& word, const char* what)
{
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
        error = {word, "not a whole number"};
        return false;
    }
    const std::size_t first = text.find_first_not_of('0');
    const std::string_view significant = first == std::string_view::npos ? "0" : text.substr(first);
    long long v = 0;
    if (significant.size() > 9 || std::from_chars(significant.data(), significant.data() + significant.size(), v).ec != std::errc{}
        || v < lo || v > hi) {
        error = {word, std::string(what) + " out of range " + std::to_string(lo) + ".." + std::to_string(hi)};
        return false;
    }
    value = static_cast<int>(v);
    return true;
}

bool NeedsSupply(const TBenchState& s, int kind, const std::string& word, ScriptError& error)
{
    if (s.SupplyKind == kind)
        return true;
    error = {word, kind == 1 ? "needs the stabilised supply" : "needs the battery"};
    return false;
}

std::string Number(Real x)
{
    // 21 significant digits tell any two extended values apart; always a full stop.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, 21);
    return std::string(buf, res.ptr);
}

}  // namespace

std::vector<std::string> ScriptWords(const std::string& line)
{
    std::vector<std::string> words;
    std::size_t i = 0;
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; };
    while (i < line.size()) {
        while (i < line.size() && blank(line[i]))
            ++i;
        if (i >= line.size())
            break;
        if (words.empty() && line[i] == '#')
            break;
        const std::size_t start = i;
        while (i < line.size() && !blank(line[i]))
            ++i;
        words.emplace_back(line, start, i - start);
    }
    return words;
}

bool ApplyScriptWords(TBenchState& s, const std::vector<std::string>& words, ScriptError& error)
{
    for (const std::string& word : words) {
        const std::size_t eq = word.find('=');
        if (eq == std::string::npos) {
            error = {word, "missing '='"};
            return false;
        }
        const std::string name = word.substr(0, eq);
        const std::string_view value = std::string_view(word).substr(eq + 1);
        int n = 0;
        if (name == "motor") {
            if (!ParseWhole(value, 0, kMotorCount, n, error, word, "motor"))
                return false;
            ChooseMotor(s, n);
        } else if (name == "supply") {
            if (value == "stabilised") {
                ChooseStabilisedSupply(s);
            } else if (value == "battery") {
                ChooseBattery(s);
            } else {
                error = {word, "expected stabilised or battery"};
                return false;
            }
        } else if (name == "coarse") {
            if (!NeedsSupply(s, 1, word, error) || !ParseWhole(value, 0, kCoarseVoltageMax, n, error, word, "position"))
                return false;
            StoreVoltageCoarse(s, n);
        } else if (name == "fine") {
            if (!NeedsSupply(s, 1, word, error) || !ParseWhole(value, 0, kFineVoltageMax, n, error, word, "position"))
                return false;
            StoreVoltageFine(s, n);
        } else if (name == "contact") {
            if (!NeedsSupply(s, 2, word, error))
                return false;
            if (value == "open") {
                StoreContactOpen(s);
            } else if (value == "closed") {
                StoreContactClosed(s);
            } else {
                error = {word, "expected open or closed"};
                return false;
            }
        } else if (name == "brake_fine") {
            if (!ParseWhole(value, 0, kFineBrakeMax, n, error, word, "position"))
                return false;
            StoreBrakeFine(s, n);
        } else if (name == "brake_coarse") {
            if (!ParseWhole(value, 0, kCoarseBrakeMax, n, error, word, "position"))
                return false;
            StoreBrakeCoarse(s, n);
        } else if (name == "mode") {
            if (value == "frein") {
                SetLockedRotor(s, false);
            } else if (value == "bloque") {
                SetLockedRotor(s, true);
            } else {
                error = {word, "expected frein or bloque"};
                return false;
            }
        } else if (name == "rest") {
            if (value != "1") {
                error = {word, "expected rest=1"};
                return false;
            }
            PutAtRest(s);
        } else {
            error = {word, "unknown setting"};
            return false;
        }
    }
    return true;
}

std::string TableHeader()
{
    return "line\tspeed_counter\ttachometer\tammeter\tvoltmeter\ttorque\ttachometer_text\t"
           "brake_percent_text\tammeter_text\tvoltmeter_text\tsupply_panel_text\ttorque_text\t"
           "brake_mode_enabled";
}

std::string TableRow(long lineNumber, const TBenchState& s, const TReadout& r)
{
    std::string row = std::to_string(lineNumber);
    for (Real x : {s.SpeedCounter, s.TachometerReading, s.AmmeterReading, s.VoltmeterReading, s.TorqueReading}) {
        row += '\t';
        row += Number(x);
    }
    for (const std::string* text : {&r.TachometerText, &r.BrakePercentText, &r.AmmeterText, &r.VoltmeterText,
                                    &r.SupplyPanelText, &r.TorqueText}) {
        row += '\t';
        row += *text;
    }
    row += r.BrakeModeEnabled ? "\t1" : "\t0";
    return row;
}

int RunScript(TBenchState& state, std::istream& script, std::string_view separator, std::ostream& out,
              std::ostream& err)
{
    out << TableHeader() << '\n' << TableRow(0, state, ShowReadings(state, separator)) << '\n';
    std::string line;
    long lineNumber = 0;
    while (std::getline(script, line)) {
        ++lineNumber;
        const std::vector<std::string> words = ScriptWords(line);
        if (words.empty())
            continue;
        ScriptError error;
        if (!ApplyScriptWords(state, words, error)) {
            out.flush();
            err << "ardemix-bench: line " << lineNumber << ": " << error.word << ": " << error.reason << '\n';
            return kExitUsage;
        }
        const TReadout readout = SolveOperatingPoint(state, separator);
        out << TableRow(lineNumber, state, readout) << '\n';
    }
    if (script.bad()) {
        err << "ardemix-bench: cannot read the script\n";
        return kExitUsage;
    }
    return kExitOk;
}

}  // namespace ardemix
