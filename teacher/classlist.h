#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "benchstate.h"
#include "result.h"

namespace ardemix {

// One line of the teacher's class list: a student and the bench given to them.
struct ClassListEntry {
    std::string Name;
    std::uint32_t Bench = 0;
    int Line = 0;
};

// Reads the teacher's list, "nom;banc" a line (or with commas or tabs, as a
// spreadsheet saves it, in any encoding DecodeText reads), a first line of
// column titles allowed. The line at fault and why otherwise.
Result<std::vector<ClassListEntry>> ReadClassList(std::string_view bytes);

// Whether `path` is the student `name`'s: the name, in any case and with
// spaces, underscores, hyphens or dots between its words, is in the path
// ("Dupont Jean_4242_assignsubmission_file_/releve.csv" for "Jean DUPONT"
// is not: the words must come in the list's order).
bool PathNamesStudent(std::string_view path, std::string_view name);

}  // namespace ardemix
