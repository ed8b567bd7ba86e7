#include "benchscript.h"

#include <array>
#include <charconv>
#include <istream>
#include <ostream>

#include "measurementrow.h"
#include "notebookfile.h"
#include "controls.h"
#include "descriptorbuffer.h"
#include "motortable.h"
#include "settings.h"
#include "solver.h"

namespace ardemix {

namespace {

// Decimal digits only: no sign, no blanks, no fraction.
bool ParseWhole(std::string_view text, int lo, int hi, int& value, ScriptError& error,
                const std::string& word, const char* what)
{
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
        error = {word, "pas un nombre entier"};
        return false;
    }
    const std::size_t first = text.find_first_not_of('0');
    const std::string_view significant = first == std::string_view::npos ? "0" : text.substr(first);
    long long v = 0;
    if (significant.size() > 9 || std::from_chars(significant.data(), significant.data() + significant.size(), v).ec != std::errc{}
        || v < lo || v > hi) {
        error = {word, std::string(what) + " hors de l'intervalle " + std::to_string(lo) + ".." + std::to_string(hi)};
        return false;
    }
    value = static_cast<int>(v);
    return true;
}

bool NeedsSupply(const BenchSettings& s, std::int32_t kind, const std::string& word, ScriptError& error)
{
    if (s.Supply == kind)
        return true;
    error = {word, kind == kStabilisedSupply ? "demande l'alimentation stabilisée" : "demande la batterie"};
    return false;
}

// One word's change to the settings; false and `error` when it cannot apply.
bool ApplyWord(BenchSettings& s, const std::string& word, ScriptError& error)
{
    const std::size_t eq = word.find('=');
    if (eq == std::string::npos) {
        error = {word, "« = » manquant"};
        return false;
    }
    const std::string name = word.substr(0, eq);
    const std::string_view value = std::string_view(word).substr(eq + 1);
    if (name == "motor")
        return ParseWhole(value, kNoMotor, kMotorCount, s.Motor, error, word, "moteur");
    if (name == "supply") {
        if (value == "stabilised") {
            s.Supply = kStabilisedSupply;
        } else if (value == "battery") {
            // Mounting the battery opens its contact.
            s.Supply = kBattery;
            s.ContactOpen = true;
        } else {
            error = {word, "stabilised ou battery attendu"};
            return false;
        }
        return true;
    }
    if (name == "coarse")
        return NeedsSupply(s, kStabilisedSupply, word, error)
               && ParseWhole(value, 0, kCoarseVoltageMax, s.VoltageCoarse, error, word, "position");
    if (name == "fine")
        return NeedsSupply(s, kStabilisedSupply, word, error)
               && ParseWhole(value, 0, kFineVoltageMax, s.VoltageFine, error, word, "position");
    if (name == "contact") {
        if (!NeedsSupply(s, kBattery, word, error))
            return false;
        if (value != "open" && value != "closed") {
            error = {word, "open ou closed attendu"};
            return false;
        }
        s.ContactOpen = value == "open";
        return true;
    }
    if (name == "brake_fine")
        return ParseWhole(value, 0, kFineBrakeMax, s.BrakeFine, error, word, "position");
    if (name == "brake_coarse")
        return ParseWhole(value, 0, kCoarseBrakeMax, s.BrakeCoarse, error, word, "position");
    if (name == "mode") {
        if (value != "frein" && value != "bloque") {
            error = {word, "frein ou bloque attendu"};
            return false;
        }
        s.LockedRotor = value == "bloque";
        return true;
    }
    if (name == "rest") {
        if (value != "1") {
            error = {word, "rest=1 attendu"};
            return false;
        }
        s.Start = StartFrom::Rest;
        return true;
    }
    error = {word, "réglage inconnu"};
    return false;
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

bool ApplyScriptWords(TBenchState& state, const std::vector<std::string>& words, ScriptError& error)
{
    // Each word changes only the setting it names; the bench is set to the
    // result after each one, so that the words before a bad one stay applied.
    BenchSettings settings = SettingsOf(state);
    for (const std::string& word : words) {
        if (!ApplyWord(settings, word, error))
            return false;
        ApplySettings(state, settings);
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

std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& length)
{
    if (text.empty())
        return std::nullopt;
    const auto lead = static_cast<unsigned char>(text[0]);
    char32_t cp = 0;
    if (lead < 0x80) {
        length = 1;
        cp = lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        cp = lead & 0x07;
    } else {
        return std::nullopt;
    }
    if (text.size() < length)
        return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c & 0xC0) != 0x80)
            return std::nullopt;
        cp = (cp << 6) | (c & 0x3F);
    }
    constexpr std::array<char32_t, 5> kShortest = {0, 0, 0x80, 0x800, 0x10000};
    if (length > 1 && (cp < kShortest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)))
        return std::nullopt;
    return cp;
}

bool IsPrintable(char32_t c)
{
    return c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0);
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
        ScriptError error;
        if (!ApplyScriptWords(state, words, error))
            return ReportScriptFault(out, err, where + EchoWord(error.word) + " : " + error.reason);
        const TReadout readout = SolveOperatingPoint(state, separator);
        if (notebookBench) {
            notebook.push_back(NoteMeasurement(state, readout, separator));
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
