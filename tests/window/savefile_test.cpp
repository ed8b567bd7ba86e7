// Saving a file: a write cut short or refused never replaces the previous
// file, never counts as done, and the message names the system's reason in
// French. Writes are cut short for real with the process's file size limit
// (RLIMIT_FSIZE): past it the system takes only part of a write, as a full
// disk does, then refuses the rest.
#include <QAction>
#include <QDir>
#include <QFile>
#include <csignal>
#include <sys/resource.h>

#include "testbench.h"
#include "errorbox.h"
#include "notebookwindow.h"
#include "savefile.h"
#include "uitest.h"

using namespace ardemix;
using namespace ardemix::uitest;

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// No file grows past `bytes` while the object lives. The signal the system
// sends at the limit is ignored: the write then fails with EFBIG.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_previous;
        limit.rlim_cur = bytes;
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            qFatal("setrlimit failed");
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = nullptr;
};

const QByteArray kOldContent = "le fichier d'avant\n";

}  // namespace

class SaveFileTest : public QObject {
    Q_OBJECT

private slots:
    void init() { m_fixture = std::make_unique<UiFixture>(); }
    void cleanup() { m_fixture.reset(); }

    // Every export of the notebook, cut short after its first bytes.
    void exportCutShortKeepsThePreviousFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("rowsExported");  // when the export succeeds
        QTest::addRow("csv") << QStringLiteral("relevé.csv") << 2;
        QTest::addRow("png") << QStringLiteral("courbes.png") << 0;
        QTest::addRow("svg") << QStringLiteral("courbes.svg") << 0;
        QTest::addRow("pdf") << QStringLiteral("compte rendu.pdf") << 2;
    }

    void exportCutShortKeepsThePreviousFile()
    {
        QFETCH(QString, name);
        QFETCH(int, rowsExported);
        TestBench w;
        NotebookWindow notebook(w.form());
        // The students have given their names: the export goes straight to the file.
        notebook.setAuthors(ReportAuthors{QStringLiteral("Camille Martin"), QStringLiteral("1re STI2D B")});
        w.perform(QStringLiteral("Alimentationstabilise1 Moteurn11 ScrollBar2=60"));
        notebook.NoteMeasurement();
        notebook.NoteMeasurement();
        const QDir folder(m_fixture->runFolder().path() + QStringLiteral("/exports"));
        QVERIFY(folder.mkpath(QStringLiteral(".")));
        const QString path = folder.filePath(name);
        notebook.setSaveQuestion([&](QWidget*, const QString&, const QString&) { return path; });
        QAction* command = name.endsWith(QLatin1String(".csv"))   ? notebook.exportCsvAction()
                           : name.endsWith(QLatin1String(".pdf")) ? notebook.printAction()
                                                                  : notebook.exportChartAction();

        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            QCOMPARE(old.write(kOldContent), kOldContent.size());
            QVERIFY(old.flush());
        }
        {
            const FileSizeLimit limit(64);
            command->trigger();
        }
        QCOMPARE(m_fixture->errors().take(),
                 QStringList{QStringLiteral("Impossible d'écrire le fichier %1 : Le fichier dépasse la taille permise.")
                                 .arg(path)});
        QCOMPARE(ReadAll(path), kOldContent);
        QCOMPARE(folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{name});
        QCOMPARE(notebook.unexportedRows(), 2);

        // The same export without the limit replaces the file.
        command->trigger();
        QVERIFY(m_fixture->errors().take().isEmpty());
        QVERIFY(ReadAll(path) != kOldContent);
        QVERIFY(ReadAll(path).size() > 64);
        QCOMPARE(notebook.unexportedRows(), 2 - rowsExported);
    }

    // Where the file cannot even be created, the reason is the system's.
    void reasonIsTheSystems_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("reason");
        QTest::addRow("missing folder") << QStringLiteral("absent/relevé.csv") << QStringLiteral("Le dossier n'existe pas");
        QTest::addRow("folder") << QStringLiteral("dossier") << QStringLiteral("C'est un dossier");
        QTest::addRow("file as folder") << QStringLiteral("fichier/relevé.csv")
                                        << QStringLiteral("Un élément du chemin n'est pas un dossier");
        QTest::addRow("too large") << QStringLiteral("relevé.csv") << QStringLiteral("Le fichier dépasse la taille permise");
    }

    void reasonIsTheSystems()
    {
        QFETCH(QString, target);
        QFETCH(QString, reason);
        const QDir folder(m_fixture->runFolder().path() + QStringLiteral("/exports"));
        QVERIFY(folder.mkpath(QStringLiteral("dossier")));
        {
            QFile file(folder.filePath(QStringLiteral("fichier")));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        const QStringList before = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        const QString path = folder.filePath(target);
        const QByteArray bytes(100000, 'x');
        try {
            const FileSizeLimit limit(1000);
            SaveBytes(path, bytes);
            QFAIL("saved");
        } catch (const HandlerError& e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Impossible d'écrire le fichier %1 : %2").arg(path, reason));
        }
        QCOMPARE(folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    }

private:
    std::unique_ptr<UiFixture> m_fixture;
};

ARDEMIX_UITEST_MAIN(SaveFileTest)
#include "savefile_test.moc"
