// The teacher's library for the check page, through embind: the same check
// and the same writers as `ardemix-bench check`, on the files the teacher
// dropped, with the report handed back as a value.
//
// From JavaScript:
//   const report = model.checkNotebooks([
//     { path: 'classe/alice.csv', size: 812, bytes: Uint8Array },   // a file read by the browser
//     { path: 'classe/video.csv', size: 17e6 },                      // left unread: too large
//     { path: 'classe/perdu.csv', size: 0 },                         // the browser could not read it
//     { path: 'classe/vide', folder: true },                         // a folder, empty ones too
//   ], null);                                                       // or { name: 'liste.csv', bytes }
//   report.html; report.text;   // the report, as check --html and check write it
//   report.problems;            // one line per file or folder not checked
//   report.flagged;             // the summary flags something
//   report.status;              // what was found, in one sentence
//
// The entries named first (the first part of each path) are checked in byte
// order of their names, each folder walked as the command line walks one.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "bindingvalues.h"
#include "checkreport.h"
#include "classcheck.h"
#include "classfiles.h"
#include "classlist.h"

namespace ardemix {
namespace {

using emscripten::val;

// What the browser said of a file it could not read: no reason of its own
// reaches the page, only that it failed.
constexpr const char* kBrowserRefused = "lecture impossible : le navigateur n'a pas pu lire ce fichier";

// The files and folders dropped, as a folder tree for the walk.
class DroppedFolders : public FolderSource {
public:
    // A folder, and every folder above it.
    void addFolder(const std::string& path)
    {
        if (!m_folders.insert(path).second)
            return;
        m_entries[path];
        if (const std::size_t slash = path.rfind('/'); slash != std::string::npos) {
            addFolder(path.substr(0, slash));
            enter(path.substr(0, slash), path.substr(slash + 1), true);
        }
    }
    void addFile(const std::string& path)
    {
        if (const std::size_t slash = path.rfind('/'); slash != std::string::npos) {
            addFolder(path.substr(0, slash));
            enter(path.substr(0, slash), path.substr(slash + 1), false);
        }
    }

    bool isFolder(const std::string& path) const override { return m_folders.count(path) > 0; }
    Result<std::vector<FolderEntry>> entries(const std::string& folder) const override
    {
        std::vector<FolderEntry> entries;
        if (const auto it = m_entries.find(folder); it != m_entries.end())
            for (const auto& [name, isFolder] : it->second)
                entries.push_back({name, isFolder ? FolderEntry::Kind::Folder : FolderEntry::Kind::File});
        return entries;
    }
    std::string join(const std::string& folder, const std::string& name) const override { return folder + "/" + name; }

private:
    void enter(const std::string& folder, const std::string& name, bool isFolder)
    {
        bool& folderEntry = m_entries[folder][name];
        folderEntry = folderEntry || isFolder;
    }

    std::set<std::string> m_folders;
    std::map<std::string, std::map<std::string, bool>> m_entries;  // folder -> name -> is a folder
};

// The class check of the files `entries` (see above), with the class list
// `classList` ({ name, bytes }, or null): the report as a value.
val CheckNotebooks(const val& entries, const val& classList)
{
    val result = val::object();
    std::vector<std::string> problems;

    std::optional<std::vector<ClassListEntry>> students;
    std::string listName;
    if (!classList.isNull() && !classList.isUndefined()) {
        listName = classList["name"].as<std::string>();
        Result<std::vector<ClassListEntry>> list = ReadClassList(BytesOf(classList["bytes"]));
        if (!list) {
            // As the command line: no check without the teacher's list as given.
            problems.push_back(ClassListFailureLine(listName, list.error()));
            result.set("problems", Strings(problems));
            result.set("text", std::string());
            result.set("html", std::string());
            result.set("flagged", false);
            result.set("status", std::string(kClassListUnreadStatus));
            return result;
        }
        students = std::move(*list);
    }

    DroppedFolders folders;
    std::map<std::string, val> files;
    std::set<std::string> named;
    const auto count = entries["length"].as<std::size_t>();
    for (std::size_t i = 0; i < count; ++i) {
        const val entry = entries[i];
        const std::string path = entry["path"].as<std::string>();
        named.insert(path.substr(0, path.find('/')));
        if (entry["folder"].isTrue()) {
            folders.addFolder(path);
        } else {
            folders.addFile(path);
            files.emplace(path, entry);
        }
    }

    const WalkBounds bounds;
    // std::set keeps the names in byte order: as the teacher would type them, sorted.
    const FilesToCheck found = CollectFilesToCheck(std::vector<std::string>(named.begin(), named.end()), folders, bounds);
    for (const WalkFinding& finding : found.Findings)
        problems.push_back(WalkFindingLine(finding, bounds));
    ClassCheck check;
    for (const FileToCheck& file : found.Files) {
        const auto it = files.find(file.Name);
        const bool read = it != files.end() && it->second["bytes"].instanceof(val::global("Uint8Array"));
        const double size = it == files.end()    ? 0
                            : read               ? it->second["bytes"]["length"].as<double>()
                                                 : it->second["size"].as<double>();
        if (file.Failure)
            check.addUnread(file.Name, *file.Failure);
        else if (size > static_cast<double>(kMaxNotebookBytes))
            check.addUnread(file.Name, TooLargeForANotebook());
        else if (!read)
            check.addUnread(file.Name, kBrowserRefused);
        else
            check.add(file.Name, BytesOf(it->second["bytes"]));
    }
    const ClassReport report = std::move(check).finish(std::move(students));
    for (const ClassFile& file : report.Files)
        if (file.Unread)
            problems.push_back(UnreadFileLine(file));

    result.set("problems", Strings(problems));
    result.set("text", CheckReportText(report, listName));
    result.set("html", CheckReportHtml(report, listName));
    result.set("flagged", report.flagged());
    result.set("status", CheckStatusLine(report, problems.size()));
    return result;
}

}  // namespace
}  // namespace ardemix

EMSCRIPTEN_BINDINGS(ardemix_teacher)
{
    using namespace emscripten;
    using namespace ardemix;

    function("checkNotebooks", &CheckNotebooks);
    // The check reads no more of a file than this: the page need not read a larger one.
    constant("maxNotebookBytes", kMaxNotebookBytes);
}
