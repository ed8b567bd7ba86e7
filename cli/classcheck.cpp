/*
 * Checks a class's notebooks together, then builds a pair of tables per notebook and the class
 * summaries. RunClassCheck fills `files`, read() turns them into groups of identical notebooks,
 * and check() judges each group with an index built from all of them; the three calls must come in
 * that order. The table builders leave that state unchanged and return ReportTable values, which
 * WriteText or WriteHtmlTable renders. Files and groups refer to each other by index, so neither
 * list may be reordered once read() has run.
 */
#include "classcheck.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <map>
#include <new>
#include <optional>
#include <ostream>
#include <unordered_map>

#include "benchcli.h"
#include "benchscript.h"
#include "classlist.h"
#include "htmlescape.h"
#include "measurementtable.h"
#include "notebookcheck.h"
#include "notebookcompleteness.h"
#include "readout.h"
#include "safetext.h"
#include "studentfiles.h"
#include "utf8.h"

namespace ardemix {

namespace {

// Identical notebooks (the same bench and the same cells, however saved) are
// read, checked and listed once, whatever their number.
struct NotebookGroup {
    // It is not empty once join() has made the group, and it ascends because read() takes the
    // files in order; groupName() and classTable() rely on its front.
    std::vector<std::size_t> Files;  // indices into the files checked, first the first met
    NotebookRead Read;
    std::size_t Hash = 0;
    // Entry i judges Read.Rows[i]; studentTable() pairs the two by index. The list is emptied when
    // the check fails.
    std::vector<RowCheck> Checks;
    ConstantsCheck Constants;
    std::vector<AssignmentSeries> Missing;
    std::vector<RepeatedRow> Repeated;
    // A failed group stays in the report: findings() puts this text first in its summary line.
    std::string Failure;  // when the check itself could not be done
};

struct StudentFile {
    std::string Name;                  // as the teacher named it, or folder/…/name
    // Set by join() when the notebook was read; while it is empty, the tables show the file as
    // unreadable.
    std::optional<std::size_t> Group;  // the notebook it holds
    // May be filled before read() runs, when collecting the files already failed for this one;
    // read() then reports it without opening the file.
    std::string Failure;               // why it could not be read, in French
};

// A table for either rendering: text columns or HTML. Cells are the
// program's own text or the students', made printable when rendered.
struct ReportTable {
    std::string Title;
    std::vector<std::string> Headers;
    // A row may not have more cells than there are headers, since WriteText sizes its columns from
    // the headers and indexes them by cell.
    std::vector<std::vector<std::string>> Rows;
    // Runs parallel to Rows: whoever adds a row must add its flag too, because both writers read
    // the flag at the row's index.
    std::vector<bool> Flagged;  // a row that needs the teacher's eye
};

// Mixes the bench number and then each cell in reading order, so swapping two cells normally
// changes the result. Row boundaries are not mixed in and different notebooks may collide, which
// is why join() confirms a match with SameNotebook().
std::size_t NotebookHash(const NotebookRead& read)
{
    std::size_t hash = std::hash<std::uint32_t>{}(read.BenchNumber);
    for (const NotebookRowRead& row : read.Rows)
        for (const std::string& cell : row.Cells)
            hash = hash * 1099511628211u ^ std::hash<std::string>{}(cell);
    return hash;
}

// Compares cells as text, not as numbers, and ignores the encoding. The row counts are compared
// first because std::equal is given no end for b and would run past it if b were shorter.
bool SameNotebook(const NotebookRead& a, const NotebookRead& b)
{
    return a.BenchNumber == b.BenchNumber && a.Rows.size() == b.Rows.size()
           && std::equal(a.Rows.begin(), a.Rows.end(), b.Rows.begin(),
                         [](const NotebookRowRead& x, const NotebookRowRead& y) { return x.Cells == y.Cells; });
}

std::string PointName(bool fromRest) { return fromRest ? "à l'arrêt" : "en marche"; }

// The separator goes in front of a part once some text exists, so "a" and "b" with ", " give "a,
// b", and an empty list gives an empty string.
std::string Joined(const std::vector<std::string>& parts, std::string_view between)
{
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : std::string(between)) + part;
    return text;
}

// French puts the singular on 0 and 1: "1 ligne, 1 conforme", "0 conforme".
std::string Plural(std::size_t count, std::string_view one, std::string_view many)
{
    return std::to_string(count) + " " + std::string(count <= 1 ? one : many);
}

// NoPoint leaves the switch for the final return, which lists what differs; the other two verdicts
// name the operating point that matched, from rest or running.
std::string RowVerdictText(const RowCheck& check)
{
    switch (check.Verdict) {
    case RowVerdict::Matches: return "conforme (" + PointName(check.FromRest) + ")";
    case RowVerdict::OtherBench:
        return "copiée : point du banc n° " + std::to_string(check.OtherBench) + " (" + PointName(check.FromRest) + ")";
    case RowVerdict::NoPoint: break;
    }
    return "aucun point du banc : " + Joined(check.Differences, ", ");
}

// Holds the state shared by the steps of one run. The caller fills `files`, then calls read() and
// check() before asking for any table.
class ClassCheck {
public:
    std::vector<StudentFile> files;
    // findings() works out a group's index from its address, so it must be handed an element of
    // this vector and not a copy.
    std::vector<NotebookGroup> groups;

    // The first of the group's files, and how many more hold the same.
    std::string groupName(const NotebookGroup& group) const
    {
        // With three identical files the name is the first one followed by "(et 2 fichiers
        // identiques)".
        std::string name = files[group.Files.front()].Name;
        if (group.Files.size() > 1)
            name += " (et " + Plural(group.Files.size() - 1, "fichier identique", "fichiers identiques") + ")";
        return name;
    }

    // Reads every file, grouping identical notebooks; false when one could not be read.
    bool read(std::ostream& err)
    {
        bool allRead = true;
        // Maps a notebook's hash to its index in `groups`. It is a multimap because different
        // notebooks with the same hash must each keep an entry.
        std::unordered_multimap<std::size_t, std::size_t> byHash;
        for (std::size_t f = 0; f < files.size(); ++f) {
            StudentFile& file = files[f];
            // "FILE : reason" when it cannot be read, "FILE, ligne N : reason" when it is no notebook.
            std::string where = " : ";
            try {
                // A file that arrived with a failure skips the reading and falls through to the
                // error line below, so it is reported like the others.
                if (file.Failure.empty()) {
                    if (const Result<std::string> bytes = ReadFileCapped(file.Name, kMaxNotebookBytes); !bytes) {
                        file.Failure = bytes.error().Message;
                    } else if (Result<NotebookRead> read = ReadNotebookCsv(*bytes); read) {
                        join(f, std::move(*read), byHash);
                        // Skips the error line and leaves allRead as it is: reaching the end of
                        // the loop body means that the file failed.
                        continue;
                    } else {
                        // The line number goes into the reason itself, so the class table shows it
                        // as well; the separator becomes a comma to give "FILE, ligne 4 : reason".
                        file.Failure = "ligne " + std::to_string(read.error().Line) + " : " + read.error().Message;
                        where = ", ";
                    }
                }
            } catch (const std::bad_alloc&) {
                file.Failure = "mémoire insuffisante pour le lire";
                where = " : ";
            } catch (const std::exception&) {
                // No input ends the check without its report.
                file.Failure = "lecture interrompue par une erreur interne";
                where = " : ";
            }
            err << "ardemix-bench: " << PrintableText(file.Name) << where << PrintableText(file.Failure) << '\n';
            allRead = false;
        }
        return allRead;
    }

    // Attaches file f to the group holding the same notebook, or opens a new group for it. The
    // cell by cell comparison is made just for groups with an equal hash, which keeps a large
    // class from comparing every pair.
    void join(std::size_t f, NotebookRead read, std::unordered_multimap<std::size_t, std::size_t>& byHash)
    {
        const std::size_t hash = NotebookHash(read);
        const auto [first, last] = byHash.equal_range(hash);
        for (auto it = first; it != last; ++it) {
            if (SameNotebook(groups[it->second].Read, read)) {
                groups[it->second].Files.push_back(f);
                files[f].Group = it->second;
                return;
            }
        }
        // The index is taken before the group is appended, so it is the position the new group
        // will get: with two groups present, the third gets index 2.
        files[f].Group = groups.size();
        byHash.emplace(hash, groups.size());
        NotebookGroup group;
        group.Files = {f};
        group.Read = std::move(read);
        group.Hash = hash;
        groups.push_back(std::move(group));
    }

    // Fills in the results of each group. It needs the groups complete, since the index of
    // possible copies is built from them.
    void check()
    {
        // All notebooks are indexed before the first one is checked. Otherwise a row copied from a
        // notebook later in the list would be missed, and the verdicts would depend on the order
        // of the files.
        CopyIndex index;
        for (const NotebookGroup& group : groups)
            index.add(group.Read);
        for (NotebookGroup& group : groups) {
            try {
                group.Checks = CheckNotebook(group.Read, index);
                // The constants are compared from the row verdicts, so CheckNotebook must have
                // filled Checks first.
                group.Constants = CompareConstants(group.Read, group.Checks);
                std::vector<MeasurementRow> rows;
                for (const NotebookRowRead& read : group.Read.Rows)
                    rows.push_back(read.Row);
                group.Missing = MissingSeries(rows);
                group.Repeated = RepeatedRows(group.Read);
            } catch (const std::bad_alloc&) {
                // Partial verdicts are dropped, so the notebook's table shows no rows and its
                // counts are 0, while Failure explains why. The loop then goes on to the next
                // group.
                group.Checks.clear();
                group.Failure = "contrôle interrompu : mémoire insuffisante";
            } catch (const std::exception&) {
                group.Checks.clear();
                group.Failure = "contrôle interrompu par une erreur interne";
            }
        }
    }

    // Builds the row by row table of one notebook: the cells as the student's file gave them, with
    // the verdict beside them. The title counts just the rows that match their own bench.
    ReportTable studentTable(const NotebookGroup& group) const
    {
        const auto count = [&](RowVerdict verdict) {
            return std::count_if(group.Checks.begin(), group.Checks.end(),
                                 [&](const RowCheck& c) { return c.Verdict == verdict; });
        };
        ReportTable table;
        table.Title = groupName(group) + " — banc n° " + std::to_string(group.Read.BenchNumber) + " — "
                      + Plural(group.Checks.size(), "ligne", "lignes") + ", "
                      + Plural(static_cast<std::size_t>(count(RowVerdict::Matches)), "conforme", "conformes");
        // How a spreadsheet saved it, when that is not the notebook's own UTF-8 with its mark.
        if (group.Read.Encoding != TextEncoding::Utf8WithMark)
            table.Title += " — lu en " + std::string(EncodingName(group.Read.Encoding));
        table.Headers = {"ligne"};
        // These four columns alone are shown, to keep the table narrow; the same list drives both
        // headers and cells, so they stay aligned.
        const MeasurementField shown[] = {MeasurementField::Voltage, MeasurementField::Current, MeasurementField::Speed,
                                          MeasurementField::Torque};
        for (MeasurementField field : shown)
            table.Headers.push_back(Column(field).Header());
        table.Headers.push_back("verdict");
        // Runs over the verdicts rather than the rows read, so a group whose check failed gives a
        // table with headers alone.
        for (std::size_t i = 0; i < group.Checks.size(); ++i) {
            const RowCheck& check = group.Checks[i];
            // This is the line number kept with the verdict, not i, so that the teacher can find
            // the row in the file.
            std::vector<std::string> cells = {std::to_string(check.Line)};
            // The table's columns come first in the file, in the order of their fields.
            for (MeasurementField field : shown)
                cells.push_back(group.Read.Rows[i].Cells[static_cast<std::size_t>(field)]);
            cells.push_back(RowVerdictText(check));
            table.Rows.push_back(std::move(cells));
            // A copied row is flagged just like one that fits no point.
            table.Flagged.push_back(check.Verdict != RowVerdict::Matches);
        }
        return table;
    }

    // The student's constants beside the bench's, for the series the notebook shows.
    ReportTable constantsTable(const NotebookGroup& group) const
    {
        // Numbers are written with the notebook's own decimal separator, so that they read like
        // the student's.
        const std::string& sep = group.Read.DecimalSeparator;
        ReportTable table;
        table.Title = groupName(group) + " — constantes";
        if (group.Constants.Series)
            table.Title += " — " + SeriesLabel(*group.Constants.Series, sep);
        table.Headers = {"constante", "relevé", "banc", "écart"};
        for (const ConstantComparison& constant : group.Constants.Constants) {
            std::string gap;
            // The gap is shown when the constant is judged different, and stays blank otherwise. A
            // relative difference of 0.025 is formatted from 2.5 with a plus in front; a negative
            // one gets no sign added here.
            if (constant.Differs && constant.RelativeDifference)
                gap = (*constant.RelativeDifference > 0 ? "+" : "")
                      + FormatReading(static_cast<Real>(*constant.RelativeDifference * 100), 1, sep) + " %";
            else if (constant.Differs)
                gap = constant.Student == "—" ? "absente du relevé" : "absente du banc";
            table.Rows.push_back({constant.Label, constant.Student, constant.Bench, gap});
            table.Flagged.push_back(constant.Differs);
        }
        return table;
    }

    // What the class summary says of one notebook; empty when nothing is amiss.
    std::vector<std::string> findings(const NotebookGroup& group,
                                      const std::map<std::uint32_t, std::vector<std::size_t>>& byBench) const
    {
        // The order of the additions below is the order of the text in the summary, and a list
        // left empty is what classTable() takes as nothing to flag.
        std::vector<std::string> found;
        if (!group.Failure.empty())
            found.push_back(group.Failure);
        std::size_t noPoint = 0;
        // Keyed by bench, so each source is named once and in ascending order: rows copied from
        // 12, 7 and 12 give "n° 7, n° 12".
        std::map<std::uint32_t, int> sources;
        for (const RowCheck& check : group.Checks) {
            noPoint += check.Verdict == RowVerdict::NoPoint;
            if (check.Verdict == RowVerdict::OtherBench)
                ++sources[check.OtherBench];
        }
        if (!sources.empty()) {
            std::vector<std::string> benches;
            for (const auto& [bench, rows] : sources)
                benches.push_back("n° " + std::to_string(bench));
            found.push_back("copie du banc " + Joined(benches, ", "));
        }
        // Differing constants are mentioned just when no row is without a point and none is
        // copied, since such rows already explain the difference.
        const bool constantsDiffer = std::any_of(group.Constants.Constants.begin(), group.Constants.Constants.end(),
                                                 [](const ConstantComparison& c) { return c.Differs; });
        // Rows that are no point of their bench move the constants too: said once.
        if (noPoint > 0)
            found.push_back("à vérifier");
        else if (constantsDiffer && sources.empty())
            found.push_back("à vérifier (constantes)");
        // Every name once, in the last column, which pads no other row.
        if (group.Files.size() > 1) {
            // Starts at 1 because file 0 is the one whose summary line this is.
            std::vector<std::string> others;
            for (std::size_t i = 1; i < group.Files.size(); ++i)
                others.push_back(files[group.Files[i]].Name);
            found.push_back("identique à " + Joined(others, ", "));
        }
        // Other notebooks on the same bench: named by the first, and from the others, the first only,
        // so that the summary stays as long as the class.
        const std::vector<std::size_t>& twins = byBench.at(group.Read.BenchNumber);
        if (twins.size() > 1) {
            const std::size_t self = static_cast<std::size_t>(&group - groups.data());
            // byBench lists groups in ascending order, so its front is the first one met, and that
            // one names all the others.
            if (twins.front() == self) {
                std::vector<std::string> names;
                for (std::size_t g : twins)
                    if (g != self)
                        names.push_back(files[groups[g].Files.front()].Name);
                found.push_back("même banc que " + Joined(names, ", "));
            } else {
                std::string text = "même banc que " + files[groups[twins.front()].Files.front()].Name;
                // Two are taken off, this notebook and the one just named: with four notebooks on
                // a bench, the third says "et 2 autres".
                if (twins.size() > 2)
                    text += " et " + Plural(twins.size() - 2, "autre", "autres");
                found.push_back(text);
            }
        }
        if (group.Read.BenchNumber > kLargestBenchNumber)
            found.push_back("banc n° " + std::to_string(group.Read.BenchNumber)
                            + " : le programme ne donne que des numéros de 0 à " + std::to_string(kLargestBenchNumber));
        // An empty notebook gets this one remark instead of a list of all that it lacks.
        if (group.Read.Rows.empty()) {
            found.push_back("aucune ligne");
        } else {
            std::vector<std::string> incomplete;
            for (const RepeatedRow& repeated : group.Repeated) {
                // Tested before adding, so three repeated rows are all named and a fourth becomes
                // "…". The missing series are still added after it.
                if (incomplete.size() == 3) {
                    incomplete.push_back("…");
                    break;
                }
                incomplete.push_back("ligne " + std::to_string(repeated.FirstLine) + " répétée "
                                     + std::to_string(repeated.Count) + " fois");
            }
            if (!group.Missing.empty()) {
                std::vector<std::string> names;
                for (AssignmentSeries series : group.Missing)
                    names.emplace_back(AssignmentSeriesName(series));
                incomplete.push_back("il manque : " + Joined(names, ", "));
            }
            if (!incomplete.empty())
                found.push_back("incomplet : " + Joined(incomplete, ", "));
        }
        return found;
    }

    ReportTable classTable() const
    {
        ReportTable table;
        table.Title = "Bilan de la classe";
        table.Headers = {"fichier", "banc", "lignes", "conformes", "sans point", "copiées", "bilan"};
        // Gathers the groups by bench number, so findings() can name the notebooks that share one
        // without searching all of them for each line.
        std::map<std::uint32_t, std::vector<std::size_t>> byBench;
        for (std::size_t g = 0; g < groups.size(); ++g)
            byBench[groups[g].Read.BenchNumber].push_back(g);
        for (std::size_t f = 0; f < files.size(); ++f) {
            const StudentFile& file = files[f];
            if (!file.Group) {
                table.Rows.push_back({file.Name, "—", "—", "—", "—", "—", "illisible : " + file.Failure});
                table.Flagged.push_back(true);
                continue;
            }
            const NotebookGroup& group = groups[*file.Group];
            // Identical files share one line, placed where the first of them stands. The later
            // ones are named in that line by findings().
            if (group.Files.front() != f)
                continue;  // listed with the first of its identical files
            std::size_t matches = 0, noPoint = 0, copied = 0;
            for (const RowCheck& check : group.Checks) {
                matches += check.Verdict == RowVerdict::Matches;
                noPoint += check.Verdict == RowVerdict::NoPoint;
                copied += check.Verdict == RowVerdict::OtherBench;
            }
            std::vector<std::string> found = findings(group, byBench);
            // Decided before "conforme" is added; testing the list afterwards would flag every
            // notebook.
            const bool clean = found.empty();
            if (clean)
                found.push_back("conforme");
            table.Rows.push_back({file.Name, std::to_string(group.Read.BenchNumber),
                                  std::to_string(group.Checks.size()), std::to_string(matches), std::to_string(noPoint),
                                  std::to_string(copied), Joined(found, " ; ")});
            table.Flagged.push_back(!clean);
        }
        return table;
    }

    // Each student of the teacher's list beside what they handed in.
    ReportTable classListTable(const std::vector<ClassListEntry>& students, const std::string& listName) const
    {
        ReportTable table;
        table.Title = "Bancs donnés (" + listName + ")";
        table.Headers = {"élève", "banc donné", "fichier", "banc du fichier", "bilan"};
        std::vector<bool> claimed(files.size(), false);
        // Each file is the student's whose name it holds, the longest name when several do.
        std::vector<std::optional<std::size_t>> owner(files.size());
        for (std::size_t f = 0; f < files.size(); ++f)
            for (std::size_t s = 0; s < students.size(); ++s)
                if (PathNamesStudent(files[f].Name, students[s].Name)
                    && (!owner[f] || students[s].Name.size() > students[*owner[f]].Name.size()))
                    owner[f] = s;
        std::unordered_map<std::uint32_t, std::size_t> fileWithBench;
        // Goes backwards so that the first file with a bench is the one kept: if files 2 and 5
        // both hold bench 7, 5 is stored first and then replaced by 2.
        for (std::size_t f = files.size(); f-- > 0;)
            if (files[f].Group)
                fileWithBench[groups[*files[f].Group].Read.BenchNumber] = f;
        // A file has at most one owner, so it lands in one list at most, while a student may have
        // several files and gets a line for each.
        std::vector<std::vector<std::size_t>> handedIn(students.size());
        for (std::size_t f = 0; f < files.size(); ++f)
            if (owner[f])
                handedIn[*owner[f]].push_back(f);
        for (std::size_t s = 0; s < students.size(); ++s) {
            const ClassListEntry& student = students[s];
            const std::string given = std::to_string(student.Bench);
            if (handedIn[s].empty()) {
                std::string verdict = "rien rendu";
                // Points to a file holding the student's bench under no listed name, probably
                // theirs but badly named. A file that already belongs to a student is not
                // suggested.
                if (const auto it = fileWithBench.find(student.Bench); it != fileWithBench.end() && !owner[it->second])
                    verdict += " sous son nom ; son banc est celui de " + files[it->second].Name;
                table.Rows.push_back({student.Name, given, "—", "—", verdict});
                table.Flagged.push_back(true);
                continue;
            }
            for (std::size_t f : handedIn[s]) {
                // An unreadable file still shows that the student handed something in, so it gets
                // its own line rather than "rien rendu".
                if (!files[f].Group) {
                    table.Rows.push_back({student.Name, given, files[f].Name, "—", "fichier illisible"});
                    table.Flagged.push_back(true);
                    continue;
                }
                const std::uint32_t bench = groups[*files[f].Group].Read.BenchNumber;
                const bool same = bench == student.Bench;
                table.Rows.push_back({student.Name, given, files[f].Name, std::to_string(bench),
                                      same ? "banc donné"
                                           : "pas le banc donné : n° " + std::to_string(bench) + " au lieu de n° " + given});
                table.Flagged.push_back(!same);
            }
        }
        // Files that match no student come last and are flagged, so that a misspelled name is not
        // lost. Their bench is a dash when they could not be read.
        for (std::size_t f = 0; f < files.size(); ++f) {
            if (owner[f])
                continue;
            const std::string bench = files[f].Group ? std::to_string(groups[*files[f].Group].Read.BenchNumber) : "—";
            table.Rows.push_back({"—", "—", files[f].Name, bench, "aucun élève de la liste ne porte ce nom"});
            table.Flagged.push_back(true);
        }
        return table;
    }
};

// Characters, not bytes, so that accented columns line up.
std::size_t Width(std::string_view text) { return CharacterCount(text); }

// Works in two passes, since a column's width is known once all its cells have been measured.
// Flagged rows start with "! " and the others with two spaces, which keeps the columns aligned.
void WriteText(std::ostream& out, const ReportTable& table)
{
    const auto printable = [](const std::vector<std::string>& cells) {
        std::vector<std::string> safe;
        for (const std::string& cell : cells)
            safe.push_back(PrintableText(cell));
        return safe;
    };
    std::vector<std::size_t> widths;
    for (const std::string& header : table.Headers)
        widths.push_back(Width(header));
    // Measured on the printable form, the one that is written. A width taken from the raw cell
    // could be smaller than the text printed, and the unsigned subtraction below would then wrap
    // to a huge padding.
    for (const auto& row : table.Rows)
        for (std::size_t c = 0; c < row.size(); ++c)
            widths[c] = std::max(widths[c], Width(PrintableText(row[c])));
    const auto line = [&](const std::vector<std::string>& cells, bool flagged) {
        std::string text = flagged ? "! " : "  ";
        for (std::size_t c = 0; c < cells.size(); ++c) {
            text += cells[c];
            // The last cell gets no padding. For the others, a cell of 5 characters in a column of
            // 8 is followed by 3 spaces plus the 2 between columns.
            if (c + 1 < cells.size())
                text += std::string(widths[c] - Width(cells[c]) + 2, ' ');
        }
        // An empty last cell leaves no padding at the end of the line.
        text.erase(text.find_last_not_of(' ') + 1);
        // A line of spaces alone has been emptied by now: find_last_not_of gives npos, and npos +
        // 1 wraps to 0.
        out << text << '\n';
    };
    out << PrintableText(table.Title) << '\n';
    line(table.Headers, false);
    for (std::size_t r = 0; r < table.Rows.size(); ++r)
        line(printable(table.Rows[r]), table.Flagged[r]);
    out << '\n';
}

// Escaping comes last, so it covers whatever the two other steps return and they cannot alter its
// entities.
std::string HtmlCell(std::string_view text) { return HtmlEscape(DefusedCell(PrintableText(text))); }

void WriteHtmlTable(std::ostream& out, const ReportTable& t)
{
    out << "<h2>" << HtmlCell(t.Title) << "</h2>\n<table>\n<tr>";
    for (const std::string& header : t.Headers)
        out << "<th>" << HtmlEscape(header) << "</th>";
    out << "</tr>\n";
    for (std::size_t r = 0; r < t.Rows.size(); ++r) {
        // The class name must match the "tr.ecart" rule in the style sheet that RunClassCheck
        // writes.
        out << (t.Flagged[r] ? "<tr class=\"ecart\">" : "<tr>");
        for (const std::string& cell : t.Rows[r])
            out << "<td>" << HtmlCell(cell) << "</td>";
        out << "</tr>\n";
    }
    out << "</table>\n";
}

bool AnyFlagged(const ReportTable& table)
{
    return std::find(table.Flagged.begin(), table.Flagged.end(), true) != table.Flagged.end();
}

}  // namespace

// Reads the options, runs the steps of ClassCheck in order, then writes the report. Bad options
// and a bad class list end the run before any notebook is opened; an unreadable notebook does not.
int RunClassCheck(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    bool html = false;
    std::optional<std::string> listPath;
    std::vector<std::string> paths;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || !arg.starts_with("-") || arg == "-") {
            paths.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--html") {
            html = true;
        } else if (arg == "--classe") {
            // Tested before ++i moves on, which would otherwise read past the last argument. The
            // next word is taken as the file name even if it starts with a dash.
            if (i + 1 == args.size()) {
                err << "ardemix-bench: check : --classe demande la liste des élèves (nom;banc)\n" << kSeeHelp;
                return kExitUsage;
            }
            listPath = args[++i];
        } else if (arg == "--help" || arg == "-h") {
            // Help answers at once, so the words after it are not examined.
            out << BenchCliUsage();
            return OutputWritten(out, err) ? kExitOk : kExitOutput;
        } else {
            err << "ardemix-bench: check : option inconnue " << PrintableText(arg) << '\n' << kSeeHelp;
            return kExitUsage;
        }
    }
    if (paths.empty()) {
        err << "ardemix-bench: check demande les fichiers CSV des élèves ou leur dossier\n" << kSeeHelp;
        return kExitUsage;
    }

    bool allRead = true;
    std::optional<std::vector<ClassListEntry>> students;
    if (listPath) {
        const Result<std::string> bytes = ReadFileCapped(*listPath, kMaxNotebookBytes);
        if (!bytes) {
            err << "ardemix-bench: " << PrintableText(*listPath) << " : " << bytes.error().Message << '\n';
            return kExitUsage;
        }
        Result<std::vector<ClassListEntry>> list = ReadClassList(*bytes);
        if (!list) {
            err << "ardemix-bench: " << PrintableText(*listPath) << ", ligne " << list.error().Line << " : "
                << PrintableText(list.error().Message) << '\n';
            return kExitUsage;
        }
        students = std::move(*list);
    }

    ClassCheck check;
    std::vector<FileToCheck> found;
    // The call stands to the left of &&, so it runs whatever allRead holds; the same goes for
    // check.read() below.
    allRead = CollectFilesToCheck(paths, WalkBounds{}, found, err) && allRead;
    // A failure met while collecting travels with the file, and no failure becomes an empty
    // string, which read() takes as "still to be read".
    for (FileToCheck& file : found)
        check.files.push_back({std::move(file.Name), std::nullopt, file.Failure.value_or("")});
    allRead = check.read(err) && allRead;
    check.check();

    std::vector<ReportTable> tables;
    for (const NotebookGroup& group : check.groups) {
        tables.push_back(check.studentTable(group));
        tables.push_back(check.constantsTable(group));
    }
    // The class table is added last: it closes the text report, and the HTML page, which walks
    // this list backwards, opens with it.
    std::vector<ReportTable> summaries;
    if (students)
        summaries.push_back(check.classListTable(*students, *listPath));
    summaries.push_back(check.classTable());
    // Just the summaries are consulted. A flagged row in a notebook's table reaches them through
    // findings(), which has a remark for both copied rows and rows without a point.
    bool flagged = false;
    for (const ReportTable& table : summaries)
        flagged = flagged || AnyFlagged(table);

    if (html) {
        out << "<!DOCTYPE html>\n<html lang=\"fr\">\n<head>\n<meta charset=\"utf-8\">\n"
               "<title>Contrôle des relevés</title>\n<style>\n"
               "body{font-family:sans-serif;margin:1.5em}table{border-collapse:collapse;margin-bottom:1.5em}"
               "th,td{border:1px solid #999;padding:2px 8px;text-align:left}th{background:#eee}"
               "tr.ecart td{background:#fde0dc}\n</style>\n</head>\n<body>\n<h1>Contrôle des relevés</h1>\n";
        for (auto it = summaries.rbegin(); it != summaries.rend(); ++it)
            WriteHtmlTable(out, *it);
        for (const ReportTable& table : tables)
            WriteHtmlTable(out, table);
        out << "</body>\n</html>\n";
    } else {
        // Counts the files, unreadable and identical ones included, so it can exceed the number of
        // notebook tables that follow.
        out << "Contrôle des relevés : " << Plural(check.files.size(), "fichier", "fichiers") << "\n\n";
        for (const ReportTable& table : tables)
            WriteText(out, table);
        for (const ReportTable& table : summaries)
            WriteText(out, table);
    }
    // The statuses go from most to least serious: a failed output hides the rest, and an unread
    // file comes before flagged rows, since the findings are then incomplete.
    if (!OutputWritten(out, err))
        return kExitOutput;
    if (!allRead)
        return kExitUsage;
    return flagged ? kExitFindings : kExitOk;
}

}  // namespace ardemix
