#pragma once
#include <iosfwd>
#include <string>
#include <vector>

namespace ardemix {

// The whole of ardemix-bench behind main(): options, script, table.
// Returns the exit status (0 done, 1 output not written, 2 bad option,
// unreadable input or bad script line) after one message on err when not 0.
int RunBenchCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

// RunBenchCli on the process's standard input, output and error, closing
// standard output at the end so that no failed write goes unreported.
int RunBenchProgram(const std::vector<std::string>& args);

// The usage text printed by --help, in French; option names stay as typed.
std::string BenchCliUsage();

// The line that ends every message about a bad option.
inline constexpr const char* kSeeHelp = "Voir « ardemix-bench --help ».\n";

}  // namespace ardemix
