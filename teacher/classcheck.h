#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "answerkey.h"
#include "classlist.h"
#include "classspread.h"
#include "motorconstants.h"
#include "notebookcheck.h"
#include "notebookcompleteness.h"
#include "notebookfile.h"
#include "result.h"
#include "reveal.h"

namespace ardemix {

// The class check: each student's notebook replayed on its bench, the class
// summary, the benches the teacher gave beside the files handed in, and the
// class's spread of each constant, as data. The writers of
// teacher/writers/ turn it into the report's text or page; the command line
// and the browser's page show the same report.

// One file handed in.
struct ClassFile {
    std::string Name;                      // as the teacher named it, or folder/…/name
    std::optional<std::size_t> Notebook;   // the notebook it holds (ClassReport::Notebooks)
    std::optional<Failure> Unread;         // why it is no notebook; Line 0 when the file itself could not be read
};

// Why the check of a notebook stopped short.
enum class CheckStop { None, OutOfMemory, InternalError };

// What the class summary says of a notebook, as flags; none set when nothing is amiss.
struct NotebookFindings {
    std::vector<std::uint32_t> CopiedFrom;  // the benches its copied rows are points of, in increasing order
    bool RowsToVerify = false;              // rows that are no point of its bench
    bool ConstantsToVerify = false;         // its constants are off though its rows are neither copied nor off
    std::vector<std::size_t> SameBench;     // the other notebooks on its bench, in the order met
    bool BenchOutOfRange = false;           // a number the program never gives
    bool NoRows = false;
    bool Incomplete = false;                // rows repeated, or a series of the assignment missing
};

// A notebook, held by one file or by several identical ones (the same bench
// and the same cells, however saved).
struct CheckedNotebook {
    std::vector<std::size_t> Files;  // indices into ClassReport::Files, first the first met
    NotebookRead Read;
    std::vector<RowCheck> Checks;    // one per row of Read
    ConstantsCheck Constants;
    std::vector<AssignmentSeries> Missing;
    std::vector<RepeatedRow> Repeated;
    CheckStop Stopped = CheckStop::None;
    NotebookFindings Findings;
    // What the student should find on their own bench, for the motor and
    // supply of their load sweep; none without one.
    std::optional<OwnAnswerKey> OwnKey;

    std::size_t count(RowVerdict verdict) const;
    // Whether the summary has nothing to say of it.
    bool clean() const;
};

// A line of the class list beside what was handed in.
struct ClassListLine {
    enum class Verdict {
        GivenBench,       // the file's bench is the one given
        OtherBench,       // the file is on another bench
        NothingHandedIn,  // no file names the student
        FileUnread,       // the student's file is no notebook
        NoStudent,        // a file that names no student of the list
    };
    std::optional<std::size_t> Student;  // into ClassReport::Students; none for NoStudent
    std::optional<std::size_t> File;     // into ClassReport::Files; none for NothingHandedIn
    Verdict Result = Verdict::NothingHandedIn;
    std::optional<std::size_t> FileOnGivenBench;  // NothingHandedIn: a file that names no student, on the bench given
    bool flagged() const { return Result != Verdict::GivenBench; }
};

// The class's values of each derived constant for one series: values of
// different motors, supplies or voltages do not mix.
struct SeriesSpread {
    SeriesKey Series;
    std::string DecimalSeparator;  // of the first notebook of the series
    std::vector<ClassSpread> Constants;
};

// A bench of the class, for after the hand-in: its instruments' errors and
// the motor its notebooks were taken on.
struct ClassBench {
    RevealedBench Errors;
    int Motor = 0;
};

struct ClassReport {
    std::vector<ClassFile> Files;
    std::vector<CheckedNotebook> Notebooks;  // in the order their first file was met
    std::optional<std::vector<ClassListEntry>> Students;
    std::vector<ClassListLine> ClassList;    // the list's students in its order, then the files it does not name
    std::vector<SeriesSpread> Spreads;       // series in the order met
    std::vector<ClassBench> Benches;         // each bench once, in the order met

    // Whether the file's line of the summary needs the teacher's eye.
    bool flagged(const ClassFile& file) const;
    // Whether the summary or the class list flags anything.
    bool flagged() const;
};

// Builds the report: the files are read as they come, identical notebooks
// kept once, then all are checked together.
class ClassCheck {
public:
    // Reads `bytes` as the notebook of the file `name`; the bytes are not kept.
    void add(std::string name, std::string_view bytes);
    // A file that could not be read, and why.
    void addUnread(std::string name, std::string reason);
    // Checks every notebook against its bench and the others; with a class
    // list, each student beside what they handed in. `progress`, when given,
    // hears after each notebook how many are checked out of how many, for a
    // front end that shows how far the check has gone.
    using Progress = std::function<void(std::size_t checked, std::size_t notebooks)>;
    ClassReport finish(std::optional<std::vector<ClassListEntry>> students = std::nullopt,
                       const Progress& progress = {}) &&;

private:
    void join(std::size_t file, NotebookRead read);

    ClassReport m_report;
    std::unordered_multimap<std::size_t, std::size_t> m_byHash;  // notebook hash -> notebook
};

}  // namespace ardemix
