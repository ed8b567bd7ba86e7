#pragma once
#include <iosfwd>
#include <string>
#include <vector>

namespace ardemix {

// The whole of ardemix-bench behind main(): options, script, table.
// Returns the exit status (0 done, 2 bad option, file or script line).
int RunBenchCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

// The usage text printed by --help.
std::string BenchCliUsage();

}  // namespace ardemix
