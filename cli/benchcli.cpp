/*
 * Runs the bench model from a list of words, without a window. The first word may hand the rest to
 * the check or reveal command; otherwise ParseOptions fills an Options and refuses bad or
 * contradictory words before any bench is started. RunBenchCli then settles the decimal separator
 * and the instrument errors, starts one TBenchState with them, and passes it on to write an answer
 * key or to run a script from a file or standard input. RunBenchProgram wraps this for a real
 * process: it puts streams over the standard descriptors and turns a failed close of the output
 * into a failing exit status.
 */
#include "benchcli.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "controls.h"
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <iostream>
#include <optional>

#include "answerkey.h"
#include "answerkeypage.h"
#include "benchscript.h"
#include "catalogue.h"
#include "checkcommand.h"
#include "descriptorbuffer.h"
#include "portableio.h"
#include "readout.h"
#include "revealcommand.h"
#include "systemerror.h"
#include "wholenumber.h"

namespace ardemix {

namespace {

// ARDEMIX_VERSION has to be a string literal, since it is joined to the text beside it at compile
// time.
constexpr const char* kVersion = "ardemix-bench " ARDEMIX_VERSION;

// What ParseOptions gathers and RunBenchCli reads. Once parsing succeeds, at most one of errors,
// randomErrors and bench has been chosen; RunBenchCli later fills bench itself for random errors.
struct Options {
    bool report = false;
    bool csv = false;
    // Unset is not the same as 0,0,0,0: both start the bench with zero errors, but only given
    // errors are named in the answer key's label.
    std::optional<std::array<int, 4>> errors;
    bool randomErrors = false;
    std::optional<std::uint32_t> bench;
    ReportSettings reportSettings;
    // The settings hold a motor value whether or not --motor was given, so a separate flag lets
    // report insist on it.
    bool motorGiven = false;
    // Left unset so that the default can depend on the command: a comma for report, the user's
    // regional separator otherwise.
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
    // One item per pass, up to the next comma or the end. "-7,0,12,99" gives {-7, 0, 12, 99};
    // "1,2,3," fails on the empty item after its last comma.
    while (true) {
        const std::size_t comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        // The sign is set aside only for the digit test, so "-" alone counts as empty and "+5" is
        // refused for its '+'. Testing count here as well stops a fifth item before it could be
        // stored past the array's end.
        const std::string_view digits = item.starts_with('-') ? item.substr(1) : item;
        if (count == ks.size() || digits.empty() || digits.size() > 3
            || digits.find_first_not_of("0123456789") != std::string_view::npos)
            return std::nullopt;
        int k = 0;
        // The result needs no check: one to three digits with an optional minus always parse and
        // fit an int. The conversion reads item, not digits, to keep the sign.
        std::from_chars(item.data(), item.data() + item.size(), k);
        if (k < kErrorDrawMin || k > kErrorDrawMax)
            return std::nullopt;
        ks[count++] = k;
        if (comma == std::string_view::npos)
            break;
        text.remove_prefix(comma + 1);
    }
    // Too few items end the loop normally: "1,2" arrives here with count at 2.
    if (count != ks.size())
        return std::nullopt;
    return ks;
}

// One printable character, in UTF-8. Control characters would break the table.
bool IsOneCharacter(std::string_view s)
{
    // DecodeUtf8 reads just the first character, so comparing its length with the whole size is
    // what refuses a second one. "é" passes with length 2 and size 2; an empty text yields no code
    // point and fails.
    std::size_t length = 0;
    const std::optional<char32_t> c = DecodeUtf8(s, length);
    return c && length == s.size() && IsPrintable(*c);
}

// A whole number within [lo, hi]; an option's message says what it wants.
std::optional<long long> ParseWholeOption(std::string_view text, long long lo, long long hi)
{
    const Result<long long> n = ParseWholeNumber(text, lo, hi);
    // Naming the optional type lets the number and nullopt share one conditional expression. The
    // failure's own text is dropped here.
    return n ? std::optional<long long>(*n) : std::nullopt;
}

// FROM:TO:STEP over the coarse brake slider.
bool ParseBrakeRange(std::string_view text, ReportSettings& settings)
{
    // "0:110:10" fills part with {0, 110, 10}. The parts are collected here first so that settings
    // stays untouched when a later part is bad.
    int part[3] = {};
    for (int i = 0; i < 3; ++i) {
        const std::size_t colon = text.find(':');
        // A colon must follow the first two parts and must not follow the third: "0:110" fails on
        // the second pass, "0:110:10:5" on the third.
        if ((colon == std::string_view::npos) != (i == 2))
            return false;
        // The step is read as a slider position too, so it obeys the same rules as the two ends;
        // the extra test below refuses a step of 0, which would never leave the start.
        const Result<int> n = ReadPosition(Control::CoarseBrake, text.substr(0, colon));
        if (!n || (i == 2 && *n < 1))
            return false;
        part[i] = *n;
        text.remove_prefix(colon == std::string_view::npos ? text.size() : colon + 1);
    }
    // Equal ends are accepted and describe a single position.
    if (part[0] > part[1])
        return false;
    settings.brakeFrom = part[0];
    settings.brakeTo = part[1];
    settings.brakeStep = part[2];
    return true;
}

// "1 à 3", "1, 2 ou 3", "1|2|3": the motors' numbers.
std::string MotorNumbers(const char* comma, const char* last)
{
    std::string text;
    // With three motors, ", " and " ou " give "1, 2 ou 3". The m == 1 test comes before the one
    // for the last motor, so a single motor gets no separator at all.
    for (int m = 1; m <= MotorCount(); ++m)
        text += (m == 1 ? "" : m == MotorCount() ? last : comma) + std::to_string(m);
    return text;
}

// Parses the options; on a bad one returns its message.
std::optional<std::string> ParseOptions(const std::vector<std::string>& args, Options& o)
{
    bool fileGiven = false;
    std::size_t start = 0;
    // "report" is a command only as the first word; further on, without that command, it is taken
    // as the name of a script file.
    if (!args.empty() && args[0] == "report") {
        o.report = true;
        start = 1;
    }
    for (std::size_t i = start; i < args.size(); ++i) {
        std::string arg = args[i];
        std::optional<std::string> inlineValue;
        // Only words starting with "--" are split, at their first '=': "--bench=12" becomes
        // "--bench" with the value "12", while a script file named "a=b" keeps its whole name.
        if (arg.starts_with("--") && arg.find('=') != std::string::npos) {
            inlineValue = arg.substr(arg.find('=') + 1);
            arg = arg.substr(0, arg.find('='));
        }
        // Fetches the option's value: the part after '=' if there was one, otherwise the next
        // word, moving i so that the loop does not read it again as an option. The next word is
        // taken even if it starts with '-', which lets "--errors -5,0,0,0" work. It fails only
        // when no word is left, and out then keeps its content.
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
                return "--errors attend une valeur : KA,KT,KV,KC ou random";
            if (v == "random") {
                // Each form of --errors clears the other, so when the option is repeated the last
                // one counts.
                o.randomErrors = true;
                o.errors.reset();
            } else if (auto ks = ParseErrors(v)) {
                o.errors = ks;
                o.randomErrors = false;
            } else {
                return "--errors " + v + " : quatre nombres entiers de " + std::to_string(kErrorDrawMin) + " à "
                       + std::to_string(kErrorDrawMax) + " (KA,KT,KV,KC) ou random attendus";
            }
        } else if (arg == "--bench") {
            std::string v;
            // The upper bound is the largest 32-bit value, so the cast below loses nothing.
            const auto n = value(v) ? ParseWholeOption(v, 0, UINT32_MAX) : std::nullopt;
            if (!n)
                return "--bench " + v + " : " + std::string(kBenchNumberExpected);
            o.bench = static_cast<std::uint32_t>(*n);
        } else if (o.report && arg == "--motor") {
            std::string v;
            // A missing value becomes a failure with an empty text, which is never shown: the
            // message below is built from the option and the word. kNoMotor can be read
            // successfully but gives report nothing to measure, so it is refused as well.
            const Result<std::int32_t> motor = value(v) ? ReadMotor(v) : Result<std::int32_t>(Failure{""});
            if (!motor || *motor == kNoMotor)
                return arg + " " + v + " : nombre entier de 1 à " + std::to_string(MotorCount()) + " attendu";
            o.reportSettings.motor = *motor;
            o.motorGiven = true;
        } else if (o.report && (arg == "--coarse" || arg == "--fine")) {
            std::string v;
            // Both voltage options share this branch; the control chosen here sets the limit
            // quoted in the message, and the option's name decides which setting is stored.
            const Control control = arg == "--coarse" ? Control::CoarseVoltage : Control::FineVoltage;
            const Result<int> position = value(v) ? ReadPosition(control, v) : Result<int>(Failure{""});
            if (!position)
                return arg + " " + v + " : nombre entier de 0 à " + std::to_string(Slider(control).Max) + " attendu";
            (arg == "--coarse" ? o.reportSettings.coarse : o.reportSettings.fine) = *position;
        } else if (o.report && arg == "--supply") {
            std::string v;
            // The return value can be ignored: a missing value leaves v empty, which matches
            // neither word and ends in the error below.
            value(v);
            if (v == "stabilised")
                o.reportSettings.supplyKind = kStabilisedSupply;
            else if (v == "battery")
                o.reportSettings.supplyKind = kBattery;
            else
                return "--supply " + v + " : stabilised ou battery attendu";
        } else if (o.report && arg == "--brake") {
            std::string v;
            // As with --supply, a missing value stays empty; ParseBrakeRange refuses it because it
            // has no first colon.
            value(v);
            if (!ParseBrakeRange(v, o.reportSettings))
                return "--brake " + v + " : DEBUT:FIN:PAS attendu, positions du frein gros de 0 à "
                       + std::to_string(Slider(Control::CoarseBrake).Max) + ", DEBUT <= FIN, PAS >= 1";
        } else if (!o.report && arg == "--csv") {
            o.csv = true;
        } else if (arg == "--decimal-separator") {
            std::string v;
            if (!value(v))
                return "--decimal-separator attend une valeur";
            if (!IsOneCharacter(v))
                return "--decimal-separator " + v + " : un seul caractère imprimable attendu";
            o.separator = v;
        } else if (arg != "-" && arg.starts_with("-")) {
            // Quotes args[i] rather than arg, so the message shows the word as typed, with any
            // "=value" part. A lone "-" does not come here: it names standard input.
            return "option inconnue " + args[i];
        } else {
            if (o.report)
                return "report ne lit pas de script : " + args[i] + " inattendu";
            // A flag rather than a comparison with the default "-", so that an explicit "-" also
            // counts as the one script allowed.
            if (fileGiven)
                return "plus d'un fichier de script donné";
            o.file = arg;
            fileGiven = true;
        }
    }
    // These combinations are judged after the loop so that the order of the options does not
    // matter.
    if ((o.errors || o.randomErrors) && o.bench)
        return "--errors et --bench choisissent tous deux les erreurs : n'en donner qu'un";
    // Fixed errors have no bench number for the CSV to name. Random ones do, because RunBenchCli
    // draws a number first and derives the errors from it.
    if (o.csv && !o.bench && !o.randomErrors)
        return "--csv demande --bench N (ou --errors random) : le CSV du relevé nomme son banc";
    // Asking for help or the version lifts the need for a motor, so "report --help" works alone.
    if (o.report && !o.motorGiven && !o.help && !o.version)
        return "report demande --motor " + MotorNumbers(", ", " ou ");
    return std::nullopt;
}

// Draws the four given errors in order: the start-up step's draw order.
class FixedDraw {
public:
    explicit FixedDraw(const std::array<int, 4>& ks) : m_ks(ks) {}
    // Returns the given values one call at a time and starts again at the first after the fourth:
    // for -7,0,12,99 a fifth call would give -7 again.
    int operator()() { return m_ks[m_next++ % m_ks.size()]; }

private:
    // A copy, so the draw does not depend on the caller's array, which RunBenchCli passes as a
    // temporary.
    std::array<int, 4> m_ks;
    std::size_t m_next = 0;
};

}  // namespace

std::string BenchCliUsage()
{
    // The text is assembled at each call so that its limits follow the constants and sliders in
    // use; the error limits are the ones ParseErrors tests. The padding after --motor keeps the
    // descriptions aligned: n one-digit motors take 2n - 1 characters, and 17 - 2n blanks bring
    // that to 16. Three motors give "1|2|3", 5 characters, then 11 blanks. The minimum of 1 keeps
    // a blank for a longer list and prevents a negative count from becoming a huge unsigned one.
    return R"(Usage : ardemix-bench [--errors KA,KT,KV,KC | --errors random | --bench N] [--decimal-separator C] [FICHIER]
        ardemix-bench --csv --bench N [--decimal-separator C] [FICHIER]
        ardemix-bench report --motor )" + MotorNumbers("|", "|") + R"( [--supply stabilised|battery] [--coarse P] [--fine P]
                             [--brake DEBUT:FIN:PAS] [--errors ... | --bench N] [--decimal-separator C]
        ardemix-bench check [--html] [--classe LISTE.csv] [--devoiler] [--] FICHIER.csv... | DOSSIER...
        ardemix-bench reveal [--decimal-separator C] N...

Fait tourner le modèle du banc Ardemix sans fenêtre et écrit ce que ses
instruments affichent, en tableau séparé par des tabulations : un en-tête,
la ligne du démarrage (ligne 0), puis une ligne par pas du script lu dans
FICHIER, ou sur l'entrée standard si FICHIER est absent ou vaut '-'.

Options :
  --errors KA,KT,KV,KC  erreurs des instruments en nombres entiers k de )" + std::to_string(kErrorDrawMin) + R"(
                        à )" + std::to_string(kErrorDrawMax) + R"( (ampèremètre, compte-tours, voltmètre, mesure de
                        couple) ; chaque erreur vaut k / 5000. Par défaut
                        0,0,0,0 : les valeurs vraies.
  --errors random       tire les erreurs comme le programme au démarrage.
  --bench N             les erreurs du banc numéro N : les quatre mêmes
                        erreurs qu'une fenêtre dont le relevé affiche
                        « Banc n° N ».
  --decimal-separator C le caractère écrit dans les textes affichés ; par
                        défaut celui des réglages régionaux (LC_NUMERIC), ou '.'
                        (report : la virgule du français).
  --csv                 au lieu du tableau, le CSV du relevé du banc N : une
                        ligne par pas, telle que « Noter la mesure » la note
                        (rien avant le choix d'une alimentation et d'un
                        moteur), les mêmes octets que l'export CSV du relevé.
  --help                ce texte.
  --version             la version.

)"
           "Script : un pas par ligne, au plus "
           + std::to_string(kMaxLineBytes) + R"( octets ; les lignes vides et celles
qui commencent par '#' sont sautées.
Un pas est fait de mots nom=valeur séparés par des blancs, appliqués de gauche
à droite ; le banc est ensuite résolu une fois et une ligne est écrite. Les
réglages restent d'un pas au suivant.
)" + ScriptWordsHelp() + R"(Chaque mot ne change que ce qu'il nomme : motor= et supply= laissent les
curseurs, le mode et le contact où ils sont. Les commandes « Moteur » et
« Alimentation » de la fenêtre, elles, remettent aussi le banc au repos :
curseurs de tension (alimentation stabilisée) et de frein à 0, couple frein,
contact ouvert (batterie). Pour les refaire dans un script, écrire ces remises
à zéro avec elles, par exemple pour un moteur sur l'alimentation stabilisée :
  coarse=0 fine=0 brake_coarse=0 brake_fine=0 mode=frein rest=1 motor=2

Colonnes : line, speed_counter, tachometer, ammeter, voltmeter, torque (21
chiffres significatifs), tachometer_text, brake_percent_text, ammeter_text,
voltmeter_text, supply_panel_text, torque_text, brake_mode_enabled.

report écrit le corrigé du professeur sur la sortie standard : une page HTML
autonome avec toutes les séries que demande le travail, relevées comme il le
demande et dans ses limites de courant, chacune avec son tableau et ses
constantes : le rotor bloqué par paliers (0,4 V jusqu'à 2,0 V, 0,2 V jusqu'à
1,4 V pour le Maxon), la marche à vide sous plusieurs tensions, le balayage du
frein sur une plage du curseur de frein gros (moteur lancé d'abord) avec ses
courbes, et les seuils de démarrage tels que les montre le voltmètre du banc.
  --motor )" + MotorNumbers("|", "|") + std::string(static_cast<std::size_t>(std::max(1, 17 - 2 * MotorCount())), ' ') + R"(le moteur (obligatoire)
  --supply stabilised     par défaut ; --coarse (0..)" + std::to_string(Slider(Control::CoarseVoltage).Max)
           + R"(, 60 par défaut) et --fine
                          (0..)" + std::to_string(Slider(Control::FineVoltage).Max)
           + R"(, 0 par défaut) règlent ses curseurs : 12 V par défaut
  --supply battery        la batterie, contact fermé
  --brake DEBUT:FIN:PAS   positions du frein gros ; par défaut celles du travail,
                          de 0 à 110 (Crouzet), 70 (Maxon) ou 50 (Mabuchi) par pas de 10
Exemple : ardemix-bench report --motor 1 --coarse 60 --fine 0 --brake 0:110:10 > corrige.html

check lit les fichiers CSV des relevés des élèves (un dossier vaut pour tous
ses fichiers et ceux de ses sous-dossiers, sans suivre les liens vers des
dossiers, jusqu'à 8 niveaux et 20000 fichiers), tels que le carnet les écrit
ou qu'un tableur les enregistre (UTF-8, UTF-16 ou Windows-1252 ;
points-virgules, virgules ou tabulations ; « 0,4 » vaut « 0,40 »), rejoue les
réglages de chaque ligne sur le banc que nomme la ligne « Banc n° N » du
fichier, depuis le repos et en marche, et écrit un tableau par élève puis un
bilan de la classe : chaque ligne est « conforme » (un point de son propre
banc), « aucun point du banc » (avec les cases qui diffèrent) ou « copiée »
(un point d'un autre banc parmi les fichiers contrôlés). Le bilan signale
aussi les fichiers identiques, le même banc dans plusieurs fichiers, un
)" + "numéro de banc que le programme ne donne jamais (" + std::to_string(kLargestBenchNumber + 1)
           + R"( ou plus), un relevé
sans ligne ou incomplet (ligne répétée, série du travail absente).
--html écrit la même chose en une page HTML autonome. --classe LISTE.csv (une
ligne « nom;banc » par élève) dit pour chaque élève si le banc de son fichier
est celui qui lui a été donné, et qui n'a rien rendu. --devoiler ajoute,
après le bilan, les valeurs vraies du moteur de chaque banc et l'erreur de
chacun de ses appareils, à montrer une fois les relevés rendus. Après --,
chaque mot est un fichier, même s'il commence par '-'. Un fichier qui n'est
pas un CSV de relevé est nommé sur la sortie d'erreur avec la ligne en
cause ; aucun fichier n'est modifié.

reveal, après la remise des relevés, dévoile chaque banc N : l'erreur de chacun
de ses quatre appareils (chaque lecture vaut la valeur vraie × (1 + erreur)),
puis les vraies constantes des trois moteurs, pour que la classe compte ses
intervalles qui contiennent la vraie valeur.

)" + ExitStatusList()
           + R"(Chaque échec écrit un message sur la sortie d'erreur (check : un par fichier
illisible).
)";
}

int RunBenchCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err)
{
    // check and reveal come before ParseOptions because they take their own words; each receives
    // the list without its name.
    if (!args.empty() && args[0] == "check")
        return RunCheckCommand(std::vector<std::string>(args.begin() + 1, args.end()), out, err);
    if (!args.empty() && args[0] == "reveal")
        return RunRevealCommand(std::vector<std::string>(args.begin() + 1, args.end()), out, err);
    Options o;
    if (const auto bad = ParseOptions(args, o)) {
        err << "ardemix-bench: " << *bad << '\n' << kSeeHelp;
        return kExitUsage;
    }
    if (o.help || o.version) {
        // Help wins when both are asked for. The whole line has been parsed by now, so a bad
        // option beside --help is still a usage error.
        if (o.help)
            out << BenchCliUsage();
        else
            out << kVersion << '\n';
        return OutputWritten(out, err) ? kExitOk : kExitOutput;
    }

    // The answer key is French: a decimal comma unless asked otherwise.
    const std::string separator = o.separator ? *o.separator : o.report ? "," : UserDecimalSeparator();
    TBenchState state{};
    std::string benchLabel = "Instruments sans erreur";
    // Turning random errors into a bench number before the test below lets the label, the CSV and
    // the answer key treat them exactly like --bench N.
    if (o.randomErrors)
        o.bench = TimeOfDaySeed();
    if (o.bench) {
        InitBench(state, SeededErrorDraw(*o.bench), separator);
        benchLabel = "Erreurs des instruments du banc n° " + std::to_string(*o.bench);
    } else {
        // Without --errors the draw returns four zeros and the label keeps its "sans erreur" text.
        InitBench(state, FixedDraw(o.errors.value_or(std::array<int, 4>{})), separator);
        if (o.errors)
            benchLabel = "Erreurs des instruments données (k = " + std::to_string((*o.errors)[0]) + ", "
                         + std::to_string((*o.errors)[1]) + ", " + std::to_string((*o.errors)[2]) + ", "
                         + std::to_string((*o.errors)[3]) + ")";
    }

    // A numbered bench has its own answer key, made from the number itself; the state and label
    // prepared above serve the other report below.
    if (o.report && o.bench) {
        out << BenchAnswerKeyHtml(o.reportSettings, *o.bench, separator);
        return OutputWritten(out, err) ? kExitOk : kExitOutput;
    }
    if (o.report) {
        o.reportSettings.benchLabel = benchLabel;
        out << AnswerKeyHtml(o.reportSettings, ComputeAnswerKey(o.reportSettings, state, separator), separator);
        return OutputWritten(out, err) ? kExitOk : kExitOutput;
    }

    // Only --csv passes the number on; with --bench alone the script run gets none. ParseOptions
    // and the random draw above ensure that a number exists whenever csv is set.
    const std::optional<std::uint32_t> notebookBench = o.csv ? o.bench : std::nullopt;
    if (o.file == "-")
        return RunScript(state, in, "l'entrée standard", separator, out, err, notebookBench);
    // POSIX open() accepts a directory for reading, so this test comes first to name the real
    // cause. With an error code, is_directory does not throw for a missing path but returns false,
    // leaving the opening below to report the reason.
    std::error_code ec;
    if (std::filesystem::is_directory(FileSystemPath(o.file), ec)) {
        err << "ardemix-bench: " << o.file << " : c'est un dossier\n";
        return kExitUsage;
    }
    const int fd = OpenForReading(o.file, kOpenFlags);
    if (fd < 0) {
        err << "ardemix-bench: " << o.file << " : ouverture impossible : " << SystemErrorReason(errno) << '\n';
        return kExitUsage;
    }
    // The stream keeps just a pointer to its buffer, so the buffer is declared first and outlives
    // it.
    DescriptorBuffer fileBuffer(fd);
    std::istream file(&fileBuffer);
    return RunScript(state, file, o.file, separator, out, err, notebookBench);
}

int RunBenchProgram(const std::vector<std::string>& args)
{
    // A standard descriptor closed at start-up stays closed (-1): the script
    // file could otherwise be opened under its number and be written to.
    const auto openOrClosed = [](int fd) { return DescriptorIsOpen(fd) && UseBinaryMode(fd) ? fd : -1; };
    // Each standard stream is switched to binary mode before use; if that fails, its buffer gets
    // -1, as for a closed descriptor. Both buffers are declared ahead of the streams that point to
    // them.
    DescriptorBuffer inputBuffer(openOrClosed(0));
    DescriptorBuffer outputBuffer(openOrClosed(1));
    // Messages in text mode would only gain "\r": nothing to report if it stays.
    if (DescriptorIsOpen(2))
        static_cast<void>(UseBinaryMode(2));
    std::istream input(&inputBuffer);
    std::ostream output(&outputBuffer);
    // Messages go straight to std::cerr, while the results go through outputBuffer, which is
    // closed below so that its last failure can still change the status.
    const int status = RunBenchCli(args, input, output, std::cerr);
    // Closing is the last chance the system has to report a failed write.
    if (status == kExitOk && !outputBuffer.close())
        return ReportOutputFailure(std::cerr, SystemErrorReason(outputBuffer.error()));
    // A run that already failed keeps its own status, and its output is not closed explicitly
    // here.
    return status;
}

}  // namespace ardemix
