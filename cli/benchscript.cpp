/*
 * Runs a bench script: reads lines, turns their words into setting changes, solves the operating
 * point and prints the results. RunScript drives it: ReadLine fetches a line, ScriptWords splits
 * it, ApplyScriptWords changes the bench state through ApplyWord, and SolveOperatingPoint gives
 * the readout. The state is carried from step to step, so a line only has to name what changes.
 * Results go out as table rows at once, or are gathered as notebook rows and written at the end. A
 * failure ends the run with one message and an exit status. The help text is built from the same
 * catalogue that ApplyWord looks words up in.
 */
#include "benchscript.h"

#include <array>
#include <charconv>
#include <istream>
#include <ostream>

#include "catalogue.h"
#include "controls.h"
#include "descriptorbuffer.h"
#include "measurementrow.h"
#include "notebook.h"
#include "notebookfile.h"
#include "settings.h"
#include "solver.h"

namespace ardemix {

namespace {

// A failure of the model's about the word it came from.
Failure AtWord(const Failure& failure, const std::string& word) { return Failure{failure.Message, 0, word}; }

// "stabilised ou battery", "a, b ou c".
template <class Rows, class Word>
std::string Alternatives(const Rows& rows, Word word)
{
    // The first-row test comes before the last-row test, so a single row gets no separator. With
    // three rows the separators are "", ", " and " ou ".
    std::string text;
    for (std::size_t i = 0; i < rows.size(); ++i)
        text += (i == 0 ? "" : i + 1 == rows.size() ? " ou " : ", ") + word(rows[i]);
    return text;
}

// One word's change to the settings, or why it cannot apply. What a word
// may name and the range of each value are the catalogue's; the model
// checks them.
Result<Done> ApplyWord(BenchSettings& s, const std::string& word)
{
    // The subject is the whole word, not just the faulty half, so the message shows name and value
    // as typed.
    const auto bad = [&](const std::string& reason) { return Failure{reason, 0, word}; };
    const std::size_t eq = word.find('=');
    if (eq == std::string::npos)
        return bad("« = » manquant");
    const std::string name = word.substr(0, eq);
    // A view into word, cut at the first '=', so further ones belong to the value. For "motor=" it
    // is empty, since eq + 1 may equal the size.
    const std::string_view value = std::string_view(word).substr(eq + 1);
    const BenchCatalogue& catalogue = Catalogue();
    if (name == "motor") {
        const Result<std::int32_t> motor = ReadMotor(value);
        if (!motor)
            return AtWord(motor.error(), word);
        s.Motor = *motor;
        return Done{};
    }
    if (name == "supply") {
        for (const SupplyEntry& supply : catalogue.Supplies) {
            if (value != supply.ScriptWord)
                continue;
            // Naming the battery again reopens the contact even if it was already mounted, so
            // contact=closed has to follow supply=battery on the line.
            s.Supply = supply.Kind;
            // Mounting the battery opens its contact.
            if (supply.Kind == kBattery)
                s.ContactOpen = true;
            return Done{};
        }
        return bad(Alternatives(catalogue.Supplies, [](const SupplyEntry& e) { return e.ScriptWord; }) + " attendu");
    }
    // Slider words are tried before contact, mode and rest; a catalogue slider bearing one of
    // those names would hide it.
    for (const SliderEntry& slider : catalogue.Sliders) {
        if (name != slider.ScriptWord)
            continue;
        // Checked against the supply chosen so far, including by earlier words of the same line,
        // so word order matters. It comes before the value is read: an unreachable control is
        // reported as such even when its value is bad too.
        if (auto reachable = CheckReachable(slider.Which, s.Supply); !reachable)
            return AtWord(reachable.error(), word);
        const Result<int> position = ReadPosition(slider.Which, value);
        if (!position)
            return AtWord(position.error(), word);
        Position(s, slider.Which) = *position;
        return Done{};
    }
    if (name == "contact") {
        if (auto reachable = CheckContactReachable(s.Supply); !reachable)
            return AtWord(reachable.error(), word);
        if (value != "open" && value != "closed")
            return bad("open ou closed attendu");
        s.ContactOpen = value == "open";
        return Done{};
    }
    if (name == "mode") {
        for (const ModeEntry& mode : catalogue.Modes) {
            if (value != mode.ScriptWord)
                continue;
            s.LockedRotor = mode.Locked;
            return Done{};
        }
        return bad(Alternatives(catalogue.Modes, [](const ModeEntry& e) { return e.ScriptWord; }) + " attendu");
    }
    if (name == "rest") {
        // Only "1" is accepted, and no word here sets Start to anything else.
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
    // Counting '\r' as blank keeps the end of a CRLF line out of its last word. '\n' is not listed
    // because ReadLine has already removed it.
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; };
    while (i < line.size()) {
        while (i < line.size() && blank(line[i]))
            ++i;
        if (i >= line.size())
            break;
        // '#' opens a comment only where the first word would start, after optional blanks. In
        // "rest=1 #x", "#x" is an ordinary word, which ApplyWord then refuses for want of '='.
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
        // ApplyWord writes to the settings only when it succeeds, and this return comes before
        // ApplySettings. With "rest=1 rest=2" the first word reaches the bench and the second
        // leaves no trace.
        if (auto applied = ApplyWord(settings, word); !applied)
            return applied;
        ApplySettings(state, settings);
    }
    return Done{};
}

std::string ScriptWordsHelp()
{
    const BenchCatalogue& catalogue = Catalogue();
    std::string text;
    const auto line = [&](const std::string& word, const std::string& description) {
        // Descriptions start 24 bytes after the indent: "rest=1" is followed by 18 spaces. A word
        // of 24 bytes or more still gets one space, which shifts its description right.
        text += "  " + word + std::string(word.size() < 24 ? 24 - word.size() : 1, ' ') + description + "\n";
    };
    std::string motors = "0 aucun";
    for (int m = 1; m <= MotorCount(); ++m)
        motors += ", " + std::to_string(m) + " " + Motor(m).Maker;
    line("motor=0.." + std::to_string(MotorCount()), "moteur monté (" + motors + ")");
    for (const SupplyEntry& supply : catalogue.Supplies)
        line("supply=" + supply.ScriptWord, supply.ScriptHelp);
    // Called twice so that sliders tied to a supply are listed before the contact and the others
    // after it.
    const auto sliders = [&](bool onSupplyPanel) {
        for (const SliderEntry& slider : catalogue.Sliders)
            if ((slider.Supply != kNoSupply) == onSupplyPanel)
                line(slider.ScriptWord + "=0.." + std::to_string(slider.Max), slider.ScriptHelp);
    };
    sliders(true);
    line("contact=open|closed", "contact de la batterie ouvert ou fermé (batterie)");
    sliders(false);
    std::string modes;
    std::string modeNames;
    for (const ModeEntry& mode : catalogue.Modes) {
        modes += (modes.empty() ? "" : "|") + mode.ScriptWord;
        std::string name = mode.Name;
        // Works on a copy, so the catalogue keeps its capital. Only ASCII letters are lowered; the
        // first byte of an accented capital in UTF-8 falls outside A to Z and is left alone.
        if (!name.empty() && name[0] >= 'A' && name[0] <= 'Z')
            name[0] = static_cast<char>(name[0] - 'A' + 'a');
        modeNames += (modeNames.empty() ? "" : " ou ") + name;
    }
    line("mode=" + modes, modeNames);
    line("rest=1", "met le moteur au repos avant la résolution");
    return text;
}

std::string TableHeader()
{
    // These 13 names must stay in the order TableRow writes its values: line number, five numbers,
    // six texts, one flag.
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
    // The texts are copied unescaped, so a tab or line break inside one would break the columns.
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
        // Tested only while bytes remain, so a word of exactly 40 characters is echoed whole and
        // one of 41 gets the dots. An escaped character counts once, however many signs it prints.
        if (characters == kEchoCharacters)
            return echo + "...";
        ++characters;
        std::size_t length = 1;
        const std::optional<char32_t> c = DecodeUtf8(word, length);
        if (!c) {
            echo += hex(static_cast<unsigned char>(word[0]));
            // Steps over just the bad byte, so decoding resumes at the next one and valid
            // characters after it still show.
            length = 1;
        } else if (*c == 0xFEFF) {
            echo += "<BOM>";
        } else if (!IsPrintable(*c)) {
            // Shows the bytes, not the code point: an unprintable U+0085 comes out as \xC2\x85.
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
    // A buffered write may fail only when flushed, so the stream is checked after this.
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

// Line covers an empty line too, which keeps it distinct from End.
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
        // Tested after '\n', so a line of exactly kMaxLineBytes passes. On TooLong the rest of the
        // line is still in the stream, so the caller has to stop there.
        if (line.size() == kMaxLineBytes)
            return LineRead::TooLong;
        line += c;
    }
    // A last line without '\n' still counts as a line; the next call finds nothing and returns
    // End. A script ending in '\n' gives no extra empty line.
    return line.empty() ? LineRead::End : LineRead::Line;
}

// Ends the run at a fault of the script. The rows before it go out first, so
// that they come before the message; if they cannot, that is what is reported.
int ReportScriptFault(std::ostream& out, std::ostream& err, const std::string& message)
{
    // OutputWritten has already printed its own message, so the script's is dropped to keep to
    // one.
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
        // Blank and comment lines are counted though they give no row, so numbers match the script
        // file. A comment followed by one step gives rows 0 and 2.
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
        // Has to follow all the words of the line and precede the row, which takes values from
        // both state and readout.
        const TReadout readout = SolveOperatingPoint(state, separator);
        if (notebookBench) {
            // The notebook notes nothing before a supply and a motor are chosen.
            MeasurementRow row = NoteMeasurement(state, readout, separator);
            // An empty reason means the row can be noted. Otherwise it is dropped, but the bench
            // keeps the step's settings.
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
    // Rows may still sit in the stream's buffer after the loop's checks, so success is decided
    // only after this last flush.
    return OutputWritten(out, err) ? kExitOk : kExitOutput;
}

}  // namespace ardemix
