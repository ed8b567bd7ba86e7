#include "benchcli.h"

#include <array>
#include <cstdint>

#include "controls.h"
#include <charconv>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>

#include "benchscript.h"
#include "classcheck.h"
#include "descriptorbuffer.h"
#include "portableio.h"
#include "report.h"
#include "readout.h"

namespace ardemix {

namespace {

constexpr const char* kVersion = "ardemix-bench 1.0";

struct Options {
    bool report = false;
    bool csv = false;
    std::optional<std::array<int, 4>> errors;
    bool randomErrors = false;
    std::optional<std::uint32_t> bench;
    ReportSettings reportSettings;
    bool motorGiven = false;
    std::optional<std::string> separator;
    std::string file = "-";
    bool help = false;
    bool version = false;
};

// Four whole numbers k from -100 to 99, comma-separated, in draw order.
std::optional<std::array<int, 4>> ParseErrors(std::string_view text)
{
    std::array<int, 4> ks{};
    std::size_t count = 0;
    while (true) {
        const std::size_t comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        const std::string_view digits = item.starts_with('-') ? item.substr(1) : item;
        if (count == ks.size() || digits.empty() || digits.size() > 3
            || digits.find_first_not_of("0123456789") != std::string_view::npos)
            return std::nullopt;
        int k = 0;
        std::from_chars(item.data(), item.data() + item.size(), k);
        if (k < kErrorDrawMin || k > kErrorDrawMax)
            return std::nullopt;
        ks[count++] = k;
        if (comma == std::string_view::npos)
            break;
        text.remove_prefix(comma + 1);
    }
    if (count != ks.size())
        return std::nullopt;
    return ks;
}

// One printable character, in UTF-8. Control characters would break the table.
bool IsOneCharacter(std::string_view s)
{
    std::size_t length = 0;
    const std::optional<char32_t> c = DecodeUtf8(s, length);
    return c && length == s.size() && IsPrintable(*c);
}

// A whole number in decimal digits within [lo, hi].
std::optional<long long> ParseWholeOption(std::string_view text, long long lo, long long hi)
{
    if (text.empty() || text.size() > 12 || text.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    long long v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    if (v < lo || v > hi)
        return std::nullopt;
    return v;
}

// FROM:TO:STEP over the coarse brake slider.
bool ParseBrakeRange(std::string_view text, ReportSettings& settings)
{
    long long part[3] = {};
    for (int i = 0; i < 3; ++i) {
        const std::size_t colon = text.find(':');
        if ((colon == std::string_view::npos) != (i == 2))
            return false;
        const auto n = ParseWholeOption(text.substr(0, colon), i == 2 ? 1 : 0, kCoarseBrakeMax);
        if (!n)
            return false;
        part[i] = *n;
        text.remove_prefix(colon == std::string_view::npos ? text.size() : colon + 1);
    }
    if (part[0] > part[1])
        return false;
    settings.brakeFrom = static_cast<int>(part[0]);
    settings.brakeTo = static_cast<int>(part[1]);
    settings.brakeStep = static_cast<int>(part[2]);
    return true;
}

// Parses the options; on a bad one returns its message.
std::optional<std::string> ParseOptions(const std::vector<std::string>& args, Options& o)
{
    bool fileGiven = false;
    std::size_t start = 0;
    if (!args.empty() && args[0] == "report") {
        o.report = true;
        start = 1;
    }
    for (std::size_t i = start; i < args.size(); ++i) {
        std::string arg = args[i];
        std::optional<std::string> inlineValue;
        if (arg.starts_with("--") && arg.find('=') != std::string::npos) {
            inlineValue = arg.substr(arg.find('=') + 1);
            arg = arg.substr(0, arg.find('='));
        }
        const auto value = [&](std::string& out) -> bool {
            if (inlineValue) {
                out = *inlineValue;
                return true;
            }
            if (i + 1 >= args.size())
                return false;
            out = args[++i];
            return true;
        };
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--version") {
            o.version = true;
        } else if (arg == "--errors") {
            std::string v;
            if (!value(v))
                return "--errors needs a value: KA,KT,KV,KC or random";
            if (v == "random") {
                o.randomErrors = true;
                o.errors.reset();
            } else if (auto ks = ParseErrors(v)) {
                o.errors = ks;
                o.randomErrors = false;
            } else {
                return "--errors " + v + ": expected four whole numbers from -100 to 99 (KA,KT,KV,KC) or random";
            }
        } else if (arg == "--bench") {
            std::string v;
            const auto n = value(v) ? ParseWholeOption(v, 0, UINT32_MAX) : std::nullopt;
            if (!n)
                return "--bench " + v + ": expected a bench number from 0 to 4294967295";
            o.bench = static_cast<std::uint32_t>(*n);
        } else if (o.report && (arg == "--motor" || arg == "--coarse" || arg == "--fine")) {
            std::string v;
            const int hi = arg == "--motor" ? 3 : arg == "--coarse" ? kCoarseVoltageMax : kFineVoltageMax;
            const auto n = value(v) ? ParseWholeOption(v, arg == "--motor" ? 1 : 0, hi) : std::nullopt;
            if (!n)
                return arg + " " + v + ": expected a whole number from " + (arg == "--motor" ? "1" : "0") + " to "
                       + std::to_string(hi);
            (arg == "--motor" ? o.reportSettings.motor : arg == "--coarse" ? o.reportSettings.coarse : o.reportSettings.fine) =
                static_cast<int>(*n);
            o.motorGiven = o.motorGiven || arg == "--motor";
        } else if (o.report && arg == "--supply") {
            std::string v;
            value(v);
            if (v == "stabilised")
                o.reportSettings.supplyKind = 1;
            else if (v == "battery")
                o.reportSettings.supplyKind = 2;
            else
                return "--supply " + v + ": expected stabilised or battery";
        } else if (o.report && arg == "--brake") {
            std::string v;
            value(v);
            if (!ParseBrakeRange(v, o.reportSettings))
                return "--brake " + v + ": expected FROM:TO:STEP, coarse brake positions 0 to 200, FROM <= TO, STEP >= 1";
        } else if (!o.report && arg == "--csv") {
            o.csv = true;
        } else if (arg == "--decimal-separator") {
            std::string v;
            if (!value(v))
                return "--decimal-separator needs a value";
            if (!IsOneCharacter(v))
                return "--decimal-separator " + v + ": expected one printable character";
            o.separator = v;
        } else if (arg != "-" && arg.starts_with("-")) {
            return "unknown option " + args[i];
        } else {
            if (o.report)
                return "report reads no script: unexpected " + args[i];
            if (fileGiven)
                return "more than one script file given";
            o.file = arg;
            fileGiven = true;
        }
    }
    if ((o.errors || o.randomErrors) && o.bench)
        return "--errors and --bench both choose the errors: give one";
    if (o.csv && !o.bench && !o.randomErrors)
        return "--csv needs --bench N (or --errors random): the notebook's CSV names its bench";
    if (o.report && !o.motorGiven && !o.help && !o.version)
        return "report needs --motor 1, 2 or 3";
    return std::nullopt;
}

// Draws the four given errors in order: the start-up step's draw order.
class FixedDraw {
public:
    explicit FixedDraw(const std::array<int, 4>& ks) : m_ks(ks) {}
    int operator()() { return m_ks[m_next++ % m_ks.size()]; }

private:
    std::array<int, 4> m_ks;
    std::size_t m_next = 0;
};

}  // namespace

std::string BenchCliUsage()
{
    return R"(Usage: ardemix-bench [--errors KA,KT,KV,KC | --errors random | --bench N] [--decimal-separator C] [FILE]
       ardemix-bench --csv --bench N [--decimal-separator C] [FILE]
       ardemix-bench report --motor 1|2|3 [--supply stabilised|battery] [--coarse P] [--fine P]
                            [--brake FROM:TO:STEP] [--errors ... | --bench N] [--decimal-separator C]
       ardemix-bench check [--html] FILE.csv... | FOLDER...

Runs the Ardemix bench model without a window and prints what its
instruments show, as a tab-separated table: a header, the start-up row
(line 0), then one row per step of the script read from FILE, or from
standard input when FILE is absent or '-'.

Options:
  --errors KA,KT,KV,KC  instrument errors as whole numbers k from -100 to 99
                        (ammeter, tachometer, voltmeter, torque meter); each
                        error is k / 5000. Default 0,0,0,0: the true readings.
  --errors random       draw the errors as the program does at start-up.
  --bench N             the errors of the bench numbered N: the same four
                        errors as a window whose notebook shows "Banc n° N".
  --decimal-separator C the character written in the display texts; default:
                        the one of the regional settings (LC_NUMERIC), or '.'.
  --csv                 instead of the table, the notebook's CSV of bench N:
                        one row per step, as "Noter la mesure" notes it, the
                        same bytes as the notebook's CSV export.
  --help                this text.
  --version             the version.

)" "Script: one step a line, at most " + std::to_string(kMaxLineBytes) + R"( bytes; blank lines and lines
starting with '#' are skipped.
A step is name=value words separated by blanks, applied left to right; then
the bench is solved once and one row is printed. Settings carry over.
  motor=0..3              mounted motor (0 none, 1 Crouzet, 2 Maxon, 3 Mabuchi)
  supply=stabilised       stabilised supply (voltage from its two sliders)
  supply=battery          12.55 V battery, contact open
  coarse=0..75            coarse voltage slider, 0.2 V a step (stabilised only)
  fine=0..30              fine voltage slider, 0.01 V a step (stabilised only)
  contact=open|closed     battery contact (battery only)
  brake_fine=0..20        fine brake slider, 0.1 unit a step
  brake_coarse=0..200     coarse brake slider, 1 unit a step
  mode=frein|bloque       brake torque or locked rotor
  rest=1                  put the motor at rest before the solve

Columns: line, speed_counter, tachometer, ammeter, voltmeter, torque (21
significant digits), tachometer_text, brake_percent_text, ammeter_text,
voltmeter_text, supply_panel_text, torque_text, brake_mode_enabled.

report writes the teacher's answer key to standard output: one
self-contained HTML page with every series the assignment asks for, each
with its table and constants: the locked rotor at several voltages, no load
at several voltages, the brake sweep over a range of the coarse brake
slider (the motor started first) with its curves, and the starting
thresholds as the bench's voltmeter shows them.
  --motor 1|2|3           the motor (required)
  --supply stabilised     default; --coarse (0..75, default 60) and --fine
                          (0..30, default 0) set its sliders: 12 V by default
  --supply battery        the battery with its contact closed
  --brake FROM:TO:STEP    coarse brake positions, default 0:200:5
Example: ardemix-bench report --motor 1 --coarse 60 --fine 0 --brake 0:200:5 > corrige.html

check reads students' notebook CSV files (a folder stands for every file in
it), replays each row's settings on the bench named by the file's "Banc n° N"
line, from rest and running, and prints a table per student and a summary
for the class: each row is "conforme" (a point of its own bench), "aucun
point du banc" (with the cells that differ) or "copiée" (a point of another
bench of the files checked). --html writes the same as one self-contained
HTML page. A file that is not a notebook CSV is named on standard error with
the line at fault; no file is changed.

Exit status: 0 done (check: every row is a point of its own bench); 1 the
output could not be written (standard output full or closed); 2 bad option,
unreadable file or standard input, or bad script line (the message names the
line and the word at fault), or for check a file that is not a notebook CSV
(the others are still checked); 3 check: some rows are not points of their
own bench. Every failure prints one message on standard error (check: one
per unreadable file).
)";
}

int RunBenchCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err)
{
    if (!args.empty() && args[0] == "check")
        return RunClassCheck(std::vector<std::string>(args.begin() + 1, args.end()), out, err);
    Options o;
    if (const auto bad = ParseOptions(args, o)) {
        err << "ardemix-bench: " << *bad << "\nTry 'ardemix-bench --help'.\n";
        return kExitUsage;
    }
    if (o.help || o.version) {
        if (o.help)
            out << BenchCliUsage();
        else
            out << kVersion << '\n';
        return OutputWritten(out, err) ? kExitOk : kExitOutput;
    }

    const std::string separator = o.separator ? *o.separator : UserDecimalSeparator();
    TBenchState state{};
    std::string benchLabel = "Instruments sans erreur";
    if (o.randomErrors)
        o.bench = TimeOfDaySeed();
    if (o.bench) {
        InitBench(state, SeededErrorDraw(*o.bench), separator);
        benchLabel = "Erreurs des instruments du banc n° " + std::to_string(*o.bench);
    } else {
        InitBench(state, FixedDraw(o.errors.value_or(std::array<int, 4>{})), separator);
        if (o.errors)
            benchLabel = "Erreurs des instruments données (k = " + std::to_string((*o.errors)[0]) + ", "
                         + std::to_string((*o.errors)[1]) + ", " + std::to_string((*o.errors)[2]) + ", "
                         + std::to_string((*o.errors)[3]) + ")";
    }

    if (o.report) {
        o.reportSettings.benchLabel = benchLabel;
        out << AnswerKeyHtml(o.reportSettings, state, separator);
        return OutputWritten(out, err) ? kExitOk : kExitOutput;
    }

    const std::optional<std::uint32_t> notebookBench = o.csv ? o.bench : std::nullopt;
    if (o.file == "-")
        return RunScript(state, in, "standard input", separator, out, err, notebookBench);
    std::error_code ec;
    if (std::filesystem::is_directory(FileSystemPath(o.file), ec)) {
        err << "ardemix-bench: " << o.file << ": is a folder\n";
        return kExitUsage;
    }
    const int fd = OpenForReading(o.file, kOpenFlags);
    if (fd < 0) {
        err << "ardemix-bench: " << o.file << ": cannot open for reading\n";
        return kExitUsage;
    }
    DescriptorBuffer fileBuffer(fd);
    std::istream file(&fileBuffer);
    return RunScript(state, file, o.file, separator, out, err, notebookBench);
}

int RunBenchProgram(const std::vector<std::string>& args)
{
    // A standard descriptor closed at start-up stays closed (-1): the script
    // file could otherwise be opened under its number and be written to.
    const auto openOrClosed = [](int fd) { return DescriptorIsOpen(fd) && UseBinaryMode(fd) ? fd : -1; };
    DescriptorBuffer inputBuffer(openOrClosed(0));
    DescriptorBuffer outputBuffer(openOrClosed(1));
    // Messages in text mode would only gain "\r": nothing to report if it stays.
    if (DescriptorIsOpen(2))
        static_cast<void>(UseBinaryMode(2));
    std::istream input(&inputBuffer);
    std::ostream output(&outputBuffer);
    const int status = RunBenchCli(args, input, output, std::cerr);
    // Closing is the last chance the system has to report a failed write.
    if (status == kExitOk && !outputBuffer.close())
        return ReportOutputFailure(std::cerr, std::strerror(outputBuffer.error()));
    return status;
}

}  // namespace ardemix
