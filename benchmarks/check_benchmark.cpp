// The class check at class sizes and notebook lengths: runs `ardemix-bench
// check` on generated folders and prints, for each, the exit status, the
// wall time, the peak resident memory and how much it wrote. The program
// checked is the one built beside this benchmark, or the one named; with a
// second word, only the cases whose name holds it:
//   check_benchmark [PATH/TO/ardemix-bench] [MOT]
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "controls.h"
#include "measurementrow.h"
#include "notebookfile.h"

namespace {

using namespace ardemix;
namespace fs = std::filesystem;

// The largest file the check reads.
constexpr std::size_t kCap = 16 * 1024 * 1024;

MeasurementRow Settings(int coarse, int brakeCoarse, int brakeFine, bool locked)
{
    MeasurementRow row;
    row.MotorIndex = 1;
    row.SupplyKind = kStabilisedSupply;
    row.VoltageCoarseStep = coarse;
    row.BrakeCoarseStep = brakeCoarse;
    row.BrakeFineStep = brakeFine;
    row.LockedRotor = locked;
    return row;
}

// A student's 24 rows: no load at seven voltages, a brake sweep at 12 V,
// the rotor locked at six low voltages.
std::string ClassNotebook(std::uint32_t bench)
{
    std::vector<MeasurementRow> rows;
    for (int coarse = 10; coarse <= 70; coarse += 10)
        rows.push_back(ReplayRow(bench, Settings(coarse, 0, 0, false), false, ","));
    for (int brake = 0; brake <= 200; brake += 20)
        rows.push_back(ReplayRow(bench, Settings(60, brake, 0, false), false, ","));
    for (int coarse = 2; coarse <= 12; coarse += 2)
        rows.push_back(ReplayRow(bench, Settings(coarse, 40, 0, true), false, ","));
    return NotebookCsv(rows, bench, ",");
}

// `count` rows of one bench over the brake and voltage settings; with
// `altered`, every speed one more than the bench shows, so that no row is a
// point of any bench.
std::string LongNotebook(std::uint32_t bench, int count, bool altered)
{
    std::vector<MeasurementRow> rows;
    for (int i = 0; i < count; ++i) {
        MeasurementRow row = ReplayRow(bench, Settings(40 + (i / 4221) % 36, i % 201, (i / 201) % 21, false), false, ",");
        if (altered)
            row.Speed += 1;
        rows.push_back(row);
    }
    return NotebookCsv(rows, bench, ",");
}

// A notebook of one bench just under the check's 16 MiB cap: the rows of
// 2,000 settings, over and over, as a student who never stopped noting.
std::string NotebookAtTheCap(std::uint32_t bench)
{
    std::vector<MeasurementRow> settings;
    for (int i = 0; i < 2000; ++i)
        settings.push_back(ReplayRow(bench, Settings(40 + i % 36, (i * 7) % 201, i % 21, false), false, ","));
    std::vector<MeasurementRow> rows;
    std::size_t size = NotebookCsv({}, bench, ",").size();
    const std::size_t rowSize = (NotebookCsv(settings, bench, ",").size() - size) / settings.size() + 1;
    for (std::size_t i = 0; size + rowSize < kCap; ++i, size += rowSize)
        rows.push_back(settings[i % settings.size()]);
    return NotebookCsv(rows, bench, ",");
}

// A file at the cap that is one line of commas after a notebook's headers,
// commas that separate its fields (a notebook with decimal points).
std::string CommasAtTheCap(std::uint32_t bench)
{
    std::string csv = NotebookCsv({}, bench, ".");
    csv.append(kCap - csv.size(), ',');
    return csv;
}

void Write(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    if (!out.flush()) {
        std::fprintf(stderr, "check_benchmark: écriture impossible : %s\n", path.c_str());
        std::exit(2);
    }
}

struct Figures {
    int status = -1;
    double seconds = 0;
    double peakMiB = 0;
    double writtenMiB = 0;
};

// Runs `program check folder`, its output counted and dropped.
Figures Run(const std::string& program, const fs::path& folder)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        std::exit(2);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipeFds[1], 1);
        const int null = ::open("/dev/null", O_WRONLY);
        dup2(null, 2);
        close(pipeFds[0]);
        close(pipeFds[1]);
        execl(program.c_str(), program.c_str(), "check", folder.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeFds[1]);
    Figures figures;
    std::vector<char> buffer(1 << 16);
    unsigned long long written = 0;
    for (ssize_t n; (n = read(pipeFds[0], buffer.data(), buffer.size())) != 0;)
        if (n > 0)
            written += static_cast<unsigned long long>(n);
    close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    figures.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    figures.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    figures.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024;
    figures.writtenMiB = static_cast<double>(written) / (1024 * 1024);
    return figures;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string program = argc > 1 && argv[1][0] != '\0' ? argv[1] : ARDEMIX_BENCH_PROGRAM;
    const std::string only = argc > 2 ? argv[2] : "";
    char pattern[] = "/tmp/ardemix-check-benchmark-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        return 2;
    const fs::path root = pattern;

    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
    };
    const auto classOf = [](int files) {
        return [files](const fs::path& dir) {
            for (int i = 0; i < files; ++i)
                Write(dir / ("eleve-" + std::to_string(i) + ".csv"), ClassNotebook(1000 + static_cast<std::uint32_t>(i)));
        };
    };
    const std::vector<Case> cases = {
        {"30 fichiers de 24 lignes", classOf(30)},
        {"1 000 fichiers de 24 lignes", classOf(1000)},
        {"10 000 fichiers de 24 lignes", classOf(10000)},
        {"10 000 copies d'un fichier", [](const fs::path& dir) {
             const std::string csv = ClassNotebook(4242);
             for (int i = 0; i < 10000; ++i)
                 Write(dir / ("copie-" + std::to_string(i) + ".csv"), csv);
         }},
        {"1 fichier de 100 lignes", [](const fs::path& dir) { Write(dir / "releve.csv", LongNotebook(4242, 100, false)); }},
        {"1 fichier de 100 000 lignes", [](const fs::path& dir) { Write(dir / "releve.csv", LongNotebook(4242, 100000, false)); }},
        {"100 000 lignes sans point, classe de 30", [classOf](const fs::path& dir) {
             classOf(29)(dir);
             Write(dir / "faux.csv", LongNotebook(4242, 100000, true));
         }},
        {"30 fichiers d'une ligne de virgules (16 Mio)", [](const fs::path& dir) {
             for (std::uint32_t i = 0; i < 30; ++i)
                 Write(dir / ("virgules-" + std::to_string(i) + ".csv"), CommasAtTheCap(2000 + i));
         }},
        {"30 fichiers de lignes du carnet (16 Mio)", [](const fs::path& dir) {
             for (std::uint32_t i = 0; i < 30; ++i)
                 Write(dir / ("long-" + std::to_string(i) + ".csv"), NotebookAtTheCap(3000 + i));
         }},
        {"30 fichiers de 10 000 lignes", [](const fs::path& dir) {
             for (std::uint32_t i = 0; i < 30; ++i)
                 Write(dir / ("long-" + std::to_string(i) + ".csv"), LongNotebook(5000 + i, 10000, false));
         }},
        {"16 Mio de lignes vides", [](const fs::path& dir) {
             std::string csv = NotebookCsv({}, 4242, ",");
             csv.append(16 * 1024 * 1024 - csv.size() - 1024, '\n');
             Write(dir / "vide.csv", csv);
         }},
    };
    std::printf("%s\n%-46s %6s %10s %12s %12s\n", program.c_str(), "cas", "sortie", "temps (s)", "mémoire (Mio)",
                "écrit (Mio)");
    for (std::size_t i = 0; i < cases.size(); ++i) {
        if (std::string(cases[i].name).find(only) == std::string::npos)
            continue;
        const fs::path dir = root / std::to_string(i);
        cases[i].make(dir);
        const Figures f = Run(program, dir);
        std::printf("%-46s %6d %10.2f %12.1f %12.1f\n", cases[i].name, f.status, f.seconds, f.peakMiB, f.writtenMiB);
        std::fflush(stdout);
        fs::remove_all(dir);
    }
    fs::remove_all(root);
    return 0;
}
