#pragma once
#include <iosfwd>
#include <string>
#include <vector>

namespace ardemix {

// ardemix-bench check: reads each student's notebook CSV (files, or the
// files of a folder and its subfolders) as the notebook or a spreadsheet
// wrote it, replays every row on that student's bench and prints a table per
// notebook, the student's derived constants beside the bench's, and a
// summary for the class (with --classe, also the benches the teacher gave),
// as text or, with --html, as one self-contained page; with --devoiler,
// each bench's true constants and instrument errors after the class. Reads only: no file
// is changed, and the report is written whatever the files hold.
// `args` are the words after "check". Returns 0 when the summary flags
// nothing, 3 when it flags something, 2 for a bad option, a file that could
// not be read as a notebook CSV, a folder not walked whole or a bad class
// list (the other files are still checked), 1 when the output could not be
// written.
int RunCheckCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace ardemix
