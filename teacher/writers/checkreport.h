#pragma once
#include <string>
#include <string_view>

#include "classcheck.h"
#include "classfiles.h"

namespace ardemix {

// The class check's report, as `ardemix-bench check` prints it and the
// teacher's page shows it: a table per notebook (its rows' verdicts, then
// its constants beside the bench's), the class list when there is one, the
// class summary and the spread of each constant; when asked, the benches
// revealed. Text and file names from the students' files
// are made printable (PrintableText), and in the page, safe from markup and
// from spreadsheets.
struct CheckReportOptions {
    std::string_view ListName;   // the class list, named in its table's title
    bool RevealBenches = false;  // after the class: each bench's true constants and instrument errors
};
std::string CheckReportText(const ClassReport& report, const CheckReportOptions& options = {});
std::string CheckReportHtml(const ClassReport& report, const CheckReportOptions& options = {});

// What the check found, in one sentence for the page's status line: how
// many files were checked, whether every row is a point of its own bench,
// then each kind of finding of the summary and the class list with its
// count, as the report says them ("6 fichiers contrôlés : chaque ligne est
// un point de son propre banc ; 2 fichiers identiques, 1 relevé incomplet
// (voir le rapport)."). `problems` counts the files and folders that could
// not be checked, whose lines are listed apart.
std::string CheckStatusLine(const ClassReport& report, std::size_t problems);
// The status line when the class list could not be read: nothing is checked.
inline constexpr const char* kClassListUnreadStatus =
    "La liste de la classe n'a pas pu être lue (voir ci-dessous) : aucun relevé n'est contrôlé.";

// Why a file was not checked, on one line: "classe/x.csv : reason", or
// "classe/x.csv, ligne 3 : reason" for a file that is no notebook.
// Empty for a file that was read.
std::string UnreadFileLine(const ClassFile& file);

// A folder the walk did not take whole, on one line:
// "classe/1/…/8 : plus de 8 niveaux de dossiers : non parcouru".
std::string WalkFindingLine(const WalkFinding& finding, const WalkBounds& bounds = {});

// A class list that could not be read, on one line: "liste.csv, ligne 2 : reason".
std::string ClassListFailureLine(std::string_view listName, const Failure& failure);

}  // namespace ardemix
