#pragma once
#include <cstddef>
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

// Whether `path` names the student `name`: every word of the name is a
// word of the path, in any order, case, accents' form (composed or not) and
// punctuation ("Dupont Jean_4242_assignsubmission_file_/releve.csv" and
// "ÉMILE-DUPONT.csv" for "Jean Dupont" and "Émile Dupont", "ndiaye.csv" for
// "N'Diaye").
bool PathNamesStudent(std::string_view path, std::string_view name);

// The students of the list that `path` names: a pair's file
// ("groupe-dupont-martin.csv") is each of its names', and a name that is
// only part of a longer one the path also holds ("Martin" beside "Jean
// Martin") yields to it.
std::vector<std::size_t> StudentsNamed(std::string_view path, const std::vector<ClassListEntry>& students);

}  // namespace ardemix
