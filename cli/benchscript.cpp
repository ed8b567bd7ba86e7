#include "benchscript.h"

#include <array>
#include <charconv>
#include <istream>
#include <ostream>

#include "controls.h"
#include "descriptorbuffer.h"
#include "measurementrow.h"
#include "motortable.h"
#include "notebook.h"
#include "notebookfile.h"
#include "settings.h"
#include "solver.h"
#include "wholenumber.h"

namespace ardemix {

namespace {

// A slider position or motor number; the failure names what was expected.
Result<Done> ParseWhole(std::string_view text, int lo, int hi, int& value, const std::string& word, const char* what)
{
    const Result<long long> n = ParseWholeNumber(text, lo, hi);
    if (!n)
        return Failure{n.error().Message.starts_with("hors") ? std::string(what) + " " + n.error().Message
                                                             : n.error().Message,
                       0, word};
    value = static_cast<int>(*n);
    return Done{};
}

Result<Done> NeedsSupply(const BenchSettings& s, std::int32_t kind, const std::string& word)
{
    if (s.Supply == kind)
        return Done{};
    return Failure{kind == kStabilisedSupply ? "demande l'alimentation stabilisée" : "demande la batterie", 0, word};
}

// One word's change to the settings, or why it cannot apply.
Result<Done> ApplyWord(BenchSettings& s, const std::string& word)
{
    const auto bad = [&](const char* reason) { return Failure{reason, 0, word}; };
    const std::size_t eq = word.find('=');
    if (eq == std::string::npos)
        return bad("« = » manquant");
    const std::string name = word.substr(0, eq);
    const std::string_view value = std::string_view(word).substr(eq + 1);
    if (name == "motor")
        return ParseWhole(value, kNoMotor, kMotorCount, s.Motor, word, "moteur");
    if (name == "supply") {
        if (value == "stabilised") {
            s.Supply = kStabilisedSupply;
        } else if (value == "battery") {
            // Mounting the battery opens its contact.
            s.Supply = kBattery;
            s.ContactOpen = true;
        } else {
            return bad("stabilised ou battery attendu");
        }
        return Done{};
    }
    if (name == "coarse" || name == "fine") {
        if (auto supply = NeedsSupply(s, kStabilisedSupply, word); !supply)
            return supply;
        return name == "coarse" ? ParseWhole(value, 0, kCoarseVoltageMax, s.VoltageCoarse, word, "position")
                                : ParseWhole(value, 0, kFineVoltageMax, s.VoltageFine, word, "position");
    }
    if (name == "contact") {
        if (auto supply = NeedsSupply(s, kBattery, word); !supply)
            return supply;
        if (value != "open" && value != "closed")
            return bad("open ou closed attendu");
        s.ContactOpen = value == "open";
        return Done{};
    }
    if (name == "brake_fine")
        return ParseWhole(value, 0, kFineBrakeMax, s.BrakeFine, word, "position");
    if (name == "brake_coarse")
        return ParseWhole(value, 0, kCoarseBrakeMax, s.BrakeCoarse, word, "position");
    if (name == "mode") {
        if (value != "frein" && value != "bloque")
            return bad("frein ou bloque attendu");
        s.LockedRotor = value == "bloque";
        return Done{};
    }
    if (name == "rest") {
        if (value != "1")
            return bad("rest=1 attendu");
        s.Start = StartFrom::Rest;
        return Done{};
    }
    return bad("réglage inconnu");
}

std::string Number(Real x)
{
    // 21 significant digits tell any two extended values apart; always a full stop.
    return GeneralText(x, 21);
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

Result<Done> ApplyScriptWords(TBenchState& state, const std::vector<std::string>& words)
{
    // Each word changes only the setting it names; the bench is set to the
    // result after each one, so that the words before a bad one stay applied.
    BenchSettings settings = SettingsOf(state);
    for (const std::string& word : words) {
        if (auto applied = ApplyWord(settings, word); !applied)
            return applied;
        ApplySettings(state, settings);
    }
    return Done{};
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

std::string EchoWord(std::string_view word)
{
    const auto hex = [](unsigned char byte) {
        constexpr const char* kDigits = "0123456789ABCDEF";
        return std::string{'\\', 'x', kDigits[byte >> 4], kDigits[byte & 0xF]};
    };
    std::string echo;
    std::size_t characters = 0;
    while (!word.empty()) {
        if (characters == kEchoCharacters)
            return echo + "...";
        ++characters;
        std::size_t length = 1;
        const std::optional<char32_t> c = DecodeUtf8(word, length);
        if (!c) {
            echo += hex(static_cast<unsigned char>(word[0]));
            length = 1;
        } else if (*c == 0xFEFF) {
            echo += "<BOM>";
        } else if (!IsPrintable(*c)) {
            for (std::size_t i = 0; i < length; ++i)
                echo += hex(static_cast<unsigned char>(word[i]));
        } else {
            echo.append(word.substr(0, length));
        }
        word.remove_prefix(length);
    }
    return echo;
}

bool OutputWritten(std::ostream& out, std::ostream& err)
{
    out.flush();
    if (const auto failure = StreamFailure(out)) {
        ReportOutputFailure(err, *failure);
        return false;
    }
    return true;
}

int ReportOutputFailure(std::ostream& err, std::string_view reason)
{
    err << "ardemix-bench: écriture impossible sur la sortie standard : " << reason << '\n';
    return kExitOutput;
}

namespace {

enum class LineRead { Line, End, TooLong };

// Reads one line into `line`, without its '\n'. A line longer than
// kMaxLineBytes is not read past its first kMaxLineBytes + 1 bytes.
LineRead ReadLine(std::istream& in, std::string& line)
{
    line.clear();
    char c = 0;
    while (in.get(c)) {
        if (c == '\n')
            return LineRead::Line;
        if (line.size() == kMaxLineBytes)
            return LineRead::TooLong;
        line += c;
    }
    return line.empty() ? LineRead::End : LineRead::Line;
}

// Ends the run at a fault of the script. The rows before it go out first, so
// that they come before the message; if they cannot, that is what is reported.
int ReportScriptFault(std::ostream& out, std::ostream& err, const std::string& message)
{
    if (!OutputWritten(out, err))
        return kExitOutput;
    err << "ardemix-bench: " << message << '\n';
    return kExitUsage;
}

}  // namespace

int RunScript(TBenchState& state, std::istream& script, std::string_view scriptName, std::string_view separator,
              std::ostream& out, std::ostream& err, std::optional<std::uint32_t> notebookBench)
{
    std::vector<MeasurementRow> notebook;
    if (!notebookBench)
        out << TableHeader() << '\n' << TableRow(0, state, ShowReadings(state, separator)) << '\n';
    std::string line;
    long lineNumber = 0;
    while (true) {
        const LineRead read = ReadLine(script, line);
        // A read error must not pass for the end of the script.
        if (const auto failure = StreamFailure(script))
            return ReportScriptFault(out, err, "lecture impossible de " + std::string(scriptName) + " : " + *failure);
        if (read == LineRead::End)
            break;
        ++lineNumber;
        const std::string where = "ligne " + std::to_string(lineNumber) + " : ";
        if (read == LineRead::TooLong)
            return ReportScriptFault(out, err, where + "ligne de plus de " + std::to_string(kMaxLineBytes) + " octets");
        const std::vector<std::string> words = ScriptWords(line);
        if (words.empty())
            continue;
        if (const Result<Done> applied = ApplyScriptWords(state, words); !applied)
            return ReportScriptFault(out, err,
                                     where + EchoWord(applied.error().Subject) + " : " + applied.error().Message);
        const TReadout readout = SolveOperatingPoint(state, separator);
        if (notebookBench) {
            // The notebook notes nothing before a supply and a motor are chosen.
            MeasurementRow row = NoteMeasurement(state, readout, separator);
            if (Notebook::NotReadyReason(row).empty())
                notebook.push_back(std::move(row));
            continue;
        }
        out << TableRow(lineNumber, state, readout) << '\n';
        // Stop at the first row that cannot be written.
        if (const auto failure = StreamFailure(out))
            return ReportOutputFailure(err, *failure);
    }
    if (notebookBench)
        out << NotebookCsv(notebook, *notebookBench, separator);
    return OutputWritten(out, err) ? kExitOk : kExitOutput;
}

}  // namespace ardemix
