// The resources browser: root-text rules, its life cycle, and everything the
// list offers the user, on temporary folders.
#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QRegularExpression>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "documentlauncher.h"
#include "errorbox.h"
#include "fileoperations.h"
#include "resourcesbrowser.h"
#include "uitest.h"

using namespace ardemix;
using namespace ardemix::uitest;

namespace {
// Failure ends the whole program through qFatal(): a test whose files were not prepared would
// report nonsense. An empty content is fine, as write() then returns 0, equal to its size.
void WriteFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
}

// The placeholder tells a file that cannot be opened from an empty one, and shows up in the
// failure message.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A file whose name is the given bytes, made through the system's calls.
void WriteBytesNamed(const QByteArray& path, const QByteArray& content)
{
    // The tests run on evaluation order here: write() is tried after a good open(), and close()
    // after a complete write.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, content.constData(), size_t(content.size())) != content.size() || ::close(fd) != 0)
        qFatal("cannot write %s", path.constData());
}

QByteArray ReadBytesNamed(const QByteArray& path)
{
    // A single read of at most 1 MiB (1 << 20 bytes), enough for the few bytes these tests store;
    // the buffer is then cut to what was read.
    QByteArray content(1 << 20, '\0');
    const int fd = ::open(path.constData(), O_RDONLY);
    const ssize_t size = fd < 0 ? -1 : ::read(fd, content.data(), size_t(content.size()));
    if (fd >= 0)
        ::close(fd);
    return size < 0 ? QByteArray("<missing>") : content.left(size);
}

// lstat() looks at the entry itself, so a link whose target is absent still counts as existing.
bool ExistsNamed(const QByteArray& path)
{
    struct stat info;
    return ::lstat(path.constData(), &info) == 0;
}

QByteArray LinkTarget(const QString& path)
{
    // readlink() adds no terminating NUL, so the returned size decides where the target ends.
    QByteArray target(4096, '\0');
    const ssize_t size = ::readlink(EncodeFileName(path).constData(), target.data(), size_t(target.size()));
    return size < 0 ? QByteArray("<not a link>") : target.left(size);
}

// Everything a folder holds, hidden items and links included.
QStringList EverythingIn(const QString& folder)
{
    // QDir::System brings in pipes and dangling links, which AllEntries leaves out. Without "."
    // and "..", an empty folder gives an empty list, which the callers compare with.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QListView* ListOf(ResourcesBrowser& form) { return form.findChild<QListView*>(QStringLiteral("ShellListView1")); }

// Looks for the exact name, case included, and gives an invalid index when it is not listed.
QModelIndex IndexOf(ResourcesBrowser& form, const QString& name)
{
    const QAbstractItemModel* model = ListOf(form)->model();
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->index(row, 0).data().toString() == name)
            return model->index(row, 0);
    return {};
}

void Select(ResourcesBrowser& form, const QString& name)
{
    const QModelIndex index = IndexOf(form, name);
    // A failed check in a helper returns from the helper alone. The test is marked as failed but
    // its next statements still run.
    QVERIFY2(index.isValid(), qPrintable(name));
    ListOf(form)->setCurrentIndex(index);
}

QString SelectedName(ResourcesBrowser& form)
{
    const QModelIndexList selected = ListOf(form)->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? QString() : selected.first().data().toString();
}

// Press, release, double click, release: what a real double click sends.
void DoubleClick(ResourcesBrowser& form, const QString& name)
{
    // Item views receive mouse events on their viewport, and visualRect() gives viewport
    // coordinates, so both the target and the point belong to it.
    QWidget* viewport = ListOf(form)->viewport();
    const QPoint at = ListOf(form)->visualRect(IndexOf(form, name)).center();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
}

// Finds the action by its object name and runs it at once, so its effects can be checked on the
// next line. Qt ignores trigger() on a disabled action.
void Trigger(ResourcesBrowser& form, const char* action)
{
    auto* found = form.findChild<QAction*>(QLatin1String(action));
    QVERIFY2(found != nullptr, action);
    found->trigger();
}

// Types a new name into the in-place editor and presses Enter.
void RenameInPlace(ResourcesBrowser& form, const QString& from, const QString& to)
{
    Select(form, from);
    Trigger(form, "RenameAction");
    // The editor is a child of the viewport while a name is being edited. The QPointer turns null
    // when it is deleted, which is how the wait below knows that editing has ended.
    QPointer<QLineEdit> editor = ListOf(form)->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    editor->setText(to);
    QTest::keyClick(editor, Qt::Key_Return);
    // The view deletes its editor later, from the event loop, so this waits instead of checking
    // once.
    QTRY_VERIFY(editor.isNull());
    // A refusal is reported once the editor has closed.
    QCoreApplication::sendPostedEvents();
}
}  // namespace

// init() builds a run folder with a small "Ressources" tree and a private home, and replaces the
// file opener by a recorder. Each test then makes its own browser, drives it through keys, mouse
// or named actions, and checks three things: what the browser shows, what is on the disk, and
// which error boxes came up. The helpers above find the list and the actions by object name, so
// renaming those objects breaks the tests.
class ResourcesBrowserTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void settings();
    void startupFolder_data();
    void startupFolder();
    void homeVanishesWhileOpen();
    void rootText_data();
    void rootText();
    void listing();
    void navigation();
    void openFile();
    void closeAndReopenShowsRessources();
    void showWhileVisibleKeepsSubfolder();
    void homeCommandAfterNavigation();
    void currentFolderDiffersFromStartup();
    void missingRessourcesOnOpening();
    void missingHomeHidesTheList();
    void rootOfTheFileSystem();
    void renameInPlace();
    void renameRefused_data();
    void renameRefused();
    void trash_data();
    void trash();
    void trashRecord_data();
    void trashRecord();
    void trashRefused_data();
    void trashRefused();
    void pasteCutShort_data();
    void pasteCutShort();
    void unusualNames_data();
    void unusualNames();
    void unusualRunFolder();
    void links_data();
    void links();
    void namesAsPlainText();
    void copyAndPaste();
    void pasteFolderIntoItself();
    void freeNames_data();
    void freeNames();
    void properties();
    void contextMenu();

private:
    QString run(const QString& relative) const { return m_runPath + QLatin1Char('/') + relative; }
    // Matches the XDG_CONFIG_HOME that init() sets, so this is where the root "rfStartup" leads in
    // the tests that leave the environment alone.
    QString autostart() const { return m_user->filePath(QStringLiteral("config/autostart")); }
    void showForm(ResourcesBrowser& form);

    // Optional so that init() can build it and cleanup() destroy it around each test and data row;
    // the temporary home below works the same way.
    std::optional<UiFixture> m_ui;
    std::optional<QTemporaryDir> m_user;
    // Recorded once in init(), so run() keeps giving paths in the run folder after a test has
    // changed the current folder.
    QString m_runPath;
    // The folder shown on opening. currentFolderDiffersFromStartup() assigns it after the browser
    // is made and expects the new value at the next showing, so it must outlive the browser.
    QString m_resourcesPath;
    // The target of the "Niveaurepertoire1" command. It keeps its first value while
    // m_resourcesPath may change.
    QString m_resourcesHome;
    QStringList m_opened;
    // The values of the variables that init() overrides, put back by cleanup().
    QMap<QByteArray, QByteArray> m_savedEnvironment;
};

void ResourcesBrowserTest::init()
{
    // The fixture comes first, because the line after it takes the folder that is current once the
    // fixture exists as the run folder.
    m_ui.emplace();
    m_runPath = CurrentFolder();
    // HOME and the desktop folders live in the test's own folder: the
    // autostart folder stands for "rfStartup", the trash is the user's.
    m_user.emplace();
    QVERIFY(m_user->isValid());
    // The old values are saved before the three qputenv() calls below replace them.
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
        m_savedEnvironment.insert(name, qgetenv(name));
    qputenv("HOME", QFile::encodeName(m_user->path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_user->filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_user->filePath(QStringLiteral("data"))));
    QVERIFY(QDir().mkpath(autostart()));
    WriteFile(autostart() + QStringLiteral("/lanceur.desktop"), "[Desktop Entry]\n");

    m_resourcesPath = JoinStoredPath(CurrentFolder(), QStringLiteral("\\Ressources"));
    m_resourcesHome = m_resourcesPath;
    QVERIFY(QDir().mkpath(run(QStringLiteral("Ressources/sous-dossier"))));
    // The contents matter: "fiche" is compared after copies, renames and moves, and its five bytes
    // are the size the properties show.
    WriteFile(run(QStringLiteral("Ressources/fiche.txt")), "fiche");
    WriteFile(run(QStringLiteral("Ressources/sous-dossier/schema.txt")), "schema");
    m_opened.clear();
    SetFileOpener([this](const QString& path) { m_opened.append(path); });
}

// Releases what init() set up in reverse order: the opener first, the fixture last. The clipboard
// is emptied because contextMenu() expects "Coller" to be disabled, and files left over from a
// copy test would enable it.
void ResourcesBrowserTest::cleanup()
{
    SetFileOpener({});
    QGuiApplication::clipboard()->clear();
    for (auto it = m_savedEnvironment.cbegin(); it != m_savedEnvironment.cend(); ++it)
        qputenv(it.key().constData(), it.value());
    // The private home goes after the environment has been restored, so the variables no longer
    // point into it when it is deleted.
    m_user.reset();
    m_ui.reset();
}

// Waits until the window is on screen, since mouse positions, focus and the in-place editor need a
// list that has been laid out.
void ResourcesBrowserTest::showForm(ResourcesBrowser& form)
{
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
}

// Reads the properties of a browser that has never been shown. Its root is then still "rfStartup";
// the resources folder becomes the root at the first showing.
void ResourcesBrowserTest::settings()
{
    ResourcesBrowser form(m_resourcesPath, m_resourcesHome);
    QCOMPARE(form.windowTitle(), QStringLiteral("Ressouces"));
    QVERIFY(form.isHidden());
    QCOMPARE(form.windowModality(), Qt::NonModal);
    QVERIFY(form.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(form.windowFlags() & Qt::WindowMaximizeButtonHint);
    QCOMPARE(form.font().pointSize(), 8);
    auto* home = form.findChild<QAction*>(QStringLiteral("Niveaurepertoire1"));
    QVERIFY(home != nullptr);
    QCOMPARE(home->text(), QStringLiteral("Repertoire \"ressources\""));
    QListView* list = ListOf(form);
    QCOMPARE(list->viewMode(), QListView::IconMode);
    QCOMPARE(list->selectionMode(), QAbstractItemView::SingleSelection);
    // With this trigger, a click on the item already selected starts the renaming.
    QVERIFY(list->editTriggers() & QAbstractItemView::SelectedClicked);
    // The selection looks the same with or without the focus.
    QCOMPARE(list->palette().color(QPalette::Inactive, QPalette::Highlight),
             list->palette().color(QPalette::Active, QPalette::Highlight));
    QCOMPARE(form.rootText(), QStringLiteral("rfStartup"));
}

// "%U": the test's home folder; "%S": the folder the program started in.
void ResourcesBrowserTest::startupFolder_data()
{
    // The rows fix an order of preference: the autostart folder if it exists, else the home folder
    // if it is a folder, else the folder the program started in.
    QTest::addColumn<bool>("autostart");
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("config");  // XDG_CONFIG_HOME; empty: unset
    QTest::addColumn<QString>("expected");
    QTest::newRow("autostart") << true << "%U" << "%U/config" << "%U/config/autostart";
    QTest::newRow("home") << false << "%U" << "%U/config" << "%U";
    // Without XDG_CONFIG_HOME the configuration folder lies under HOME by default, where this home
    // has no autostart folder, so the home itself is shown.
    QTest::newRow("home-config") << false << "%U" << "" << "%U";
    // As for "nobody" or a lab account not yet created.
    QTest::newRow("no-home") << false << "%U/absent" << "" << "%S";
    QTest::newRow("home-is-a-file") << false << "%U/fichier" << "" << "%S";
    QTest::newRow("empty-home") << false << "" << "" << "%S";
}

void ResourcesBrowserTest::startupFolder()
{
    QFETCH(bool, autostart);
    QFETCH(QString, home);
    QFETCH(QString, config);
    QFETCH(QString, expected);
    // The parameter is taken by value, as replace() changes the string in place.
    const auto expand = [this](QString s) {
        return s.replace(QStringLiteral("%U"), m_user->path()).replace(QStringLiteral("%S"), StartFolder());
    };
    // This plain file is what HOME names in the row "home-is-a-file".
    WriteFile(m_user->filePath(QStringLiteral("fichier")), "");
    if (!autostart)
        QVERIFY(QDir(this->autostart()).removeRecursively());
    // The environment is changed before the browser is made, because the browser shows the startup
    // folder as soon as it exists.
    qputenv("HOME", QFile::encodeName(expand(home)));
    if (config.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(expand(config)));
    ResourcesBrowser form(m_resourcesPath, m_resourcesHome);
    QCOMPARE(ResourcesBrowser::StartupFolder(), expand(expected));
    QCOMPARE(form.shownFolder(), expand(expected));
    // The launcher file was written into the autostart folder alone, so its name proves which
    // folder was listed, beyond the path reported.
    QCOMPARE(form.shownNames().contains(QStringLiteral("lanceur.desktop")), autostart);
    QVERIFY(m_ui->errors().messages().isEmpty());
}

// The home folder disappears while the browser shows a folder: it can still
// be closed, and opened again.
void ResourcesBrowserTest::homeVanishesWhileOpen()
{
    ResourcesBrowser form(m_resourcesPath, m_resourcesHome);
    showForm(form);
    Select(form, QStringLiteral("sous-dossier"));
    QTest::keyClick(ListOf(form), Qt::Key_Return);
    QVERIFY(QDir(m_user->path()).removeRecursively());
    // Closing returns the browser to the startup folder, which has just been deleted with the
    // home. It must fall back on the start folder and not refuse to close.
    QVERIFY(form.close());
    QVERIFY(form.isHidden());
    QCOMPARE(form.rootText(), QStringLiteral("rfstartup"));
    QCOMPARE(form.shownFolder(), StartFolder());
    showForm(form);
    // The resources folder lies outside the deleted home, so it opens as before.
    QCOMPARE(form.shownFolder(), m_resourcesPath);
    QVERIFY(m_ui->errors().messages().isEmpty());
}

// From the root `start`, assign `text`; "%R" stands for the run folder.
void ResourcesBrowserTest::rootText_data()
{
    // Three outcomes are covered. A usable text becomes the root exactly as typed. A text equal to
    // the current root, ASCII case apart, changes nothing. A text that names no folder gives an
    // error and keeps the old root.
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("root");   // root text afterwards
    QTest::addColumn<QString>("shown");  // shown folder afterwards ("%S": startup)
    QTest::addColumn<QString>("error");  // as the error box shows it

    const QString res = QStringLiteral("%R/Ressources");
    QTest::newRow("other-folder") << res << "%R/aide" << "%R/aide" << "%R/aide" << "";
    QTest::newRow("relative") << res << "aide" << "aide" << "%R/aide" << "";
    // No folder is called RESSOURCES here, yet there is no error: the text counts as the current
    // root, which keeps its first spelling.
    QTest::newRow("same-ascii-case") << res << "%R/RESSOURCES" << res << res << "";
    // The special name is recognised in capitals too, and the root text keeps the capitals.
    QTest::newRow("special-name") << res << "RFSTARTUP" << "RFSTARTUP" << "%S" << "";
    // The same special name in another case is no change, so the root keeps the spelling
    // "rfStartup".
    QTest::newRow("special-same") << "rfStartup" << "rfstartup" << "rfStartup" << "%S" << "";
    // A colon at the end is an ordinary character when a folder of that name exists.
    QTest::newRow("colon") << res << "%R/disque:" << "%R/disque:" << "%R/disque:" << "";
    QTest::newRow("missing") << res << "%R/absent" << res << res
                             << "Erreur de définition du chemin : \"%R/absent\"";
    // For a missing folder whose name ends in a colon, the message shows the path with a slash
    // added: "absent:" is reported as "absent:/".
    QTest::newRow("missing-colon") << res << "%R/absent:" << res << res
                                   << "Erreur de définition du chemin : \"%R/absent:/\"";
    QTest::newRow("empty") << res << "" << res << res << "Erreur de définition du chemin : \"\"";
    QTest::newRow("file") << res << "%R/Ressources/fiche.txt" << res << res
                          << "Erreur de définition du chemin : \"%R/Ressources/fiche.txt\"";
    // Only ASCII letters are compared without case.
    QTest::newRow("accent-case") << "%R/été" << "%R/ÉTÉ" << "%R/été" << "%R/été"
                                 << "Erreur de définition du chemin : \"%R/ÉTÉ\"";
}

// Sets a first root, adds a file behind the browser's back, then assigns the text under test. The
// added file shows whether the folder was read again: where the root ends up as it began, the list
// must be the same as before.
void ResourcesBrowserTest::rootText()
{
    QFETCH(QString, start);
    QFETCH(QString, text);
    QFETCH(QString, root);
    QFETCH(QString, shown);
    QFETCH(QString, error);
    const auto expand = [this](QString s) {
        // "%S" is the autostart folder here, whereas startupFolder() uses the same mark for the
        // folder the program started in.
        return s.replace(QStringLiteral("%R"), m_runPath).replace(QStringLiteral("%S"), autostart());
    };
    QVERIFY(QDir().mkpath(run(QStringLiteral("disque:"))));
    QVERIFY(QDir().mkpath(run(QStringLiteral("été"))));
    ResourcesBrowser form(m_resourcesPath, m_resourcesHome);
    form.setRootText(expand(start));
    const QStringList before = form.shownNames();
    // A folder read afresh would show this new file.
    WriteFile(QDir(form.shownFolder()).filePath(QStringLiteral("nouveau.txt")), "");

    // RunHandler() turns the exception of a refused path into an error box, as for a user event,
    // and the fixture records its text. The first assignment above runs without it, so each
    // "start" must be a usable folder.
    RunHandler([&] { form.setRootText(expand(text)); });
    QCOMPARE(m_ui->errors().take(), error.isEmpty() ? QStringList() : QStringList(expand(error)));
    QCOMPARE(form.rootText(), expand(root));
    QCOMPARE(form.shownFolder(), expand(shown));
    if (form.rootText() == expand(start))
        QCOMPARE(form.shownNames(), before);  // not read again
}

void ResourcesBrowserTest::listing()
{
    const QString folder = run(QStringLiteral("liste"));
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/Zdir")));
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/adir")));
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/.cache")));
    for (const char* name : {"b.txt", "A.txt", ".cache.txt", "zeta.txt"})
        WriteFile(folder + QLatin1Char('/') + QLatin1String(name), "x");
    ResourcesBrowser form(m_resourcesPath, m_resourcesHome);
    showForm(form);
    form.setRootText(folder);
    // Folders come first, then files, each group sorted without regard to case; by character code
    // "Zdir" would precede "adir". The two names that begin with a dot are left out.
    const QStringList listed{"adir", "Zdir", "A.txt", "b.txt", "zeta.txt"};
    QCOMPARE(form.shownNames(), listed);

    // Not watched: a new file shows after F5 only.
    WriteFile(folder + QStringLiteral("/c.txt"), "x");
    QCOMPARE(form.shownNames(), listed);
    QTest::keyClick(ListOf(form), Qt::Key_F5);
    QCOMPARE(form.shownNames(), (QStringList{"adir", "Zdir", "A.txt", "b.txt", "c.txt", "zeta.txt"}));

    // Type-ahead ignores the case of ASCII letters.
    QTest::keyClicks(ListOf(form), QStringLiteral("z"));
    // "z" alone matches the folder "Zdir" first. The "E" typed right after it extends the search
    // to "ze", which "Zdir" no longer matches, so the selection moves on to "zeta.txt".
    QCOMPARE(SelectedName(form), QStringLiteral("Zdir"));
    QTest::keyClicks(ListOf(form), QStringLiteral("E"));
    QCOMPARE(SelectedName(form), QStringLiteral("zeta.txt"));
}

// Enter and a double click go into a folder, Backspace goes up. Neither touches the root text,
// which stays the resources path even when the view climbs above it.
void ResourcesBrowserTest::navigation()
{
    ResourcesBrowser form(m_resourcesPath, m_resourcesHome);
    showForm(form);
    QCOMPARE(form.shownFolder(), m_resourcesPath);
    QCOMPARE(form.shownNames(), (QStringList{"sous-dossier", "fiche.txt"}));

    Select(form, QStringLiteral("sous-dossier"));
    QTest::keyClick(ListOf(form), Qt::Key_Return);
    QCOMPARE(form.shownFolder(), run(QStringLiteral("Ressources/sous-dossier")));
    QCOMPARE(form.rootText(), m_resourcesPath);

    QTest::keyClick(ListOf(form), Qt::Key_Backspace);
    QCOMPARE(form.shownFolder(), m_resourcesPath);
    // Going up selects the folder just left, so that Enter would lead straight back into it.
    QCOMPARE(SelectedName(form), QStringLiteral("sous-dossier"));

    DoubleClick(form, QStringLiteral("sous-dossier"));
    QCOMPARE(form.shownFolder(), run(QStringLiteral("Ressources/sous-dossier")));

    // Above the root, up to the top of the file system, and no further.
    for (int up = m_resourcesPath.count(QLatin1Char('/')) + 1; up > 0; --up)
        QTest::keyClick(ListOf(form), Qt::Key_Backspace);
    // The loop makes one step for each slash in the resources path and one more for the subfolder
    // it starts in. From /a/Ressources/sous-dossier that is 2 + 1 = 3 steps to "/".
    QCOMPARE(form.shownFolder(), QStringLiteral("/"));
    QTest::keyClick(ListOf(form), Qt::Key_Backspace);
    QCOMPARE(form.shownFolder(), QStringLiteral("/"));
    QCOMPARE(form.rootText(), m_resourcesPath);
    // Folders are entered inside the browser and never handed to the opener.
    QVERIFY(m_opened.isEmpty());
}

void ResourcesBrowserTest::openFile()
{
    ResourcesBrowser form(m_resourcesPath, m_resourcesHome);
    showForm(form);
    Select(form, QStringLiteral("fiche.txt"));
    // A real keypad Enter carries this modifier, so a shortcut bound to plain Enter alone would
    // miss it.
    QTest::keyClick(ListOf(form), Qt::Key_Enter, Qt::KeypadModifier);
    DoubleClick(form, QStringLiteral("fiche.txt"));
    Trigger(form, "OpenAction");
    // Three ways of opening, three equal entries. The count matters: a double click that opened
    // the file on its first click as well would give four.
    QCOMPARE(m_opened, QStringList(3, run(QStringLiteral("Ressources/fiche.txt"))));
    QCOMPARE(form.shownFolder(), m_resourcesPath);
}

void ResourcesBrowserTest::closeAndReopenShowsRessources()
{
    ResourcesBrowser form(m_resourcesPath, m_resourcesHome);
    showForm(form);
    Select(form, QStringLiteral("sous-dossier"));
    QTest::keyClick(ListOf(form), Qt::Key_Return);
    QVERIFY(form.close());
    QVERIFY(form.isHidden());
    // Closing assigns the name in lower case, while a new browser starts with "rfStartup". The
    // difference tells that the root was really assigned on closing.
    QCOMPARE(form.rootText(), QStringLiteral("rfstartup"));
    QCOMPARE(form.shownFolder(), autostart());
    showForm(form);
    // Showing the window again makes the resources folder the root once more, and the subfolder
    // left open before is forgotten.
    QCOMPARE(form.rootText(), m_resourcesPath);
    QCOMPARE(form.shownFolder(), m_resourcesPath);
}

void ResourcesBrowserTest::showWhileVisibleKeepsSubfolder()
{
    ResourcesBrowser form(m_resourcesPath, m_resourcesHome);
    showForm(form);
    Select(form, QStringLiteral("sous-dossier"));
    QTest::keyClick(ListOf(form), Qt::Key_Return);
    // What the main window's "Ressources" command does.
    m_resourcesPath = JoinStoredPath(CurrentFolder(), QStringLiteral("\\Ressources"));
    // show() on a window already visible sends no show event, so the root is not assigned again
    // and the user keeps their place in the subfolder.
    form.show();
    form.raise();
    QCOMPARE(form.shownFolder(), run(QStringLiteral("Ressources/sous-dossier")));
}

void ResourcesBrowserTest::homeCommandAfterNavigation()
{
    ResourcesBrowser form(m_resourcesPath, m_resourcesHome);
    showForm(form);
    Select(form, QStringLiteral("sous-dossier"));
    QTest::keyClick(ListOf(form), Qt::Key_Return);
    Trigger(form, "Niveaurepertoire1");
    // The root text equalled the home folder before the command too, since entering a subfolder
    // leaves it alone. The folder shown is therefore the check that proves the command did
    // something.
    QCOMPARE(form.shownFolder(), m_resourcesHome);
    QCOMPARE(form.rootText(), m_resourcesHome);
    QVERIFY(ListOf(form)->isVisible());
    QVERIFY(m_ui->errors().messages().isEmpty());
}

// Opening follows the folder that is current at that moment, the home command the one fixed at the
// start. The path is changed after the browser is made and before it is shown, so a copy taken in
// the constructor would fail here.
void ResourcesBrowserTest::currentFolderDiffersFromStartup()
{
    const QString other = run(QStringLiteral("autre"));
    QVERIFY(QDir().mkpath(other + QStringLiteral("/Ressources")));
    ResourcesBrowser form(m_resourcesPath, m_resourcesHome);
    QVERIFY(QDir::setCurrent(other));
    m_resourcesPath = JoinStoredPath(CurrentFolder(), QStringLiteral("\\Ressources"));
    showForm(form);
    QCOMPARE(form.shownFolder(), other + QStringLiteral("/Ressources"));
    Trigger(form, "Niveaurepertoire1");
    QCOMPARE(form.shownFolder(), m_resourcesHome);
}

void ResourcesBrowserTest::missingRessourcesOnOpening()
{
    QVERIFY(QDir(m_resourcesPath).removeRecursively());
    ResourcesBrowser form(m_resourcesPath, m_resourcesHome);
    showForm(form);
    // The failure on opening is reported once and does not stop the window from showing. The
    // refused path leaves the root as it was, hence "rfStartup" in its first spelling.
    QCOMPARE(m_ui->errors().take(),
             QStringList{QStringLiteral("Erreur de définition du chemin : \"%1\"").arg(m_resourcesPath)});
    QVERIFY(form.isVisible());
    QCOMPARE(form.rootText(), QStringLiteral("rfStartup"));
    QCOMPARE(form.shownFolder(), autostart());
}

void ResourcesBrowserTest::missingHomeHidesTheList()
{
    ResourcesBrowser form(m_resourcesPath, m_resourcesHome);
    showForm(form);
    const QString saved = run(QStringLiteral("saved"));
    // Renamed and not deleted, so that the same folder can be put back further down.
    QVERIFY(QDir().rename(m_resourcesHome, saved));
    Trigger(form, "Niveaurepertoire1");
    QCOMPARE(m_ui->errors().take(),
             QStringList{QStringLiteral("Erreur de définition du chemin : \"%1\"").arg(m_resourcesHome)});
    // isHidden() tells whether the list itself was hidden, apart from whether its window is on
    // screen; it stays true below after the window is closed and shown again.
    QVERIFY(ListOf(form)->isHidden());
    // After a failed home command the browser is back at the startup folder, with the lower-case
    // spelling, and not where it stood before.
    QCOMPARE(form.rootText(), QStringLiteral("rfstartup"));
    QCOMPARE(form.shownFolder(), autostart());

    // Closing and reopening does not bring the list back...
    QVERIFY(QDir().rename(saved, m_resourcesHome));
    QVERIFY(form.close());
    showForm(form);
    QCOMPARE(form.shownFolder(), m_resourcesPath);
    // Opening the window changes the folder but not the list's visibility, so the right folder is
    // set behind a list that stays hidden.
    QVERIFY(ListOf(form)->isHidden());
    // ... a successful command does.
    Trigger(form, "Niveaurepertoire1");
    QVERIFY(ListOf(form)->isVisible());
    QVERIFY(m_ui->errors().messages().isEmpty());
}

void ResourcesBrowserTest::rootOfTheFileSystem()
{
    QVERIFY(QDir::setCurrent(QStringLiteral("/")));
    m_resourcesPath = JoinStoredPath(CurrentFolder(), QStringLiteral("\\Ressources"));
    // The backslash of the stored path becomes a slash, and it is joined to "/" as it stands,
    // which gives two slashes.
    QCOMPARE(m_resourcesPath, QStringLiteral("//Ressources"));
    ResourcesBrowser form(m_resourcesPath, m_resourcesHome);
    // The handler is called directly, without showing a window; RunHandler() catches its error for
    // the recorder.
    RunHandler([&] { form.FormShow(); });
    // The machine running the test may have such a folder at its top, so both outcomes are
    // accepted. The shown folder has a single slash, while the error quotes the path as it was
    // given.
    if (QFileInfo(QStringLiteral("/Ressources")).isDir()) {
        QCOMPARE(form.shownFolder(), QStringLiteral("/Ressources"));
    } else {
        QCOMPARE(m_ui->errors().take(),
                 QStringList{QStringLiteral("Erreur de définition du chemin : \"//Ressources\"")});
    }
}

// The new name begins with a space and holds another before its extension. Both must reach the
// disk, so the typed text must not be trimmed.
void ResourcesBrowserTest::renameInPlace()
{
    ResourcesBrowser form(m_resourcesPath, m_resourcesHome);
    showForm(form);
    RenameInPlace(form, QStringLiteral("fiche.txt"), QStringLiteral(" relevés .txt"));
    QVERIFY(m_ui->errors().messages().isEmpty());
    QCOMPARE(ReadFile(run(QStringLiteral("Ressources/ relevés .txt"))), QByteArray("fiche"));
    QVERIFY(!QFileInfo::exists(run(QStringLiteral("Ressources/fiche.txt"))));
    QCOMPARE(form.shownNames(), (QStringList{"sous-dossier", " relevés .txt"}));
}

void ResourcesBrowserTest::renameRefused_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    // The system's rename() replaces an existing file without asking, so the refusal has to come
    // from the program.
    QTest::newRow("existing-file") << "fiche.txt" << "autre.txt";
    // "vide" is empty, and rename() may put a folder in the place of an empty one; this row
    // catches a loss that a folder with contents would not.
    QTest::newRow("existing-folder") << "sous-dossier" << "vide";
    QTest::newRow("file-onto-folder") << "fiche.txt" << "vide";
    QTest::newRow("empty") << "fiche.txt" << "";
    QTest::newRow("dot") << "fiche.txt" << ".";
    QTest::newRow("dotdot") << "sous-dossier" << "..";
    // A slash would turn the renaming into a move into "vide".
    QTest::newRow("separator") << "fiche.txt" << "vide/fiche.txt";
}

void ResourcesBrowserTest::renameRefused()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    WriteFile(run(QStringLiteral("Ressources/autre.txt")), "autre");
    QVERIFY(QDir().mkpath(run(QStringLiteral("Ressources/vide"))));
    ResourcesBrowser form(m_resourcesPath, m_resourcesHome);
    showForm(form);
    const QStringList names = form.shownNames();
    RenameInPlace(form, from, to);
    QCOMPARE(m_ui->errors().take(), QStringList{QStringLiteral("Le changement de nom en %1 a échoué.").arg(to)});
    // Nothing lost, nothing moved.
    QCOMPARE(form.shownNames(), names);
    QTest::keyClick(ListOf(form), Qt::Key_F5);
    QCOMPARE(form.shownNames(), names);
    QCOMPARE(ReadFile(run(QStringLiteral("Ressources/fiche.txt"))), QByteArray("fiche"));
    QCOMPARE(ReadFile(run(QStringLiteral("Ressources/autre.txt"))), QByteArray("autre"));
    QCOMPARE(ReadFile(run(QStringLiteral("Ressources/sous-dossier/schema.txt"))), QByteArray("schema"));
    // Catches a file that slipped into the folder through the rows "separator" and
    // "file-onto-folder".
    QVERIFY(QDir(run(QStringLiteral("Ressources/vide"))).isEmpty());
}

void ResourcesBrowserTest::trash_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("answer");  // 1 yes, 0 no, -1: the real box, answered "Non"
    QTest::addColumn<bool>("trashed");
    QTest::newRow("file") << "fiche.txt" << 1 << true;
    QTest::newRow("folder") << "sous-dossier" << 1 << true;
    QTest::newRow("declined") << "fiche.txt" << 0 << false;
    QTest::newRow("box-no") << "fiche.txt" << -1 << false;
}

void ResourcesBrowserTest::trash()
{
    QFETCH(QString, name);
    QFETCH(int, answer);
    QFETCH(bool, trashed);
    ResourcesBrowser form(m_resourcesPath, m_resourcesHome);
    QString asked;
    // With 0 or 1 a function answers in place of the question box, and also records which item was
    // asked about. With -1 the real box appears and the watchdog presses "Non".
    if (answer >= 0) {
        form.setDeleteConfirmation([&](const QFileInfo& item) {
            asked = item.fileName();
            return answer == 1;
        });
    } else {
        // Registered before the action runs, as the box holds up the action until it is answered.
        m_ui->watchdog().expect([&](QWidget* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            QVERIFY(box != nullptr);
            asked = box->text();
            for (QAbstractButton* button : box->buttons())
                if (button->text() == QStringLiteral("Non"))
                    button->click();
        });
    }
    showForm(form);
    Select(form, name);
    Trigger(form, "TrashAction");
    // The question must have been asked about this item, also in the rows where it was accepted.
    QVERIFY(asked.contains(name));
    QCOMPARE(m_ui->watchdog().pending(), 0);
    QCOMPARE(QFileInfo::exists(run(QStringLiteral("Ressources/") + name)), !trashed);
    QCOMPARE(form.shownNames().contains(name), !trashed);
    // Items put in the trash go to Trash/files below XDG_DATA_HOME, which init() has moved into
    // the private home.
    const QString inTrash = m_user->filePath(QStringLiteral("data/Trash/files/") + name);
    QCOMPARE(QFileInfo::exists(inTrash), trashed);
    QVERIFY(m_ui->errors().messages().isEmpty());
}

// The copied item stays on the clipboard through several pastes: twice beside the original, then
// into a folder where another file has its name. A paste never overwrites; it picks a free name
// with " - copie".
void ResourcesBrowserTest::copyAndPaste()
{
    // The same name with other contents, so that an overwritten file would show.
    WriteFile(run(QStringLiteral("Ressources/sous-dossier/fiche.txt")), "autre fiche");
    ResourcesBrowser form(m_resourcesPath, m_resourcesHome);
    showForm(form);
    Select(form, QStringLiteral("fiche.txt"));
    Trigger(form, "CopyAction");
    QCOMPARE(QGuiApplication::clipboard()->mimeData()->urls(),
             QList<QUrl>{QUrl::fromLocalFile(run(QStringLiteral("Ressources/fiche.txt")))});

    // Into the same folder: a free name, twice.
    Trigger(form, "PasteAction");
    Trigger(form, "PasteAction");
    QCOMPARE(ReadFile(run(QStringLiteral("Ressources/fiche - copie.txt"))), QByteArray("fiche"));
    QCOMPARE(ReadFile(run(QStringLiteral("Ressources/fiche - copie (2).txt"))), QByteArray("fiche"));
    // The item just pasted becomes the selection.
    QCOMPARE(SelectedName(form), QStringLiteral("fiche - copie (2).txt"));
    // "(2)" sorts first because the names differ after "copie" by a space against a full stop, and
    // the space has the lower code. For the same reason both come before "fiche.txt".
    QCOMPARE(form.shownNames(),
             (QStringList{"sous-dossier", "fiche - copie (2).txt", "fiche - copie.txt", "fiche.txt"}));

    // Into a folder holding the same name: the file there stays as it was.
    Select(form, QStringLiteral("sous-dossier"));
    QTest::keyClick(ListOf(form), Qt::Key_Return);
    Trigger(form, "PasteAction");
    QCOMPARE(ReadFile(run(QStringLiteral("Ressources/sous-dossier/fiche.txt"))), QByteArray("autre fiche"));
    QCOMPARE(ReadFile(run(QStringLiteral("Ressources/sous-dossier/fiche - copie.txt"))), QByteArray("fiche"));

    // A folder, with what it holds.
    QTest::keyClick(ListOf(form), Qt::Key_Backspace);
    // Going up with Backspace has selected "sous-dossier", so this copies the folder without
    // another selection.
    Trigger(form, "CopyAction");
    Trigger(form, "PasteAction");
    QCOMPARE(ReadFile(run(QStringLiteral("Ressources/sous-dossier - copie/schema.txt"))), QByteArray("schema"));
    QVERIFY(m_ui->errors().messages().isEmpty());
}

// Copying a folder into itself would meet its own copy while going through its contents. The paste
// is refused with the usual message, and the folder holds what it held before.
void ResourcesBrowserTest::pasteFolderIntoItself()
{
    ResourcesBrowser form(m_resourcesPath, m_resourcesHome);
    showForm(form);
    Select(form, QStringLiteral("sous-dossier"));
    Trigger(form, "CopyAction");
    QTest::keyClick(ListOf(form), Qt::Key_Return);
    Trigger(form, "PasteAction");
    QCOMPARE(m_ui->errors().take(), QStringList{QStringLiteral("La copie de sous-dossier a échoué.")});
    QCOMPARE(form.shownNames(), QStringList{"schema.txt"});
}

void ResourcesBrowserTest::freeNames_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("free");
    QTest::newRow("free") << QStringList{} << "a.txt" << "a.txt";
    QTest::newRow("taken") << QStringList{"a.txt"} << "a.txt" << "a - copie.txt";
    // The counting starts at 2, since the first copy carries no number.
    QTest::newRow("second") << QStringList{"a.txt", "a - copie.txt"} << "a.txt" << "a - copie (2).txt";
    // The addition goes before the last extension alone, so "b.tar.gz" keeps ".gz" at its end.
    QTest::newRow("two-dots") << QStringList{"b.tar.gz"} << "b.tar.gz" << "b.tar - copie.gz";
    // A full stop at the start makes a hidden file, not an extension, so the addition goes at the
    // end.
    QTest::newRow("dot-file") << QStringList{".profil"} << ".profil" << ".profil - copie";
    // "%1" is a place marker for QString::arg(). A name built by successive arg() calls could have
    // its own "%1" replaced, and this row would show it.
    QTest::newRow("percent") << QStringList{"%1.txt", "%1 - copie.txt"} << "%1.txt" << "%1 - copie (2).txt";
    // The final slash tells the test to make a folder. A folder's name has no extension to keep,
    // so the addition goes at the end, unlike the file "a.txt".
    QTest::newRow("folder") << QStringList{"d.x/"} << "d.x" << "d.x - copie";
}

void ResourcesBrowserTest::freeNames()
{
    QFETCH(QStringList, files);
    QFETCH(QString, name);
    QFETCH(QString, free);
    const QString folder = run(QStringLiteral("noms"));
    QVERIFY(QDir().mkpath(folder));
    for (const QString& file : files) {
        if (file.endsWith(QLatin1Char('/')))
            QVERIFY(QDir().mkpath(folder + QLatin1Char('/') + file));
        else
            WriteFile(folder + QLatin1Char('/') + file, "");
    }
    // Asks the function directly, without a browser; it gives the name alone, not a path.
    QCOMPARE(FreeNameIn(folder, name), free);
}

void ResourcesBrowserTest::properties()
{
    ResourcesBrowser form(m_resourcesPath, m_resourcesHome);
    showForm(form);
    Select(form, QStringLiteral("fiche.txt"));
    // Alt+Enter must be told from plain Enter, which would open the file. The check below that
    // nothing was opened depends on it.
    QTest::keyClick(ListOf(form), Qt::Key_Return, Qt::AltModifier);
    QPointer<QDialog> dialog = form.findChild<QDialog*>(QStringLiteral("PropertiesDialog"));
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QVERIFY(!dialog->isModal());
    QVERIFY(m_opened.isEmpty());
    const auto value = [&dialog](const char* name) {
        return dialog->findChild<QLabel*>(QLatin1String(name))->text();
    };
    QCOMPARE(value("name"), QStringLiteral("fiche.txt"));
    QCOMPARE(value("size"), QStringLiteral("5 octets"));
    QCOMPARE(value("location"), m_resourcesPath);
    // Just the owner's first two letters are compared, as the rest depends on the process's file
    // mode mask.
    QVERIFY(value("permissions").startsWith(QStringLiteral("rw")));
    // The kind and the date vary with the system and the moment, so they need only be present.
    QVERIFY(!value("kind").isEmpty());
    QVERIFY(!value("modified").isEmpty());
    dialog->close();
    // Closing deletes the dialog, but later, from the event loop, hence the wait on the QPointer.
    QTRY_VERIFY(dialog.isNull());
}

void ResourcesBrowserTest::contextMenu()
{
    ResourcesBrowser form(m_resourcesPath, m_resourcesHome);
    showForm(form);
    QListView* list = ListOf(form);
    auto* menu = form.findChild<QMenu*>(QStringLiteral("ContextMenu"));
    const auto rightClick = [list](const QPoint& at) {
        // The event is built by hand because the mouse functions of QTest do not produce a context
        // menu event. It needs the position twice, within the viewport and on the screen.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(list->viewport(), &event);
    };
    const auto captions = [menu] {
        QStringList texts;
        for (const QAction* action : menu->actions())
            texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        return texts;
    };

    rightClick(list->visualRect(IndexOf(form, QStringLiteral("fiche.txt"))).center());
    // The menu is visible once the event has been handled, so it is opened without waiting for a
    // choice; a menu that blocked would never let this line run.
    QVERIFY(menu->isVisible());
    QCOMPARE(SelectedName(form), QStringLiteral("fiche.txt"));
    QCOMPARE(captions(), (QStringList{"Ouvrir", "Copier", "Coller", "-", "Placer dans la corbeille", "Renommer",
                                      "-", "Propriétés"}));
    // The entry is listed but disabled while there is nothing to paste. This depends on cleanup()
    // having emptied the clipboard after the previous test.
    QVERIFY(!form.findChild<QAction*>(QStringLiteral("PasteAction"))->isEnabled());
    menu->hide();

    // Two pixels from the bottom right corner, away from the few items at the top. A right click
    // on empty space also clears the selection made above.
    rightClick(QPoint(list->viewport()->width() - 2, list->viewport()->height() - 2));
    QVERIFY(menu->isVisible());
    QCOMPARE(SelectedName(form), QString());
    QCOMPARE(captions(), (QStringList{"Coller", "Actualiser"}));
    menu->hide();
}

// What the trash records: the original path, URL-encoded, and the date;
// a name already in the trash gives the next free one.
void ResourcesBrowserTest::trashRecord_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("taken");  // files/<name> already in the trash
    QTest::addColumn<QString>("trashedAs");
    QTest::addColumn<QString>("recorded");  // after the run folder
    QTest::newRow("plain") << "fiche.txt" << false << "fiche.txt" << "/Ressources/fiche.txt";
    // The bytes are encoded one by one: "é" becomes %C3%A9, the space %20 and the percent sign
    // %25.
    QTest::newRow("encoded") << "relevé 50%.txt" << false << "relevé 50%.txt"
                             << "/Ressources/relev%C3%A9%2050%25.txt";
    // The number goes before the extension, and the record file takes the new name too, while the
    // path recorded in it stays the original one.
    QTest::newRow("taken") << "fiche.txt" << true << "fiche.2.txt" << "/Ressources/fiche.txt";
}

void ResourcesBrowserTest::trashRecord()
{
    QFETCH(QString, name);
    QFETCH(bool, taken);
    QFETCH(QString, trashedAs);
    QFETCH(QString, recorded);
    const QString trash = m_user->filePath(QStringLiteral("data/Trash"));
    WriteFile(run(QStringLiteral("Ressources/") + name), "fiche");
    // Puts another file of the same name in the trash first, with contents that must still be
    // there at the end.
    if (taken) {
        QVERIFY(QDir().mkpath(trash + QStringLiteral("/files")));
        WriteFile(trash + QStringLiteral("/files/") + name, "ancien");
    }
    ResourcesBrowser form(m_resourcesPath, m_resourcesHome);
    form.setDeleteConfirmation([](const QFileInfo&) { return true; });
    showForm(form);
    Select(form, name);
    Trigger(form, "TrashAction");
    QVERIFY(m_ui->errors().messages().isEmpty());
    QCOMPARE(ReadFile(trash + QStringLiteral("/files/") + trashedAs), QByteArray("fiche"));
    if (taken)
        QCOMPARE(ReadFile(trash + QStringLiteral("/files/") + name), QByteArray("ancien"));
    const QList<QByteArray> lines = ReadFile(trash + QStringLiteral("/info/") + trashedAs + QStringLiteral(".trashinfo")).split('\n');
    // Three lines, each ended by a newline, split into four pieces, the last one empty. This also
    // catches a missing final newline.
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[0], QByteArray("[Trash Info]"));
    // The slashes are left unencoded. The run folder's part is computed, as its name differs from
    // run to run; the expected remainder is plain ASCII, so toLatin1() loses nothing.
    QCOMPARE(lines[1], "Path=" + EncodeFileName(m_runPath).toPercentEncoding("/") + recorded.toLatin1());
    // Just the shape of the date is checked, as the moment itself cannot be known beforehand.
    QVERIFY2(QRegularExpression(QStringLiteral("^DeletionDate=\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d$"))
                 .match(QString::fromLatin1(lines[2])).hasMatch(), lines[2].constData());
    QCOMPARE(lines[3], QByteArray());
}

// A trash that cannot take the item: the error, at once, and nothing lost.
// /proc/1 is a folder that nobody, root included, can write into.
void ResourcesBrowserTest::trashRefused_data()
{
    QTest::addColumn<QString>("files");  // "dir", "unwritable", "file"
    QTest::addColumn<QString>("info");
    QTest::addColumn<QString>("dataHome");  // "user"; "blocked": under a file; "no-home": unset, HOME missing
    QTest::newRow("info-unwritable") << "dir" << "unwritable" << "user";
    QTest::newRow("files-unwritable") << "unwritable" << "dir" << "user";
    QTest::newRow("info-is-a-file") << "dir" << "file" << "user";
    QTest::newRow("files-is-a-file") << "file" << "dir" << "user";
    QTest::newRow("data-folder-blocked") << "dir" << "dir" << "blocked";
    QTest::newRow("no-home") << "dir" << "dir" << "no-home";
}

// Prepares the two halves of the trash as the row says, then breaks the way to it where asked, and
// expects the same result each time: one error, the file in its place and still listed, and no
// record left behind.
void ResourcesBrowserTest::trashRefused()
{
    QFETCH(QString, files);
    QFETCH(QString, info);
    QFETCH(QString, dataHome);
    const QString trash = m_user->filePath(QStringLiteral("data/Trash"));
    QVERIFY(QDir().mkpath(trash));
    for (const auto& [part, kind] : {std::pair{QStringLiteral("/files"), files}, std::pair{QStringLiteral("/info"), info}}) {
        // A folder without write permission would not stop the superuser, so the unwritable case
        // is a link to /proc/1.
        if (kind == QLatin1String("dir"))
            QVERIFY(QDir().mkpath(trash + part));
        else if (kind == QLatin1String("unwritable"))
            QVERIFY(QFile::link(QStringLiteral("/proc/1"), trash + part));
        else
            WriteFile(trash + part, "");
    }
    if (dataHome == QLatin1String("blocked")) {
        // No folder can be created below a plain file, so the trash under "bouchon/data" cannot be
        // made.
        WriteFile(m_user->filePath(QStringLiteral("bouchon")), "");
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_user->filePath(QStringLiteral("bouchon/data"))));
    } else if (dataHome == QLatin1String("no-home")) {
        // Without XDG_DATA_HOME the data folder is looked for under HOME, and HOME names a folder
        // that does not exist.
        qunsetenv("XDG_DATA_HOME");
        qputenv("HOME", QFile::encodeName(m_user->filePath(QStringLiteral("absent"))));
    }
    ResourcesBrowser form(m_resourcesPath, m_resourcesHome);
    form.setDeleteConfirmation([](const QFileInfo&) { return true; });
    showForm(form);
    Select(form, QStringLiteral("fiche.txt"));
    Trigger(form, "TrashAction");
    QCOMPARE(m_ui->errors().take(), QStringList{QStringLiteral("La suppression de fiche.txt a échoué.")});
    QCOMPARE(ReadFile(run(QStringLiteral("Ressources/fiche.txt"))), QByteArray("fiche"));
    // The item must also stay in the list, not just on the disk.
    QVERIFY(form.shownNames().contains(QStringLiteral("fiche.txt")));
    // No record of a move that did not happen.
    if (info == QLatin1String("dir"))
        QCOMPARE(EverythingIn(trash + QStringLiteral("/info")), QStringList());
}

// A paste cut short (a full disk, stood in for by a file size limit, or an
// entry that cannot be copied) leaves nothing in the destination.
void ResourcesBrowserTest::pasteCutShort_data()
{
    QTest::addColumn<QString>("copied");
    QTest::addColumn<bool>("sizeLimit");
    QTest::addColumn<bool>("fifo");
    QTest::newRow("folder-disk-full") << "dossier" << true << false;
    QTest::newRow("folder-fifo-inside") << "dossier" << false << true;
    QTest::newRow("file-disk-full") << "gros.bin" << true << false;
}

void ResourcesBrowserTest::pasteCutShort()
{
    QFETCH(QString, copied);
    QFETCH(bool, sizeLimit);
    QFETCH(bool, fifo);
    // 200 KiB against the limit of 64 KiB set below: "a.txt" and "b.txt" still fit, while
    // "gros.bin" fails partway. The folder rows thus leave a half-made tree that has to be cleared
    // away.
    const QByteArray big(200 * 1024, 'x');
    QVERIFY(QDir().mkpath(run(QStringLiteral("Ressources/dossier/sous"))));
    QVERIFY(QDir().mkpath(run(QStringLiteral("cible"))));
    WriteFile(run(QStringLiteral("Ressources/dossier/a.txt")), "abc");
    WriteFile(run(QStringLiteral("Ressources/dossier/sous/b.txt")), "def");
    WriteFile(run(QStringLiteral("Ressources/dossier/sous/gros.bin")), big);
    WriteFile(run(QStringLiteral("Ressources/gros.bin")), big);
    // Opening a pipe to read it would wait for a writer that never comes, so the copy has to
    // recognise it and give up.
    if (fifo)
        QCOMPARE(::mkfifo(QFile::encodeName(run(QStringLiteral("Ressources/dossier/tube"))).constData(), 0600), 0);
    ResourcesBrowser form(m_resourcesPath, m_resourcesHome);
    showForm(form);
    Select(form, copied);
    Trigger(form, "CopyAction");
    // Changing the root chooses the destination; the copied item stays on the clipboard.
    form.setRootText(run(QStringLiteral("cible")));

    rlimit saved{};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going past the limit sends SIGXFSZ, which ends the process by default. Ignored, it leaves
    // write() to fail with an error, as on a full disk.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    if (sizeLimit) {
        rlimit limited = saved;
        // Just the soft limit is lowered. An ordinary process may raise it again up to the hard
        // limit, which the restoring call needs.
        limited.rlim_cur = 64 * 1024;
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    }
    Trigger(form, "PasteAction");
    // The limit and the signal handler are put back before the comparisons, because a failing one
    // returns at once and would leave the limit in force for the following tests.
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &saved), 0);
    std::signal(SIGXFSZ, previousHandler);

    QCOMPARE(m_ui->errors().take(), QStringList{QStringLiteral("La copie de %1 a échoué.").arg(copied)});
    // Hidden items count too, so a temporary file left under a dotted name fails the test.
    QCOMPARE(EverythingIn(run(QStringLiteral("cible"))), QStringList());
    QCOMPARE(form.shownNames(), QStringList());
    QCOMPARE(ReadFile(run(QStringLiteral("Ressources/dossier/sous/gros.bin"))), big);
    QCOMPARE(ReadFile(run(QStringLiteral("Ressources/gros.bin"))), big);
}

// Names that are not valid UTF-8 are listed, opened, copied with their
// folder and put in the trash under their own bytes.
void ResourcesBrowserTest::unusualNames_data()
{
    QTest::addColumn<QByteArray>("name");
    // Each row but the last breaks UTF-8 in its own way: a Latin-1 byte, a continuation byte
    // without a beginning, a sequence cut after C3, an encoded surrogate, and a slash in two bytes
    // where one is enough. The last is valid and must behave the same.
    QTest::newRow("latin1") << QByteArray("caf\xE9.txt");
    QTest::newRow("lone-continuation") << QByteArray("\x80.txt");
    QTest::newRow("cut-sequence") << QByteArray("caf\xC3");
    QTest::newRow("encoded-surrogate") << QByteArray("\xED\xA0\x80.txt");
    QTest::newRow("overlong-slash") << QByteArray("a\xC0\xAF.txt");
    QTest::newRow("utf8") << QByteArray("caf\xC3\xA9.txt");
}

void ResourcesBrowserTest::unusualNames()
{
    QFETCH(QByteArray, name);
    const QString folder = run(QStringLiteral("Ressources/dossier"));
    const QByteArray file = EncodeFileName(folder) + '/' + name;
    QVERIFY(QDir().mkpath(folder));
    // Written through the system's calls, so the name on the disk has exactly these bytes.
    WriteBytesNamed(file, "contenu");
    const QString shown = DecodeFileName(name);
    // Decoding and encoding must give back the same bytes, or the browser could not reach the file
    // from the name it lists.
    QCOMPARE(EncodeFileName(shown), name);

    ResourcesBrowser form(m_resourcesPath, m_resourcesHome);
    form.setDeleteConfirmation([](const QFileInfo&) { return true; });
    showForm(form);
    form.setRootText(folder);
    QCOMPARE(form.shownNames(), QStringList{shown});
    Select(form, shown);
    Trigger(form, "OpenAction");
    QCOMPARE(m_opened.size(), 1);
    // The opener receives a QString, and encoding it must give the file's real path.
    QCOMPARE(EncodeFileName(m_opened.first()), file);

    form.setRootText(m_resourcesPath);
    Select(form, QStringLiteral("dossier"));
    Trigger(form, "CopyAction");
    Trigger(form, "PasteAction");
    // The name is added as bytes after the encoded folder, so the check does not depend on the
    // decoded form used by the browser.
    QCOMPARE(ReadBytesNamed(EncodeFileName(run(QStringLiteral("Ressources/dossier - copie/"))) + name),
             QByteArray("contenu"));

    form.setRootText(folder);
    Select(form, shown);
    Trigger(form, "TrashAction");
    QVERIFY(!ExistsNamed(file));
    QCOMPARE(ReadBytesNamed(EncodeFileName(m_user->filePath(QStringLiteral("data/Trash/files/"))) + name),
             QByteArray("contenu"));
    QVERIFY(m_ui->errors().messages().isEmpty());
}

// A run folder whose name is not valid UTF-8: "Ressources" is found there.
void ResourcesBrowserTest::unusualRunFolder()
{
    const QByteArray folder = EncodeFileName(m_user->path()) + "/caf\xE9";
    QCOMPARE(::mkdir(folder.constData(), 0700), 0);
    QCOMPARE(::mkdir((folder + "/Ressources").constData(), 0700), 0);
    WriteBytesNamed(folder + "/Ressources/fiche.txt", "fiche");
    // QDir takes its path as text, so this folder is entered by its bytes.
    QCOMPARE(::chdir(folder.constData()), 0);
    m_resourcesPath = JoinStoredPath(CurrentFolder(), QStringLiteral("\\Ressources"));
    QCOMPARE(EncodeFileName(m_resourcesPath), folder + "/Ressources");
    ResourcesBrowser form(m_resourcesPath, m_resourcesHome);
    showForm(form);
    // Leaves the folder once the browser has read it and before the comparisons; the folder lies
    // in the private home, which cleanup() deletes.
    QVERIFY(QDir::setCurrent(m_runPath));
    QCOMPARE(EncodeFileName(form.shownFolder()), folder + "/Ressources");
    QCOMPARE(form.shownNames(), QStringList{QStringLiteral("fiche.txt")});
    QVERIFY(m_ui->errors().messages().isEmpty());
}

// Links, dangling and looping ones included, are listed, copied with their
// folder as links with the same target, renamed and put in the trash.
void ResourcesBrowserTest::links_data()
{
    QTest::addColumn<QByteArray>("target");
    QTest::newRow("dangling") << QByteArray("absent");
    // The link is itself called "lien", so it points to itself and following it never ends.
    QTest::newRow("loop") << QByteArray("lien");
    // The target is relative to the link's folder. The copy must keep this text and not a resolved
    // path.
    QTest::newRow("relative") << QByteArray("../fiche.txt");
    QTest::newRow("folder") << QByteArray("../sous-dossier");
    QTest::newRow("absolute-dangling") << QByteArray("/absent/fiche.txt");
}

void ResourcesBrowserTest::links()
{
    QFETCH(QByteArray, target);
    const QString folder = run(QStringLiteral("Ressources/liens"));
    QVERIFY(QDir().mkpath(folder));
    // symlink() stores the target as given, without looking whether it exists.
    QCOMPARE(::symlink(target.constData(), EncodeFileName(folder + QStringLiteral("/lien")).constData()), 0);
    ResourcesBrowser form(m_resourcesPath, m_resourcesHome);
    form.setDeleteConfirmation([](const QFileInfo&) { return true; });
    showForm(form);
    form.setRootText(folder);
    // Testing for existence by following the link would drop the dangling and looping ones from
    // the list.
    QCOMPARE(form.shownNames(), QStringList{QStringLiteral("lien")});

    form.setRootText(m_resourcesPath);
    Select(form, QStringLiteral("liens"));
    Trigger(form, "CopyAction");
    Trigger(form, "PasteAction");
    QCOMPARE(LinkTarget(run(QStringLiteral("Ressources/liens - copie/lien"))), target);

    form.setRootText(folder);
    // The view is inside the folder, so this renames the link itself; its target text must not
    // change.
    RenameInPlace(form, QStringLiteral("lien"), QStringLiteral("lien2"));
    QCOMPARE(LinkTarget(folder + QStringLiteral("/lien2")), target);
    Select(form, QStringLiteral("lien2"));
    Trigger(form, "TrashAction");
    QCOMPARE(form.shownNames(), QStringList());
    // It is the link that goes to the trash, with its target text unchanged. Following it would
    // have moved the other file or folder instead.
    QCOMPARE(LinkTarget(m_user->filePath(QStringLiteral("data/Trash/files/lien2"))), target);
    QVERIFY(m_ui->errors().messages().isEmpty());
}

// A name that looks like markup is shown as written, in the trash question
// and in the properties.
void ResourcesBrowserTest::namesAsPlainText()
{
    const QString name = QStringLiteral("<b>gras.txt");
    WriteFile(run(QStringLiteral("Ressources/") + name), "gras");
    ResourcesBrowser form(m_resourcesPath, m_resourcesHome);
    showForm(form);
    // Begins with a value other than the expected one, so the comparison below fails if the box
    // never appears.
    Qt::TextFormat format = Qt::AutoText;
    QString asked;
    m_ui->watchdog().expect([&](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        QVERIFY(box != nullptr);
        format = box->textFormat();
        asked = box->text();
        for (QAbstractButton* button : box->buttons())
            if (button->text() == QStringLiteral("Non"))
                button->click();
    });
    Select(form, name);
    Trigger(form, "TrashAction");
    QCOMPARE(m_ui->watchdog().pending(), 0);
    QCOMPARE(format, Qt::PlainText);
    // The tag appears letter for letter in the question. With the format checked above, it is also
    // drawn that way and not as bold text.
    QCOMPARE(asked, QStringLiteral("Voulez-vous vraiment placer « <b>gras.txt » dans la corbeille ?"));

    // The answer "Non" left the file in place and selected, so the properties can be opened for it
    // directly.
    QTest::keyClick(ListOf(form), Qt::Key_Return, Qt::AltModifier);
    QPointer<QDialog> dialog = form.findChild<QDialog*>(QStringLiteral("PropertiesDialog"));
    QVERIFY(dialog);
    // With Qt's automatic format a label would guess from the tag that its text is markup, so each
    // value label must be set to plain text, not just the name.
    for (const char* value : {"name", "kind", "size", "location", "modified", "permissions"}) {
        auto* label = dialog->findChild<QLabel*>(QLatin1String(value));
        QVERIFY2(label != nullptr, value);
        QVERIFY2(label->textFormat() == Qt::PlainText, value);
    }
    QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("name"))->text(), name);
    dialog->close();
}

ARDEMIX_UITEST_MAIN(ResourcesBrowserTest)
#include "resourcesbrowser_test.moc"
