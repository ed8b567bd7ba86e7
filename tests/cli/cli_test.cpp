/*
 * Drives the bench's command line and compares what it prints with exact texts, tables and exit
 * statuses. Most of the early tests call RunBenchCli in the same process through RunCli; where
 * ARDEMIX_BENCH_PROGRAM is defined, others start the real program through a shell, to reach its
 * files, streams and wait status. The output is then cut up by Lines, Section or TableCells before
 * it is compared. The tests share process-wide state, the LC_ALL variable and the installed
 * catalogue, and put both back once they have changed them. The last suites hold the notebook, the
 * answer key and the class check to the same constants, and the system's error reasons to French.
 */
#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "answerkey.h"
#include "benchcli.h"
#include "benchstate.h"
#include "catalogue.h"
#include "exitstatus.h"
#include "fourthmotor.h"
#include "measurementtable.h"
#include "notebook.h"
#include "notebookcheck.h"
#include "readout.h"
#include "reveal.h"
#include "revealtext.h"
#include "systemerror.h"
#include "textencoding.h"

namespace ardemix {
namespace {

// What a run in this process leaves behind. The two streams are kept apart so that a test can ask
// for an empty error stream beside a full output, or the reverse.
struct CliRun {
    int status;
    std::string out;
    std::string err;
};

// The arguments come without the program's name, and the script takes the place of standard input.
// Nothing outside the process is touched unless the arguments name a file.
CliRun RunCli(std::vector<std::string> args, const std::string& script)
{
    std::istringstream in(script);
    std::ostringstream out, err;
    const int status = RunBenchCli(args, in, out, err);
    return {status, out.str(), err.str()};
}

// Cuts a text at its line feeds. A final line feed adds no empty line, so "a\nb" and "a\nb\n" both
// give two lines, and an empty text gives none; a carriage return stays in its line.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A shell command's standard output and wait status, as the program is run
// from a terminal.
struct ShellRun {
    // False when the pipe couldn't be opened. The status is then still 0, which would look like
    // success, so the tests assert this field before they read the others.
    bool started = false;
    // The raw value from pclose, not an exit status: it has to go through WIFEXITED and
    // WEXITSTATUS.
    int status = 0;
    std::string out;
};

// Runs the command in the system's shell and reads its output to the end before waiting for it.
// Waiting first could block for good, with the program stuck on a full pipe. Standard error isn't
// captured unless the command redirects it.
ShellRun RunShell(const std::string& command)
{
    ShellRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return run;
    run.started = true;
    char buf[4096];
    // The length read is passed on to append, so zero bytes in the output are kept; a read of
    // nothing ends the loop.
    while (std::size_t n = fread(buf, 1, sizeof buf, pipe))
        run.out.append(buf, n);
    run.status = pclose(pipe);
    return run;
}

// A locale for the duration of one test: the CLI reads the separator from it.
class ScopedLocale {
public:
    // The old value is copied into a string before setenv runs, since the pointer from getenv may
    // no longer be valid once the variable has changed.
    explicit ScopedLocale(const char* name)
    {
        if (const char* old = std::getenv("LC_ALL"))
            m_saved = old;
        // LC_ALL takes precedence over LANG and the other LC_ variables, so setting it alone is
        // enough to choose the locale.
        setenv("LC_ALL", name, 1);
    }
    // Puts the variable back even when an ASSERT leaves the test early. A variable that wasn't set
    // is removed rather than set to an empty text.
    ~ScopedLocale()
    {
        if (m_saved)
            setenv("LC_ALL", m_saved->c_str(), 1);
        else
            unsetenv("LC_ALL");
    }

private:
    // Empty when LC_ALL wasn't set at all, which is not the same as being set to "".
    std::optional<std::string> m_saved;
};

// Thirteen columns separated by tabs: the script's line number, five raw numbers, the six texts as
// displayed, then a flag. The raw numbers keep a full stop whatever the separator; the texts
// follow it.
const char* const kHeader =
    "line\tspeed_counter\ttachometer\tammeter\tvoltmeter\ttorque\ttachometer_text\tbrake_percent_text\t"
    "ammeter_text\tvoltmeter_text\tsupply_panel_text\ttorque_text\tbrake_mode_enabled";

TEST(BenchCli, StartUpRowThenOneRowPerStep)
{
    // No separator is given on the command line, so the locale must be fixed for the full stops
    // expected below.
    ScopedLocale c("C");
    const CliRun r =
        RunCli({}, "# motor 1 at 12 V\nsupply=stabilised motor=1\n\ncoarse=60\ncoarse=60\nbrake_coarse=20\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const auto lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], kHeader);
    EXPECT_EQ(lines[1], "0\t0\t0\t0\t0\t0\t0\t0.00\t0.00\t0.00\t0.00\t0\t1");
    EXPECT_EQ(lines[2], "2\t1\t0\t0\t0\t0\t0\t0.00\t0.00\t0.00\t0.00\t0\t1");
    // From rest, then the same step once turning.
    EXPECT_EQ(lines[3], "4\t3346\t3345\t1.04604313484119345343\t12\t0\t3345\t0.00\t1.05\t12.00\t12.00\t0\t0");
    EXPECT_EQ(lines[4], "5\t3400\t3399\t1.05584077461020211554\t12\t0\t3399\t0.00\t1.06\t12.00\t12.00\t0\t0");
    // For the braked row the raw ammeter value is compared on its first digits only, and the end
    // of the row on the displayed texts.
    EXPECT_TRUE(lines[5].starts_with("6\t3275\t3274\t1.866494")) << lines[5];
    EXPECT_TRUE(lines[5].ends_with("\t3274\t9.99\t1.87\t12.00\t12.00\t28\t0")) << lines[5];
}

// Script line n is at index n + 1 here, after the header and the start-up row. The battery starts
// with its contact open: the voltmeter reads 12.55 V and nothing turns. Closing the contact turns
// the motor, locking the rotor brings the speed to 0 and the current to 57.83 A, and rest=1 gives
// 7652 rpm, the reading of a start from standstill.
TEST(BenchCli, BatteryLockedRotorAndRest)
{
    const CliRun r =
        RunCli({"--decimal-separator", "."},
               "motor=2 supply=battery\ncontact=closed\ncontact=open\nmode=bloque supply=stabilised coarse=60\n"
               "rest=1 mode=frein\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_TRUE(lines[2].ends_with("\t0\t0.00\t0.00\t12.55\t0.00\t0\t1")) << lines[2];  // open battery
    EXPECT_TRUE(lines[3].starts_with("2\t8000\t7999\t")) << lines[3];
    EXPECT_TRUE(lines[5].ends_with("\t0\t0.00\t57.83\t12.00\t12.00\t803\t0")) << lines[5];  // rotor locked
    EXPECT_TRUE(lines[6].starts_with("5\t7653\t7652\t")) << lines[6];                       // from rest again
}

// Gives four fixed errors, in the order ammeter, tachometer, voltmeter, torque. The separator is
// joined to its option by an equals sign here, the other form the command line accepts.
TEST(BenchCli, ErrorsAreAppliedInDrawOrder)
{
    // ammeter -0.0114 (k -57), tachometer 0.0198 (99), voltmeter -0.02 (-100), torque 0.01 (50)
    const CliRun r = RunCli({"--errors", "-57,99,-100,50", "--decimal-separator=."},
                            "supply=stabilised motor=1 coarse=60 brake_coarse=50\nrest=1\nbrake_coarse=50\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 5u);
    // The voltmeter's k of -100 stands for -100 / 5000 = -2 %, so 12.00 V reads 12.00 x 0.98 =
    // 11.76 in both voltage columns. Swapping two of the errors would change these texts.
    EXPECT_TRUE(lines[4].ends_with("\t3148\t24.98\t3.04\t11.76\t11.76\t70\t0")) << lines[4];
}

TEST(BenchCli, SeparatorFromTheRegionalSettingsOrTheOption)
{
    {
        // Lives in an inner block so that its destructor has put LC_ALL back before the unknown
        // locale is set further down.
        ScopedLocale fr("fr_FR.UTF-8");
        const CliRun r = RunCli({}, "supply=battery\n");
        ASSERT_EQ(r.status, 0);
        EXPECT_TRUE(Lines(r.out)[1].ends_with("\t0\t0,00\t0,00\t0,00\t0,00\t0\t1"));
        // The machine-readable columns always use a full stop.
        EXPECT_TRUE(Lines(r.out)[2].ends_with("\t0\t0,00\t0,00\t12,55\t0,00\t0\t1")) << Lines(r.out)[2];
        // A separator of several bytes is accepted too. In the start-up row seven cells "0" and
        // their tabs take 14 characters before "0·00"; with the line feed that ends the header,
        // the text is found 15 characters after the header's length.
        EXPECT_EQ(RunCli({"--decimal-separator", "\u00b7"}, "").out.find("0\u00b700"), Lines(r.out)[0].size() + 15);
    }
    // A locale that doesn't exist falls back on the full stop instead of stopping the program.
    ScopedLocale unknown("xx_NOWHERE");
    EXPECT_TRUE(Lines(RunCli({}, "").out)[1].ends_with("\t0.00\t0\t1"));
}

// A faulty command line and the output it must give. A wrong option or an unreadable file stops
// before anything is printed, hence 0 rows. A fault on the script's first line comes after the
// header and the start-up row, hence 2, and one accepted line before it makes 3.
struct BadRow {
    std::vector<std::string> args;
    std::string script;
    std::string message;     // the whole of stderr
    std::size_t rowsBefore;  // rows printed before the error (header included)
};

class BenchCliBadInput : public ::testing::TestWithParam<BadRow> {};

// The error stream is compared whole, so a second message or a missing line feed fails as surely
// as a wrong word. The rows of the lines before the fault must still be there.
TEST_P(BenchCliBadInput, OneMessageAndStatusTwo)
{
    const BadRow& row = GetParam();
    const CliRun r = RunCli(row.args, row.script);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, row.message);
    EXPECT_EQ(Lines(r.out).size(), row.rowsBefore);
}

// Ends the messages about the arguments themselves. Faults in a script, and files that can't be
// opened, are reported without it.
const std::string kTry = "\nVoir « ardemix-bench --help ».\n";

// Repeats a whole text, where the string constructor repeats one char. The table needs it for "é",
// two bytes long: "mode=" and 35 of them make the 40 characters that are echoed, so the limit is
// seen to count characters and not bytes.
std::string Repeat(const std::string& text, std::size_t times)
{
    std::string repeated;
    for (std::size_t i = 0; i < times; ++i)
        repeated += text;
    return repeated;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, BenchCliBadInput, ::testing::Values(
    BadRow{{}, "supply=stabilised\n\n\n\n\n\ncoarse=80\n", "ardemix-bench: ligne 7 : coarse=80 : position hors de l'intervalle 0..75\n", 3},
    BadRow{{}, "speed=3\n",               "ardemix-bench: ligne 1 : speed=3 : réglage inconnu\n", 2},
    BadRow{{}, "motor=1 coarse\n",        "ardemix-bench: ligne 1 : coarse : « = » manquant\n", 2},
    BadRow{{}, "motor=4\n",               "ardemix-bench: ligne 1 : motor=4 : moteur hors de l'intervalle 0..3\n", 2},
    BadRow{{}, "motor=-1\n",              "ardemix-bench: ligne 1 : motor=-1 : pas un nombre entier\n", 2},
    BadRow{{}, "brake_fine=1.5\n",        "ardemix-bench: ligne 1 : brake_fine=1.5 : pas un nombre entier\n", 2},
    BadRow{{}, "brake_coarse=\n",         "ardemix-bench: ligne 1 : brake_coarse= : pas un nombre entier\n", 2},
    BadRow{{}, "brake_coarse=99999999999999999999\n", "ardemix-bench: ligne 1 : brake_coarse=99999999999999999999 : position hors de l'intervalle 0..200\n", 2},
    BadRow{{}, "contact=closed\n",        "ardemix-bench: ligne 1 : contact=closed : demande la batterie\n", 2},
    BadRow{{}, "supply=stabilised\ncontact=closed\n", "ardemix-bench: ligne 2 : contact=closed : demande la batterie\n", 3},
    BadRow{{}, "supply=battery coarse=3\n", "ardemix-bench: ligne 1 : coarse=3 : demande l'alimentation stabilisée\n", 2},
    BadRow{{}, "supply=mains\n",          "ardemix-bench: ligne 1 : supply=mains : stabilised ou battery attendu\n", 2},
    BadRow{{}, "supply=battery contact=ajar\n", "ardemix-bench: ligne 1 : contact=ajar : open ou closed attendu\n", 2},
    BadRow{{}, "mode=libre\n",            "ardemix-bench: ligne 1 : mode=libre : frein ou bloque attendu\n", 2},
    BadRow{{}, "rest=0\n",                "ardemix-bench: ligne 1 : rest=0 : rest=1 attendu\n", 2},
    // A bad word is echoed escaped, at most 40 characters; lines are at most 4096 bytes.
    BadRow{{}, "motor=1\x01\n",           "ardemix-bench: ligne 1 : motor=1\\x01 : pas un nombre entier\n", 2},
    BadRow{{}, "\xEF\xBB\xBFmotor=1\n",   "ardemix-bench: ligne 1 : <BOM>motor=1 : réglage inconnu\n", 2},
    BadRow{{}, "mode=\xC3(\xC2\x85\n",    "ardemix-bench: ligne 1 : mode=\\xC3(\\xC2\\x85 : frein ou bloque attendu\n", 2},
    BadRow{{}, "mode=" + std::string(35, 'x') + "\n", "ardemix-bench: ligne 1 : mode=" + std::string(35, 'x') + " : frein ou bloque attendu\n", 2},
    BadRow{{}, "mode=" + Repeat("\u00e9", 36) + "\n", "ardemix-bench: ligne 1 : mode=" + Repeat("\u00e9", 35) + "... : frein ou bloque attendu\n", 2},
    BadRow{{}, "motor=" + std::string(4000, '7') + "\n", "ardemix-bench: ligne 1 : motor=" + std::string(34, '7') + "... : moteur hors de l'intervalle 0..3\n", 2},
    BadRow{{}, "#" + std::string(4095, 'x') + "\nmotor=9\n", "ardemix-bench: ligne 2 : motor=9 : moteur hors de l'intervalle 0..3\n", 2},
    BadRow{{}, "motor=1\n" + std::string(4097, ' ') + "\n", "ardemix-bench: ligne 2 : ligne de plus de 4096 octets\n", 3},
    BadRow{{"--errors", "1,2,3"}, "",     "ardemix-bench: --errors 1,2,3 : quatre nombres entiers de -100 à 99 (KA,KT,KV,KC) ou random attendus" + kTry, 0},
    BadRow{{"--errors", "0,0,0,100"}, "", "ardemix-bench: --errors 0,0,0,100 : quatre nombres entiers de -100 à 99 (KA,KT,KV,KC) ou random attendus" + kTry, 0},
    BadRow{{"--errors", "0,0,0,0,0"}, "", "ardemix-bench: --errors 0,0,0,0,0 : quatre nombres entiers de -100 à 99 (KA,KT,KV,KC) ou random attendus" + kTry, 0},
    BadRow{{"--errors", "0,,0,0"}, "",    "ardemix-bench: --errors 0,,0,0 : quatre nombres entiers de -100 à 99 (KA,KT,KV,KC) ou random attendus" + kTry, 0},
    BadRow{{"--errors"}, "",              "ardemix-bench: --errors attend une valeur : KA,KT,KV,KC ou random" + kTry, 0},
    BadRow{{"--decimal-separator", ".."}, "", "ardemix-bench: --decimal-separator .. : un seul caractère imprimable attendu" + kTry, 0},
    BadRow{{"--decimal-separator", ""}, "",   "ardemix-bench: --decimal-separator  : un seul caractère imprimable attendu" + kTry, 0},
    BadRow{{"--decimal-separator", "\t"}, "", "ardemix-bench: --decimal-separator \t : un seul caractère imprimable attendu" + kTry, 0},
    BadRow{{"--frobnicate"}, "",          "ardemix-bench: option inconnue --frobnicate" + kTry, 0},
    BadRow{{"a", "b"}, "",                "ardemix-bench: plus d'un fichier de script donné" + kTry, 0},
    BadRow{{"/nonexistent/script.txt"}, "", "ardemix-bench: /nonexistent/script.txt : ouverture impossible : Le fichier ou le dossier n'existe pas\n", 0},
    BadRow{{"/"}, "",                     "ardemix-bench: / : c'est un dossier\n", 0},
    BadRow{{"--bench", "x"}, "",          "ardemix-bench: --bench x : numéro de banc de 0 à 4294967295 attendu" + kTry, 0},
    BadRow{{"--bench", "1", "--errors", "0,0,0,0"}, "", "ardemix-bench: --errors et --bench choisissent tous deux les erreurs : n'en donner qu'un" + kTry, 0},
    BadRow{{"report"}, "",                "ardemix-bench: report demande --motor 1, 2 ou 3" + kTry, 0},
    BadRow{{"report", "--motor", "4"}, "", "ardemix-bench: --motor 4 : nombre entier de 1 à 3 attendu" + kTry, 0},
    BadRow{{"report", "--motor", "1", "--brake", "50:10:5"}, "", "ardemix-bench: --brake 50:10:5 : DEBUT:FIN:PAS attendu, positions du frein gros de 0 à 200, DEBUT <= FIN, PAS >= 1" + kTry, 0},
    BadRow{{"report", "--motor", "1", "--brake", "0:200:0"}, "", "ardemix-bench: --brake 0:200:0 : DEBUT:FIN:PAS attendu, positions du frein gros de 0 à 200, DEBUT <= FIN, PAS >= 1" + kTry, 0},
    BadRow{{"report", "--motor", "1", "--supply", "mains"}, "", "ardemix-bench: --supply mains : stabilised ou battery attendu" + kTry, 0},
    BadRow{{"report", "--motor", "1", "script.txt"}, "", "ardemix-bench: report ne lit pas de script : script.txt inattendu" + kTry, 0},
    BadRow{{"--motor", "1"}, "",          "ardemix-bench: option inconnue --motor" + kTry, 0},
    BadRow{{"--csv"}, "motor=1\n",        "ardemix-bench: --csv demande --bench N (ou --errors random) : le CSV du relevé nomme son banc" + kTry, 0},
    BadRow{{"--csv", "--errors", "1,2,3,4"}, "", "ardemix-bench: --csv demande --bench N (ou --errors random) : le CSV du relevé nomme son banc" + kTry, 0},
    BadRow{{"check"}, "",                 "ardemix-bench: check demande les fichiers CSV des élèves ou leur dossier" + kTry, 0},
    BadRow{{"check", "--frobnicate", "a.csv"}, "", "ardemix-bench: check : option inconnue --frobnicate" + kTry, 0},
    BadRow{{"check", "--classe"}, "",     "ardemix-bench: check : --classe demande la liste des élèves (nom;banc)" + kTry, 0},
    BadRow{{"check", "-x.csv"}, "",       "ardemix-bench: check : option inconnue -x.csv" + kTry, 0}));
// clang-format on

TEST(BenchCli, BenchNumberDrawsTheErrorsOfThatBench)
{
    // The window draws its errors from its bench number the same way.
    SeededErrorDraw draw(4242);
    // Four draws in a row, joined by commas, make the value that --errors takes: the errors of a
    // bench number are the first four numbers of the generator it seeds.
    std::string ks;
    for (int i = 0; i < 4; ++i)
        ks += (i ? "," : "") + std::to_string(draw());
    const std::string script = "supply=stabilised motor=1 coarse=60 brake_coarse=30\ncoarse=60\n";
    // The same script goes through both options and must give the same bytes. The run on bench
    // 4243 below shows that the number really counts; without it, a program that ignored both
    // options would pass.
    const CliRun byNumber = RunCli({"--bench", "4242", "--decimal-separator", "."}, script);
    const CliRun byErrors = RunCli({"--errors", ks, "--decimal-separator", "."}, script);
    ASSERT_EQ(byNumber.status, 0) << byNumber.err;
    EXPECT_EQ(byNumber.out, byErrors.out);
    EXPECT_NE(byNumber.out, RunCli({"--bench", "4243", "--decimal-separator", "."}, script).out);
}

// The part of an answer key between <section id="ID"> and its end.
std::string Section(const std::string& html, const std::string& id)
{
    // The first closing tag after the opening one ends the part, so sections can't be nested.
    const std::size_t start = html.find("<section id=\"" + id + "\">");
    // An unknown id gives an empty text, in which TableCells then finds no table.
    if (start == std::string::npos)
        return {};
    return html.substr(start, html.find("</section>", start) - start);
}

// The page must stand alone: it has no link, no source attribute and no script, so it opens the
// same without a network or other files beside it.
TEST(BenchCli, ReportIsOneSelfContainedPage)
{
    const CliRun r =
        RunCli({"report", "--motor", "1", "--bench", "4242", "--brake", "0:100:10", "--decimal-separator", ","}, "");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out.starts_with("<!DOCTYPE html>"));
    EXPECT_NE(r.out.find("banc n° 4242"), std::string::npos);
    EXPECT_NE(r.out.find("Alimentation stabilisée à 12,00 V"), std::string::npos);
    std::size_t svgs = 0;
    for (std::size_t at = r.out.find("<svg"); at != std::string::npos; at = r.out.find("<svg", at + 1))
        ++svgs;
    EXPECT_EQ(svgs, 4u);
    EXPECT_EQ(r.out.find("href"), std::string::npos);
    EXPECT_EQ(r.out.find("src="), std::string::npos);
    EXPECT_EQ(r.out.find("<script"), std::string::npos);
    // Eleven brake positions, and no locked rotor at 12 V.
    const std::string sweep = Section(r.out, "en-charge");
    // Both modes are counted, not just the braked one: a locked-rotor row slipped into the sweep
    // would raise the total above the eleven positions of 0:100:10, which are 0, 10 and so on up
    // to 100.
    std::size_t rows = 0;
    for (const char* mode : {"<td>Couple frein</td>", "<td>Couple bloqué</td>"})
        for (std::size_t at = sweep.find(mode); at != std::string::npos; at = sweep.find(mode, at + 1))
            ++rows;
    EXPECT_EQ(rows, 11u);
    EXPECT_NE(r.out.find("<td>Démarrage depuis l'arrêt</td><td>0,63 V</td>"), std::string::npos);
}

// "004242" is read as 4242, and the benches come out in the order given. The whole text is first
// compared with RevealText; the checks that follow look at its content on their own, so that an
// error shared by the command and RevealText would still show.
TEST(BenchCli, RevealSaysEachBenchsErrorsAndTheMotorsTruths)
{
    const CliRun run = RunCli({"reveal", "--decimal-separator", ",", "81517", "004242"}, "");
    EXPECT_EQ(run.status, kExitOk) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, RevealText({RevealBench(81517), RevealBench(4242)}, ","));
    const std::vector<std::string> lines = Lines(run.out);
    // Guards the index below: lines[2] is the row of the first bench asked for.
    ASSERT_GE(lines.size(), 4u);
    // The bench's row: its number, then each instrument's error as ErrorPercentText says it.
    std::string row = "  81517";
    EXPECT_TRUE(lines[2].starts_with(row)) << lines[2];
    // Each error is looked for as the text ErrorPercentText makes of the instrument's draw, and a
    // missing one is reported under the instrument's name.
    for (const RevealedInstrument& instrument : RevealBench(81517).Instruments)
        EXPECT_NE(lines[2].find(ErrorPercentText(instrument.Draw, ",")), std::string::npos) << instrument.Name;
    // The row is found by its indent, the motor's name and the space after it, so it may stand
    // anywhere in the text.
    const auto crouzet = std::find_if(lines.begin(), lines.end(),
                                      [](const std::string& line) { return line.starts_with("  Crouzet 82 830 501 "); });
    // Dereferencing the end iterator would be undefined, so the test stops here with the whole
    // text shown.
    ASSERT_NE(crouzet, lines.end()) << run.out;
    // Its columns, apart where two spaces or more stand between them.
    std::string cells;
    // Starts after the indent of two spaces. A run of two spaces or more becomes one bar, while a
    // single space is kept, so "82 830 501" stays one cell and the widths of the columns don't
    // matter.
    for (std::size_t i = 2; i < crouzet->size(); ++i) {
        if (crouzet->compare(i, 2, "  ") == 0) {
            cells += '|';
            // Goes to the last space of the run, because the loop's own increment then steps onto
            // the first character of the next cell.
            i = crouzet->find_first_not_of(' ', i) - 1;
        } else {
            cells += (*crouzet)[i];
        }
    }
    EXPECT_EQ(cells, "Crouzet 82 830 501|0,5195|3,369|32,17|33,7");

    // clang-format off
    const std::pair<std::vector<std::string>, const char*> bad[] = {
        {{"reveal"},            "ardemix-bench: reveal : donnez au moins un numéro de banc\n"},
        {{"reveal", "1000000"}, "ardemix-bench: reveal : « 1000000 » n'est pas un numéro de banc : hors de l'intervalle 0..999999\n"},
        {{"reveal", "12a"},     "ardemix-bench: reveal : « 12a » n'est pas un numéro de banc : pas un nombre entier\n"},
    };
    // clang-format on
    for (const auto& [args, message] : bad) {
        // A refused call prints nothing on standard output. Its message is the table's sentence
        // followed by the pointer to the help.
        const CliRun refused = RunCli(args, "");
        EXPECT_EQ(refused.status, kExitUsage);
        EXPECT_EQ(refused.out, "");
        EXPECT_EQ(refused.err, std::string(message) + kSeeHelp);
    }
}

TEST(BenchCli, HelpAndVersion)
{
    const CliRun help = RunCli({"--help"}, "");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("brake_coarse=0..200"), std::string::npos);
    const CliRun version = RunCli({"--version"}, "");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "ardemix-bench 1.0\n");
}

// A motor added to the catalogue is one the command line offers: --help
// lists it, a script mounts it and the bench turns it, and the range of the
// word follows.
TEST(BenchCli, OffersAMotorAddedToTheCatalogue)
{
    // Taken with the built-in motors, to prove further down that the range 0..4 comes from the
    // added motor and wasn't in the help already.
    const std::string before = RunCli({"--help"}, "").out;
    // The catalogue is shared by the whole process, so what depends on the fourth motor is run
    // before the next InstallCatalogue.
    InstallCatalogue(test::CatalogueWithFourthMotor());
    const CliRun help = RunCli({"--help"}, "");
    const CliRun run = RunCli({"--decimal-separator", "."}, "supply=stabilised motor=4 coarse=60\nmotor=5\n");
    // Put back before the first check: an ASSERT that fails below leaves the test at once, and
    // would otherwise leave four motors to the tests that follow.
    InstallCatalogue(BuiltInCatalogue());
    EXPECT_NE(help.out.find("  motor=0..4              moteur monté (0 aucun, 1 Crouzet, 2 Maxon, 3 Mabuchi, 4 Essai)\n"),
              std::string::npos)
        << help.out;
    EXPECT_NE(help.out.find("report --motor 1|2|3|4 "), std::string::npos);
    EXPECT_EQ(before.find("motor=0..4"), std::string::npos);
    // The mounted motor turns at 12 V, then the next motor number is refused.
    const std::vector<std::string> rows = Lines(run.out);
    ASSERT_EQ(rows.size(), 3u) << run.err;
    // The tachometer is the third cell, so the line number and the speed counter are read off
    // first.
    std::istringstream row(rows[2]);
    std::string line, counter, tachometer;
    std::getline(row, line, '\t');
    std::getline(row, counter, '\t');
    std::getline(row, tachometer, '\t');
    EXPECT_GT(std::stod(tachometer), 100) << rows[2];
    EXPECT_EQ(run.err, "ardemix-bench: ligne 2 : motor=5 : moteur hors de l'intervalle 0..4\n");
}

// The exit statuses are listed once: --help prints the program's list and
// the README quotes it line for line.
TEST(BenchCli, ExitStatusesInHelpAndReadme)
{
    const CliRun help = RunCli({"--help"}, "");
    EXPECT_NE(help.out.find(ExitStatusList()), std::string::npos);
    // The macro is a string literal that the compiler joins to the file's name, so the README is
    // found whatever the folder the tests run in.
    std::ifstream file(ARDEMIX_SOURCE_DIR "/README.md");
    // The extra parentheses around the first iterator keep the line from being read as the
    // declaration of a function.
    const std::string readme((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // A file that couldn't be opened gives an empty text; stopping here names that cause instead
    // of one failure per status.
    ASSERT_FALSE(readme.empty());
    std::istringstream lines(ExitStatusList());
    // A quoted line must stand whole in the README, between line feeds and behind four spaces, so
    // a longer line that merely contains it doesn't count.
    for (std::string line; std::getline(lines, line);)
        EXPECT_NE(readme.find("\n    " + line + "\n"), std::string::npos) << line;
}

TEST(BenchCli, RandomErrorsStayWithinTheirRange)
{
    const CliRun r =
        RunCli({"--errors", "random", "--decimal-separator", "."}, "supply=stabilised motor=1 coarse=60\ncoarse=60\n");
    ASSERT_EQ(r.status, 0);
    // 3399 rpm with an error between -2.00 % and +1.98 %.
    const std::string tach = Lines(r.out)[3].substr(Lines(r.out)[3].find('\t', 2) + 1);
    // The search from position 2 passes the tab after the line number and stops at the one after
    // the speed counter: in "2\t3400\t3399\t..." the text kept starts at 3399. The conversion ends
    // at the next tab.
    const double rpm = std::stod(tach);
    // The bounds are k = -100 and k = 99 over 5000. The small margin absorbs the rounding of the
    // products.
    EXPECT_GE(rpm, 3399 * 0.98 - 1e-9);
    EXPECT_LE(rpm, 3399 * 1.0198 + 1e-9);
}

#ifdef ARDEMIX_BENCH_PROGRAM
// The real program: a script file, its exit status and its streams.
TEST(BenchCliProgram, ReadsAFileAndReportsTheFaultyLine)
{
    // The script's name holds spaces on purpose: the path must reach the program as one argument.
    const auto dir = std::filesystem::temp_directory_path() / "ardemix-cli-test";
    std::filesystem::create_directories(dir);
    const auto script = dir / "script with spaces.txt";
    std::ofstream(script) << "supply=stabilised motor=3\nfine=30 coarse=75\nfine=30\nfine=31\n";
    // Single quotes keep the shell from splitting the paths. Standard error goes to a file because
    // the pipe carries standard output alone.
    const std::string command = std::string("'") + ARDEMIX_BENCH_PROGRAM + "' --decimal-separator . '" + script.string()
                                + "' 2>'" + (dir / "err").string() + "'";
    const ShellRun run = RunShell(command);
    ASSERT_TRUE(run.started);
    const std::string& out = run.out;
    const int status = run.status;
    EXPECT_EQ(WEXITSTATUS(status), 2);
    ASSERT_EQ(Lines(out).size(), 5u);
    // 15.30 V, turning: the longest walk the bench can produce.
    EXPECT_TRUE(Lines(out)[4].starts_with("3\t22326\t22325\t")) << Lines(out)[4];
    std::ifstream errFile(dir / "err");
    // The empty braces stand for the end iterator; the parentheses around the first one keep this
    // from declaring a function.
    std::string err((std::istreambuf_iterator<char>(errFile)), {});
    EXPECT_EQ(err, "ardemix-bench: ligne 4 : fine=31 : position hors de l'intervalle 0..30\n");
    std::filesystem::remove_all(dir);
}

// A class's notebooks, written by --csv: the same script on each student's bench.
std::string StudentCsv(std::uint32_t bench)
{
    const CliRun r =
        RunCli({"--csv", "--bench", std::to_string(bench), "--decimal-separator", ","},
               "supply=stabilised motor=1 coarse=60\ncoarse=60\nbrake_coarse=20\nbrake_coarse=40\nmode=bloque\n");
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
}

// Cuts a notebook at its "\r\n" ends, which the lines returned no longer hold. The last line must
// end that way too, as a written notebook's does; JoinCsv puts the ends back, so an unchanged
// notebook comes out byte for byte the same.
std::vector<std::string> CsvLines(const std::string& csv)
{
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < csv.size();) {
        const std::size_t end = csv.find("\r\n", start);
        lines.push_back(csv.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// The reverse of CsvLines: the last line gets its "\r\n" like the others.
std::string JoinCsv(const std::vector<std::string>& lines)
{
    std::string csv;
    for (const std::string& line : lines)
        csv += line + "\r\n";
    return csv;
}

// The class: two honest notebooks, one with a reading changed by one
// digit, one with two rows of bruno's, one without its bench number, and a
// picture saved under a .csv name; one whose brake rows were scaled.
std::map<std::string, std::string> ClassFiles()
{
    std::map<std::string, std::string> files;
    files["alice.csv"] = StudentCsv(101);
    files["bruno.csv"] = StudentCsv(202);
    std::vector<std::string> chloe = CsvLines(StudentCsv(303));
    // The semicolons on both sides make the search match a whole cell, not a part of a longer
    // number. Old and new texts are both six characters long.
    chloe[4].replace(chloe[4].find(";1,89;"), 6, ";1,88;");
    files["chloe.csv"] = JoinCsv(chloe);
    std::vector<std::string> david = CsvLines(StudentCsv(404));
    const std::vector<std::string> bruno = CsvLines(files["bruno.csv"]);
    david[4] = bruno[4];
    david[5] = bruno[5];
    files["david.csv"] = JoinCsv(david);
    std::string nameless = StudentCsv(505);
    // Takes the three digits out of the first "505", the one in the title, and leaves the rest of
    // that line as it was.
    files["enzo.csv"] = nameless.erase(nameless.find("505"), 3);
    // The length is given because the bytes hold zeros, at which a plain C string would end: 8
    // bytes of signature, 4 of length and 4 of type make 16.
    files["fanny.csv"] = std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16);
    // Every speed of the brake rows written 5 % higher, as a student might tidy a sweep.
    std::vector<std::string> gilles = CsvLines(StudentCsv(606));
    // Starts at 2, after the title and the header, which have no reading to scale.
    for (std::size_t i = 2; i < gilles.size(); ++i) {
        std::vector<std::string> fields;
        for (std::size_t start = 0;;) {
            // The last cell has no semicolon after it: the search gives npos, the rest of the line
            // is taken, and the loop ends.
            const std::size_t end = gilles[i].find(';', start);
            fields.push_back(gilles[i].substr(start, end - start));
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        // The locked-rotor row is left as it was, which is why the report counts 1 matching row
        // out of 5.
        if (fields[3] != "Couple frein")
            continue;
        // The speed is rounded to a whole number as the tachometer shows it: 3403 x 1.05 = 3573.15
        // becomes 3573, the figure the report sets against 3403 with +5,0 %.
        const std::string speed = std::to_string(std::lround(std::stod(fields[6]) * 1.05));
        // The cell is searched with its two semicolons, hence the 2 added to the length replaced;
        // the new text puts both back.
        gilles[i].replace(gilles[i].find(";" + fields[6] + ";"), fields[6].size() + 2, ";" + speed + ";");
    }
    files["gilles.csv"] = JoinCsv(gilles);
    return files;
}

// A folder to check and what must come out of it. The name also goes into the folder's path, so it
// must differ from row to row, or two tests run at once would share their files.
struct CheckRunRow {
    const char* name;
    std::vector<std::string> files;  // copied into the folder checked
    // Put between "check" and the folder's name; empty for the report in text.
    std::string options;
    // In this table, 0 when the notebooks match their benches, 3 when something is flagged and 2
    // when a file can't be read. The 2 wins over the 3, as in the Html row, which has a changed
    // digit and a picture.
    int status;
    std::vector<std::string> lines;  // each a whole line of the output
    std::string message;             // the whole of stderr
};

// GoogleTest finds this by overload and prints the row by its name, instead of dumping the
// structure in a failure.
void PrintTo(const CheckRunRow& row, std::ostream* os) { *os << row.name; }

class BenchCliCheck : public ::testing::TestWithParam<CheckRunRow> {};

// Runs the real program on a copy of the chosen files, looks for the expected lines, then reads
// the files again to show that checking wrote nothing into them.
TEST_P(BenchCliCheck, MarksEachRowAndChangesNoFile)
{
    const CheckRunRow& row = GetParam();
    const auto dir = std::filesystem::temp_directory_path() / ("ardemix-check-test-" + std::string(row.name));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "classe");
    // The full class is built for each row of the table, though just the named files are copied:
    // the notebook with the copied lines is made from another student's.
    const std::map<std::string, std::string> all = ClassFiles();
    for (const std::string& name : row.files)
        std::ofstream(dir / "classe" / name, std::ios::binary) << all.at(name);
    // Run from inside the folder, so that the report names the files as "classe/..." and not by a
    // temporary path. The file err lies beside classe, not in it, or it would be checked as well.
    const std::string command =
        "cd '" + dir.string() + "' && '" + ARDEMIX_BENCH_PROGRAM + "' check " + row.options + " classe 2>err";
    const ShellRun run = RunShell(command);
    ASSERT_TRUE(run.started);
    const std::string& out = run.out;
    const int status = run.status;
    // The exit status has a meaning only if the process ended by exiting rather than by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), row.status);
    const std::vector<std::string> lines = Lines(out);
    // Whole lines, at any place and in any order; the report may hold others. The full output is
    // shown when one is missing.
    for (const std::string& line : row.lines)
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line << "\n---\n" << out;
    std::ifstream errFile(dir / "err");
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(errFile)), {}), row.message);
    // Compared byte for byte with what was written, so that a changed line end or byte-order mark
    // would be seen too.
    for (const std::string& name : row.files) {
        std::ifstream file(dir / "classe" / name, std::ios::binary);
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(file)), {}), all.at(name)) << name;
    }
    std::filesystem::remove_all(dir);
}

// Of the two spaces before the closing quotation mark, one is what stays of the title once its
// number is gone, and the other belongs to the mark.
const std::string kNoNumber = "ardemix-bench: classe/enzo.csv, ligne 1 : numéro de banc absent ou illisible : "
                              "« Banc n°  » au lieu de « Banc n° N »\n";
const std::string kPicture =
    "ardemix-bench: classe/fanny.csv, ligne 1 : ce n'est pas un fichier CSV : son contenu n'est pas du texte\n";

// clang-format off
INSTANTIATE_TEST_SUITE_P(Class, BenchCliCheck, ::testing::Values(
    CheckRunRow{"Honest", {"alice.csv", "bruno.csv"}, "", 0,
                {"classe/alice.csv — banc n° 101 — 5 lignes, 5 conformes",
                 "  3      11,96  1,05   3392        0         conforme (à vide, lecture au démarrage)",
                 "  7      11,96  23,15  0           761       conforme (rotor bloqué)",
                 "  classe/alice.csv  101   5       5          0           0        conforme",
                 "classe/alice.csv — constantes — Crouzet 82 830 501 — Alimentation stabilisée 12,00 V — Couple frein",
                 "  Vitesse à vide          3424 tr/min        3424 tr/min",
                 "  Résistance d'induit     0,52 Ω             0,52 Ω",
                 "  Constante de f.é.m. Ke  3,338 mV/(tr/min)  3,338 mV/(tr/min)"}, ""},
    CheckRunRow{"EditedBrakeRows", {"gilles.csv"}, "", 3,
                {"classe/gilles.csv — banc n° 606 — 5 lignes, 1 conforme",
                 "! Vitesse à vide          3573 tr/min        3403 tr/min        +5,0 %",
                 "  Couple de démarrage     850 mN.m           849 mN.m",
                 "! Constante de f.é.m. Ke  3,218 mV/(tr/min)  3,379 mV/(tr/min)  -4,8 %",
                 "! classe/gilles.csv  606   5       1          4           0        à vérifier"}, ""},
    CheckRunRow{"EditedBrakeRowsHtml", {"gilles.csv"}, "--html", 3,
                {"<tr class=\"ecart\"><td>Vitesse à vide</td><td>3573 tr/min</td><td>3403 tr/min</td><td>+5,0 %</td></tr>",
                 "<tr><td>Constante de couple</td><td>34,89 mN.m/A</td><td>34,89 mN.m/A</td><td></td></tr>"}, ""},
    CheckRunRow{"OneDigit", {"chloe.csv"}, "", 3,
                {"! 5      12,03  1,88   3315        27        aucun point du banc : I (A) « 1,88 » au lieu de « 1,89 »"}, ""},
    CheckRunRow{"Copied", {"bruno.csv", "david.csv"}, "", 3,
                {"! 5      12,10  1,89   3284        28        copiée : point du banc n° 202 (en charge, régime établi)",
                 "! 6      12,10  2,71   3159        56        copiée : point du banc n° 202 (en charge, régime établi)",
                 "! classe/david.csv  404   5       3          0           2        copie du banc n° 202"}, ""},
    CheckRunRow{"NoBenchNumber", {"alice.csv", "enzo.csv"}, "", 2,
                {"! classe/enzo.csv   —     —       —          —           —        illisible : ligne 1 : numéro de banc absent "
                 "ou illisible : « Banc n°  » au lieu de « Banc n° N »"}, kNoNumber},
    CheckRunRow{"NotACsv", {"fanny.csv"}, "", 2, {"Contrôle des relevés : 1 fichier"}, kPicture},
    CheckRunRow{"Html", {"alice.csv", "chloe.csv", "fanny.csv"}, "--html", 2,
                {"<!DOCTYPE html>",
                 "<tr class=\"ecart\"><td>5</td><td>12,03</td><td>1,88</td><td>3315</td><td>27</td><td>aucun point du banc : "
                 "I (A) « 1,88 » au lieu de « 1,89 »</td></tr>"},
                "ardemix-bench: classe/fanny.csv, ligne 1 : ce n'est pas un fichier CSV : son contenu n'est pas du texte\n"}),
    [](const ::testing::TestParamInfo<CheckRunRow>& info) { return std::string(info.param.name); });
// clang-format on

// ---- The check on a class as it is handed in ----

void Write(const std::filesystem::path& path, const std::string& bytes)
{
    // Makes the folders on the way, so a row can name a deep path at once. The mode is binary
    // because the bytes are themselves under test, and the temporary stream is closed on return.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// A notebook of `bench` with the rows of `script`.
std::string NotebookOf(std::uint32_t bench, const std::string& script)
{
    // Fixes the separator to a comma, as StudentCsv does, but takes the script from the caller.
    // With an empty script the notebook has its title and header alone.
    const CliRun r = RunCli({"--csv", "--bench", std::to_string(bench), "--decimal-separator", ","}, script);
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
}

// The notebook refuses a point before a supply and a motor are chosen, so
// the steps before both are set leave no row.
TEST(BenchCliCsv, NotesNothingBeforeASupplyAndAMotor)
{
    // The first two steps lack a supply, so the first row noted is that of the third. It equals
    // the row of a script with the same settings on one line: the steps left out don't shift the
    // point either.
    const std::string stepwise = NotebookOf(4242, "brake_coarse=5\nmotor=1\nsupply=stabilised coarse=60\n");
    EXPECT_EQ(stepwise, NotebookOf(4242, "brake_coarse=5 motor=1 supply=stabilised coarse=60\n"));
    // Each line ends with a line feed, the last one too, so counting them counts the lines.
    EXPECT_EQ(std::count(stepwise.begin(), stepwise.end(), '\n'), 3) << stepwise;  // title, header, one row
    // A battery with its contact closed but no motor chosen: the brake step adds no row either.
    const std::string never = NotebookOf(4242, "supply=battery contact=closed\nbrake_coarse=5\n");
    EXPECT_EQ(std::count(never.begin(), never.end(), '\n'), 2) << never;  // title and header only
}

// A folder built by a function, for cases that a list of file names can't describe: links, pipes,
// odd names. The lambdas of the table capture nothing, which is what lets them convert to a plain
// function pointer.
struct LayoutRow {
    const char* name;
    void (*make)(const std::filesystem::path& dir);  // the files, under dir
    std::string args;                               // after "check", run in dir
    int status;
    // Parts of lines, unlike the whole lines of CheckRunRow; each must be found within a single
    // line of the output.
    std::vector<std::string> parts;  // each within one line of the output
    std::string message;             // the whole of stderr
};

void PrintTo(const LayoutRow& row, std::ostream* os) { *os << row.name; }

class BenchCliCheckLayout : public ::testing::TestWithParam<LayoutRow> {};

// Besides the expected parts, whatever make has put in the folder, the report must be valid UTF-8
// with no control character other than the line feed, so that a file's name can't drive the
// terminal that shows it.
TEST_P(BenchCliCheckLayout, ReportsEveryFileSafely)
{
    const LayoutRow& row = GetParam();
    const auto dir = std::filesystem::temp_directory_path() / ("ardemix-check-layout-" + std::string(row.name));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    row.make(dir);
    // Outside the sanitizers, whose shadow memory needs more address space, a
    // limit turns a runaway read into a failure instead of a swapping machine.
#if defined(__SANITIZE_ADDRESS__)
    const std::string limit;
#else
    // The shell counts in units of 1024 bytes, so this is about 1 GB of address space. The limit
    // is set in the shell started for this run and inherited by the program; the test itself isn't
    // bound by it.
    const std::string limit = "ulimit -v 1000000; ";
#endif
    // The folder is entered first, so that the row's arguments and the messages use paths relative
    // to it.
    const std::string command = "cd '" + dir.string() + "' && " + limit + "'" + ARDEMIX_BENCH_PROGRAM + "' check "
                                + row.args + " 2>err";
    const ShellRun run = RunShell(command);
    ASSERT_TRUE(run.started);
    ASSERT_TRUE(WIFEXITED(run.status)) << run.out;
    EXPECT_EQ(WEXITSTATUS(run.status), row.status) << run.out;
    const std::vector<std::string> lines = Lines(run.out);
    for (const std::string& part : row.parts)
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; }))
            << part << "\n---\n" << run.out;
    // Whatever the names and cells, the report is UTF-8 with no control character but line feeds.
    EXPECT_TRUE(IsUtf8(run.out));
    // Without the cast, bytes from 0x80 up are negative where char is signed, and the accented
    // letters would count as control characters.
    EXPECT_EQ(std::count_if(run.out.begin(), run.out.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 && c != '\n'; }), 0);
    std::ifstream errFile(dir / "err");
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(errFile)), {}), row.message);
    std::filesystem::remove_all(dir);
}

// Enough for the check to call a notebook complete: a no-load point, more than one brake position
// and a locked rotor. The IncompleteNotebook row shows what is said when the last two are lacking.
const std::string kComplete = "supply=stabilised motor=1 coarse=60\ncoarse=60\nbrake_coarse=20\nbrake_coarse=40\nmode=bloque\n";

// clang-format off
INSTANTIATE_TEST_SUITE_P(Class, BenchCliCheckLayout, ::testing::Values(
    LayoutRow{"OneFolderPerStudent", [](const std::filesystem::path& d) {
                  Write(d / "classe/Alice Martin_17_assignsubmission_file_/alice.csv", NotebookOf(101, kComplete));
                  Write(d / "classe/Bruno Petit_18_assignsubmission_file_/releve.csv", NotebookOf(202, kComplete));
                  // A folder whose name starts with a dot is passed over: its file isn't among the
                  // 2 counted and brings no message, though its content isn't a notebook.
                  Write(d / "classe/.cache/vieux.csv", "pas un relevé");
              }, "classe", 0,
              {"Contrôle des relevés : 2 fichiers",
               "  classe/Alice Martin_17_assignsubmission_file_/alice.csv  101   5       5          0           0        conforme",
               "  classe/Bruno Petit_18_assignsubmission_file_/releve.csv  202   5       5          0           0        conforme"}, ""},
    LayoutRow{"FolderWithoutNotebook", [](const std::filesystem::path& d) {
                  // An empty folder below the one given is no help: with nothing to check the run
                  // is an error, not a success on zero files.
                  std::filesystem::create_directories(d / "classe/vide");
              }, "classe", 2, {"Contrôle des relevés : 0 fichier"},
              "ardemix-bench: classe : aucun fichier à contrôler dans ce dossier\n"},
    LayoutRow{"FoldersTooDeep", [](const std::filesystem::path& d) {
                  Write(d / "classe/bruno.csv", NotebookOf(202, kComplete));
                  // The notebook lies in the eighth folder below classe. That folder is named as
                  // not searched and bruno.csv is still checked, so the count is 1.
                  Write(d / "classe/1/2/3/4/5/6/7/8/alice.csv", NotebookOf(101, kComplete));
              }, "classe", 2, {"Contrôle des relevés : 1 fichier"},
              "ardemix-bench: classe/1/2/3/4/5/6/7/8 : plus de 8 niveaux de dossiers : non parcouru\n"},
    LayoutRow{"EndlessAndSpecialFiles", [](const std::filesystem::path& d) {
                  Write(d / "classe/alice.csv", NotebookOf(101, kComplete));
                  // An ordinary file by its type, whose announced size says nothing of how much it
                  // yields: the limit of 16 Mio has to hold on the bytes actually read.
                  std::filesystem::create_symlink("/proc/self/pagemap", d / "classe/groupe7.csv");
                  // A device that never ends, reached through a link with an innocent name: the
                  // type that counts is that of the target.
                  std::filesystem::create_symlink("/dev/zero", d / "classe/zero.csv");
                  // Opening a pipe that nobody writes to would block, so it has to be refused on
                  // its type alone. The assertion is allowed here because the lambda returns
                  // nothing; it ends the lambda, not the test.
                  ASSERT_EQ(mkfifo((d / "classe/tube.csv").c_str(), 0600), 0);
                  std::filesystem::create_directories(d / "ailleurs");
                  // Outside the folder checked and reachable through the link alone. It must not
                  // appear in the report, since a link to a folder isn't followed.
                  Write(d / "ailleurs/bruno.csv", NotebookOf(202, kComplete));
                  // A relative target is resolved from the folder that holds the link, here
                  // classe, hence the step up.
                  std::filesystem::create_directory_symlink("../ailleurs", d / "classe/lien");
              }, "classe", 2,
              {"  classe/alice.csv    101   5       5          0           0        conforme",
               "! classe/groupe7.csv  —     —       —          —           —        illisible : plus de 16 Mio : trop gros pour être un relevé du carnet",
               "! classe/lien         —     —       —          —           —        illisible : lien vers un dossier : non suivi"},
              "ardemix-bench: classe/groupe7.csv : plus de 16 Mio : trop gros pour être un relevé du carnet\n"
              "ardemix-bench: classe/lien : lien vers un dossier : non suivi\n"
              "ardemix-bench: classe/tube.csv : ce n'est pas un fichier ordinaire\n"
              "ardemix-bench: classe/zero.csv : ce n'est pas un fichier ordinaire\n"},
    LayoutRow{"SavedBySpreadsheets", [](const std::filesystem::path& d) {
                  // Without the byte-order mark, as Calc saves it; in Windows-1252, as Excel does.
                  Write(d / "classe/calc.csv", NotebookOf(101, kComplete).substr(3));
                  // The same notebook goes through a change of encoding below; its readings must
                  // come out matching, as if it had never left UTF-8.
                  const std::string bruno = NotebookOf(202, kComplete);
                  std::string latin1;
                  // Starts at 3 to drop the byte-order mark, which takes three bytes in UTF-8.
                  for (std::size_t i = 3; i < bruno.size(); ++i) {
                      const auto c = static_cast<unsigned char>(bruno[i]);
                      // Turns a two-byte character into its single byte: after 0xC3 the low six
                      // bits of the next byte get 0xC0, after 0xC2 they get 0x80. So "é", C3 A9,
                      // gives 29 | C0 = E9, and "°", C2 B0, gives 30 | 80 = B0. The increment
                      // inside the brackets uses up the second byte.
                      latin1 += c == 0xC2 || c == 0xC3 ? static_cast<char>((bruno[++i] & 0x3F) | (c == 0xC3 ? 0xC0 : 0x80)) : bruno[i];
                  }
                  Write(d / "classe/excel.csv", latin1);
              }, "classe", 0,
              {"classe/calc.csv — banc n° 101 — 5 lignes, 5 conformes — lu en UTF-8",
               "classe/excel.csv — banc n° 202 — 5 lignes, 5 conformes — lu en Windows-1252",
               "  classe/calc.csv   101   5       5          0           0        conforme",
               "  classe/excel.csv  202   5       5          0           0        conforme"}, ""},
    LayoutRow{"HostileNames", [](const std::filesystem::path& d) {
                  // Starts with an escape sequence that sets a terminal's title. The report must
                  // show its two control characters as \x1B and \x07.
                  Write(d / "classe/a\x1B]0;titre\x07.csv", NotebookOf(101, kComplete));
                  // "élève" in a one-byte encoding, which isn't valid UTF-8: the bytes are shown
                  // as \xE9 and \xE8, and the column is widened by the escaped text.
                  Write(d / "classe/\xE9l\xE8ve.csv", NotebookOf(202, kComplete));
              }, "classe", 0,
              {"  classe/a\\x1B]0;titre\\x07.csv  101", "  classe/\\xE9l\\xE8ve.csv        202"}, ""},
    LayoutRow{"HostileNamesAndCellsInHtml", [](const std::filesystem::path& d) {
                  Write(d / "classe/\xE9l\xE8ve.csv", NotebookOf(202, kComplete));
                  std::string csv = NotebookOf(101, kComplete);
                  // The first row's voltage.
                  const std::size_t at = csv.find(";Couple frein;") + 14;
                  // ";Couple frein;" is 14 characters long, so the position found is that of the
                  // next cell, replaced here up to its semicolon. The page must show the formula
                  // behind an apostrophe, which a spreadsheet takes as the mark of a text.
                  csv.replace(at, csv.find(';', at) - at, "=1+2");
                  Write(d / "classe/formule.csv", csv);
              }, "--html classe", 3,
              {"<td>classe/\\xE9l\\xE8ve.csv</td><td>202</td>", "<tr class=\"ecart\"><td>3</td><td>'=1+2</td>"}, ""},
    LayoutRow{"NamesLikeOptions", [](const std::filesystem::path& d) {
                  // Both names begin with a dash. The "--" of the arguments ends the options, so
                  // -h is read as a notebook and not as a request for help.
                  Write(d / "-h", NotebookOf(101, kComplete));
                  Write(d / "-x.csv", NotebookOf(202, kComplete));
              }, "-- -h -x.csv", 0,
              {"  -h       101   5       5          0           0        conforme",
               "  -x.csv   202   5       5          0           0        conforme"}, ""},
    LayoutRow{"IdenticalFilesEachListed", [](const std::filesystem::path& d) {
                  // Three files with the same bytes. The rows are reported once, under the first
                  // name, while the summary lists the three files and flags each.
                  for (const char* name : {"a.csv", "b.csv", "c.csv"})
                      Write(d / "classe" / name, NotebookOf(101, kComplete));
              }, "classe", 3,
              {"classe/a.csv (et 2 fichiers identiques) — banc n° 101 — 5 lignes, 5 conformes",
               "! classe/a.csv  101   5       5          0           0        identiques : classe/a.csv, classe/b.csv, classe/c.csv",
               "! classe/b.csv  101   5       5          0           0        identiques : classe/a.csv, classe/b.csv, classe/c.csv",
               "! classe/c.csv  101   5       5          0           0        identiques : classe/a.csv, classe/b.csv, classe/c.csv"}, ""},
    LayoutRow{"SameBenchNoRowsImpossibleBench", [](const std::filesystem::path& d) {
                  // The next notebook has one row more on the same bench. As the bytes differ, the
                  // two are reported as sharing a bench, not as identical files.
                  Write(d / "classe/alice.csv", NotebookOf(101, kComplete));
                  Write(d / "classe/alice2.csv", NotebookOf(101, kComplete + "mode=frein\n"));
                  Write(d / "classe/vide.csv", NotebookOf(303, ""));
                  // The option --bench takes numbers up to 4294967295, so this notebook can be
                  // written and its 5 rows match; the check still flags a number above 999999.
                  Write(d / "classe/corrige.csv", NotebookOf(882930525, kComplete));
              }, "classe", 3,
              {"! classe/alice.csv    101        5       5          0           0        même banc que classe/alice2.csv",
               "! classe/alice2.csv   101        6       6          0           0        même banc que classe/alice.csv",
               "! classe/corrige.csv  882930525  5       5          0           0        banc n° 882930525 : le programme ne donne que des numéros de 0 à 999999",
               "! classe/vide.csv     303        0       0          0           0        aucune ligne"}, ""},
    LayoutRow{"IncompleteNotebook", [](const std::filesystem::path& d) {
                  Write(d / "classe/remplissage.csv", NotebookOf(101, "supply=stabilised motor=1 coarse=60\ncoarse=60\ncoarse=60\ncoarse=60\ncoarse=60\nbrake_coarse=20\n"));
              }, "classe", 3,
              {"! classe/remplissage.csv  101   6       6          0           0        incomplet : ligne 4 répétée 4 fois, il manque : rotor bloqué, balayage du frein"}, ""},
    LayoutRow{"BenchesGivenByTheTeacher", [](const std::filesystem::path& d) {
                  // Saved as a spreadsheet would: a header, "\r\n" ends and one byte for the "é".
                  // The report must still write "Chloé" in UTF-8.
                  Write(d / "liste.csv", "nom;banc\r\nAlice Martin;101\r\nBruno Petit;999\r\nChlo\xE9 Durand;303\r\nDavid Roux;404\r\n");
                  // The student is recognised in the file's name despite the small letters and the
                  // hyphen.
                  Write(d / "classe/alice-martin.csv", NotebookOf(101, kComplete));
                  // Here the name is found in the folder, the file's own name saying nothing. The
                  // list gives 999 to this student and the notebook says 202, so the row is
                  // flagged.
                  Write(d / "classe/Bruno Petit_18_assignsubmission_file_/releve.csv", NotebookOf(202, kComplete));
                  // No student has this name, but 404 is the bench given to David Roux. The
                  // notebook is listed apart, and David's row points to it without taking it as
                  // his.
                  Write(d / "classe/sans-nom.csv", NotebookOf(404, kComplete));
              }, "--classe liste.csv classe", 3,
              {"Bancs donnés (liste.csv)",
               "  Alice Martin  101         classe/alice-martin.csv                                  101              banc donné",
               "! Bruno Petit   999         classe/Bruno Petit_18_assignsubmission_file_/releve.csv  202              pas le banc donné : n° 202 au lieu de n° 999",
               "! Chloé Durand  303         —                                                        —                rien rendu",
               "! David Roux    404         —                                                        —                rien rendu sous son nom ; son banc est celui de classe/sans-nom.csv",
               "! —             —           classe/sans-nom.csv                                      404              aucun élève de la liste ne porte ce nom"}, ""},
    LayoutRow{"ClassListNotANumber", [](const std::filesystem::path& d) {
                  Write(d / "liste.csv", "Alice Martin;101\nBruno Petit;cent\n");
                  Write(d / "classe/alice.csv", NotebookOf(101, kComplete));
              }, "--classe liste.csv classe", 2, {},
              "ardemix-bench: liste.csv, ligne 2 : « cent » n'est pas un numéro de banc (de 0 à 999999)\n"}),
    [](const ::testing::TestParamInfo<LayoutRow>& info) { return std::string(info.param.name); });
// clang-format on

// The real program with its standard streams full, closed or unreadable.
struct ProgramRow {
    // A run of the program in which the shell decides what its standard streams are connected to.
    const char* name;
    // Empty when nothing is piped in; otherwise it ends with the bar that leads to the program.
    std::string input;  // shell text piping into the program
    std::string args;
    std::string redirections;  // of standard input and output
    // 1 when standard output can't be written, 2 when the input is at fault. CheckFull has both:
    // the file is refused with its message, and the failed output decides the status.
    int status;
    std::string message;  // the whole of stderr
};

void PrintTo(const ProgramRow& row, std::ostream* os) { *os << row.name; }

class BenchCliStreams : public ::testing::TestWithParam<ProgramRow> {};

// The text is compared whole, so an output that fails must be reported once. This holds for the
// long script too, with its 20000 lines, and an endless line from /dev/zero must be given up at
// its limit.
TEST_P(BenchCliStreams, ExitStatusAndOneMessage)
{
    const ProgramRow& row = GetParam();
    // Standard error goes to the pipe read here, before the row's redirections.
    const std::string command =
        row.input + " '" + ARDEMIX_BENCH_PROGRAM + "' " + row.args + " 2>&1 " + row.redirections;
    const ShellRun run = RunShell(command);
    ASSERT_TRUE(run.started);
    // In the rows of the table standard output is sent elsewhere, so what came through the pipe is
    // the error stream alone.
    const std::string& err = run.out;
    const int status = run.status;
    ASSERT_TRUE(WIFEXITED(status)) << command;
    EXPECT_EQ(WEXITSTATUS(status), row.status) << command;
    EXPECT_EQ(err, row.message) << command;
}

// /dev/full accepts being opened and refuses each write for want of space, so the failure shows up
// when the output is written, not before.
const std::string kFull =
    "ardemix-bench: écriture impossible sur la sortie standard : Il n'y a plus de place sur le périphérique\n";
// With ">&-" the program starts without a standard output at all, and writing fails because the
// descriptor isn't open.
const std::string kClosed =
    "ardemix-bench: écriture impossible sur la sortie standard : Le descripteur de fichier est fermé\n";

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, BenchCliStreams, ::testing::Values(
    ProgramRow{"Written",        "printf 'motor=1\\n' |",       "",                  "> /dev/null", 0, ""},
    ProgramRow{"ScriptFull",     "printf 'motor=1\\n' |",       "",                  "> /dev/full", 1, kFull},
    ProgramRow{"ScriptClosed",   "printf 'motor=1\\n' |",       "",                  ">&-",         1, kClosed},
    ProgramRow{"LongScriptFull", "yes rest=1 | head -n 20000 |", "",                  "> /dev/full", 1, kFull},
    ProgramRow{"FileClosed",     "",                            "/dev/null",         ">&-",         1, kClosed},
    ProgramRow{"ReportFull",     "",                            "report --motor 1",  "> /dev/full", 1, kFull},
    ProgramRow{"ReportClosed",   "",                            "report --motor 1",  ">&-",         1, kClosed},
    ProgramRow{"HelpFull",       "",                            "--help",            "> /dev/full", 1, kFull},
    ProgramRow{"HelpClosed",     "",                            "--help",            ">&-",         1, kClosed},
    ProgramRow{"VersionFull",    "",                            "--version",         "> /dev/full", 1, kFull},
    ProgramRow{"VersionClosed",  "",                            "--version",         ">&-",         1, kClosed},
    ProgramRow{"InputFolder",    "",                            "",                  "< / > /dev/null", 2, "ardemix-bench: lecture impossible de l'entrée standard : C'est un dossier\n"},
    ProgramRow{"InputClosed",    "",                            "-",                 "<&- > /dev/null", 2, "ardemix-bench: lecture impossible de l'entrée standard : Le descripteur de fichier est fermé\n"},
    ProgramRow{"CheckFull",      "",                            "check /dev/null",   "> /dev/full", 1, "ardemix-bench: /dev/null : ce n'est pas un fichier ordinaire\n" + kFull},
    ProgramRow{"EndlessLine",       "",                            "/dev/zero",         "> /dev/null", 2, "ardemix-bench: ligne 1 : ligne de plus de 4096 octets\n"}),
    [](const ::testing::TestParamInfo<ProgramRow>& info) { return std::string(info.param.name); });
// clang-format on
#endif

// ---- The answer key's series ----

// The cells of each row of the `index`-th table of an HTML fragment; the
// header row's cells come first.
std::vector<std::vector<std::string>> TableCells(const std::string& html, std::size_t index)
{
    // The index starts at 0. The tags are matched as they are written, without attributes, so a
    // row with a class isn't among those returned.
    std::size_t at = html.find("<table>");
    for (std::size_t i = 0; i < index && at != std::string::npos; ++i)
        at = html.find("<table>", at + 1);
    std::vector<std::vector<std::string>> rows;
    // A table that isn't there gives no rows, which the callers catch by asserting the number of
    // rows before they index them.
    if (at == std::string::npos)
        return rows;
    // The text is cut at the first closing tag, so the rows of the tables that follow can't be
    // mixed in.
    const std::string table = html.substr(at, html.find("</table>", at) - at);
    for (std::size_t tr = table.find("<tr>"); tr != std::string::npos; tr = table.find("<tr>", tr + 1)) {
        const std::string row = table.substr(tr, table.find("</tr>", tr) - tr);
        std::vector<std::string> cells;
        // Cells are <th>...</th> or <td>...</td>, after the row's own <tr>.
        for (std::size_t open = row.find("<t", 1); open != std::string::npos; open = row.find("<t", open + 1)) {
            // "<th>" and "<td>" are both four characters long, and "</t" ends either, so headers
            // and values are read by the same lines.
            const std::size_t from = open + 4;
            cells.push_back(row.substr(from, row.find("</t", from) - from));
        }
        rows.push_back(cells);
    }
    return rows;
}

// The leading number of a cell written with a full stop ("0.63 V").
double Number(const std::string& cell) { return std::stod(cell); }

// The place of a field in the enumeration is taken as its column. The tables must keep that order,
// with a header and cells for the fields before it.
std::size_t ColumnOf(MeasurementField field) { return static_cast<std::size_t>(field); }

// A series of the answer key and the table expected for it. The number of voltages is also the
// number of rows.
struct SeriesRow {
    int motor;
    const char* section;
    std::size_t table;  // the measurement table's place in its section
    const char* mode;
    std::vector<std::string> voltages;  // the set voltages, read without error, one per row
};

void PrintTo(const SeriesRow& row, std::ostream* os) { *os << row.motor << " " << row.section; }

class AnswerKeySeries : public ::testing::TestWithParam<SeriesRow> {};

// No bench is given, so the instruments read without error and the voltages can be compared as
// exact texts. The brake range 0:200:20 gives 0, 20 and so on up to 200: eleven rows.
TEST_P(AnswerKeySeries, OwnTableWithTheSharedHeaders)
{
    const SeriesRow& series = GetParam();
    const CliRun r =
        RunCli({"report", "--motor", std::to_string(series.motor), "--brake", "0:200:20", "--decimal-separator", "."}, "");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto cells = TableCells(Section(r.out, series.section), series.table);
    // One more than the voltages because of the header row. The loops below index both lists on
    // the strength of this.
    ASSERT_EQ(cells.size(), series.voltages.size() + 1) << series.section;
    EXPECT_EQ(cells[0], MeasurementHeaders());
    // Row 0 holds the headers, so row i goes with voltage i - 1.
    for (std::size_t i = 1; i < cells.size(); ++i) {
        EXPECT_EQ(cells[i][ColumnOf(MeasurementField::Motor)], MotorName(series.motor));
        EXPECT_EQ(cells[i][ColumnOf(MeasurementField::Mode)], series.mode);
        EXPECT_EQ(cells[i][ColumnOf(MeasurementField::Voltage)], series.voltages[i - 1]) << series.section << i;
    }
    // No load: the speed rises with the voltage; locked: it stays at zero.
    for (std::size_t i = 1; i < cells.size(); ++i) {
        const double speed = Number(cells[i][ColumnOf(MeasurementField::Speed)]);
        // The first no-load row has no row before it to be compared with, the one above being the
        // header.
        if (std::string(series.section) == "a-vide" && i > 1) {
            EXPECT_GT(speed, Number(cells[i - 1][ColumnOf(MeasurementField::Speed)]));
        } else if (std::string(series.section) == "rotor-bloque") {
            EXPECT_EQ(speed, 0);
        }
    }
}

// Five steps of 0.4 V, up to 2 V, whatever the name suggests.
const std::vector<std::string> kByHalfVolts = {"0.40", "0.80", "1.20", "1.60", "2.00"};
// Steps of 2 V, then 15.30 V, what the supply gives with both its knobs at the end, coarse 75 and
// fine 30.
const std::vector<std::string> kNoLoadVolts = {"2.00", "4.00", "6.00", "8.00", "10.00", "12.00", "14.00", "15.30"};
// Eleven brake positions under 12 V (the range asked for).
const std::vector<std::string> kSweepVolts(11, "12.00");

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, AnswerKeySeries, ::testing::Values(
    // The locked rotor by the work sheet's steps: the Maxon's by 0.2 V to 1.4 V.
    SeriesRow{1, "rotor-bloque", 1, "Couple bloqué", kByHalfVolts},
    SeriesRow{2, "rotor-bloque", 1, "Couple bloqué", {"0.20", "0.40", "0.60", "0.80", "1.00", "1.20", "1.40"}},
    SeriesRow{3, "rotor-bloque", 1, "Couple bloqué", kByHalfVolts},
    SeriesRow{1, "a-vide",       1, "Couple frein",  kNoLoadVolts},
    SeriesRow{2, "a-vide",       1, "Couple frein",  kNoLoadVolts},
    SeriesRow{3, "a-vide",       1, "Couple frein",  kNoLoadVolts},
    SeriesRow{1, "en-charge",    1, "Couple frein",  kSweepVolts},
    SeriesRow{2, "en-charge",    1, "Couple frein",  kSweepVolts},
    SeriesRow{3, "en-charge",    1, "Couple frein",  kSweepVolts}));
// clang-format on

// By default the key follows the work sheet: the sweep from 0 to the motor's
// last position by 10, and no reading, locked or braked, above the data
// sheet's permanent current; R to three decimals, with a decimal comma.
struct ProtocolRow {
    int motor;
    // Position 0 counts as a row, so 12 rows run from 0 to 110, 8 rows to 70 and 6 rows to 50.
    std::size_t sweepRows;   // brake 0 to the motor's last position, by 10
    double permanentAmps;    // the data sheet's permanent current
};

class AnswerKeyProtocol : public ::testing::TestWithParam<ProtocolRow> {};

TEST_P(AnswerKeyProtocol, WithinTheWorkSheetsLimits)
{
    const ProtocolRow& row = GetParam();
    // Neither --brake nor --decimal-separator is given, since the defaults are what is tested.
    const CliRun r = RunCli({"report", "--motor", std::to_string(row.motor), "--bench", "4242"}, "");
    ASSERT_EQ(r.status, 0) << r.err;
    // Under the C locale the conversion stops at a comma and would read "1,89" as 1, which would
    // let a current above the limit pass.
    const auto current = [](const std::string& cell) {
        std::string dotted = cell;
        std::replace(dotted.begin(), dotted.end(), ',', '.');
        return std::stod(dotted);
    };
    const auto sweep = TableCells(Section(r.out, "en-charge"), 1);
    // Also makes sure that the loop below has rows to look at in the sweep: an empty table would
    // pass any limit.
    ASSERT_EQ(sweep.size(), row.sweepRows + 1);
    for (const char* section : {"rotor-bloque", "en-charge"}) {
        const auto rows = TableCells(Section(r.out, section), 1);
        for (std::size_t i = 1; i < rows.size(); ++i)
            EXPECT_LE(current(rows[i][ColumnOf(MeasurementField::Current)]), row.permanentAmps) << section << " " << i;
    }
    // "0,518 Ω": three decimals, a comma.
    const auto constants = TableCells(Section(r.out, "rotor-bloque"), 0);
    // Row 0 is the header, and row 1 holds the resistance, its value in the second cell.
    ASSERT_GE(constants.size(), 2u);
    const std::string resistance = constants[1][1];
    // Keeps the index and the substring below within the text.
    ASSERT_GE(resistance.size(), 7u) << resistance;
    EXPECT_EQ(resistance[1], ',') << resistance;
    // Five characters, "0,518", come before the unit. The comparison thus settles the number of
    // decimals, for a resistance with one digit before the comma.
    EXPECT_EQ(resistance.substr(5), " Ω") << resistance;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, AnswerKeyProtocol, ::testing::Values(
    ProtocolRow{1, 12, 6.0},
    ProtocolRow{2, 8,  7.5},
    ProtocolRow{3, 6,  13.0}));
// clang-format on

class AnswerKeyLockedRotor : public ::testing::TestWithParam<int> {};

// Divides voltage by current on each locked-rotor row of the key and compares the result with the
// resistance the model was given. A row passes if the gap can be explained by the rounding of the
// two displayed values.
TEST_P(AnswerKeyLockedRotor, ResistanceOfTheMotorWithinRounding)
{
    const int motor = GetParam();
    const double resistance = static_cast<double>(MotorParams(motor).Resistance);
    const CliRun r = RunCli({"report", "--motor", std::to_string(motor), "--decimal-separator", "."}, "");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string section = Section(r.out, "rotor-bloque");
    const auto rows = TableCells(section, 1);
    ASSERT_EQ(rows.size(), motor == kMaxonMotor ? 8u : 6u);  // seven 0.2 V steps for the Maxon, five 0.4 V ones
    // U and I are shown to 0.005: U / I may be off by R (0.005 / U + 0.005 / I).
    double worst = 0;
    // Both roundings count, and they weigh most at low voltage. With 0.52 Ω at 0.40 V the current
    // is about 0.77 A, so the bound is 0.52 x (0.0125 + 0.0065), about 0.01 Ω.
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const double u = Number(rows[i][ColumnOf(MeasurementField::Voltage)]);
        const double current = Number(rows[i][ColumnOf(MeasurementField::Current)]);
        const double bound = resistance * (0.005 / u + 0.005 / current);
        EXPECT_NEAR(u / current, resistance, bound) << "row " << i;
        // The key's figure comes from several rows, so it is allowed the widest of their bounds,
        // plus half a unit of its third decimal, 0.0005.
        worst = std::max(worst, bound);
    }
    // The key's own figure, rounded to three decimals.
    const auto constants = TableCells(section, 0);
    ASSERT_GE(constants.size(), 2u);
    EXPECT_TRUE(constants[1][0].starts_with("Résistance d'induit")) << constants[1][0];
    EXPECT_NEAR(Number(constants[1][1]), resistance, worst + 0.0005) << constants[1][1];
}

INSTANTIATE_TEST_SUITE_P(Table, AnswerKeyLockedRotor, ::testing::Values(1, 2, 3));

// A motor and a bench number, with what the voltmeter's error must do to the thresholds shown.
// Both outcomes are in the table: an error that was ignored would fail the true rows.
struct ThresholdRow {
    int motor;
    std::uint32_t bench;
    bool errorShows;  // the voltmeter's error moves a threshold by at least the last digit
};

class AnswerKeyThresholds : public ::testing::TestWithParam<ThresholdRow> {};

TEST_P(AnswerKeyThresholds, ShownOnThatBenchsVoltmeter)
{
    const ThresholdRow& row = GetParam();
    // Each call moves the generator on, so the ammeter's and the tachometer's draws have to be
    // taken, though unused, to reach the voltmeter's.
    SeededErrorDraw draw(row.bench);
    draw();  // ammeter
    draw();  // tachometer
    const int voltmeterK = draw();
    // The draw counts in steps of 1/5000, so 99 is +1.98 % and -100 is -2 %.
    const Real voltmeterError = static_cast<Real>(voltmeterK) / 5000;

    // Builds the same report with or without more options and returns the table of thresholds, so
    // that the two runs differ by the bench alone.
    const auto thresholds = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = {"report", "--motor", std::to_string(row.motor), "--decimal-separator", "."};
        args.insert(args.end(), extra.begin(), extra.end());
        const CliRun r = RunCli(args, "");
        EXPECT_EQ(r.status, 0) << r.err;
        return TableCells(Section(r.out, "seuils"), 0);
    };
    const auto exact = thresholds({});
    const auto onBench = thresholds({"--bench", std::to_string(row.bench)});
    // Two situations (start, still turning), each without and with the brake.
    ASSERT_EQ(exact.size(), 3u);
    ASSERT_EQ(onBench.size(), 3u);
    // Row 0 and column 0 hold the titles; the remaining cells are voltages, read back from the
    // text without error.
    for (std::size_t i = 1; i < exact.size(); ++i) {
        ASSERT_EQ(exact[i].size(), 3u);
        for (std::size_t j = 1; j < exact[i].size(); ++j) {
            // The error is applied to the voltage as displayed, already rounded to two decimals.
            // With k = 99, 0.63 V becomes 0.63 x 1.0198 = 0.6425 and reads 0.64; a small k gives
            // 0.63 again.
            const Real set = static_cast<Real>(Number(exact[i][j]));
            EXPECT_EQ(onBench[i][j], FormatReading(set * (voltmeterError + 1), 2, ".") + " V")
                << exact[i][0] << " " << exact[0][j] << ", k = " << voltmeterK;
        }
    }
    // Compares the whole tables, so a single cell that moves by its last digit is enough for the
    // error to show.
    EXPECT_EQ(onBench != exact, row.errorShows) << "k = " << voltmeterK;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, AnswerKeyThresholds, ::testing::Values(
    ThresholdRow{1, 7,      true},
    ThresholdRow{1, 99,     true},
    ThresholdRow{1, 123456, true},
    ThresholdRow{1, 4242,   false},
    ThresholdRow{2, 7,      false},
    ThresholdRow{3, 1,      true},
    ThresholdRow{3, 99,     true}));
// clang-format on

// The rows a student notes: the settings, then the running point at each
// of them, then a sweep of the coarse brake.
struct NotedRows {
    // The name is the test's suffix, so it keeps to letters, digits and underscores. The bench
    // number seeds the errors and is also written into the notebook.
    const char* name;
    std::uint32_t bench;
    const char* decimalSeparator;
    std::vector<BenchSettings> notes;  // each solved once, then noted
    // A range whose end lies before its start, such as {1, 0, 1}, is empty: the notebook then
    // holds the hand-noted rows alone.
    SweepRange sweep;                  // then swept; an empty range sweeps nothing
};

class OneConstantsRule : public ::testing::TestWithParam<NotedRows> {};

// The notebook, the answer key and the class check give the same constants,
// in the same words, for the same rows.
TEST_P(OneConstantsRule, SameTextsInTheNotebookTheKeyAndTheCheck)
{
    const NotedRows& param = GetParam();
    const std::string sep = param.decimalSeparator;
    TBenchState state{};
    // Seeded with the number that goes into the CSV further down. The check works from that
    // number, so another seed here would make the bench's constants differ from the notebook's.
    InitBench(state, SeededErrorDraw(param.bench), sep);
    ModelNotebookBench bench(state, param.bench, sep);
    Notebook notebook;
    notebook.showConstants(true);  // as a school that shows them has it
    // Solving comes before noting, so that the row holds the point of these settings. A setting
    // given twice is meant: the first solve starts from the state before it, the second from the
    // motor already running there.
    for (const BenchSettings& settings : param.notes) {
        bench.applyAndSolve(settings);
        notebook.note(bench.currentRow());
    }
    // The sweep adds its rows to those noted by hand, and the constants are drawn from the whole.
    notebook.sweep(bench, param.sweep);
    const std::vector<MeasurementRow>& rows = notebook.rows();

    const std::vector<ConstantLine> shown = notebook.view(sep).constantLines;
    // First route: the key's constants, worked out from the very same rows in memory, must give
    // the same labels and texts.
    EXPECT_EQ(ConstantLines(AnswerKeyConstants(rows).Values, sep), shown);
    // Second route: the rows go out as CSV and are read back, so the check has the displayed
    // readings and not the values behind them.
    const auto read = ReadNotebookCsv(NotebookCsv(rows, param.bench, sep));
    ASSERT_TRUE(read.has_value());
    const NotebookRead& file = *read;
    const ConstantsCheck check = CompareConstants(file, CheckNotebook(file, CopyIndex{}));
    // With rows at several voltages one series has to be chosen, and the check must choose the one
    // the notebook shows.
    EXPECT_EQ(check.Series, notebook.shownSeries());
    // Guards the index of the loop, which walks the two lists side by side.
    ASSERT_EQ(check.Constants.size(), shown.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(check.Constants[i].Label, shown[i].Label);
        EXPECT_EQ(check.Constants[i].Student, shown[i].Text) << shown[i].Label;
        // The rows are the bench's own points: the replay gives them again.
        EXPECT_EQ(check.Constants[i].Bench, shown[i].Text) << shown[i].Label;
    }
}

// Shortens the rows of the table below. The fine voltage isn't set here and keeps its default; the
// motor goes on from the state it is in unless a start from rest is asked for.
BenchSettings Set(int motor, int supply, int coarse, int brake, bool locked = false,
                  StartFrom start = StartFrom::AsItIs)
{
    BenchSettings settings;
    settings.Motor = motor;
    settings.Supply = supply;
    // A battery row needs the contact closed for the motor to be fed; no knob sets the battery's
    // voltage, so those rows give 0 for the coarse one.
    settings.ContactOpen = false;
    settings.VoltageCoarse = coarse;
    settings.BrakeCoarse = brake;
    settings.LockedRotor = locked;
    settings.Start = start;
    return settings;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Notebooks, OneConstantsRule, ::testing::Values(
    // Twelve rows on bench 7: the no-load point noted by hand, then swept
    // with it again (its current measured, not read off the line), and the
    // rotor held at the same voltage.
    NotedRows{"bench7_crouzet", 7, ",",
              {Set(1, kStabilisedSupply, 60, 0), Set(1, kStabilisedSupply, 60, 0),
               Set(1, kStabilisedSupply, 60, 0, true, StartFrom::Rest)},
              {0, 200, 20}},
    NotedRows{"maxon_battery", 4242, ".",
              {Set(2, kBattery, 0, 0, true, StartFrom::Rest), Set(2, kBattery, 0, 0, false, StartFrom::Rest),
               Set(2, kBattery, 0, 0)},
              {10, 150, 10}},
    // Other voltages and a locked rotor elsewhere: the sweep's series, its
    // resistance taken at any voltage.
    NotedRows{"mabuchi_mixed", 12, ",",
              {Set(3, kStabilisedSupply, 20, 0, true, StartFrom::Rest), Set(3, kStabilisedSupply, 40, 0),
               Set(3, kStabilisedSupply, 40, 0), Set(3, kStabilisedSupply, 30, 0), Set(3, kStabilisedSupply, 30, 0)},
              {5, 60, 5}},
    NotedRows{"nothing_turns", 3, ",", {Set(1, kStabilisedSupply, 1, 0), Set(1, kStabilisedSupply, 2, 0)}, {1, 0, 1}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace

// Every reason the system gives reaches the user in French, never in the C
// library's English; a number without words of its own is still named.
struct ReasonRow {
    int error;
    const char* reason;
};

class SystemErrorReasonTest : public ::testing::TestWithParam<ReasonRow> {};

// EHOSTDOWN stands for the errors without a sentence of their own, and 9999 for a number that
// isn't an error of the system: both are named by their number.
TEST_P(SystemErrorReasonTest, InFrench)
{
    const ReasonRow& row = GetParam();
    EXPECT_EQ(SystemErrorReason(row.error), row.reason);
    // Makes strerror answer with the C library's own English, the text the reason must differ
    // from.
    std::setlocale(LC_MESSAGES, "C");
    // Leaves out 9999, for which the C library has no sentence to compare with.
    if (row.error > 0 && row.error < 4000) {
        EXPECT_NE(SystemErrorReason(row.error), std::strerror(row.error));
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Reasons, SystemErrorReasonTest, ::testing::Values(
    ReasonRow{EACCES,       "Permission refusée"},
    ReasonRow{EPERM,        "Opération non permise"},
    ReasonRow{ENOENT,       "Le fichier ou le dossier n'existe pas"},
    ReasonRow{EISDIR,       "C'est un dossier"},
    ReasonRow{ENOTDIR,      "Un élément du chemin n'est pas un dossier"},
    ReasonRow{ENOSPC,       "Il n'y a plus de place sur le périphérique"},
    ReasonRow{EBADF,        "Le descripteur de fichier est fermé"},
    ReasonRow{EROFS,        "Le système de fichiers est en lecture seule"},
    ReasonRow{EIO,          "Erreur d'entrée-sortie"},
    ReasonRow{EPIPE,        "Le tube est fermé à l'autre bout"},
    ReasonRow{ENAMETOOLONG, "Le nom est trop long"},
    ReasonRow{EHOSTDOWN,    "Erreur système n° 112"},
    ReasonRow{9999,         "Erreur système n° 9999"}));
// clang-format on

}  // namespace ardemix
