/*
 * Gathers the files a class hands in and turns them into one ClassReport. Each file gets an entry
 * as it arrives, and those that parse are grouped so that equal contents share one
 * CheckedNotebook, with files and notebooks pointing at each other by index. The final step runs
 * in passes over the complete set: the copy index, the check of each notebook, then the findings,
 * benches, spreads and class list. Each pass reads what earlier ones stored, so their order
 * matters, and finish() must come after the last file since it moves the report out.
 */
#include "classcheck.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <map>
#include <new>
#include <set>

#include "benchstate.h"
#include "classfiles.h"
#include "labprotocol.h"

namespace ardemix {

namespace {

// Identical notebooks: the same bench and the same readings, however the
// files were saved (a decimal comma or point, a spreadsheet's shortened
// numbers).
std::size_t NotebookHash(const NotebookRead& read)
{
    // Built from just what SameNotebook compares, so that two notebooks it calls the same have the
    // same hash; a field added to one must be added to the other.
    std::size_t hash = std::hash<std::uint32_t>{}(read.BenchNumber);
    // Multiplying before each row is mixed in makes the order of the rows count.
    for (const NotebookRowRead& row : read.Rows)
        hash = hash * 1099511628211u ^ std::hash<std::string>{}(NormalizedCells(row, read.DecimalSeparator));
    return hash;
}

bool SameNotebook(const NotebookRead& a, const NotebookRead& b)
{
    // The sizes are compared first: std::equal is given no end for b's rows and would read past
    // them if a had more.
    return a.BenchNumber == b.BenchNumber && a.Rows.size() == b.Rows.size()
           && std::equal(a.Rows.begin(), a.Rows.end(), b.Rows.begin(), [&](const NotebookRowRead& x, const NotebookRowRead& y) {
                  // Each side is normalized with its own separator, so a file saved with commas
                  // can equal one saved with points.
                  return NormalizedCells(x, a.DecimalSeparator) == NormalizedCells(y, b.DecimalSeparator);
              });
}

// Fills the results of one notebook. An exception is kept as Stopped on that notebook, so the
// others are still checked.
void CheckOne(CheckedNotebook& notebook, const CopyIndex& index)
{
    try {
        notebook.Checks = CheckNotebook(notebook.Read, index);
        // Needs the row verdicts just stored in Checks, so it cannot move above CheckNotebook.
        notebook.Constants = CompareConstants(notebook.Read, notebook.Checks);
        std::vector<MeasurementRow> rows;
        for (const NotebookRowRead& read : notebook.Read.Rows)
            rows.push_back(read.Row);
        notebook.Missing = MissingSeries(rows);
        notebook.Repeated = RepeatedRows(notebook.Read);
    } catch (const std::bad_alloc&) {
        // Rows checked before a failure are dropped, so that count() gives 0 for every verdict.
        // Constants may already be filled when a later step throws, which is why its readers test
        // Stopped first.
        notebook.Checks.clear();
        notebook.Stopped = CheckStop::OutOfMemory;
    } catch (const std::exception&) {
        notebook.Checks.clear();
        notebook.Stopped = CheckStop::InternalError;
    }
}

// The student's own answer key: from the first row of the series their
// constants come from, when it is a running one on a supply.
std::optional<OwnAnswerKey> OwnKeyOf(const CheckedNotebook& notebook)
{
    // Series is tested before it is dereferenced: a notebook may have no constants to start from.
    if (notebook.Stopped != CheckStop::None || !notebook.Constants.Series || notebook.Constants.Series->LockedRotor)
        return std::nullopt;
    for (const NotebookRowRead& read : notebook.Read.Rows) {
        // The first row that fits decides: if its key cannot be computed, no later row is tried.
        if (SeriesOf(read.Row) == *notebook.Constants.Series && read.Row.MotorIndex != kNoMotor
            && read.Row.SupplyKind != kNoSupply) {
            try {
                return OwnAnswerKeyOf(notebook.Read.BenchNumber, read.Row, notebook.Read.DecimalSeparator);
            } catch (const std::exception&) {
                // The key is an extra, so a failure here leaves it out and does not mark the
                // notebook as stopped.
                return std::nullopt;
            }
        }
    }
    return std::nullopt;
}

// The motor of the notebook's constants, else of its first row with one.
int MotorOf(const CheckedNotebook& notebook)
{
    // A series may itself carry kNoMotor, in which case the rows are searched as if there were no
    // series.
    if (notebook.Constants.Series && notebook.Constants.Series->MotorIndex != kNoMotor)
        return notebook.Constants.Series->MotorIndex;
    for (const NotebookRowRead& read : notebook.Read.Rows)
        if (read.Row.MotorIndex != kNoMotor)
            return read.Row.MotorIndex;
    return kNoMotor;
}

// Reduces the results of a checked notebook to the flags of the summary. onItsBench holds the
// indices of all notebooks on the same bench, this one included.
NotebookFindings FindingsOf(const CheckedNotebook& notebook, const std::vector<std::size_t>& onItsBench,
                            std::size_t self)
{
    NotebookFindings found;
    // The set both sorts and removes duplicates: rows copied from benches 12, 5 and 12 give
    // CopiedFrom = {5, 12}.
    std::set<std::uint32_t> sources;
    for (const RowCheck& check : notebook.Checks)
        if (check.Verdict == RowVerdict::OtherBench)
            sources.insert(check.OtherBench);
    found.CopiedFrom.assign(sources.begin(), sources.end());
    const bool constantsDiffer = notebook.Constants.BackEmf.Differs
                                 || std::any_of(notebook.Constants.Constants.begin(), notebook.Constants.Constants.end(),
                                                [](const ConstantComparison& c) { return c.Differs; });
    // Rows that are no point of their bench move the constants too: said once.
    found.RowsToVerify = notebook.count(RowVerdict::NoPoint) > 0;
    // Copied rows explain odd constants as well, so the flag is left for constants that differ
    // with no row to blame.
    found.ConstantsToVerify = !found.RowsToVerify && constantsDiffer && sources.empty();
    for (std::size_t other : onItsBench)
        if (other != self)
            found.SameBench.push_back(other);
    found.BenchOutOfRange = notebook.Read.BenchNumber > kLargestBenchNumber;
    found.NoRows = notebook.Read.Rows.empty();
    // A notebook without rows would miss its series too; it is reported as NoRows alone.
    found.Incomplete = !found.NoRows && (!notebook.Repeated.empty() || !notebook.Missing.empty());
    return found;
}

// The constants of a notebook in the spread's order: the derived ones, then Ke.
std::vector<const ConstantComparison*> SpreadConstants(const ConstantsCheck& constants)
{
    // The pointers lead into the argument, so the result must not outlive it.
    std::vector<const ConstantComparison*> all;
    for (const ConstantComparison& constant : constants.Constants)
        all.push_back(&constant);
    all.push_back(&constants.BackEmf);
    return all;
}

// Each constant over the class, series by series in the order met (the
// lab's series of each notebook): one value per bench, from the first
// notebook on it that gives the constant, so that identical files and twins
// on a bench count once.
std::vector<SeriesSpread> SpreadsOf(const std::vector<CheckedNotebook>& notebooks)
{
    std::vector<ConstantDefinition> definitions = DerivedConstantDefinitions();
    // Ke goes last here as in SpreadConstants: the two lists are matched by position.
    definitions.push_back(kBackEmfConstant);
    std::vector<SeriesSpread> spreads;
    // Grows in step with spreads, so that one index s serves both.
    std::vector<std::vector<std::set<std::uint32_t>>> benches;  // per series, per constant
    for (const CheckedNotebook& notebook : notebooks) {
        if (notebook.Stopped != CheckStop::None || !notebook.Constants.Series)
            continue;
        auto at = std::find_if(spreads.begin(), spreads.end(),
                               [&](const SeriesSpread& s) { return s.Series == *notebook.Constants.Series; });
        if (at == spreads.end()) {
            SeriesSpread spread;
            spread.Series = *notebook.Constants.Series;
            spread.DecimalSeparator = notebook.Read.DecimalSeparator;
            for (const ConstantDefinition& constant : definitions)
                spread.Constants.push_back(
                    {std::string(constant.Label), std::string(constant.Unit), constant.Decimals, {}});
            spreads.push_back(std::move(spread));
            benches.emplace_back(definitions.size());
            // push_back may have moved the elements and invalidated the iterator, so it is taken
            // again.
            at = spreads.end() - 1;
        }
        const auto s = static_cast<std::size_t>(at - spreads.begin());
        const std::vector<const ConstantComparison*> constants = SpreadConstants(notebook.Constants);
        for (std::size_t c = 0; c < constants.size() && c < definitions.size(); ++c) {
            const std::optional<double>& value = constants[c]->StudentValue;
            // The bench is marked only once a value exists. If the first notebook on bench 7 lacks
            // this constant and the second gives it, the second one's value is kept; a third on
            // bench 7 adds nothing.
            if (value && benches[s][c].insert(notebook.Read.BenchNumber).second)
                spreads[s].Constants[c].Values.push_back(*value);
        }
    }
    return spreads;
}

// Each student of the teacher's list beside what they handed in, then the
// files that name no student.
std::vector<ClassListLine> ClassListOf(const ClassReport& report, const std::vector<ClassListEntry>& students)
{
    const std::vector<ClassFile>& files = report.Files;
    // Only for a file that holds a notebook: the optional is dereferenced without a test.
    const auto benchOf = [&](std::size_t f) { return report.Notebooks[*files[f].Notebook].Read.BenchNumber; };
    // Each file is each named student's (a pair's file is both students').
    std::vector<std::vector<std::size_t>> owners(files.size());
    std::vector<std::vector<std::size_t>> handedIn(students.size());
    for (std::size_t f = 0; f < files.size(); ++f) {
        owners[f] = StudentsNamed(files[f].Name, students);
        for (std::size_t s : owners[f])
            handedIn[s].push_back(f);
    }
    std::unordered_map<std::uint32_t, std::size_t> fileWithBench;  // the first file on each bench
    // Runs backwards so that the lowest index is written last and stays: with files 2 and 5 on one
    // bench, 5 is stored, then replaced by 2. The test before the decrement also ends the loop
    // cleanly when there are no files.
    for (std::size_t f = files.size(); f-- > 0;)
        if (files[f].Notebook)
            fileWithBench[benchOf(f)] = f;

    using Verdict = ClassListLine::Verdict;
    std::vector<ClassListLine> lines;
    for (std::size_t s = 0; s < students.size(); ++s) {
        if (handedIn[s].empty()) {
            ClassListLine line{s, std::nullopt, Verdict::NothingHandedIn, std::nullopt};
            // The file on the student's bench is offered as a hint only when it names nobody; one
            // that names another student is already accounted for.
            if (const auto it = fileWithBench.find(students[s].Bench);
                it != fileWithBench.end() && owners[it->second].empty())
                line.FileOnGivenBench = it->second;
            lines.push_back(line);
            continue;
        }
        // A student with two files gets two lines, and a pair's file appears once under each of
        // its students.
        for (std::size_t f : handedIn[s]) {
            // The unread case comes first, which keeps benchOf from being called on a file without
            // a notebook.
            const Verdict verdict = !files[f].Notebook                ? Verdict::FileUnread
                                    : benchOf(f) == students[s].Bench ? Verdict::GivenBench
                                                                      : Verdict::OtherBench;
            lines.push_back({s, f, verdict, std::nullopt});
        }
    }
    for (std::size_t f = 0; f < files.size(); ++f)
        if (owners[f].empty())
            lines.push_back({std::nullopt, f, Verdict::NoStudent, std::nullopt});
    return lines;
}

}  // namespace

// Gives 0 for a notebook whose check stopped, as its Checks are cleared.
std::size_t CheckedNotebook::count(RowVerdict verdict) const
{
    return static_cast<std::size_t>(
        std::count_if(Checks.begin(), Checks.end(), [&](const RowCheck& c) { return c.Verdict == verdict; }));
}

bool CheckedNotebook::clean() const
{
    const NotebookFindings& f = Findings;
    // Sharing is enough to fail: two identical files show in Files.size(), two different notebooks
    // on one bench in SameBench. Meaningful only after finish() has filled Findings.
    return Stopped == CheckStop::None && f.CopiedFrom.empty() && !f.RowsToVerify && !f.ConstantsToVerify
           && Files.size() <= 1 && f.SameBench.empty() && !f.BenchOutOfRange && !f.NoRows && !f.Incomplete;
}

bool ClassReport::flagged(const ClassFile& file) const
{
    // A file without a notebook is flagged at once, before the index is used.
    return !file.Notebook || !Notebooks[*file.Notebook].clean();
}

bool ClassReport::flagged() const
{
    return std::any_of(Files.begin(), Files.end(), [&](const ClassFile& file) { return flagged(file); })
           || std::any_of(ClassList.begin(), ClassList.end(), [](const ClassListLine& line) { return line.flagged(); });
}

void ClassCheck::add(std::string name, std::string_view bytes)
{
    const std::size_t f = m_report.Files.size();
    // The entry is made before the bytes are parsed, so a file that fails still has its place in
    // the report, in the order of arrival.
    m_report.Files.push_back({std::move(name), std::nullopt, std::nullopt});
    ClassFile& file = m_report.Files.back();
    try {
        Result<NotebookRead> read = ReadNotebookCsv(bytes, kMaxNotebookRows);
        if (read) {
            join(f, std::move(*read));
            return;
        }
        file.Unread = read.error();
    } catch (const std::bad_alloc&) {
        file.Unread = Failure("mémoire insuffisante pour le lire");
    } catch (const std::exception&) {
        // No input ends the check without its report.
        file.Unread = Failure("lecture interrompue par une erreur interne");
    }
}

void ClassCheck::addUnread(std::string name, std::string reason)
{
    m_report.Files.push_back({std::move(name), std::nullopt, Failure(std::move(reason))});
}

// Attaches file f to the notebook with the same content, or to a new one.
void ClassCheck::join(std::size_t f, NotebookRead read)
{
    std::vector<CheckedNotebook>& notebooks = m_report.Notebooks;
    const std::size_t hash = NotebookHash(read);
    // Equal hashes only narrow the search; SameNotebook decides, so a collision cannot merge two
    // different notebooks.
    const auto [first, last] = m_byHash.equal_range(hash);
    for (auto it = first; it != last; ++it) {
        if (SameNotebook(notebooks[it->second].Read, read)) {
            // The first copy's reading is kept and this one dropped. If files 0 and 3 are
            // identical, notebook 0 gets Files = {0, 3} and file 3 points to notebook 0.
            notebooks[it->second].Files.push_back(f);
            m_report.Files[f].Notebook = it->second;
            return;
        }
    }
    m_report.Files[f].Notebook = notebooks.size();
    m_byHash.emplace(hash, notebooks.size());
    CheckedNotebook notebook;
    notebook.Files = {f};
    notebook.Read = std::move(read);
    notebooks.push_back(std::move(notebook));
}

ClassReport ClassCheck::finish(std::optional<std::vector<ClassListEntry>> students, const Progress& progress) &&
{
    std::vector<CheckedNotebook>& notebooks = m_report.Notebooks;
    CopyIndex index;
    // Every notebook is indexed before any is checked, so that a copy is found whichever of the
    // two files came first.
    for (const CheckedNotebook& notebook : notebooks)
        index.add(notebook.Read);
    for (std::size_t n = 0; n < notebooks.size(); ++n) {
        CheckOne(notebooks[n], index);
        notebooks[n].OwnKey = OwnKeyOf(notebooks[n]);
        if (progress)
            progress(n + 1, notebooks.size());
    }
    std::map<std::uint32_t, std::vector<std::size_t>> byBench;
    // Each notebook's bench gets an entry here, so the at() below always finds one.
    for (std::size_t n = 0; n < notebooks.size(); ++n)
        byBench[notebooks[n].Read.BenchNumber].push_back(n);
    for (std::size_t n = 0; n < notebooks.size(); ++n)
        notebooks[n].Findings = FindingsOf(notebooks[n], byBench.at(notebooks[n].Read.BenchNumber), n);
    for (const CheckedNotebook& notebook : notebooks) {
        const bool met = std::any_of(m_report.Benches.begin(), m_report.Benches.end(), [&](const ClassBench& b) {
            return b.Errors.Bench == notebook.Read.BenchNumber;
        });
        // A notebook without a motor does not use up its bench: a later one on it that has a motor
        // can still add it.
        if (const int motor = MotorOf(notebook); !met && motor != kNoMotor)
            m_report.Benches.push_back({RevealBench(notebook.Read.BenchNumber), motor});
    }
    m_report.Spreads = SpreadsOf(notebooks);
    if (students) {
        // Reads the files and notebooks of the report, and the list itself, so it runs before the
        // list is moved into the report.
        m_report.ClassList = ClassListOf(m_report, *students);
        m_report.Students = std::move(students);
    }
    m_byHash.clear();
    return std::move(m_report);
}

}  // namespace ardemix
