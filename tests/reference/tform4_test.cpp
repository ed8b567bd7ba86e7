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
#include <optional>

#include "documentlauncher.h"
#include "errorbox.h"
#include "fileoperations.h"
#include "tform4.h"
#include "uitest.h"

using namespace ardemix;
using namespace ardemix::uitest;

namespace {
// Creates or empties the file, and its folder must already exist. A failed open or a short write
// ends the whole test program through qFatal, so no test goes on with incomplete data.
void WriteFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
}

// A file that cannot be opened gives the text "<missing>", so a comparison fails with a readable
// value and a lost file is not mistaken for an empty one.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QListView* ListOf(TForm4& form) { return form.findChild<QListView*>(QStringLiteral("ShellListView1")); }

// Looks through the top-level rows for a case-sensitive match, so "A.txt" does not find "a.txt".
// An unknown name gives an invalid index, which Select checks and the callers that pass it to
// visualRect do not.
QModelIndex IndexOf(TForm4& form, const QString& name)
{
    const QAbstractItemModel* model = ListOf(form)->model();
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->index(row, 0).data().toString() == name)
            return model->index(row, 0);
    return {};
}

void Select(TForm4& form, const QString& name)
{
    const QModelIndex index = IndexOf(form, name);
    // A failed check here leaves this helper alone: the calling test is marked as failed but still
    // runs its next lines. The same holds for the checks in Trigger, RenameInPlace and showForm.
    QVERIFY2(index.isValid(), qPrintable(name));
    ListOf(form)->setCurrentIndex(index);
}

// Gives an empty string when nothing is selected, which contextMenu uses to prove that a click on
// the background clears the selection.
QString SelectedName(TForm4& form)
{
    const QModelIndexList selected = ListOf(form)->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? QString() : selected.first().data().toString();
}

// Press, release, double click, release: what a real double click sends.
void DoubleClick(TForm4& form, const QString& name)
{
    QWidget* viewport = ListOf(form)->viewport();
    // The point is worked out once, before any event. The double click may already have put
    // another folder in the list, where the name could no longer be looked up for the release.
    const QPoint at = ListOf(form)->visualRect(IndexOf(form, name)).center();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
}

// Runs the action directly by its object name, without going through a menu or a shortcut, so it
// tests the command itself and not the way the user reaches it.
void Trigger(TForm4& form, const char* action)
{
    auto* found = form.findChild<QAction*>(QLatin1String(action));
    QVERIFY2(found != nullptr, action);
    found->trigger();
}

// Types a new name into the in-place editor and presses Enter.
void RenameInPlace(TForm4& form, const QString& from, const QString& to)
{
    Select(form, from);
    Trigger(form, "RenameAction");
    // Item views create their editors as children of the viewport. The guarded pointer turns null
    // when the view deletes the editor, which is how the end of the edit is noticed below.
    QPointer<QLineEdit> editor = ListOf(form)->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    editor->setText(to);
    QTest::keyClick(editor, Qt::Key_Return);
    // The view deletes its editor later, from the event loop, so the check has to be repeated
    // while events are processed.
    QTRY_VERIFY(editor.isNull());
    // A refusal is reported once the editor has closed.
    QCoreApplication::sendPostedEvents();
}
}  // namespace

// Each test builds its own form from m_resourcesPath and m_resourcesHome, acts on it through the
// helpers above, then compares what the form shows with the files on disk and the collected
// errors. Qt Test calls init and cleanup around each test and each data row, so a row can rename
// or delete files without affecting the next.
class TForm4Test : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void settings();
    void startupFolder_data();
    void startupFolder();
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
    void copyAndPaste();
    void pasteFolderIntoItself();
    void freeNames_data();
    void freeNames();
    void properties();
    void contextMenu();

private:
    QString run(const QString& relative) const { return m_runPath + QLatin1Char('/') + relative; }
    // Reads m_user, so it may be called only between init and cleanup, while the temporary folder
    // exists.
    QString autostart() const { return m_user->filePath(QStringLiteral("config/autostart")); }
    void showForm(TForm4& form);

    std::optional<UiFixture> m_ui;
    std::optional<QTemporaryDir> m_user;
    // Taken once in init, so run() keeps pointing at the same place after a test has changed the
    // current folder.
    QString m_runPath;
    // The folder the form goes to when it is shown. Tests assign it after building the form and
    // expect the next opening to follow the new value.
    QString m_resourcesPath;
    // The folder the "Niveaurepertoire1" command goes to. It keeps its value from init even when
    // m_resourcesPath changes, which lets tests tell the two apart.
    QString m_resourcesHome;
    // Paths handed to the file opener, in order of arrival; no real program is started for them.
    QStringList m_opened;
    QMap<QByteArray, QByteArray> m_savedEnvironment;
};

void TForm4Test::init()
{
    m_ui.emplace();
    m_runPath = CurrentFolder();
    // HOME and the desktop folders live in the test's own folder: the
    // autostart folder stands for "rfStartup", the trash is the user's.
    m_user.emplace();
    QVERIFY(m_user->isValid());
    // The old values have to be saved before the qputenv calls below replace them.
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
        m_savedEnvironment.insert(name, qgetenv(name));
    qputenv("HOME", QFile::encodeName(m_user->path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_user->filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_user->filePath(QStringLiteral("data"))));
    QVERIFY(QDir().mkpath(autostart()));
    // This entry marks the autostart folder: seeing it in the list proves that the form reads that
    // folder and not HOME.
    WriteFile(autostart() + QStringLiteral("/lanceur.desktop"), "[Desktop Entry]\n");

    // The stored form has a backslash, which the join turns into a slash: with the current folder
    // /tmp/x the result is /tmp/x/Ressources.
    m_resourcesPath = JoinStoredPath(CurrentFolder(), QStringLiteral("\\Ressources"));
    m_resourcesHome = m_resourcesPath;
    // Creates "Ressources" on the way, which the WriteFile calls below need.
    QVERIFY(QDir().mkpath(run(QStringLiteral("Ressources/sous-dossier"))));
    WriteFile(run(QStringLiteral("Ressources/fiche.txt")), "fiche");
    WriteFile(run(QStringLiteral("Ressources/sous-dossier/schema.txt")), "schema");
    m_opened.clear();
    // The function keeps a pointer to this test object, so cleanup takes it out again.
    SetFileOpener([this](const QString& path) { m_opened.append(path); });
}

void TForm4Test::cleanup()
{
    SetFileOpener({});
    // Files copied by one test would otherwise enable "Coller" in the next, and contextMenu
    // expects it disabled.
    QGuiApplication::clipboard()->clear();
    for (auto it = m_savedEnvironment.cbegin(); it != m_savedEnvironment.cend(); ++it)
        qputenv(it.key().constData(), it.value());
    // Deletes the temporary folder from disk. The environment is restored first, so that the
    // variables do not point into a deleted folder.
    m_user.reset();
    m_ui.reset();
}

void TForm4Test::showForm(TForm4& form)
{
    form.show();
    // Mouse positions and key events need a window that is laid out and on screen, so the test
    // waits for it here.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
}

void TForm4Test::settings()
{
    TForm4 form(m_resourcesPath, m_resourcesHome);
    QCOMPARE(form.windowTitle(), QStringLiteral("Ressouces"));
    // Building the form does not show it; the checks in this test read its state before any
    // opening.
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
    QVERIFY(list->editTriggers() & QAbstractItemView::SelectedClicked);
    // The selection looks the same with or without the focus.
    QCOMPARE(list->palette().color(QPalette::Inactive, QPalette::Highlight),
             list->palette().color(QPalette::Active, QPalette::Highlight));
    // Before its first opening the form is on the startup folder, not on m_resourcesPath.
    QCOMPARE(form.rootText(), QStringLiteral("rfStartup"));
}

void TForm4Test::startupFolder_data()
{
    QTest::addColumn<bool>("autostart");
    QTest::newRow("autostart") << true;
    QTest::newRow("home") << false;
}

void TForm4Test::startupFolder()
{
    QFETCH(bool, autostart);
    // Has to come before the form is built, since the constructor already reads the startup
    // folder. With the autostart folder gone, HOME takes its place. The fetched flag hides the
    // method of the same name, hence this->.
    if (!autostart)
        QVERIFY(QDir(this->autostart()).removeRecursively());
    TForm4 form(m_resourcesPath, m_resourcesHome);
    const QString expected = autostart ? this->autostart() : m_user->path();
    QCOMPARE(TForm4::StartupFolder(), expected);
    QCOMPARE(form.shownFolder(), expected);
    QCOMPARE(form.shownNames().contains(QStringLiteral("lanceur.desktop")), autostart);
}

// From the root `start`, assign `text`; "%R" stands for the run folder.
void TForm4Test::rootText_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("root");   // root text afterwards
    QTest::addColumn<QString>("shown");  // shown folder afterwards ("%S": startup)
    QTest::addColumn<QString>("error");  // as the error box shows it

    const QString res = QStringLiteral("%R/Ressources");
    QTest::newRow("other-folder") << res << "%R/aide" << "%R/aide" << "%R/aide" << "";
    // A relative text is looked up from the current folder but kept as written: the root text
    // stays "aide" while the shown folder is the full path.
    QTest::newRow("relative") << res << "aide" << "aide" << "%R/aide" << "";
    // Differs from the current root in ASCII case alone, so it counts as the same root: the old
    // spelling stays and there is no error, although no folder has that exact name.
    QTest::newRow("same-ascii-case") << res << "%R/RESSOURCES" << res << res << "";
    // The special name is recognised in any ASCII case. Coming from another root it is a real
    // change, so it is stored in capitals as given; in the next row it equals the current root and
    // the old spelling stays.
    QTest::newRow("special-name") << res << "RFSTARTUP" << "RFSTARTUP" << "%S" << "";
    QTest::newRow("special-same") << "rfStartup" << "rfstartup" << "rfStartup" << "%S" << "";
    QTest::newRow("colon") << res << "%R/disque:" << "%R/disque:" << "%R/disque:" << "";
    QTest::newRow("missing") << res << "%R/absent" << res << res
                             << "Erreur de définition du chemin : \"%R/absent\"";
    // A text ending in a colon gets a slash before it is checked, and the error shows that longer
    // form. The "colon" row shows that an existing folder with such a name is accepted and keeps
    // its text without the slash.
    QTest::newRow("missing-colon") << res << "%R/absent:" << res << res
                                   << "Erreur de définition du chemin : \"%R/absent:/\"";
    QTest::newRow("empty") << res << "" << res << res << "Erreur de définition du chemin : \"\"";
    QTest::newRow("file") << res << "%R/Ressources/fiche.txt" << res << res
                          << "Erreur de définition du chemin : \"%R/Ressources/fiche.txt\"";
    // Only ASCII letters are compared without case.
    QTest::newRow("accent-case") << "%R/été" << "%R/ÉTÉ" << "%R/été" << "%R/été"
                                 << "Erreur de définition du chemin : \"%R/ÉTÉ\"";
}

void TForm4Test::rootText()
{
    QFETCH(QString, start);
    QFETCH(QString, text);
    QFETCH(QString, root);
    QFETCH(QString, shown);
    QFETCH(QString, error);
    // Takes its text by value because replace() changes it in place. The folder names exist only
    // at run time, so the data rows carry the placeholders.
    const auto expand = [this](QString s) {
        return s.replace(QStringLiteral("%R"), m_runPath).replace(QStringLiteral("%S"), autostart());
    };
    // These two folders serve the "colon" and "accent-case" rows and must exist before the root is
    // assigned.
    QVERIFY(QDir().mkpath(run(QStringLiteral("disque:"))));
    QVERIFY(QDir().mkpath(run(QStringLiteral("été"))));
    TForm4 form(m_resourcesPath, m_resourcesHome);
    form.setRootText(expand(start));
    // Taken before the new file is written, so the two lists differ if the folder is read again.
    const QStringList before = form.shownNames();
    // A folder read afresh would show this new file.
    WriteFile(QDir(form.shownFolder()).filePath(QStringLiteral("nouveau.txt")), "");

    RunHandler([&] { form.setRootText(expand(text)); });
    // An empty error column means that no box at all may have appeared, not a box with an empty
    // text.
    QCOMPARE(m_ui->errors().take(), error.isEmpty() ? QStringList() : QStringList(expand(error)));
    QCOMPARE(form.rootText(), expand(root));
    QCOMPARE(form.shownFolder(), expand(shown));
    // Covers both an equal root and a refused one: in either case the list must still lack
    // "nouveau.txt".
    if (form.rootText() == expand(start))
        QCOMPARE(form.shownNames(), before);  // not read again
}

void TForm4Test::listing()
{
    const QString folder = run(QStringLiteral("liste"));
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/Zdir")));
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/adir")));
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/.cache")));
    for (const char* name : {"b.txt", "A.txt", ".cache.txt", "zeta.txt"})
        WriteFile(folder + QLatin1Char('/') + QLatin1String(name), "x");
    TForm4 form(m_resourcesPath, m_resourcesHome);
    showForm(form);
    form.setRootText(folder);
    // Folders come before files, each group sorted without case: plain character order would put
    // "Zdir" before "adir". Names starting with a dot are left out.
    const QStringList listed{"adir", "Zdir", "A.txt", "b.txt", "zeta.txt"};
    QCOMPARE(form.shownNames(), listed);

    // Not watched: a new file shows after F5 only.
    WriteFile(folder + QStringLiteral("/c.txt"), "x");
    QCOMPARE(form.shownNames(), listed);
    QTest::keyClick(ListOf(form), Qt::Key_F5);
    QCOMPARE(form.shownNames(), (QStringList{"adir", "Zdir", "A.txt", "b.txt", "c.txt", "zeta.txt"}));

    // Type-ahead ignores the case of ASCII letters.
    QTest::keyClicks(ListOf(form), QStringLiteral("z"));
    QCOMPARE(SelectedName(form), QStringLiteral("Zdir"));
    // Typed right after the "z", so the two letters are searched together as "zE". "Zdir" no
    // longer fits, and the selection moves on to "zeta.txt".
    QTest::keyClicks(ListOf(form), QStringLiteral("E"));
    QCOMPARE(SelectedName(form), QStringLiteral("zeta.txt"));
}

void TForm4Test::navigation()
{
    TForm4 form(m_resourcesPath, m_resourcesHome);
    showForm(form);
    QCOMPARE(form.shownFolder(), m_resourcesPath);
    QCOMPARE(form.shownNames(), (QStringList{"sous-dossier", "fiche.txt"}));

    Select(form, QStringLiteral("sous-dossier"));
    QTest::keyClick(ListOf(form), Qt::Key_Return);
    QCOMPARE(form.shownFolder(), run(QStringLiteral("Ressources/sous-dossier")));
    // Entering a subfolder moves the shown folder and leaves the root text alone, so the two may
    // differ from here on.
    QCOMPARE(form.rootText(), m_resourcesPath);

    QTest::keyClick(ListOf(form), Qt::Key_Backspace);
    QCOMPARE(form.shownFolder(), m_resourcesPath);
    // Going up selects the folder just left; copyAndPaste relies on this to copy that folder
    // without selecting it again.
    QCOMPARE(SelectedName(form), QStringLiteral("sous-dossier"));

    DoubleClick(form, QStringLiteral("sous-dossier"));
    QCOMPARE(form.shownFolder(), run(QStringLiteral("Ressources/sous-dossier")));

    // Above the root, up to the top of the file system, and no further.
    for (int up = m_resourcesPath.count(QLatin1Char('/')) + 1; up > 0; --up)
        QTest::keyClick(ListOf(form), Qt::Key_Backspace);
    // With /tmp/x/Ressources as the path there are three slashes, so the loop presses four times:
    // from sous-dossier to Ressources, x, tmp and then "/".
    QCOMPARE(form.shownFolder(), QStringLiteral("/"));
    QTest::keyClick(ListOf(form), Qt::Key_Backspace);
    QCOMPARE(form.shownFolder(), QStringLiteral("/"));
    QCOMPARE(form.rootText(), m_resourcesPath);
    // Entering folders, by key or by double click, must not reach the file opener.
    QVERIFY(m_opened.isEmpty());
}

void TForm4Test::openFile()
{
    TForm4 form(m_resourcesPath, m_resourcesHome);
    showForm(form);
    Select(form, QStringLiteral("fiche.txt"));
    // The keypad's Enter is a different key code from Return and carries its own modifier, so it
    // is tested separately.
    QTest::keyClick(ListOf(form), Qt::Key_Enter, Qt::KeypadModifier);
    DoubleClick(form, QStringLiteral("fiche.txt"));
    Trigger(form, "OpenAction");
    // Three equal entries, one for each way of opening. A double click that opened the file twice
    // would make four.
    QCOMPARE(m_opened, QStringList(3, run(QStringLiteral("Ressources/fiche.txt"))));
    QCOMPARE(form.shownFolder(), m_resourcesPath);
}

void TForm4Test::closeAndReopenShowsRessources()
{
    TForm4 form(m_resourcesPath, m_resourcesHome);
    showForm(form);
    Select(form, QStringLiteral("sous-dossier"));
    QTest::keyClick(ListOf(form), Qt::Key_Return);
    QVERIFY(form.close());
    QVERIFY(form.isHidden());
    // Closing assigns the special name in lower case, while a new form has "rfStartup". The root
    // was m_resourcesPath at that moment, so the text is a real change and is stored as given.
    QCOMPARE(form.rootText(), QStringLiteral("rfstartup"));
    QCOMPARE(form.shownFolder(), autostart());
    showForm(form);
    QCOMPARE(form.rootText(), m_resourcesPath);
    QCOMPARE(form.shownFolder(), m_resourcesPath);
}

void TForm4Test::showWhileVisibleKeepsSubfolder()
{
    TForm4 form(m_resourcesPath, m_resourcesHome);
    showForm(form);
    Select(form, QStringLiteral("sous-dossier"));
    QTest::keyClick(ListOf(form), Qt::Key_Return);
    // What the main window's "Ressources" command does.
    m_resourcesPath = JoinStoredPath(CurrentFolder(), QStringLiteral("\\Ressources"));
    // The form is already visible, so Qt sends no show event and the root is not assigned again;
    // the user stays in the subfolder.
    form.show();
    form.raise();
    QCOMPARE(form.shownFolder(), run(QStringLiteral("Ressources/sous-dossier")));
}

void TForm4Test::homeCommandAfterNavigation()
{
    TForm4 form(m_resourcesPath, m_resourcesHome);
    showForm(form);
    Select(form, QStringLiteral("sous-dossier"));
    QTest::keyClick(ListOf(form), Qt::Key_Return);
    // The root text already equals the target here, and assigning an equal root does not read
    // anything again. The command therefore has to leave that root first, or the list would stay
    // in the subfolder.
    Trigger(form, "Niveaurepertoire1");
    QCOMPARE(form.shownFolder(), m_resourcesHome);
    QCOMPARE(form.rootText(), m_resourcesHome);
    QVERIFY(ListOf(form)->isVisible());
    QVERIFY(m_ui->errors().messages().isEmpty());
}

void TForm4Test::currentFolderDiffersFromStartup()
{
    const QString other = run(QStringLiteral("autre"));
    QVERIFY(QDir().mkpath(other + QStringLiteral("/Ressources")));
    TForm4 form(m_resourcesPath, m_resourcesHome);
    QVERIFY(QDir::setCurrent(other));
    // Assigned after the form was built: the opening must use the value current at that moment,
    // while the command below still goes to the folder fixed in init.
    m_resourcesPath = JoinStoredPath(CurrentFolder(), QStringLiteral("\\Ressources"));
    showForm(form);
    QCOMPARE(form.shownFolder(), other + QStringLiteral("/Ressources"));
    Trigger(form, "Niveaurepertoire1");
    QCOMPARE(form.shownFolder(), m_resourcesHome);
}

void TForm4Test::missingRessourcesOnOpening()
{
    // The form can still be built without this folder, because it starts on the autostart folder;
    // the error comes with the opening.
    QVERIFY(QDir(m_resourcesPath).removeRecursively());
    TForm4 form(m_resourcesPath, m_resourcesHome);
    showForm(form);
    QCOMPARE(m_ui->errors().take(),
             QStringList{QStringLiteral("Erreur de définition du chemin : \"%1\"").arg(m_resourcesPath)});
    QVERIFY(form.isVisible());
    // The refused assignment changes nothing: the root keeps the spelling it was built with, and
    // the window opens all the same.
    QCOMPARE(form.rootText(), QStringLiteral("rfStartup"));
    QCOMPARE(form.shownFolder(), autostart());
}

void TForm4Test::missingHomeHidesTheList()
{
    TForm4 form(m_resourcesPath, m_resourcesHome);
    showForm(form);
    const QString saved = run(QStringLiteral("saved"));
    QVERIFY(QDir().rename(m_resourcesHome, saved));
    Trigger(form, "Niveaurepertoire1");
    QCOMPARE(m_ui->errors().take(),
             QStringList{QStringLiteral("Erreur de définition du chemin : \"%1\"").arg(m_resourcesHome)});
    // A failed command stops half way: the list is already hidden and the root already on the
    // startup folder, and neither is undone.
    QVERIFY(ListOf(form)->isHidden());
    QCOMPARE(form.rootText(), QStringLiteral("rfstartup"));
    QCOMPARE(form.shownFolder(), autostart());

    // Closing and reopening does not bring the list back...
    QVERIFY(QDir().rename(saved, m_resourcesHome));
    QVERIFY(form.close());
    showForm(form);
    QCOMPARE(form.shownFolder(), m_resourcesPath);
    // The opening has set the right folder but does not touch the list's visibility. isHidden() is
    // used because it tells whether the list itself was hidden, whatever the state of its window.
    QVERIFY(ListOf(form)->isHidden());
    // ... a successful command does.
    Trigger(form, "Niveaurepertoire1");
    QVERIFY(ListOf(form)->isVisible());
    QVERIFY(m_ui->errors().messages().isEmpty());
}

void TForm4Test::rootOfTheFileSystem()
{
    QVERIFY(QDir::setCurrent(QStringLiteral("/")));
    m_resourcesPath = JoinStoredPath(CurrentFolder(), QStringLiteral("\\Ressources"));
    // The current folder "/" already ends in a slash and the join adds another, so the path starts
    // with two.
    QCOMPARE(m_resourcesPath, QStringLiteral("//Ressources"));
    TForm4 form(m_resourcesPath, m_resourcesHome);
    // Calls the handler without showing the window. The outcome depends on the machine: where
    // /Ressources exists it is shown with a single slash, elsewhere the error quotes the path with
    // both.
    RunHandler([&] { form.FormShow(); });
    if (QFileInfo(QStringLiteral("/Ressources")).isDir()) {
        QCOMPARE(form.shownFolder(), QStringLiteral("/Ressources"));
    } else {
        QCOMPARE(m_ui->errors().take(),
                 QStringList{QStringLiteral("Erreur de définition du chemin : \"//Ressources\"")});
    }
}

void TForm4Test::renameInPlace()
{
    TForm4 form(m_resourcesPath, m_resourcesHome);
    showForm(form);
    // The spaces at the start and before the dot are part of the name and must reach the disk
    // untrimmed, as must the accent.
    RenameInPlace(form, QStringLiteral("fiche.txt"), QStringLiteral(" relevés .txt"));
    QVERIFY(m_ui->errors().messages().isEmpty());
    QCOMPARE(ReadFile(run(QStringLiteral("Ressources/ relevés .txt"))), QByteArray("fiche"));
    QVERIFY(!QFileInfo::exists(run(QStringLiteral("Ressources/fiche.txt"))));
    QCOMPARE(form.shownNames(), (QStringList{"sous-dossier", " relevés .txt"}));
}

void TForm4Test::renameRefused_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::newRow("existing-file") << "fiche.txt" << "autre.txt";
    // "vide" is an empty folder, which matters: a plain rename on a POSIX system silently replaces
    // an empty folder with another, just as it replaces an existing file in the row above.
    QTest::newRow("existing-folder") << "sous-dossier" << "vide";
    QTest::newRow("file-onto-folder") << "fiche.txt" << "vide";
    QTest::newRow("empty") << "fiche.txt" << "";
    QTest::newRow("dot") << "fiche.txt" << ".";
    QTest::newRow("dotdot") << "sous-dossier" << "..";
    // A plain rename would accept this and move the file into "vide"; the test checks at its end
    // that the folder is still empty.
    QTest::newRow("separator") << "fiche.txt" << "vide/fiche.txt";
}

void TForm4Test::renameRefused()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    WriteFile(run(QStringLiteral("Ressources/autre.txt")), "autre");
    QVERIFY(QDir().mkpath(run(QStringLiteral("Ressources/vide"))));
    TForm4 form(m_resourcesPath, m_resourcesHome);
    showForm(form);
    const QStringList names = form.shownNames();
    RenameInPlace(form, from, to);
    QCOMPARE(m_ui->errors().take(), QStringList{QStringLiteral("Le changement de nom en %1 a échoué.").arg(to)});
    // Nothing lost, nothing moved.
    QCOMPARE(form.shownNames(), names);
    // The first comparison checks the list as the refusal left it; after F5 the names come from
    // the disk, so a change the list had not noticed would show now.
    QTest::keyClick(ListOf(form), Qt::Key_F5);
    QCOMPARE(form.shownNames(), names);
    QCOMPARE(ReadFile(run(QStringLiteral("Ressources/fiche.txt"))), QByteArray("fiche"));
    QCOMPARE(ReadFile(run(QStringLiteral("Ressources/autre.txt"))), QByteArray("autre"));
    QCOMPARE(ReadFile(run(QStringLiteral("Ressources/sous-dossier/schema.txt"))), QByteArray("schema"));
    QVERIFY(QDir(run(QStringLiteral("Ressources/vide"))).isEmpty());
}

void TForm4Test::trash_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("answer");  // 1 yes, 0 no, -1: the real box, answered "Non"
    QTest::addColumn<bool>("trashed");
    QTest::newRow("file") << "fiche.txt" << 1 << true;
    QTest::newRow("folder") << "sous-dossier" << 1 << true;
    QTest::newRow("declined") << "fiche.txt" << 0 << false;
    QTest::newRow("box-no") << "fiche.txt" << -1 << false;
}

void TForm4Test::trash()
{
    QFETCH(QString, name);
    QFETCH(int, answer);
    QFETCH(bool, trashed);
    TForm4 form(m_resourcesPath, m_resourcesHome);
    QString asked;
    if (answer >= 0) {
        // Replaces the question box with a function, so these rows run without a dialog.
        form.setDeleteConfirmation([&](const QFileInfo& item) {
            asked = item.fileName();
            return answer == 1;
        });
    } else {
        // Has to be registered before the action runs: the real box holds up Trigger until a
        // button is clicked, and this function does the clicking.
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
    QVERIFY(asked.contains(name));
    // Nothing pending means that the expected box did appear; in the rows without a box it is zero
    // from the start.
    QCOMPARE(m_ui->watchdog().pending(), 0);
    QCOMPARE(QFileInfo::exists(run(QStringLiteral("Ressources/") + name)), !trashed);
    QCOMPARE(form.shownNames().contains(name), !trashed);
    // The desktop trash keeps its files in Trash/files under XDG_DATA_HOME, which init has pointed
    // into the temporary folder.
    const QString inTrash = m_user->filePath(QStringLiteral("data/Trash/files/") + name);
    QCOMPARE(QFileInfo::exists(inTrash), trashed);
    QVERIFY(m_ui->errors().messages().isEmpty());
}

void TForm4Test::copyAndPaste()
{
    // Same name but other content than the file to be copied, so that an overwrite would be
    // noticed.
    WriteFile(run(QStringLiteral("Ressources/sous-dossier/fiche.txt")), "autre fiche");
    TForm4 form(m_resourcesPath, m_resourcesHome);
    showForm(form);
    Select(form, QStringLiteral("fiche.txt"));
    Trigger(form, "CopyAction");
    QCOMPARE(QGuiApplication::clipboard()->mimeData()->urls(),
             QList<QUrl>{QUrl::fromLocalFile(run(QStringLiteral("Ressources/fiche.txt")))});

    // Into the same folder: a free name, twice.
    Trigger(form, "PasteAction");
    // The first copy takes "fiche - copie.txt", so the second has to be numbered, starting at 2.
    // The clipboard keeps its content after a paste.
    Trigger(form, "PasteAction");
    QCOMPARE(ReadFile(run(QStringLiteral("Ressources/fiche - copie.txt"))), QByteArray("fiche"));
    QCOMPARE(ReadFile(run(QStringLiteral("Ressources/fiche - copie (2).txt"))), QByteArray("fiche"));
    QCOMPARE(SelectedName(form), QStringLiteral("fiche - copie (2).txt"));
    // A space sorts before a dot, so "copie (2).txt" comes before "copie.txt", and both come
    // before "fiche.txt".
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
    Trigger(form, "CopyAction");
    Trigger(form, "PasteAction");
    // The free name applies to the folder itself; the files inside keep their names.
    QCOMPARE(ReadFile(run(QStringLiteral("Ressources/sous-dossier - copie/schema.txt"))), QByteArray("schema"));
    QVERIFY(m_ui->errors().messages().isEmpty());
}

void TForm4Test::pasteFolderIntoItself()
{
    TForm4 form(m_resourcesPath, m_resourcesHome);
    showForm(form);
    Select(form, QStringLiteral("sous-dossier"));
    Trigger(form, "CopyAction");
    // The copied folder is still selected, so Return enters it and the paste would put the folder
    // inside itself, a copy that could feed on its own output.
    QTest::keyClick(ListOf(form), Qt::Key_Return);
    Trigger(form, "PasteAction");
    QCOMPARE(m_ui->errors().take(), QStringList{QStringLiteral("La copie de sous-dossier a échoué.")});
    // The refusal comes before anything is created: no partly copied folder is left in the list.
    QCOMPARE(form.shownNames(), QStringList{"schema.txt"});
}

void TForm4Test::freeNames_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("free");
    QTest::newRow("free") << QStringList{} << "a.txt" << "a.txt";
    QTest::newRow("taken") << QStringList{"a.txt"} << "a.txt" << "a - copie.txt";
    QTest::newRow("second") << QStringList{"a.txt", "a - copie.txt"} << "a.txt" << "a - copie (2).txt";
    // Only the last dot starts the suffix, so the addition goes between "b.tar" and ".gz".
    QTest::newRow("two-dots") << QStringList{"b.tar.gz"} << "b.tar.gz" << "b.tar - copie.gz";
    // A dot at the start belongs to the name and does not start a suffix, so the addition goes at
    // the end.
    QTest::newRow("dot-file") << QStringList{".profil"} << ".profil" << ".profil - copie";
    // "%1" is also Qt's placeholder mark; a name put together with arg() in the wrong order would
    // have it replaced.
    QTest::newRow("percent") << QStringList{"%1.txt", "%1 - copie.txt"} << "%1.txt" << "%1 - copie (2).txt";
    // The final slash tells the test to create a folder. Folders have no suffix, so ".x" stays in
    // the middle and the addition goes at the end.
    QTest::newRow("folder") << QStringList{"d.x/"} << "d.x" << "d.x - copie";
}

void TForm4Test::freeNames()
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
    QCOMPARE(FreeNameIn(folder, name), free);
}

void TForm4Test::properties()
{
    TForm4 form(m_resourcesPath, m_resourcesHome);
    showForm(form);
    Select(form, QStringLiteral("fiche.txt"));
    // Alt changes what Return does: the dialog opens and the file must not, as the check on
    // m_opened confirms.
    QTest::keyClick(ListOf(form), Qt::Key_Return, Qt::AltModifier);
    QPointer<QDialog> dialog = form.findChild<QDialog*>(QStringLiteral("PropertiesDialog"));
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    // A dialog run modally would have held up the key click above, and the test could not read it
    // from here.
    QVERIFY(!dialog->isModal());
    QVERIFY(m_opened.isEmpty());
    const auto value = [&dialog](const char* name) {
        return dialog->findChild<QLabel*>(QLatin1String(name))->text();
    };
    QCOMPARE(value("name"), QStringLiteral("fiche.txt"));
    // The file written by init holds "fiche", five bytes.
    QCOMPARE(value("size"), QStringLiteral("5 octets"));
    QCOMPARE(value("location"), m_resourcesPath);
    QVERIFY(value("permissions").startsWith(QStringLiteral("rw")));
    // The kind and the date depend on the system and the moment, so the test just requires some
    // text.
    QVERIFY(!value("kind").isEmpty());
    QVERIFY(!value("modified").isEmpty());
    dialog->close();
    // Closing also deletes the dialog, but from the event loop, so the check is repeated until the
    // guarded pointer is null.
    QTRY_VERIFY(dialog.isNull());
}

void TForm4Test::contextMenu()
{
    TForm4 form(m_resourcesPath, m_resourcesHome);
    showForm(form);
    QListView* list = ListOf(form);
    // The same menu object serves both clicks and is filled anew for each, so captions() reads its
    // actions at the time of the call.
    auto* menu = form.findChild<QMenu*>(QStringLiteral("ContextMenu"));
    const auto rightClick = [list](const QPoint& at) {
        // The event is sent directly, with the position both in the viewport and on the screen.
        // Sending waits for the handler to return, so the menu has to open without blocking for
        // the checks below to run.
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
    QVERIFY(menu->isVisible());
    QCOMPARE(SelectedName(form), QStringLiteral("fiche.txt"));
    QCOMPARE(captions(), (QStringList{"Ouvrir", "Copier", "Coller", "-", "Placer dans la corbeille", "Renommer",
                                      "-", "Propriétés"}));
    // The entry is in the menu but disabled, because the clipboard holds no files.
    QVERIFY(!form.findChild<QAction*>(QStringLiteral("PasteAction"))->isEnabled());
    menu->hide();

    // Two pixels inside the bottom right corner, away from the two items at the start of the list,
    // so the click lands on the background.
    rightClick(QPoint(list->viewport()->width() - 2, list->viewport()->height() - 2));
    QVERIFY(menu->isVisible());
    QCOMPARE(SelectedName(form), QString());
    QCOMPARE(captions(), (QStringList{"Coller", "Actualiser"}));
    menu->hide();
}

// The test class is declared in this source file, so the code generated by moc has to be included
// after it.
ARDEMIX_UITEST_MAIN(TForm4Test)
#include "tform4_test.moc"
