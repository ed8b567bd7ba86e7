#pragma once
#include <iosfwd>
#include <string>
#include <vector>

namespace ardemix {

// ardemix-bench check: reads each student's notebook CSV (files, or every
// file of a folder), replays every row on that student's bench and prints a
// table per student, the student's derived constants beside the bench's, and
// a summary for the class, as text or, with --html,
// as one self-contained page. Reads only: no file is changed.
// `args` are the words after "check". Returns 0 when every row of every
// file is a point of its own bench, 3 when some are not, 2 for a bad option
// or a file that could not be read as a notebook CSV (the others are still
// checked), 1 when the output could not be written.
int RunClassCheck(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace ardemix
