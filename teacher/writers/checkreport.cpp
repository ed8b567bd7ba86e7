/*
 * Turns the results of a class check into a plain text report, an HTML report and short status
 * lines, all in French. ReportTables builds neutral tables from the ClassReport, and WriteText and
 * WriteHtmlTable render the same tables, so both reports agree in wording and flags. Files and
 * notebooks are distinct throughout: identical files share one notebook, and files point to
 * notebooks by index. Nothing is checked again here; verdicts and findings are read as they stand.
 * Text from students is made printable during rendering, not while the tables are built.
 */
#include "checkreport.h"

#include <algorithm>
#include <map>

#include "catalogue.h"
#include "htmlescape.h"
#include "labprotocol.h"
#include "measurementtable.h"
#include "revealtext.h"
#include "readout.h"
#include "safetext.h"
#include "seriesplots.h"
#include "spreadfigures.h"
#include "utf8.h"

namespace ardemix {

namespace {

// A table for either rendering: text columns or HTML. Cells are the
// program's own text or the students', made printable when rendered.
struct ReportTable {
    // The title may contain a file name, so it goes through the same cleaning as the cells.
    std::string Title;
    // Headers fix the number of columns: WriteText sizes its widths from them, so no row may hold
    // more cells than there are headers.
    std::vector<std::string> Headers;
    std::vector<std::vector<std::string>> Rows;
    // Runs parallel to Rows: both renderers read Flagged at each row's index, so whoever adds a
    // row must add its flag too.
    std::vector<bool> Flagged;  // a row that needs the teacher's eye
};

// The separator goes in once some text is there, so empty parts at the start leave no stray
// separator: "", "a", "b" gives "a, b".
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

// The point a row was matched as, in the work sheet's words: the load (no
// brake, braked, locked rotor), then whether the motor stood still, was read
// the moment it started from rest, or ran at its steady speed.
std::string PointName(const MeasurementRow& row, bool fromRest)
{
    if (row.LockedRotor)
        return "rotor bloqué";
    const std::string load = row.BrakeCoarseStep == 0 && row.BrakeFineStep == 0 ? "à vide" : "en charge";
    // Standstill is tested before fromRest, so a row with zero speed is called stopped even if its
    // point was matched from rest.
    if (row.Speed == 0)
        return load + ", moteur arrêté";
    return load + (fromRest ? ", lecture au démarrage" : ", régime établi");
}

// A copied row is described by its own settings and speed, with the number of the bench it came
// from. For a row without a point, the differing cells are the explanation, joined with commas.
std::string RowVerdictText(const RowCheck& check, const MeasurementRow& row)
{
    switch (check.Verdict) {
    case RowVerdict::Matches: return "conforme (" + PointName(row, check.FromRest) + ")";
    case RowVerdict::OtherBench:
        return "copiée : point du banc n° " + std::to_string(check.OtherBench) + " (" + PointName(row, check.FromRest)
               + ")";
    case RowVerdict::NoPoint: break;
    }
    return "aucun point du banc : " + Joined(check.Differences, ", ");
}

// "ligne 3 : reason" or "reason": why a file is no notebook.
std::string UnreadReason(const Failure& failure)
{
    return failure.Line > 0 ? "ligne " + std::to_string(failure.Line) + " : " + failure.Message : failure.Message;
}

// Identical files name each other; past this many, the first ones and a count,
// so that the summary stays as long as the class.
constexpr std::size_t kNamesListed = 4;

class ReportTables {
public:
    // Keeps a reference, not a copy: the report must outlive this object and the references it
    // hands out.
    explicit ReportTables(const ClassReport& report) : r(report) {}

    // The first of the notebook's files, and how many more hold the same.
    std::string notebookName(const CheckedNotebook& notebook) const
    {
        // Needs at least one file in the notebook. For three identical files the name reads "a.csv
        // (et 2 fichiers identiques)".
        std::string name = r.Files[notebook.Files.front()].Name;
        if (notebook.Files.size() > 1)
            name += " (et " + Plural(notebook.Files.size() - 1, "fichier identique", "fichiers identiques") + ")";
        return name;
    }
    // Takes an index into Notebooks, unlike notebookName, and leaves out the count of identical
    // files, which keeps lists of names short.
    const std::string& firstFile(std::size_t notebook) const { return r.Files[r.Notebooks[notebook].Files.front()].Name; }

    // One line per checked row, with the four measured values and the verdict. The settings are
    // not repeated; the line number leads back to the file.
    ReportTable rows(const CheckedNotebook& notebook) const
    {
        ReportTable table;
        table.Title = notebookName(notebook) + " — banc n° " + std::to_string(notebook.Read.BenchNumber) + " — "
                      + Plural(notebook.Checks.size(), "ligne", "lignes") + ", "
                      + Plural(notebook.count(RowVerdict::Matches), "conforme", "conformes");
        // How a spreadsheet saved it, when that is not the notebook's own UTF-8 with its mark.
        if (notebook.Read.Encoding != TextEncoding::Utf8WithMark)
            table.Title += " — lu en " + std::string(EncodingName(notebook.Read.Encoding));
        table.Headers = {"ligne"};
        const MeasurementField shown[] = {MeasurementField::Voltage, MeasurementField::Current, MeasurementField::Speed,
                                          MeasurementField::Torque};
        for (MeasurementField field : shown)
            table.Headers.push_back(Column(field).Header());
        table.Headers.push_back("verdict");
        // Checks and Read.Rows run in parallel: check i belongs to row i. If the two lists fell
        // out of step, a verdict would appear beside another row's values.
        for (std::size_t i = 0; i < notebook.Checks.size(); ++i) {
            const RowCheck& check = notebook.Checks[i];
            std::vector<std::string> cells = {std::to_string(check.Line)};
            // The table's columns come first in the file, in the order of their fields.
            for (MeasurementField field : shown)
                cells.push_back(notebook.Read.Rows[i].Cells[static_cast<std::size_t>(field)]);
            cells.push_back(RowVerdictText(check, notebook.Read.Rows[i].Row));
            table.Rows.push_back(std::move(cells));
            // Both a copied row and a row without a point are flagged; a match is not.
            table.Flagged.push_back(check.Verdict != RowVerdict::Matches);
        }
        return table;
    }

    // The student's constants beside the bench's, for the series the notebook shows.
    ReportTable constants(const CheckedNotebook& notebook) const
    {
        const std::string& sep = notebook.Read.DecimalSeparator;
        ReportTable table;
        table.Title = notebookName(notebook) + " — constantes";
        if (notebook.Constants.Series)
            table.Title += " — " + SeriesLabel(*notebook.Constants.Series, sep);
        table.Headers = {"constante", "relevé", "banc", "écart"};
        // A copy, because Ke is kept apart from the derived constants and is appended here as the
        // last line of the table.
        std::vector<ConstantComparison> all = notebook.Constants.Constants;
        // A check that stopped early is shown without its Ke line.
        if (notebook.Stopped == CheckStop::None)
            all.push_back(notebook.Constants.BackEmf);
        for (const ConstantComparison& constant : all) {
            // Stays empty while the two values agree within the tolerance, so a filled cell in
            // this column means a difference worth reading.
            std::string gap;
            // The plus sign is added by hand, while a minus comes with the number: a relative
            // difference of 0.05 reads "+5,0 %" with a comma as separator.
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

    // What the student should have found on their own bench, beside what their rows give.
    std::optional<ReportTable> ownKey(const CheckedNotebook& notebook) const
    {
        // Not every notebook carries a key for its own bench; without one the caller leaves the
        // whole table out.
        if (!notebook.OwnKey)
            return std::nullopt;
        const OwnAnswerKey& key = *notebook.OwnKey;
        const std::string& sep = notebook.Read.DecimalSeparator;
        const auto number = [&](std::optional<double> value, int decimals, std::string_view unit) {
            return value ? FormatReading(static_cast<Real>(*value), decimals, sep) + " " + std::string(unit)
                         : std::string("—");
        };
        const auto voltage = [](const std::optional<std::string>& text) { return text ? *text + " V" : "—"; };
        // Looks up the student's text by position. An index past the end gives a dash, which
        // covers both a constant that find did not locate and a notebook without constants.
        const auto noted = [&](std::size_t c) {
            return c < notebook.Constants.Constants.size() ? notebook.Constants.Constants[c].Student : "—";
        };
        // Gives the position of a constant in DerivedConstantDefinitions, which is also its
        // position in Constants.Constants. When nothing matches it returns the size of the list,
        // which noted turns into a dash.
        const auto find = [&](std::optional<double> MotorConstants::*value) {
            const std::vector<ConstantDefinition>& definitions = DerivedConstantDefinitions();
            for (std::size_t c = 0; c < definitions.size(); ++c)
                if (definitions[c].Value == value)
                    return c;
            return definitions.size();
        };
        ReportTable table;
        table.Title = notebookName(notebook) + " — corrigé de son banc (n° " + std::to_string(notebook.Read.BenchNumber)
                      + ")";
        table.Headers = {"grandeur", "attendu", "relevé"};
        // The two threshold voltages have an empty last cell, since the notebook's constants hold
        // nothing to set beside them.
        table.Rows = {
            {"Résistance d'induit R", number(key.Resistance, 3, "Ω"), noted(find(&MotorConstants::ArmatureResistance))},
            {"Constante de f.é.m. Ke", number(key.BackEmf, kBackEmfConstant.Decimals, kBackEmfConstant.Unit),
             notebook.Constants.BackEmf.Student},
            {"Constante de couple Kt", number(key.TorqueConstant, 2, "mN.m/A"),
             noted(find(&MotorConstants::TorqueConstant))},
            {"Vitesse à vide", number(key.NoLoadSpeed, 0, "tr/min"), noted(find(&MotorConstants::NoLoadSpeed))},
            {"Courant à vide", number(key.NoLoadCurrent, 2, "A"), noted(find(&MotorConstants::NoLoadCurrent))},
            {"Tension de démarrage Ud", voltage(key.StartVoltage), ""},
            {"Le moteur tourne encore jusqu'à Ua", voltage(key.StillTurningVoltage), ""},
        };
        // This table is there for comparison, so none of its rows is flagged; the differences are
        // flagged in the table of constants.
        table.Flagged.assign(table.Rows.size(), false);
        return table;
    }

    // What the class summary says of one notebook; empty when nothing is amiss.
    std::vector<std::string> findings(std::size_t n) const
    {
        // Takes the index rather than the notebook because the same-bench finding must know where
        // this notebook stands among the others.
        const CheckedNotebook& notebook = r.Notebooks[n];
        const NotebookFindings& f = notebook.Findings;
        std::vector<std::string> found;
        // An interrupted check comes first in the list, since what follows may rest on incomplete
        // results.
        if (notebook.Stopped == CheckStop::OutOfMemory)
            found.push_back("contrôle interrompu : mémoire insuffisante");
        else if (notebook.Stopped == CheckStop::InternalError)
            found.push_back("contrôle interrompu par une erreur interne");
        if (!f.CopiedFrom.empty()) {
            std::vector<std::string> benches;
            for (std::uint32_t bench : f.CopiedFrom)
                benches.push_back("n° " + std::to_string(bench));
            found.push_back("copie du banc " + Joined(benches, ", "));
        }
        // Rows to verify take precedence: when the constants are doubtful too, just the wider
        // finding is written.
        if (f.RowsToVerify)
            found.push_back("à vérifier");
        else if (f.ConstantsToVerify)
            found.push_back("à vérifier (constantes)");
        // Each file of the group says the same: the report does not guess who copied whom.
        if (notebook.Files.size() > 1) {
            std::vector<std::string> names;
            for (std::size_t i = 0; i < notebook.Files.size(); ++i) {
                // With more than four files, the fourth place goes to the count: six files give
                // three names, then "et 3 autres". Exactly four are all named. The count is
                // attached to the last name so that Joined puts no comma before it.
                if (notebook.Files.size() > kNamesListed && i + 1 == kNamesListed) {
                    names.back() += " et " + Plural(notebook.Files.size() - i, "autre", "autres");
                    break;
                }
                names.push_back(r.Files[notebook.Files[i]].Name);
            }
            found.push_back("identiques : " + Joined(names, ", "));
        }
        // Other notebooks on the same bench: named by the first, and from the others, the first only,
        // so that the summary stays as long as the class.
        if (!f.SameBench.empty()) {
            // Relies on SameBench holding the other notebooks in ascending order. If 2, 5 and 7
            // share a bench, 2 names both others, while 5 names 2 and adds "et 1 autre".
            if (f.SameBench.front() > n) {
                std::vector<std::string> names;
                for (std::size_t other : f.SameBench)
                    names.push_back(firstFile(other));
                found.push_back("même banc que " + Joined(names, ", "));
            } else {
                std::string text = "même banc que " + firstFile(f.SameBench.front());
                if (f.SameBench.size() > 1)
                    text += " et " + Plural(f.SameBench.size() - 1, "autre", "autres");
                found.push_back(text);
            }
        }
        if (f.BenchOutOfRange)
            found.push_back("banc n° " + std::to_string(notebook.Read.BenchNumber)
                            + " : le programme ne donne que des numéros de 0 à " + std::to_string(kLargestBenchNumber));
        // A notebook without rows is reported as such and no more; listing the missing series as
        // well would say the same thing again.
        if (f.NoRows) {
            found.push_back("aucune ligne");
        } else if (f.Incomplete) {
            std::vector<std::string> incomplete;
            for (const RepeatedRow& repeated : notebook.Repeated) {
                // Three repeated rows are spelled out, then an ellipsis stands for the rest, so
                // that one file cannot stretch the summary.
                if (incomplete.size() == 3) {
                    incomplete.push_back("…");
                    break;
                }
                incomplete.push_back("ligne " + std::to_string(repeated.FirstLine) + " répétée "
                                     + std::to_string(repeated.Count) + " fois");
            }
            // Comes after the repeated rows as a single entry, so the ellipsis above does not cut
            // off the missing series.
            if (!notebook.Missing.empty()) {
                std::vector<std::string> names;
                for (AssignmentSeries series : notebook.Missing)
                    names.emplace_back(AssignmentSeriesName(series));
                incomplete.push_back("il manque : " + Joined(names, ", "));
            }
            found.push_back("incomplet : " + Joined(incomplete, ", "));
        }
        return found;
    }

    // One row per file, not per notebook, so a teacher finds each name handed in; identical files
    // repeat the same figures.
    ReportTable summary() const
    {
        ReportTable table;
        table.Title = "Bilan de la classe";
        table.Headers = {"fichier", "banc", "lignes", "conformes", "sans point", "copiées", "bilan"};
        for (std::size_t f = 0; f < r.Files.size(); ++f) {
            const ClassFile& file = r.Files[f];
            if (!file.Notebook) {
                // An unread file has no notebook to index, so it gets dashes and its reason. The
                // empty Failure covers a file that has neither a notebook nor a recorded reason.
                table.Rows.push_back(
                    {file.Name, "—", "—", "—", "—", "—", "illisible : " + UnreadReason(file.Unread.value_or(Failure("")))});
                table.Flagged.push_back(true);
                continue;
            }
            const CheckedNotebook& notebook = r.Notebooks[*file.Notebook];
            std::vector<std::string> found = findings(*file.Notebook);
            // Taken before "conforme" is added below; afterwards the list is no longer empty and
            // the row would be flagged.
            const bool clean = found.empty();
            if (clean)
                found.push_back("conforme");
            table.Rows.push_back({file.Name, std::to_string(notebook.Read.BenchNumber),
                                  std::to_string(notebook.Checks.size()),
                                  std::to_string(notebook.count(RowVerdict::Matches)),
                                  std::to_string(notebook.count(RowVerdict::NoPoint)),
                                  std::to_string(notebook.count(RowVerdict::OtherBench)), Joined(found, " ; ")});
            table.Flagged.push_back(!clean);
        }
        return table;
    }

    // Each student of the teacher's list beside what they handed in.
    ReportTable classList(std::string_view listName) const
    {
        ReportTable table;
        table.Title = "Bancs donnés (" + std::string(listName) + ")";
        table.Headers = {"élève", "banc donné", "fichier", "banc du fichier", "bilan"};
        // Students is dereferenced without a test, so callers must first make sure that the report
        // holds a class list, as both reports do.
        const std::vector<ClassListEntry>& students = *r.Students;
        for (const ClassListLine& line : r.ClassList) {
            const std::string student = line.Student ? students[*line.Student].Name : "—";
            const std::string given = line.Student ? std::to_string(students[*line.Student].Bench) : "—";
            const std::string file = line.File ? r.Files[*line.File].Name : "—";
            // Two steps can fail here: the line may have no file, or its file may not have been
            // read as a notebook. Either way the bench shows as a dash.
            const std::optional<std::size_t> notebook = line.File ? r.Files[*line.File].Notebook : std::nullopt;
            const std::string bench = notebook ? std::to_string(r.Notebooks[*notebook].Read.BenchNumber) : "—";
            std::string verdict;
            // There is no default case, so a new verdict needs its own branch here; without one
            // the last cell would stay empty.
            switch (line.Result) {
            case ClassListLine::Verdict::GivenBench: verdict = "banc donné"; break;
            case ClassListLine::Verdict::OtherBench:
                verdict = "pas le banc donné : n° " + bench + " au lieu de n° " + given;
                break;
            case ClassListLine::Verdict::NothingHandedIn:
                verdict = "rien rendu";
                // When the bench given to this student turns up in a file under another name, that
                // file is pointed out, since it may be theirs.
                if (line.FileOnGivenBench)
                    verdict += " sous son nom ; son banc est celui de " + r.Files[*line.FileOnGivenBench].Name;
                break;
            case ClassListLine::Verdict::FileUnread: verdict = "fichier illisible"; break;
            case ClassListLine::Verdict::NoStudent: verdict = "aucun élève de la liste ne porte ce nom"; break;
            }
            table.Rows.push_back({student, given, file, bench, verdict});
            table.Flagged.push_back(line.flagged());
        }
        return table;
    }

    // Each bench as only the simulator knows it: for after the hand-in.
    ReportTable revealed() const
    {
        ReportTable table;
        table.Title = "Bancs dévoilés : valeurs vraies et erreur de chaque appareil (lecture = valeur vraie × (1 + erreur))";
        table.Headers = {"banc", "fichiers", "moteur", "R (Ω)", "Ke (mV par tr/min)", "Kt (mN·m/A)"};
        // Fetched once before the loop, as the true constants are the same on every bench.
        const std::vector<MotorTruth> truths = MotorTruths();
        for (const ClassBench& bench : r.Benches) {
            // Six is the number of fixed headers above. The first bench adds the instrument names,
            // bringing the count to ten, so later benches skip this step. Adding a fixed column
            // means changing this number too, or the instrument columns would get no heading.
            if (table.Headers.size() == 6)
                for (const RevealedInstrument& instrument : bench.Errors.Instruments)
                    table.Headers.emplace_back(instrument.Name);
            std::vector<std::string> names;
            // Several notebooks may share a bench, so all are searched; each gives the name of its
            // first file.
            for (const CheckedNotebook& notebook : r.Notebooks)
                if (notebook.Read.BenchNumber == bench.Errors.Bench)
                    names.push_back(r.Files[notebook.Files.front()].Name);
            // Motors are numbered from 1 and the list starts at 0. Motor 0 would wrap round to a
            // huge index, which at() answers with an exception instead of a wrong row.
            const MotorTruth& truth = truths.at(static_cast<std::size_t>(bench.Motor - 1));
            // The comma is fixed here because the table covers the whole batch, whose notebooks
            // may use different separators.
            std::vector<std::string> row = {std::to_string(bench.Errors.Bench), Joined(names, ", "),
                                            std::string(truth.Name), TruthText(truth.Resistance, 4, ","),
                                            TruthText(truth.BackEmfPerRpm, 3, ","),
                                            TruthText(truth.TorqueConstant, 1, ",")};
            // Must follow the order of the headers added above; both walk the same array of
            // instruments.
            for (const RevealedInstrument& instrument : bench.Errors.Instruments)
                row.push_back(ErrorPercentText(instrument.Draw, ","));
            table.Rows.push_back(std::move(row));
            table.Flagged.push_back(false);
        }
        return table;
    }

    // Uses the separator kept with the spread, as a series may span notebooks.
    std::string spreadTitle(const SeriesSpread& spread) const
    {
        return "Dispersion de la classe — " + SeriesLabel(spread.Series, spread.DecimalSeparator);
    }

private:
    // Borrowed from the caller, which keeps ownership.
    const ClassReport& r;
};

// Characters, not bytes, so that accented columns line up.
std::size_t Width(std::string_view text) { return CharacterCount(text); }

// Works in two passes: the first finds the widest cell of each column, the second pads to it. The
// last column is not padded.
void WriteText(std::string& out, const ReportTable& table)
{
    // Cleaning can change the length of a cell, so both the measuring and the writing use the
    // cleaned text. Padding computed from one and applied to the other could go below zero and
    // wrap round.
    const auto printable = [](const std::vector<std::string>& cells) {
        std::vector<std::string> safe;
        for (const std::string& cell : cells)
            safe.push_back(PrintableText(cell));
        return safe;
    };
    // Starting from the headers means a table without rows still lines up, and a heading wider
    // than its cells sets the column.
    std::vector<std::size_t> widths;
    for (const std::string& header : table.Headers)
        widths.push_back(Width(header));
    for (const auto& row : table.Rows)
        for (std::size_t c = 0; c < row.size(); ++c)
            widths[c] = std::max(widths[c], Width(PrintableText(row[c])));
    // Expects cells that are already printable. Two spaces separate columns beyond the widest
    // cell: "a.csv" under "fichier" gets 7 - 5 + 2 = 4 spaces.
    const auto line = [&](const std::vector<std::string>& cells, bool flagged) {
        // The mark takes the same two characters as the blank, so flagged and plain rows stay
        // aligned.
        std::string text = flagged ? "! " : "  ";
        for (std::size_t c = 0; c < cells.size(); ++c) {
            text += cells[c];
            if (c + 1 < cells.size())
                text += std::string(widths[c] - Width(cells[c]) + 2, ' ');
        }
        // An empty last cell leaves no padding at the end of the line.
        text.erase(text.find_last_not_of(' ') + 1);
        out += text + '\n';
    };
    out += PrintableText(table.Title) + '\n';
    line(table.Headers, false);
    // The title and headers are written before the rows, with the headers unflagged; a blank line
    // then closes the table.
    for (std::size_t r = 0; r < table.Rows.size(); ++r)
        line(printable(table.Rows[r]), table.Flagged[r]);
    out += '\n';
}

// Escaping comes last, so that it covers whatever the two earlier steps leave in the text and its
// entities are not altered by them.
std::string HtmlCell(std::string_view text) { return HtmlEscape(DefusedCell(PrintableText(text))); }

void WriteHtmlTable(std::string& out, const ReportTable& t)
{
    out += "<h2>" + HtmlCell(t.Title) + "</h2>\n<table>\n<tr>";
    // Headers are the program's own words, so they are escaped but not passed through HtmlCell as
    // the students' cells are.
    for (const std::string& header : t.Headers)
        out += "<th>" + HtmlEscape(header) + "</th>";
    out += "</tr>\n";
    for (std::size_t r = 0; r < t.Rows.size(); ++r) {
        // The ecart class is what the style sheet in CheckReportHtml colours, so the name must
        // stay the same in both places.
        out += t.Flagged[r] ? "<tr class=\"ecart\">" : "<tr>";
        for (const std::string& cell : t.Rows[r])
            out += "<td>" + HtmlCell(cell) + "</td>";
        out += "</tr>\n";
    }
    out += "</table>\n";
}

}  // namespace

// Goes from detail to whole: the notebooks one by one, then the class list, the summary and the
// spreads. In a terminal the summary thus ends up near the bottom, where reading starts.
std::string CheckReportText(const ClassReport& report, const CheckReportOptions& options)
{
    const std::string_view listName = options.ListName;
    const ReportTables tables(report);
    std::string out = "Contrôle des relevés : " + Plural(report.Files.size(), "fichier", "fichiers") + "\n\n";
    for (const CheckedNotebook& notebook : report.Notebooks) {
        WriteText(out, tables.rows(notebook));
        WriteText(out, tables.constants(notebook));
        if (const std::optional<ReportTable> key = tables.ownKey(notebook))
            WriteText(out, *key);
    }
    // The guard is needed because classList dereferences Students.
    if (report.Students)
        WriteText(out, tables.classList(listName));
    WriteText(out, tables.summary());
    for (const SeriesSpread& spread : report.Spreads) {
        out += PrintableText(tables.spreadTitle(spread)) + '\n';
        for (const ClassSpread& constant : spread.Constants)
            out += "  " + SpreadText(constant, spread.DecimalSeparator);
        out += '\n';
    }
    // The true values appear on request alone, and last, as they give the answers away.
    if (options.RevealBenches)
        WriteText(out, tables.revealed());
    return out;
}

// Shows the same tables as the text report with the class before the notebooks, and draws the
// spreads as figures instead of lines of text.
std::string CheckReportHtml(const ClassReport& report, const CheckReportOptions& options)
{
    const std::string_view listName = options.ListName;
    const ReportTables tables(report);
    std::string out = "<!DOCTYPE html>\n<html lang=\"fr\">\n<head>\n<meta charset=\"utf-8\">\n"
                      "<title>Contrôle des relevés</title>\n<style>\n"
                      "body{font-family:sans-serif;margin:1.5em}table{border-collapse:collapse;margin-bottom:1.5em}"
                      "th,td{border:1px solid #999;padding:2px 8px;text-align:left}th{background:#eee}"
                      "tr.ecart td{background:#fde0dc}"
                      "figure{display:inline-block;vertical-align:top;margin:0 1.5em 1.5em 0}"
                      "figcaption{max-width:360px}\n</style>\n</head>\n<body>\n<h1>Contrôle des relevés</h1>\n";
    // The class first: what the teacher reads before any one notebook.
    WriteHtmlTable(out, tables.summary());
    if (report.Students)
        WriteHtmlTable(out, tables.classList(listName));
    for (const SeriesSpread& spread : report.Spreads) {
        out += "<h2>" + HtmlCell(tables.spreadTitle(spread)) + "</h2>\n";
        for (const ClassSpread& constant : spread.Constants) {
            out += "<figure>\n";
            // A constant without values gets no drawing, but its caption remains, so the reader
            // sees that it was considered.
            if (!constant.Values.empty())
                out += SpreadSvg(constant, spread.DecimalSeparator) + '\n';
            out += "<figcaption>" + HtmlEscape(SpreadSummary(constant, spread.DecimalSeparator)) + "</figcaption>\n"
                   + "</figure>\n";
        }
    }
    if (options.RevealBenches)
        WriteHtmlTable(out, tables.revealed());
    for (const CheckedNotebook& notebook : report.Notebooks) {
        WriteHtmlTable(out, tables.rows(notebook));
        WriteHtmlTable(out, tables.constants(notebook));
        if (const std::optional<ReportTable> key = tables.ownKey(notebook))
            WriteHtmlTable(out, *key);
    }
    out += "</body>\n</html>\n";
    return out;
}

// Sums the report up in one sentence for the status line. Findings are counted per file, while
// rows are counted per notebook: three identical files with two copied rows give "3 relevés
// copiés" but "2 lignes copiées".
std::string CheckStatusLine(const ClassReport& report, std::size_t problems)
{
    std::size_t read = 0, copiedRows = 0, offRows = 0;
    // A missing key reads as zero through operator[], so findings that did not occur need no
    // setup.
    std::map<int, std::size_t> counts;  // per finding, in the order below
    enum Finding { Copied, ToVerify, Constants, Identical, SameBench, OutOfRange, NoRows, Incomplete, Stopped,
                   NothingHandedIn, OtherBench, NoStudent };
    for (const ClassFile& file : report.Files) {
        if (!file.Notebook)
            continue;
        ++read;
        const CheckedNotebook& notebook = report.Notebooks[*file.Notebook];
        const NotebookFindings& f = notebook.Findings;
        // The conditions are booleans that add 0 or 1, so a file counts once per finding however
        // many benches it was copied from.
        counts[Copied] += !f.CopiedFrom.empty();
        counts[ToVerify] += f.RowsToVerify;
        counts[Constants] += f.ConstantsToVerify;
        counts[Identical] += notebook.Files.size() > 1;
        counts[SameBench] += !f.SameBench.empty();
        counts[OutOfRange] += f.BenchOutOfRange;
        counts[NoRows] += f.NoRows;
        counts[Incomplete] += f.Incomplete;
        counts[Stopped] += notebook.Stopped != CheckStop::None;
    }
    // Walks the notebooks rather than the files, so the rows of identical files are not counted
    // again.
    for (const CheckedNotebook& notebook : report.Notebooks) {
        copiedRows += notebook.count(RowVerdict::OtherBench);
        offRows += notebook.count(RowVerdict::NoPoint);
    }
    // Without a class list this loop has nothing to visit, and its three findings stay at zero.
    for (const ClassListLine& line : report.ClassList) {
        counts[NothingHandedIn] += line.Result == ClassListLine::Verdict::NothingHandedIn;
        counts[OtherBench] += line.Result == ClassListLine::Verdict::OtherBench;
        counts[NoStudent] += line.Result == ClassListLine::Verdict::NoStudent;
    }
    // Used further down when some files were read and others were not; with no file read, the
    // return below has its own sentence.
    const std::string unread = problems > 0 ? "Des fichiers n'ont pas pu être lus comme des relevés (voir ci-dessous) ; " : "";
    // Stops here because the sentence built below speaks of checked files and their rows, of which
    // there are none.
    if (read == 0)
        return problems > 0 ? "Aucun des fichiers n'a pu être lu comme un relevé (voir ci-dessous)."
                            : "Aucun fichier à contrôler.";

    std::string rows;
    if (copiedRows == 0 && offRows == 0) {
        rows = "chaque ligne est un point de son propre banc";
    } else {
        std::vector<std::string> parts;
        if (copiedRows > 0)
            parts.push_back(Plural(copiedRows, "ligne copiée", "lignes copiées"));
        if (offRows > 0)
            parts.push_back(Plural(offRows, "ligne qui n'est aucun point du banc", "lignes qui ne sont aucun point du banc"));
        rows = Joined(parts, ", ");
    }
    // clang-format off
    const std::pair<Finding, std::pair<const char*, const char*>> words[] = {
        {Copied,          {"relevé copié",                         "relevés copiés"}},
        {ToVerify,        {"relevé à vérifier",                    "relevés à vérifier"}},
        {Constants,       {"relevé aux constantes à vérifier",     "relevés aux constantes à vérifier"}},
        {Identical,       {"fichier identique à un autre",         "fichiers identiques"}},
        {SameBench,       {"relevé sur le banc d'un autre",        "relevés sur un même banc"}},
        {OutOfRange,      {"numéro de banc que le programme ne donne pas", "numéros de banc que le programme ne donne pas"}},
        {NoRows,          {"relevé sans ligne",                    "relevés sans ligne"}},
        {Incomplete,      {"relevé incomplet",                     "relevés incomplets"}},
        {Stopped,         {"contrôle interrompu",                  "contrôles interrompus"}},
        {NothingHandedIn, {"élève de la liste sans relevé",        "élèves de la liste sans relevé"}},
        {OtherBench,      {"relevé sur un autre banc que celui donné", "relevés sur un autre banc que celui donné"}},
        {NoStudent,       {"fichier qui ne porte le nom d'aucun élève", "fichiers qui ne portent le nom d'aucun élève"}},
    };
    // clang-format on
    std::vector<std::string> found;
    // The order of the words table, not of the counts, decides the order in the sentence. Zero
    // counts are skipped, so a finding missing from that table would be counted but not reported.
    for (const auto& [finding, forms] : words)
        if (const std::size_t n = counts[finding]; n > 0)
            found.push_back(Plural(n, forms.first, forms.second));
    std::string line = unread + Plural(read, "fichier contrôlé", "fichiers contrôlés") + " : " + rows;
    if (!found.empty())
        line += " ; " + Joined(found, ", ");
    // The pointer to the report follows the report's own flag rather than the list found, so the
    // two need not coincide.
    return line + (report.flagged() ? " (voir le rapport)." : ".");
}

// Gives an empty string for a file that has no failure recorded, so a caller can pass any file and
// skip empty results.
std::string UnreadFileLine(const ClassFile& file)
{
    if (!file.Unread)
        return {};
    const std::string where = file.Unread->Line > 0 ? ", ligne " + std::to_string(file.Unread->Line) : "";
    return PrintableText(file.Name) + where + " : " + PrintableText(file.Unread->Message);
}

// The limits quoted come from bounds, so it must be the one the folder walk used. TooManyFiles
// names no path, because that limit concerns the whole batch.
std::string WalkFindingLine(const WalkFinding& finding, const WalkBounds& bounds)
{
    switch (finding.Type) {
    case WalkFinding::Kind::UnreadableFolder: return PrintableText(finding.Path) + " : " + finding.Reason;
    case WalkFinding::Kind::TooDeep:
        return PrintableText(finding.Path) + " : plus de " + std::to_string(bounds.MaxDepth)
               + " niveaux de dossiers : non parcouru";
    case WalkFinding::Kind::NothingToCheck:
        return PrintableText(finding.Path) + " : aucun fichier à contrôler dans ce dossier";
    case WalkFinding::Kind::TooManyFiles:
        return "plus de " + std::to_string(bounds.MaxFiles) + " fichiers : les suivants ne sont pas contrôlés";
    }
    return {};
}

// Has the same form as UnreadFileLine, with the line number left out when it is zero: "liste.csv,
// ligne 3 : " and then the reason.
std::string ClassListFailureLine(std::string_view listName, const Failure& failure)
{
    const std::string where = failure.Line > 0 ? ", ligne " + std::to_string(failure.Line) : "";
    return PrintableText(listName) + where + " : " + PrintableText(failure.Message);
}

}  // namespace ardemix
