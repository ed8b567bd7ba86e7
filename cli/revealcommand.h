#pragma once
#include <iosfwd>
#include <string>
#include <vector>

namespace ardemix {

// ardemix-bench reveal N...: after hand-in, the errors of each bench's four
// instruments and the motors' true constants, for the class to compare
// with its results. `args` are the words after "reveal": bench numbers, and
// --decimal-separator C. Returns 0, 2 for a bad word, 1 when the output
// could not be written.
int RunRevealCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace ardemix
