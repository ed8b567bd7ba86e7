#pragma once
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "benchstate.h"
#include "exitstatus.h"
#include "result.h"
#include "utf8.h"

namespace ardemix {

// The longest script line, in bytes without its line break. A longer line
// is refused without being read further: /dev/zero is one endless line.
inline constexpr std::size_t kMaxLineBytes = 4096;

// How many characters of a bad word an error message echoes.
inline constexpr std::size_t kEchoCharacters = 40;

// Applies one script line's `name=value` words, left to right, to the bench
// state. Each word changes only the setting it names. Fails at the first
// word it cannot apply (the Failure's Subject, with the reason as its
// Message); the words before it stay applied.
Result<Done> ApplyScriptWords(TBenchState& state, const std::vector<std::string>& words);

// Splits a line into blank-separated words. An empty result means the line
// is blank or a comment and is skipped.
std::vector<std::string> ScriptWords(const std::string& line);

// The script words and their values, one line each, as --help lists them.
std::string ScriptWordsHelp();

// The tab-separated header and one row of the bench's table.
std::string TableHeader();
std::string TableRow(long lineNumber, const TBenchState& state, const TReadout& readout);

// A word as an error message echoes it: at most kEchoCharacters characters,
// then "..."; the bytes of control characters and bytes that are not UTF-8
// as \xNN, and a byte-order mark as <BOM>, so that the message stays one
// readable line.
std::string EchoWord(std::string_view word);

// Runs a whole script read from `script` (named `scriptName` in messages):
// the start-up row, then one row per step. Returns the exit status and
// prints one message to err when it is not 0: "ardemix-bench: line N: word:
// reason" for a bad line, or the reason the script could not be read or
// the output could not be written.
//
// With `notebookBench`, the output is instead the notebook's CSV of the bench
// so numbered: one row per step, noted as the notebook notes it (so none
// before a supply and a motor are chosen), written only once the whole
// script has run.
int RunScript(TBenchState& state, std::istream& script, std::string_view scriptName, std::string_view separator,
              std::ostream& out, std::ostream& err, std::optional<std::uint32_t> notebookBench = std::nullopt);

// Flushes `out` and tells whether everything written to it was written;
// when not, prints "ardemix-bench: cannot write standard output: REASON".
bool OutputWritten(std::ostream& out, std::ostream& err);

// Prints the message for output that could not be written; returns kExitOutput.
int ReportOutputFailure(std::ostream& err, std::string_view reason);

}  // namespace ardemix
