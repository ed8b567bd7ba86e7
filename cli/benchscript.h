#pragma once
#include <iosfwd>
#include <string>
#include <vector>

#include "benchstate.h"

namespace ardemix {

// Exit statuses of ardemix-bench.
inline constexpr int kExitOk = 0;
inline constexpr int kExitUsage = 2;  // bad option, unreadable file or bad script line

// A script line that cannot be applied: the word at fault and why.
struct ScriptError {
    std::string word;
    std::string reason;
};

// Applies one script line's `name=value` words, left to right, to the bench
// state. Returns false and fills `error` at the first word it cannot apply;
// the words before it stay applied.
bool ApplyScriptWords(TBenchState& state, const std::vector<std::string>& words, ScriptError& error);

// Splits a line into blank-separated words. An empty result means the line
// is blank or a comment and is skipped.
std::vector<std::string> ScriptWords(const std::string& line);

// The tab-separated header and one row of the bench's table.
std::string TableHeader();
std::string TableRow(long lineNumber, const TBenchState& state, const TReadout& readout);

// Runs a whole script: the start-up row, then one row per step. Returns the
// exit status; a bad line prints "ardemix-bench: line N: word: reason" to err.
int RunScript(TBenchState& state, std::istream& script, std::string_view separator,
              std::ostream& out, std::ostream& err);

}  // namespace ardemix
