// The document launcher: the exact path of each document, and an opener
// that no shell ever sees.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include "documentlauncher.h"
#include "fileoperations.h"
#include "uitest.h"

using namespace ardemix;

namespace {
// A folder name that a shell would split, unquote and run commands from.
const QString kHostileName = QStringLiteral("a b 'c' \"d\" $(touch x1) `touch x2`; touch x3");

// Makes `folder` the current folder while the object lives.
class CurrentFolderScope {
public:
    // The previous folder is saved in the initialiser list, before the body changes the current
    // one.
    explicit CurrentFolderScope(const QString& folder) : m_previous(QDir::currentPath())
    {
        QVERIFY(QDir::setCurrent(folder));
    }
    // Restores the folder when the scope ends, also when a failed check returns early from the
    // test, so the next test does not start in this one's folder.
    ~CurrentFolderScope() { QDir::setCurrent(m_previous); }

private:
    QString m_previous;
};
}  // namespace

// init() replaces the opener with one that records paths in m_opened, so the tests see what would
// be opened without starting a program. The last test removes that recorder to run the real
// opener. Several tests change the process's current folder and must put it back, since the others
// depend on it.
class DocumentLauncherTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void tenDocuments_data();
    void tenDocuments();
    void rootOfTheFileSystem();
    void followsTheCurrentFolder();
    void currentFolderDeleted();
    void unusualCurrentFolder_data();
    void unusualCurrentFolder();
    void realOpenerGetsThePathAsOneArgument_data();
    void realOpenerGetsThePathAsOneArgument();

private:
    // One folder for the whole run, not one for each test. What a test creates stays there, so
    // tests that call mkdir(), which fails on an existing folder, use names of their own.
    QTemporaryDir m_temp;
    QString m_hostile;
    QStringList m_opened;
};

void DocumentLauncherTest::init()
{
    QVERIFY(m_temp.isValid());
    // The canonical path has its links resolved, as the system reports the current folder. Without
    // it the comparisons would fail where the temporary folder is reached through a link.
    m_hostile = QFileInfo(m_temp.path()).canonicalFilePath() + QLatin1Char('/') + kHostileName;
    // mkpath() also succeeds when the folder is already there, as it is from the second test on.
    QVERIFY(QDir().mkpath(m_hostile));
    m_opened.clear();
    SetFileOpener([this](const QString& path) { m_opened.append(path); });
}

// An empty opener takes the recorder away, whose lambda holds a pointer to this object.
void DocumentLauncherTest::cleanup() { SetFileOpener({}); }

void DocumentLauncherTest::tenDocuments_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QByteArray>("onDisk");  // what the file system receives
    QTest::newRow("crouzet") << DataSheetPath(kCrouzetMotor) << QByteArray("/aide/crouzet/moteur crouzet.htm");
    QTest::newRow("maxon") << DataSheetPath(kMaxonMotor) << QByteArray("/aide/maxon/moteur maxon.htm");
    QTest::newRow("mabuchi") << DataSheetPath(kMabuchiMotor) << QByteArray("/aide/mabuchi/moteur mabuchi.htm");
    QTest::newRow("cours") << DocumentPath(BenchDocument::Course) << QByteArray("/aide/cours/cours.htm");
    QTest::newRow("techno") << DocumentPath(BenchDocument::MakerNote) << QByteArray("/aide/maxon/Doc techno.htm");
    // The bytes C3 A9 are "é" in UTF-8. A hexadecimal escape swallows each hexadecimal digit that
    // follows it; the letters after A9 here are n, r and s, so the escapes end where they should.
    QTest::newRow("generalites") << DocumentPath(BenchDocument::BrakeOverview)
                                 << QByteArray("/aide/frein/g\xC3\xA9n\xC3\xA9ralit\xC3\xA9s.htm");
    QTest::newRow("magtrol") << DocumentPath(BenchDocument::BrakeNotice) << QByteArray("/aide/frein/frein Magtrol HD400.htm");
    QTest::newRow("alimentation") << DocumentPath(BenchDocument::SupplyNotice) << QByteArray("/aide/alimentation/ps5016.htm");
    QTest::newRow("travail") << DocumentPath(BenchDocument::Assignment) << QByteArray("/aide/travail/travail.htm");
    QTest::newRow("sommaire") << DocumentPath(BenchDocument::Contents) << QByteArray("/aide/index.htm");
}

void DocumentLauncherTest::tenDocuments()
{
    QFETCH(QString, stored);
    QFETCH(QByteArray, onDisk);
    CurrentFolderScope here(m_hostile);
    OpenDocument(stored);
    QCOMPARE(m_opened.size(), 1);
    // Compared as encoded bytes, which is what the file system gets, and not as text.
    QCOMPARE(QFile::encodeName(m_opened.first()), QFile::encodeName(m_hostile) + onDisk);
}

void DocumentLauncherTest::rootOfTheFileSystem()
{
    CurrentFolderScope root(QStringLiteral("/"));
    QCOMPARE(CurrentFolder(), QStringLiteral("/"));
    OpenDocument(DocumentPath(BenchDocument::Contents));
    // The stored path brings its own leading slash, so joining it to "/" gives two. Linux resolves
    // "//aide" like "/aide".
    QCOMPARE(m_opened, QStringList{QStringLiteral("//aide/index.htm")});
}

void DocumentLauncherTest::followsTheCurrentFolder()
{
    const QString other = QFileInfo(m_temp.path()).canonicalFilePath() + QStringLiteral("/autre");
    QVERIFY(QDir().mkpath(other));
    // This scope also undoes the direct change to the other folder below, because it restores the
    // folder saved at its construction whatever is current by then.
    CurrentFolderScope first(m_hostile);
    OpenDocument(DocumentPath(BenchDocument::Course));
    QVERIFY(QDir::setCurrent(other));
    OpenDocument(DocumentPath(BenchDocument::Course));
    QCOMPARE(m_opened, (QStringList{m_hostile + QStringLiteral("/aide/cours/cours.htm"),
                                    other + QStringLiteral("/aide/cours/cours.htm")}));
}

// The current folder deleted under the program: the folder it started in,
// never another one.
void DocumentLauncherTest::currentFolderDeleted()
{
    const QString gone = QFileInfo(m_temp.path()).canonicalFilePath() + QStringLiteral("/parti");
    QVERIFY(QDir().mkpath(gone));
    CurrentFolderScope here(gone);
    // Linux lets an empty folder be removed while it is current; afterwards the system can no
    // longer name it.
    QVERIFY(QDir().rmdir(gone));
    QVERIFY(!StartFolder().isEmpty());
    QVERIFY(StartFolder() != gone);
    QCOMPARE(CurrentFolder(), StartFolder());
    OpenDocument(DocumentPath(BenchDocument::Contents));
    QCOMPARE(m_opened, QStringList{StartFolder() + QStringLiteral("/aide/index.htm")});
}

// A current folder whose name is not valid UTF-8: the opener is given its
// bytes.
void DocumentLauncherTest::unusualCurrentFolder_data()
{
    QTest::addColumn<QByteArray>("folder");
    QTest::newRow("latin1") << QByteArray("caf\xE9");
    QTest::newRow("lone-byte") << QByteArray("\xFF");
    QTest::newRow("utf8") << QByteArray("caf\xC3\xA9");
}

void DocumentLauncherTest::unusualCurrentFolder()
{
    QFETCH(QByteArray, folder);
    const QByteArray path = QFile::encodeName(QFileInfo(m_temp.path()).canonicalFilePath()) + '/' + folder;
    // Made and entered through system calls, because the usual conversion from QString cannot be
    // relied on to produce bytes that are not valid UTF-8.
    QCOMPARE(::mkdir(path.constData(), 0700), 0);
    const QString previous = QDir::currentPath();
    QCOMPARE(::chdir(path.constData()), 0);
    const QByteArray current = EncodeFileName(CurrentFolder());
    OpenDocument(DocumentPath(BenchDocument::BrakeOverview));
    // Goes back before the comparisons, since a failing one returns at once and would leave the
    // process in this folder.
    QVERIFY(QDir::setCurrent(previous));
    QCOMPARE(current, path);
    QCOMPARE(m_opened.size(), 1);
    QCOMPARE(EncodeFileName(m_opened.first()), path + "/aide/frein/g\xC3\xA9n\xC3\xA9ralit\xC3\xA9s.htm");
}

// The real opener, with a stand-in "xdg-open" first on PATH that records
// its arguments, one per NUL-terminated record.
void DocumentLauncherTest::realOpenerGetsThePathAsOneArgument_data()
{
    QTest::addColumn<QByteArray>("folder");  // empty: the hostile folder
    QTest::newRow("hostile") << QByteArray();
    QTest::newRow("latin1") << QByteArray("ouvert caf\xE9");
}

void DocumentLauncherTest::realOpenerGetsThePathAsOneArgument()
{
    QFETCH(QByteArray, folder);
    QByteArray runFolder = QFile::encodeName(m_hostile);
    if (!folder.isEmpty()) {
        runFolder = QFile::encodeName(QFileInfo(m_temp.path()).canonicalFilePath()) + '/' + folder;
        QCOMPARE(::mkdir(runFolder.constData(), 0700), 0);
    }
    const QString bin = m_temp.filePath(QStringLiteral("bin"));
    const QString record = m_temp.filePath(QStringLiteral("argv"));
    QVERIFY(QDir().mkpath(bin));
    // The record of the previous row would otherwise satisfy the wait below before this row's
    // opener has run.
    QFile::remove(record);
    QFile stub(bin + QStringLiteral("/xdg-open"));
    QVERIFY(stub.open(QIODevice::WriteOnly));
    // printf repeats its format for each argument, so every argument ends in its own NUL. The
    // output goes to a ".part" file that is then renamed, so the record appears complete. Its path
    // lies outside the hostile folder, whose quotes would break the quoting here.
    stub.write("#!/bin/sh\nprintf '%s\\0' \"$@\" > '" + QFile::encodeName(record) + ".part'\n"
               "mv '" + QFile::encodeName(record) + ".part' '" + QFile::encodeName(record) + "'\n");
    // Closing writes the buffered script out and ends the write access; Linux refuses to run a
    // file that is still open for writing.
    stub.close();
    QVERIFY(stub.setPermissions(stub.permissions() | QFile::ExeOwner));

    const QByteArray path = qgetenv("PATH");
    // The old PATH stays behind the new folder because the script needs mv from it.
    qputenv("PATH", QFile::encodeName(bin) + ':' + path);
    SetFileOpener({});
    {
        const QString previous = QDir::currentPath();
        QCOMPARE(::chdir(runFolder.constData()), 0);
        OpenDocument(DocumentPath(BenchDocument::BrakeOverview));
        QVERIFY(QDir::setCurrent(previous));
    }
    qputenv("PATH", path);

    // The opener runs as a separate process, so its record can appear after OpenDocument() has
    // returned.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(record), 30000);
    QFile recorded(record);
    QVERIFY(recorded.open(QIODevice::ReadOnly));
    // One path and one NUL. Had the path been split at its spaces, more NULs would follow; "$@"
    // keeps the arguments apart.
    const QByteArray expected =
        runFolder + QByteArray("/aide/frein/g\xC3\xA9n\xC3\xA9ralit\xC3\xA9s.htm") + '\0';
    QCOMPARE(recorded.readAll(), expected);
    // Each marker is a file that one of the commands hidden in the folder's name would create if a
    // shell ever ran it.
    for (const char* marker : {"x1", "x2", "x3"}) {
        QVERIFY(!QFileInfo::exists(m_hostile + QLatin1Char('/') + QLatin1String(marker)));
        QVERIFY(!QFileInfo::exists(m_temp.filePath(QLatin1String(marker))));
    }
}

ARDEMIX_UITEST_MAIN(DocumentLauncherTest)
#include "documentlauncher_test.moc"
