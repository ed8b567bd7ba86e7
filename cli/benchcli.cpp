#include "benchcli.h"

#include <array>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <istream>
#include <optional>
#include <ostream>

#include "benchscript.h"
#include "readout.h"

namespace ardemix {

namespace {

constexpr const char* kVersion = "ardemix-bench 1.0";

struct Options {
    std::optional<std::array<int, 4>> errors;  // empty: random
    bool randomErrors = false;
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
    if (s.empty())
        return false;
    const auto lead = static_cast<unsigned char>(s[0]);
    std::size_t length = 0;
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
        return false;
    }
    if (s.size() != length)
        return false;
    for (std::size_t i = 1; i < length; ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if ((c & 0xC0) != 0x80)
            return false;
        cp = (cp << 6) | (c & 0x3F);
    }
    constexpr std::array<char32_t, 4> kShortest = {0, 0, 0x80, 0x800};
    if (length > 1 && (cp < (length == 4 ? 0x10000 : kShortest[length]) || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)))
        return false;
    return cp >= 0x20 && cp != 0x7F && !(cp >= 0x80 && cp < 0xA0);
}

// Parses the options; on a bad one returns its message.
std::optional<std::string> ParseOptions(const std::vector<std::string>& args, Options& o)
{
    bool fileGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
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
            if (fileGiven)
                return "more than one script file given";
            o.file = arg;
            fileGiven = true;
        }
    }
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
    return R"(Usage: ardemix-bench [--errors KA,KT,KV,KC | --errors random] [--decimal-separator C] [FILE]

Runs the Ardemix bench model without a window and prints what its
instruments show, as a tab-separated table: a header, the start-up row
(line 0), then one row per step of the script read from FILE, or from
standard input when FILE is absent or '-'.

Options:
  --errors KA,KT,KV,KC  instrument errors as whole numbers k from -100 to 99
                        (ammeter, tachometer, voltmeter, torque meter); each
                        error is k / 5000. Default 0,0,0,0: the true readings.
  --errors random       draw the errors as the program does at start-up.
  --decimal-separator C the character written in the display texts; default:
                        the one of the regional settings (LC_NUMERIC), or '.'.
  --help                this text.
  --version             the version.

Script: one step a line; blank lines and lines starting with '#' are skipped.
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

Exit status: 0 done; 2 bad option, unreadable file or bad script line (the
message names the line and the word at fault).
)";
}

int RunBenchCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err)
{
    Options o;
    if (const auto bad = ParseOptions(args, o)) {
        err << "ardemix-bench: " << *bad << "\nTry 'ardemix-bench --help'.\n";
        return kExitUsage;
    }
    if (o.help) {
        out << BenchCliUsage();
        return kExitOk;
    }
    if (o.version) {
        out << kVersion << '\n';
        return kExitOk;
    }

    std::ifstream file;
    std::istream* script = &in;
    if (o.file != "-") {
        std::error_code ec;
        if (std::filesystem::is_directory(o.file, ec)) {
            err << "ardemix-bench: " << o.file << ": is a folder\n";
            return kExitUsage;
        }
        file.open(o.file, std::ios::binary);
        if (!file) {
            err << "ardemix-bench: " << o.file << ": cannot open for reading\n";
            return kExitUsage;
        }
        script = &file;
    }

    const std::string separator = o.separator ? *o.separator : UserDecimalSeparator();
    TBenchState state{};
    if (o.randomErrors)
        InitBench(state, SeededErrorDraw(TimeOfDaySeed()), separator);
    else
        InitBench(state, FixedDraw(o.errors.value_or(std::array<int, 4>{})), separator);
    return RunScript(state, *script, separator, out, err);
}

}  // namespace ardemix
