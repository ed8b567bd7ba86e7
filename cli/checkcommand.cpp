/*
 * Turns the words after "check" into one class report: options are read first, then the optional
 * class list, then the files the paths lead to. Each file enters the ClassCheck either as its
 * bytes or as the reason it could not be read, so one unreadable file does not stop the others.
 * Finishing the ClassCheck gives the report, written to `out` as text or HTML, while failures go
 * to `err`. The exit status is settled last.
 */
#include "checkcommand.h"

#include <optional>
#include <ostream>

#include "benchcli.h"
#include "benchscript.h"
#include "checkreport.h"
#include "classcheck.h"
#include "classfiles.h"
#include "exitstatus.h"
#include "safetext.h"
#include "studentfiles.h"

namespace ardemix {

int RunCheckCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    bool html = false;
    bool reveal = false;
    std::optional<std::string> listPath;
    std::vector<std::string> paths;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" counts as a path, and after "--" so does any word, which lets a file name
        // begin with a dash.
        if (optionsEnded || !arg.starts_with("-") || arg == "-") {
            paths.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--html") {
            html = true;
        } else if (arg == "--devoiler") {
            reveal = true;
        } else if (arg == "--classe") {
            if (i + 1 == args.size()) {
                err << "ardemix-bench: check : --classe demande la liste des élèves (nom;banc)\n" << kSeeHelp;
                return kExitUsage;
            }
            listPath = args[++i];
        } else if (arg == "--help" || arg == "-h") {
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

    std::optional<std::vector<ClassListEntry>> students;
    if (listPath) {
        const Result<std::string> bytes = ReadFileCapped(*listPath, kMaxNotebookBytes);
        // A failure to read the file is carried over as a failure of the list, so the single test
        // below handles both cases.
        Result<std::vector<ClassListEntry>> list =
            bytes ? ReadClassList(*bytes) : Result<std::vector<ClassListEntry>>(bytes.error());
        if (!list) {
            err << "ardemix-bench: " << ClassListFailureLine(*listPath, list.error()) << '\n';
            return kExitUsage;
        }
        students = std::move(*list);
    }

    const WalkBounds bounds;
    const FilesToCheck found = CollectFilesToCheck(paths, FileSystemFolders(), bounds);
    // Anything the folder walk reports already counts as not read: the files found are still
    // checked, but the status ends as kExitUsage.
    bool allRead = found.Findings.empty();
    for (const WalkFinding& finding : found.Findings)
        err << "ardemix-bench: " << WalkFindingLine(finding, bounds) << '\n';
    ClassCheck check;
    for (const FileToCheck& file : found.Files) {
        if (file.Failure) {
            check.addUnread(file.Name, *file.Failure);
        } else if (Result<std::string> bytes = ReadFileCapped(file.Name, kMaxNotebookBytes); !bytes) {
            check.addUnread(file.Name, bytes.error().Message);
        } else {
            check.add(file.Name, *bytes);
        }
    }
    const ClassReport report = std::move(check).finish(std::move(students));
    for (const ClassFile& file : report.Files) {
        if (file.Unread) {
            err << "ardemix-bench: " << UnreadFileLine(file) << '\n';
            allRead = false;
        }
    }

    const std::string listName = listPath.value_or("");
    const CheckReportOptions options{listName, reveal};
    out << (html ? CheckReportHtml(report, options) : CheckReportText(report, options));
    if (!OutputWritten(out, err))
        return kExitOutput;
    // Unread files are tested before flagged ones, so a run with both returns kExitUsage and the
    // findings show in the report alone.
    if (!allRead)
        return kExitUsage;
    return report.flagged() ? kExitFindings : kExitOk;
}

}  // namespace ardemix
