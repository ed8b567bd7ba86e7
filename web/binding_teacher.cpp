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
//   ], null,                                                        // or { name: 'liste.csv', bytes }
//   { reveal: true });                                              // as check --devoiler; may be left out
//   report.html; report.text;   // the report, as check --html and check write it
//   report.problems;            // one line per file or folder not checked
//   report.flagged;             // the summary flags something
//   report.status;              // what was found, in one sentence
//
// Or a file at a time, so that no more than one file's bytes are held:
//   const session = new model.CheckSession(entries);   // entries without their bytes
//   for (const path of session.toRead()) session.add(bytesOf(path));   // a Uint8Array, or null: unreadable
//   const report = session.finish(null, { reveal: false, text: false, progress: (checked, notebooks) => … });
//   session.delete();
//
// The entries named first (the first part of each path) are checked in byte
// order of their names, each folder walked as the command line walks one.
//
// The answer key of a bench (enseignant/corrige.html):
//   model.answerKeyChoices();   // { motors: [{ number: 1, name }, …], stabilised, battery }: the words for the choices
//   model.answerKeyPage('4242', 1, false);   // { html } as report --motor 1 --bench 4242, or { error }
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "answerkeypage.h"
#include "bindingvalues.h"
#include "catalogue.h"
#include "checkreport.h"
#include "classcheck.h"
#include "classfiles.h"
#include "classlist.h"
#include "wholenumber.h"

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

// Whether `value` is a JavaScript value given (not null nor undefined).
bool Given(const val& value) { return !value.isNull() && !value.isUndefined(); }

// A check run a file at a time, so that the page reads one file while the
// model holds only what the check keeps of the others: the walk of
// `entries` (see above) first, then the bytes of each file of toRead() in
// turn, then the report.
class CheckSession {
public:
    explicit CheckSession(const val& entries)
    {
        std::set<std::string> named;
        const auto count = entries["length"].as<std::size_t>();
        for (std::size_t i = 0; i < count; ++i) {
            const val entry = entries[i];
            const std::string path = entry["path"].as<std::string>();
            named.insert(path.substr(0, path.find('/')));
            if (entry["folder"].isTrue()) {
                m_folders.addFolder(path);
            } else {
                m_folders.addFile(path);
                const val size = entry["size"];
                m_sizes.emplace(path, Given(size) ? size.as<double>() : 0.0);
            }
        }
        // std::set keeps the names in byte order: as the teacher would type them, sorted.
        const FilesToCheck found =
            CollectFilesToCheck(std::vector<std::string>(named.begin(), named.end()), m_folders, m_bounds);
        for (const WalkFinding& finding : found.Findings)
            m_problems.push_back(WalkFindingLine(finding, m_bounds));
        for (const FileToCheck& file : found.Files) {
            const auto size = m_sizes.find(file.Name);
            if (file.Failure)
                m_steps.push_back({file.Name, *file.Failure});
            else if (size == m_sizes.end())
                m_steps.push_back({file.Name, kBrowserRefused});
            else if (size->second > static_cast<double>(kMaxNotebookBytes))
                m_steps.push_back({file.Name, TooLargeForANotebook()});
            else
                m_steps.push_back({file.Name, std::nullopt});
        }
    }

    // The files whose bytes the check reads, in the order add() takes them.
    val toRead() const
    {
        std::vector<std::string> paths;
        for (const Step& step : m_steps)
            if (!step.Unread)
                paths.push_back(step.Name);
        return Strings(paths);
    }

    // The bytes of the next file of toRead() (a Uint8Array), or null when
    // the browser could not read it.
    void add(const val& bytes)
    {
        skipUnread();
        if (m_next == m_steps.size())
            return;
        const std::string& name = m_steps[m_next++].Name;
        if (!bytes.instanceof(val::global("Uint8Array")))
            m_check.addUnread(name, kBrowserRefused);
        else if (bytes["length"].as<double>() > static_cast<double>(kMaxNotebookBytes))
            m_check.addUnread(name, TooLargeForANotebook());
        else
            m_check.add(name, BytesOf(bytes));
    }

    // The report, with the class list `classList` ({ name, bytes }, or
    // null); `options` (or undefined): { reveal: the benches revealed after
    // the class, progress(checked, notebooks): called as notebooks are checked,
    // text: false for no text report (the HTML only) }.
    val finish(const val& classList, const val& options)
    {
        val result = val::object();
        std::optional<std::vector<ClassListEntry>> students;
        std::string listName;
        if (Given(classList)) {
            listName = classList["name"].as<std::string>();
            Result<std::vector<ClassListEntry>> list = ReadClassList(BytesOf(classList["bytes"]));
            if (!list) {
                // As the command line: no check without the teacher's list as given.
                result.set("problems", Strings({ClassListFailureLine(listName, list.error())}));
                result.set("text", std::string());
                result.set("html", std::string());
                result.set("flagged", false);
                result.set("status", std::string(kClassListUnreadStatus));
                return result;
            }
            students = std::move(*list);
        }
        // A file of toRead() never given is one the browser could not read.
        for (skipUnread(); m_next < m_steps.size(); skipUnread())
            m_check.addUnread(m_steps[m_next++].Name, kBrowserRefused);

        const bool reveal = Given(options) && options["reveal"].isTrue();
        const val progress = Given(options) ? options["progress"] : val::undefined();
        ClassCheck::Progress heard;
        if (Given(progress))
            heard = [&progress](std::size_t checked, std::size_t notebooks) {
                progress(static_cast<double>(checked), static_cast<double>(notebooks));
            };
        const ClassReport report = std::move(m_check).finish(std::move(students), heard);
        std::vector<std::string> problems = m_problems;
        for (const ClassFile& file : report.Files)
            if (file.Unread)
                problems.push_back(UnreadFileLine(file));

        result.set("problems", Strings(problems));
        const CheckReportOptions writing{listName, reveal};
        // The page shows the HTML only: the text, as long, is written when asked for.
        const bool text = !Given(options) || !options["text"].isFalse();
        result.set("text", text ? CheckReportText(report, writing) : std::string());
        result.set("html", CheckReportHtml(report, writing));
        result.set("flagged", report.flagged());
        result.set("status", CheckStatusLine(report, problems.size()));
        return result;
    }

private:
    struct Step {
        std::string Name;
        std::optional<std::string> Unread;  // why the file is not read
    };

    // Adds the files before the next one to read, which are not read.
    void skipUnread()
    {
        for (; m_next < m_steps.size() && m_steps[m_next].Unread; ++m_next)
            m_check.addUnread(m_steps[m_next].Name, *m_steps[m_next].Unread);
    }

    const WalkBounds m_bounds;
    DroppedFolders m_folders;
    std::map<std::string, double> m_sizes;  // each file's size, as the browser gave it
    std::vector<std::string> m_problems;
    std::vector<Step> m_steps;
    std::size_t m_next = 0;
    ClassCheck m_check;
};

// The whole check at once, for files whose bytes are given with them: a
// file without `bytes` is one the browser could not read.
val CheckNotebooks(const val& entries, const val& classList, const val& options)
{
    CheckSession session(entries);
    std::map<std::string, val> bytes;
    const auto count = entries["length"].as<std::size_t>();
    for (std::size_t i = 0; i < count; ++i)
        if (const val entry = entries[i]; !entry["folder"].isTrue())
            bytes.emplace(entry["path"].as<std::string>(), entry["bytes"]);
    const val paths = session.toRead();
    const auto toRead = paths["length"].as<std::size_t>();
    for (std::size_t i = 0; i < toRead; ++i)
        session.add(bytes.at(paths[i].as<std::string>()));
    return session.finish(classList, options);
}

// The answer key of a bench for the teacher's page: `benchText` as the
// teacher typed it, `motor` 1 to 3, `battery` for the battery (contact
// closed) instead of the stabilised supply at 12 V. { html } as
// `ardemix-bench report --motor M --bench N [--supply battery]` writes it,
// or { error } for a number that is no bench's.
val AnswerKeyPage(const std::string& benchText, int motor, bool battery)
{
    val out = val::object();
    const Result<long long> bench = ParseWholeNumber(benchText, 0, UINT32_MAX);
    if (!bench || motor < kCrouzetMotor || motor > MotorCount()) {
        out.set("error", std::string(kBenchNumberExpected));
        return out;
    }
    ReportSettings settings;
    settings.motor = motor;
    settings.supplyKind = battery ? kBattery : kStabilisedSupply;
    out.set("html", BenchAnswerKeyHtml(settings, static_cast<std::uint32_t>(*bench), ","));
    return out;
}

// The motors and supplies the answer key is given for, in the model's words.
val AnswerKeyChoices()
{
    val motors = val::array();
    for (int m = kCrouzetMotor; m <= MotorCount(); ++m) {
        val motor = val::object();
        motor.set("number", m);
        motor.set("name", std::string(MotorName(m)));
        motors.call<void>("push", motor);
    }
    val out = val::object();
    out.set("motors", motors);
    out.set("stabilised", std::string(SupplyName(kStabilisedSupply)));
    out.set("battery", std::string(SupplyName(kBattery)));
    return out;
}

val CheckNotebooksPlain(const val& entries, const val& classList)
{
    return CheckNotebooks(entries, classList, val::undefined());
}

}  // namespace
}  // namespace ardemix

EMSCRIPTEN_BINDINGS(ardemix_teacher)
{
    using namespace emscripten;
    using namespace ardemix;

    function("checkNotebooks", &CheckNotebooksPlain);
    function("checkNotebooks", &CheckNotebooks);
    class_<CheckSession>("CheckSession")
        .constructor<const val&>()
        .function("toRead", &CheckSession::toRead)
        .function("add", &CheckSession::add)
        .function("finish", &CheckSession::finish);
    function("answerKeyPage", &AnswerKeyPage);
    function("answerKeyChoices", &AnswerKeyChoices);
    // The check reads no more of a file than this: the page need not read a larger one.
    constant("maxNotebookBytes", kMaxNotebookBytes);
}
