#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "result.h"

namespace ardemix {

// One bench handed out: the students who work on it (a pair shares its
// bench) and its number, given by the teacher or drawn.
struct HandOutGroup {
    std::vector<std::string> Names;
    std::uint32_t Bench = 0;
    bool Drawn = false;  // drawn here, not written in the teacher's list
    int Line = 0;        // the group's line in the teacher's list, from 1
};

// Reads the teacher's list, one group a line: its students' names joined by
// " + " ("Léa Martin + Jean Dupont"), then, after a ";" or a tab, the bench
// already given to it, or nothing. A first line of column titles ("nom;banc")
// is allowed, and the list may come in any encoding DecodeText reads. Draws a
// bench for each group without one, from `seed`, every number distinct from
// the others drawn and from those the list gives. A given number may repeat
// (the teacher's own pairs typed as two lines). The line at fault and why
// otherwise: a name twice, an empty name, a number out of the bench's range.
Result<std::vector<HandOutGroup>> HandOutBenches(std::string_view bytes, std::uint64_t seed);

// The class list the check reads back (ardemix-bench check --classe, the
// check page): "nom;banc" a line, each student of a group on a line of their
// own with the group's bench, in UTF-8 with its byte-order mark and CRLF
// line ends, as a spreadsheet expects.
std::string HandOutClassList(const std::vector<HandOutGroup>& groups);

}  // namespace ardemix
