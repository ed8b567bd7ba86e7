#include "classcheck.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <istream>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>

#include "benchcli.h"
#include "benchscript.h"
#include "descriptorbuffer.h"
#include "htmlescape.h"
#include "measurementtable.h"
#include "notebookcheck.h"
#include "portableio.h"
#include "readout.h"
#include "systemerror.h"
#include "utf8.h"

namespace ardemix {

namespace {

// A notebook of thousands of rows stays far below this; anything larger is
// not one, and is not read whole into memory.
constexpr std::size_t kMaxNotebookBytes = 16 * 1024 * 1024;

struct StudentFile {
    std::string Name;  // as the teacher named it, or folder/name
    std::optional<NotebookRead> Read;
    std::string Failure;  // why it could not be read, in French
    std::vector<RowCheck> Checks;
    ConstantsCheck Constants;
};

// A table for either rendering: text columns or HTML.
struct ReportTable {
    std::string Title;
    std::vector<std::string> Headers;
    std::vector<std::vector<std::string>> Rows;
    std::vector<bool> Flagged;  // a row that is not a point of its own bench
};

// The file's bytes, or why they could not be read.
Result<std::string> ReadWhole(const std::string& path)
{
    // Not blocking on a pipe or a device named by mistake: only a regular file is read.
    const int fd = OpenForReading(path, kOpenFlags | kOpenNonBlocking);
    if (fd < 0) {
        return Failure("ouverture impossible : " + SystemErrorReason(errno));
    }
    DescriptorBuffer buffer(fd);
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        return Failure("ce n'est pas un fichier ordinaire");
    }
    if (static_cast<unsigned long long>(info.st_size) > kMaxNotebookBytes) {
        return Failure("trop gros pour être un relevé du carnet");
    }
    std::istream in(&buffer);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (const auto error = StreamFailure(in)) {
        return Failure("lecture impossible : " + *error);
    }
    return text;
}

// The files named: a folder stands for its visible files, in name order.
bool CollectFiles(const std::vector<std::string>& paths, std::vector<StudentFile>& files, std::ostream& err)
{
    bool ok = true;
    for (const std::string& path : paths) {
        std::error_code ec;
        if (!std::filesystem::is_directory(FileSystemPath(path), ec)) {
            files.push_back({path, std::nullopt, {}, {}, {}});
            continue;
        }
        std::vector<std::string> names;
        for (std::filesystem::directory_iterator it(FileSystemPath(path), ec), end; !ec && it != end;
             it.increment(ec)) {
            const std::string name = Utf8Path(it->path().filename());
            // A link that leads nowhere is listed, and then named as unreadable.
            std::error_code entryError;
            if (!name.starts_with('.') && !it->is_directory(entryError))
                names.push_back(name);
        }
        if (ec) {
            err << "ardemix-bench: " << path << " : dossier illisible : " << SystemErrorReason(ec.value()) << '\n';
            ok = false;
            continue;
        }
        std::sort(names.begin(), names.end());
        for (const std::string& name : names)
            files.push_back({Utf8Path(FileSystemPath(path) / FileSystemPath(name)), std::nullopt, {}, {}, {}});
    }
    return ok;
}

std::string PointName(bool fromRest) { return fromRest ? "à l'arrêt" : "en marche"; }

std::string Joined(const std::vector<std::string>& parts, std::string_view between)
{
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : std::string(between)) + part;
    return text;
}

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

ReportTable StudentTable(const StudentFile& file)
{
    const auto count = [&](RowVerdict verdict) {
        return std::count_if(file.Checks.begin(), file.Checks.end(),
                             [&](const RowCheck& c) { return c.Verdict == verdict; });
    };
    ReportTable table;
    // French puts the singular on 0 and 1: "1 ligne, 1 conforme", "0 conforme".
    const auto counted = [](std::size_t n, const char* word) {
        return std::to_string(n) + " " + word + (n > 1 ? "s" : "");
    };
    table.Title = file.Name + " — banc n° " + std::to_string(file.Read->BenchNumber) + " — "
                  + counted(file.Checks.size(), "ligne") + ", "
                  + counted(static_cast<std::size_t>(count(RowVerdict::Matches)), "conforme");
    table.Headers = {"ligne"};
    const MeasurementField shown[] = {MeasurementField::Voltage, MeasurementField::Current, MeasurementField::Speed,
                                      MeasurementField::Torque};
    for (MeasurementField field : shown)
        table.Headers.push_back(Column(field).Header());
    table.Headers.push_back("verdict");
    for (std::size_t i = 0; i < file.Checks.size(); ++i) {
        const RowCheck& check = file.Checks[i];
        std::vector<std::string> cells = {std::to_string(check.Line)};
        // The table's columns come first in the file, in the order of their fields.
        for (MeasurementField field : shown)
            cells.push_back(file.Read->Rows[i].Cells[static_cast<std::size_t>(field)]);
        cells.push_back(RowVerdictText(check));
        table.Rows.push_back(std::move(cells));
        table.Flagged.push_back(check.Verdict != RowVerdict::Matches);
    }
    return table;
}

// The student's constants beside the bench's, for the series the notebook shows.
ReportTable ConstantsTable(const StudentFile& file)
{
    const std::string& sep = file.Read->DecimalSeparator;
    ReportTable table;
    table.Title = file.Name + " — constantes";
    if (file.Constants.Series)
        table.Title += " — " + SeriesLabel(*file.Constants.Series, sep);
    table.Headers = {"constante", "relevé", "banc", "écart"};
    for (const ConstantComparison& constant : file.Constants.Constants) {
        std::string gap;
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

ReportTable ClassTable(const std::vector<StudentFile>& files)
{
    ReportTable table;
    table.Title = "Bilan de la classe";
    table.Headers = {"fichier", "banc", "lignes", "conformes", "sans point", "copiées", "bilan"};
    std::map<std::uint32_t, std::vector<std::string>> byBench;
    for (const StudentFile& file : files)
        if (file.Read)
            byBench[file.Read->BenchNumber].push_back(file.Name);
    for (const StudentFile& file : files) {
        if (!file.Read) {
            table.Rows.push_back({file.Name, "—", "—", "—", "—", "—", "illisible : " + file.Failure});
            table.Flagged.push_back(true);
            continue;
        }
        std::size_t matches = 0, noPoint = 0, copied = 0;
        std::map<std::uint32_t, int> sources;
        for (const RowCheck& check : file.Checks) {
            matches += check.Verdict == RowVerdict::Matches;
            noPoint += check.Verdict == RowVerdict::NoPoint;
            if (check.Verdict == RowVerdict::OtherBench) {
                ++copied;
                ++sources[check.OtherBench];
            }
        }
        std::vector<std::string> findings;
        if (copied > 0) {
            std::vector<std::string> benches;
            for (const auto& [bench, rows] : sources)
                benches.push_back("n° " + std::to_string(bench));
            findings.push_back("copie du banc " + Joined(benches, ", "));
        }
        if (noPoint > 0)
            findings.push_back("à vérifier");
        std::vector<std::string> twins;
        for (const std::string& name : byBench[file.Read->BenchNumber])
            if (name != file.Name)
                twins.push_back(name);
        if (!twins.empty())
            findings.push_back("même banc que " + Joined(twins, ", "));
        if (file.Checks.empty())
            findings.push_back("aucune ligne");
        const bool clean = findings.empty();
        if (clean)
            findings.push_back("conforme");
        table.Rows.push_back({file.Name, std::to_string(file.Read->BenchNumber), std::to_string(file.Checks.size()),
                              std::to_string(matches), std::to_string(noPoint), std::to_string(copied),
                              Joined(findings, " ; ")});
        table.Flagged.push_back(!clean);
    }
    return table;
}

// Characters, not bytes, so that accented columns line up.
std::size_t Width(std::string_view text) { return CharacterCount(text); }

void WriteText(std::ostream& out, const ReportTable& table)
{
    std::vector<std::size_t> widths;
    for (const std::string& header : table.Headers)
        widths.push_back(Width(header));
    for (const auto& row : table.Rows)
        for (std::size_t c = 0; c < row.size(); ++c)
            widths[c] = std::max(widths[c], Width(row[c]));
    const auto line = [&](const std::vector<std::string>& cells, bool flagged) {
        std::string text = flagged ? "! " : "  ";
        for (std::size_t c = 0; c < cells.size(); ++c) {
            text += cells[c];
            if (c + 1 < cells.size())
                text += std::string(widths[c] - Width(cells[c]) + 2, ' ');
        }
        // An empty last cell leaves no padding at the end of the line.
        text.erase(text.find_last_not_of(' ') + 1);
        out << text << '\n';
    };
    out << table.Title << '\n';
    line(table.Headers, false);
    for (std::size_t r = 0; r < table.Rows.size(); ++r)
        line(table.Rows[r], table.Flagged[r]);
    out << '\n';
}

void WriteHtml(std::ostream& out, const std::vector<ReportTable>& tables, const ReportTable& summary)
{
    out << "<!DOCTYPE html>\n<html lang=\"fr\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<title>Contrôle des relevés</title>\n<style>\n"
           "body{font-family:sans-serif;margin:1.5em}table{border-collapse:collapse;margin-bottom:1.5em}"
           "th,td{border:1px solid #999;padding:2px 8px;text-align:left}th{background:#eee}"
           "tr.ecart td{background:#fde0dc}\n</style>\n</head>\n<body>\n<h1>Contrôle des relevés</h1>\n";
    const auto table = [&](const ReportTable& t) {
        out << "<h2>" << HtmlEscape(t.Title) << "</h2>\n<table>\n<tr>";
        for (const std::string& header : t.Headers)
            out << "<th>" << HtmlEscape(header) << "</th>";
        out << "</tr>\n";
        for (std::size_t r = 0; r < t.Rows.size(); ++r) {
            out << (t.Flagged[r] ? "<tr class=\"ecart\">" : "<tr>");
            for (const std::string& cell : t.Rows[r])
                out << "<td>" << HtmlEscape(cell) << "</td>";
            out << "</tr>\n";
        }
        out << "</table>\n";
    };
    table(summary);
    for (const ReportTable& t : tables)
        table(t);
    out << "</body>\n</html>\n";
}

}  // namespace

int RunClassCheck(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    bool html = false;
    std::vector<std::string> paths;
    for (const std::string& arg : args) {
        if (arg == "--html") {
            html = true;
        } else if (arg == "--help" || arg == "-h") {
            out << BenchCliUsage();
            return OutputWritten(out, err) ? kExitOk : kExitOutput;
        } else if (arg.starts_with("-")) {
            err << "ardemix-bench: check : option inconnue " << arg << '\n' << kSeeHelp;
            return kExitUsage;
        } else {
            paths.push_back(arg);
        }
    }
    if (paths.empty()) {
        err << "ardemix-bench: check demande les fichiers CSV des élèves ou leur dossier\n" << kSeeHelp;
        return kExitUsage;
    }

    std::vector<StudentFile> files;
    bool allRead = CollectFiles(paths, files, err);
    std::vector<std::uint32_t> batch;
    for (StudentFile& file : files) {
        // "FILE : reason" when it cannot be read, "FILE, ligne N : reason" when it is no notebook.
        std::string failure;
        std::string where = " : ";
        if (const Result<std::string> text = ReadWhole(file.Name); !text) {
            failure = text.error().Message;
        } else if (Result<NotebookRead> read = ReadNotebookCsv(*text); read) {
            file.Read = std::move(*read);
            batch.push_back(file.Read->BenchNumber);
            continue;
        } else {
            failure = "ligne " + std::to_string(read.error().Line) + " : " + read.error().Message;
            where = ", ";
        }
        file.Failure = failure;
        err << "ardemix-bench: " << file.Name << where << failure << '\n';
        allRead = false;
    }

    bool allMatch = true;
    std::vector<ReportTable> tables;
    for (StudentFile& file : files) {
        if (!file.Read)
            continue;
        file.Checks = CheckNotebook(*file.Read, batch);
        for (const RowCheck& check : file.Checks)
            allMatch = allMatch && check.Verdict == RowVerdict::Matches;
        file.Constants = CompareConstants(*file.Read, file.Checks);
        tables.push_back(StudentTable(file));
        tables.push_back(ConstantsTable(file));
    }
    const ReportTable summary = ClassTable(files);
    if (html) {
        WriteHtml(out, tables, summary);
    } else {
        out << "Contrôle des relevés : " << files.size() << (files.size() == 1 ? " fichier" : " fichiers") << "\n\n";
        for (const ReportTable& table : tables)
            WriteText(out, table);
        WriteText(out, summary);
    }
    if (!OutputWritten(out, err))
        return kExitOutput;
    if (!allRead)
        return kExitUsage;
    return allMatch ? kExitOk : kExitFindings;
}

}  // namespace ardemix
