// The notebook's exports as files a lab report can rest on: the PDF in an
// embedded scalable font, read back with poppler-utils; the bench window
// drawn the same after a PDF; the save dialogs' folder and each filter's
// format.
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QProcess>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTemporaryDir>
#include <optional>

#include "announcer.h"
#include "benchfont.h"
#include "testbench.h"
#include "measurementtable.h"
#include "notebookwindow.h"
#include "uitest.h"

using namespace ardemix;
using namespace ardemix::uitest;

namespace {

// The students of every report these tests print.
const ReportAuthors kAuthors{QStringLiteral("Camille Martin, Léo Dubois"), QStringLiteral("1re STI2D B")};

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A poppler-utils command's standard output; fails the test if it cannot run.
QString Poppler(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        qFatal("%s did not run (poppler-utils installed?): %s", qPrintable(program),
               process.readAllStandardError().constData());
    return QString::fromUtf8(process.readAllStandardOutput());
}

// An environment variable set for one test and put back after it.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const QByteArray& value)
        : m_name(name), m_was(qEnvironmentVariableIsSet(name)), m_previous(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedVariable()
    {
        if (m_was)
            qputenv(m_name, m_previous);
        else
            qunsetenv(m_name);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* m_name;
    bool m_was;
    QByteArray m_previous;
};

// The bench in a state whose readouts hold 7 and 9 (12.07 V, 3295 tr/min,
// 1.87 A), digits no caption of the window shows.
void ShowReadingsWithNewDigits(TestBench& w) { w.perform(QStringLiteral("ScrollBar3=20 ScrollBar4=7")); }

// Every font engine, face and glyph drawn so far forgotten: the next texts
// are drawn afresh, whatever an earlier test did.
// False if the dialog font could not be loaded again.
bool ForgetDrawnGlyphs()
{
    QFontDatabase::removeAllApplicationFonts();
    const QString file = QString::fromLatin1(kDialogFontFile);
    const bool loaded = !QFile::exists(file) || QFontDatabase::addApplicationFont(file) >= 0;
    QApplication::setFont(BenchFont());
    return loaded;
}

// A notebook of a few hundred rows: brake sweeps at several supply
// voltages, so that the last row is the only one with its values.
void FillSeveralPages(TestBench& w, NotebookWindow& notebook)
{
    w.perform(QStringLiteral("Alimentationstabilise1 Moteurn11"));
    for (int supply = 40; supply <= 80; supply += 10) {
        w.perform(QStringLiteral("ScrollBar2=%1").arg(supply));
        notebook.SweepCoarseBrake(0, 40, 1);
    }
}

}  // namespace

class NotebookExportTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_fixture = std::make_unique<UiFixture>();
        // As the program starts: the application's font is the bench's.
        QApplication::setFont(BenchFont());
    }
    void cleanup()
    {
        m_fixture.reset();
        QApplication::setFont(QFont());
    }

    void reportIsInAnEmbeddedReadableFont()
    {
        TestBench w;
        NotebookWindow notebook(w.form());
        notebook.setAuthors(kAuthors);
        w.perform(QStringLiteral("Alimentationstabilise1 Moteurn11 ScrollBar2=60"));
        notebook.SweepCoarseBrake(0, 40, 20);
        const QString path = QDir(m_fixture->runFolder().path()).filePath(QStringLiteral("compte rendu.pdf"));
        notebook.WriteReport(path);

        // pdffonts: a table under a header ending in a line of dashes; the
        // columns from the right are object, generation, uni, sub, emb.
        const QStringList fontLines = Poppler(QStringLiteral("pdffonts"), {path}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY(fontLines.size() > 2);
        QStringList fonts;
        for (const QString& line : fontLines.mid(2)) {
            const QStringList cells = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            QVERIFY2(cells.size() >= 7, qPrintable(line));
            QVERIFY2(cells[0].contains(QLatin1String("DejaVuSans")), qPrintable(line));
            QVERIFY2(cells[cells.size() - 5] == QLatin1String("yes"), qPrintable(line));  // embedded
            fonts << cells[0];
        }

        // pdftotext -bbox: every word's box, in points.
        const QString boxes = Poppler(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
        const QRegularExpression word(QStringLiteral("<word xMin=\"[^\"]*\" yMin=\"([^\"]*)\" xMax=\"[^\"]*\" yMax=\"([^\"]*)\">([^<]*)</word>"));
        double lowest = 1e9;
        QStringList words;
        for (const QRegularExpressionMatch& m : word.globalMatch(boxes)) {
            lowest = std::min(lowest, m.captured(2).toDouble() - m.captured(1).toDouble());
            words << m.captured(3);
        }
        QVERIFY2(words.contains(QStringLiteral("3399")) && words.contains(QStringLiteral("Banc")), qPrintable(words.join(' ')));
        QVERIFY2(lowest >= 7.0, qPrintable(QString::number(lowest)));
        qInfo("fonts %s; %lld words, lowest %.2f pt", qPrintable(fonts.join(QStringLiteral(", "))),
              static_cast<long long>(words.size()), lowest);
    }

    void benchWindowIsDrawnTheSameAfterAnExport()
    {
        QVERIFY(ForgetDrawnGlyphs());
        TestBench w;
        NotebookWindow notebook(w.form());
        notebook.setAuthors(kAuthors);
        w.perform(QStringLiteral("Alimentationstabilise1 Moteurn11 ScrollBar2=60"));
        notebook.SweepCoarseBrake(0, 40, 20);
        // The readouts' new digits drawn for the first time, no PDF yet.
        ShowReadingsWithNewDigits(w);
        const QImage before = w.form().grab().toImage();

        // The digits above drawn afresh again, this time after exports.
        QVERIFY(ForgetDrawnGlyphs());
        w.perform(QStringLiteral("ScrollBar3=0 ScrollBar4=0"));
        const QString path = QDir(m_fixture->runFolder().path()).filePath(QStringLiteral("r.pdf"));
        // A first export, the window drawn, a second export: what a student
        // does, and what once left the screen's glyphs blank.
        notebook.WriteReport(path);
        const QImage between = w.form().grab().toImage();
        notebook.WriteReport(path);
        ShowReadingsWithNewDigits(w);
        const QImage after = w.form().grab().toImage();

        QVERIFY(between != before);  // the readouts did change
        if (after != before) {
            const QDir build(QCoreApplication::applicationDirPath());
            after.save(build.filePath(QStringLiteral("notebook-export-after.png")));
            before.save(build.filePath(QStringLiteral("notebook-export-before.png")));
        }
        QVERIFY2(after == before, "the bench window is drawn differently after a PDF export");
        QCOMPARE(w.text(QStringLiteral("LabeledEdit2")), QStringLiteral("3295"));
    }

    void saveDialogsOpenInTheDocumentsFolder_data()
    {
        QTest::addColumn<QStringList>("folders");  // under a scratch folder
        QTest::addColumn<QString>("userDirs");  // user-dirs.dirs, or empty
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("expected");  // relative, or "<temp>"
        QTest::addRow("documents") << QStringList{"home/Documents"} << QString() << "home" << "home/Documents";
        QTest::addRow("named by user-dirs")
            << QStringList{"home/Documents", "home/Mes documents"}
            << QStringLiteral("XDG_DOCUMENTS_DIR=\"$HOME/Mes documents\"\n") << "home" << "home/Mes documents";
        QTest::addRow("no documents folder") << QStringList{"home"} << QString() << "home" << "home";
        QTest::addRow("no home") << QStringList{} << QString() << "absent" << "<temp>";
    }

    void saveDialogsOpenInTheDocumentsFolder()
    {
        QFETCH(QStringList, folders);
        QFETCH(QString, userDirs);
        QFETCH(QString, home);
        QFETCH(QString, expected);
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        const QDir root(scratch.path());
        for (const QString& folder : folders)
            QVERIFY(root.mkpath(folder));
        QVERIFY(root.mkpath(QStringLiteral("config")));
        if (!userDirs.isEmpty()) {
            QFile file(root.filePath(QStringLiteral("config/user-dirs.dirs")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(userDirs.toUtf8()), userDirs.toUtf8().size());
            QVERIFY(file.flush());
        }
        ScopedVariable homeVariable("HOME", root.filePath(home).toLocal8Bit());
        ScopedVariable configVariable("XDG_CONFIG_HOME", root.filePath(QStringLiteral("config")).toLocal8Bit());

        TestBench w;
        NotebookWindow notebook(w.form());
        notebook.setAuthors(kAuthors);
        w.perform(QStringLiteral("Alimentationstabilise1 Moteurn11"));
        notebook.NoteMeasurement();
        QStringList asked;
        notebook.setSaveQuestion([&](QWidget*, const NotebookWindow::SaveRequest& request) {
            asked << request.folder;
            return NotebookWindow::SaveChoice{};  // cancelled
        });
        for (QAction* action : {notebook.exportCsvAction(), notebook.exportChartAction(), notebook.printAction()})
            action->trigger();
        const QString folder = expected == QLatin1String("<temp>") ? QDir::tempPath() : root.filePath(expected);
        QCOMPARE(asked, QStringList(3, folder));
        QVERIFY(folder != QDir::currentPath() && folder != QCoreApplication::applicationDirPath());
        QCOMPARE(notebook.unexportedRows(), 1);
    }

    void eachFilterWritesItsOwnFormat_data()
    {
        QTest::addColumn<int>("command");  // 0 CSV, 1 chart, 2 PDF
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QByteArray>("start");  // within the first bytes
        QTest::addRow("csv") << 0 << "relevé" << "CSV (*.csv)" << "relevé.csv" << QByteArray("Banc n");
        QTest::addRow("png") << 1 << "courbes" << "Image PNG (*.png)" << "courbes.png" << QByteArray("\x89PNG");
        QTest::addRow("svg") << 1 << "courbes" << "Dessin SVG (*.svg)" << "courbes.svg" << QByteArray("<?xml");
        QTest::addRow("svg, dot in the name") << 1 << "courbes.v2" << "Dessin SVG (*.svg)" << "courbes.v2.svg"
                                              << QByteArray("<?xml");
        QTest::addRow("png typed, svg filter") << 1 << "courbes.PNG" << "Dessin SVG (*.svg)" << "courbes.PNG"
                                               << QByteArray("\x89PNG");
        QTest::addRow("no filter named") << 1 << "courbes" << "" << "courbes.png" << QByteArray("\x89PNG");
        QTest::addRow("pdf") << 2 << "compte rendu" << "PDF (*.pdf)" << "compte rendu.pdf" << QByteArray("%PDF");
    }

    void eachFilterWritesItsOwnFormat()
    {
        QFETCH(int, command);
        QFETCH(QString, typed);
        QFETCH(QString, filter);
        QFETCH(QString, written);
        QFETCH(QByteArray, start);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        TestBench w;
        NotebookWindow notebook(w.form());
        notebook.setAuthors(kAuthors);
        w.perform(QStringLiteral("Alimentationstabilise1 Moteurn11 ScrollBar2=60"));
        notebook.NoteMeasurement();
        QString offered;
        notebook.setSaveQuestion([&](QWidget*, const NotebookWindow::SaveRequest& request) {
            offered = request.filters;
            return NotebookWindow::SaveChoice{QDir(folder.path()).filePath(typed), filter};
        });
        const QList<QAction*> commands = {notebook.exportCsvAction(), notebook.exportChartAction(), notebook.printAction()};
        commands[command]->trigger();
        QVERIFY(filter.isEmpty() || offered.split(QStringLiteral(";;")).contains(filter));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{written});
        const QByteArray bytes = ReadAll(QDir(folder.path()).filePath(written));
        QVERIFY2(bytes.left(16).contains(start), bytes.left(16).toHex().constData());
        QVERIFY(m_fixture->errors().messages().isEmpty());
    }

    void longReportIsPrintedPageByPage()
    {
        TestBench w;
        NotebookWindow notebook(w.form());
        notebook.setAuthors(kAuthors);
        FillSeveralPages(w, notebook);
        QVERIFY(notebook.rows().size() >= 200);
        QList<int> printed;
        int pageCount = 0;
        notebook.setPrintProgress([&](int done, int count) {
            printed << done;
            pageCount = count;
            return true;
        });
        const QString path = QDir(m_fixture->runFolder().path()).filePath(QStringLiteral("long.pdf"));
        QVERIFY(notebook.WriteReport(path));
        QVERIFY2(pageCount > 1, qPrintable(QString::number(pageCount)));
        QCOMPARE(printed.size(), pageCount);
        QCOMPARE(printed.back(), pageCount);
        QCOMPARE(notebook.unexportedRows(), 0);

        const QString info = Poppler(QStringLiteral("pdfinfo"), {path});
        const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
        QVERIFY2(pages.hasMatch(), qPrintable(info));
        QCOMPARE(pages.captured(1).toInt(), pageCount);
        // The last row on one line of the text, its cells in order from the
        // first number on (the motor's and the supply's names wrap in
        // their narrow columns).
        QStringList cells;
        for (const std::string& cell : MeasurementCells(notebook.rows().back(), w.form().decimalSeparator())) {
            const QString text = QString::fromStdString(cell);
            if (!cells.isEmpty() || (!text.isEmpty() && text.front().isDigit()))
                cells << QRegularExpression::escape(text);
        }
        QVERIFY(cells.size() >= 5);
        const QString text = Poppler(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
        QVERIFY2(text.contains(QRegularExpression(cells.join(QStringLiteral("\\s+")))),
                 qPrintable(cells.join(QLatin1Char(' '))));
        QVERIFY(text.contains(QStringLiteral("Courbes")));
    }

    void cancelledReportKeepsTheFileAndTheRows_data()
    {
        QTest::addColumn<bool>("fromDialog");  // "Annuler" pressed, or the progress answered no
        QTest::addRow("progress answered no") << false;
        QTest::addRow("dialog cancelled") << true;
    }

    void cancelledReportKeepsTheFileAndTheRows()
    {
        QFETCH(bool, fromDialog);
        TestBench w;
        NotebookWindow notebook(w.form());
        notebook.setAuthors(kAuthors);
        FillSeveralPages(w, notebook);
        const QString path = QDir(m_fixture->runFolder().path()).filePath(QStringLiteral("annulé.pdf"));
        const QByteArray previous("%PDF-1.4 le compte rendu d'avant\n");
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(previous), previous.size());
            QVERIFY(file.flush());
        }
        notebook.setSaveQuestion([&](QWidget*, const QString&, const QString&) { return path; });
        int asked = 0;
        int pageCount = 0;
        notebook.setPrintProgress([&](int done, int count) {
            ++asked;
            pageCount = count;
            if (done < 2)
                return true;
            if (!fromDialog)
                return false;
            QProgressDialog* dialog = notebook.findChild<QProgressDialog*>();
            if (dialog)
                dialog->cancel();
            return dialog != nullptr;  // no dialog: cancelled all the same, and failed below
        });
        notebook.printAction()->trigger();
        QVERIFY2(pageCount > 2, qPrintable(QString::number(pageCount)));
        QCOMPARE(asked, 2);  // stopped mid-export
        QCOMPARE(ReadAll(path), previous);
        QCOMPARE(QDir(m_fixture->runFolder().path()).entryList({QStringLiteral("*annul*")}, QDir::Files),
                 QStringList{QStringLiteral("annulé.pdf")});
        QCOMPARE(notebook.unexportedRows(), static_cast<int>(notebook.rows().size()));
        QVERIFY(m_fixture->errors().messages().isEmpty());
        if (fromDialog)
            QVERIFY(notebook.findChild<QProgressDialog*>() == nullptr);  // gone with the export
    }

    // The report prints its curves as lines and text on a page of their own
    // under their heading, every text 8 points or more, with the students,
    // their class, the date and the series drawn.
    void reportPrintsVectorCurvesAndItsAuthors()
    {
        TestBench w;
        NotebookWindow notebook(w.form());
        notebook.setAuthors(kAuthors);
        notebook.setReportDate(QDate(2026, 12, 15));
        w.perform(QStringLiteral("Alimentationstabilise1 Moteurn11 ScrollBar2=60"));
        notebook.SweepCoarseBrake(0, 200, 10);
        const QString path = QDir(m_fixture->runFolder().path()).filePath(QStringLiteral("compte rendu.pdf"));
        QVERIFY(notebook.WriteReport(path));

        // No picture in the file: pdfimages lists its two header lines only.
        const QStringList images = Poppler(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path})
                                       .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(images.size(), 2);

        // The ligatures ("ﬁ") read as their letters.
        const QString text =
            Poppler(QStringLiteral("pdftotext"), {path, QStringLiteral("-")}).normalized(QString::NormalizationForm_KC);
        for (const QString& expected : {QStringLiteral("Élèves : Camille Martin, Léo Dubois"),
                                        QStringLiteral("Classe : 1re STI2D B"), QStringLiteral("Date : 15/12/2026"),
                                        QStringLiteral("Série tracée : Crouzet 82 830 501 — Alimentation stabilisée, "
                                                       "tension gros 60 fin 0 — Couple frein")})
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral("\n") + text));
        // The page with the heading "Courbes" holds the four charts: the
        // heading never ends a page alone.
        const QStringList pages = text.split(QLatin1Char('\f'));
        const auto curves = std::find_if(pages.begin(), pages.end(),
                                         [](const QString& page) { return page.contains(QStringLiteral("Courbes")); });
        QVERIFY(curves != pages.end());
        for (const char* title : {"Vitesse (tr/min)", "Courant (A)", "Puissance utile (W)", "Rendement (%)", "Couple (mN.m)"})
            QVERIFY2(curves->contains(QString::fromUtf8(title)), qPrintable(*curves));
        QVERIFY(curves->contains(QStringLiteral("Banc n° 0")));

        // Every word's box at least as tall as 8-point DejaVu Sans sets it
        // (ascent and descent: 1.16 em).
        const QString boxes = Poppler(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
        const QRegularExpression word(QStringLiteral("yMin=\"([^\"]*)\" xMax=\"[^\"]*\" yMax=\"([^\"]*)\">([^<]*)</word>"));
        double smallest = 1e9;
        QString smallestWord;
        for (const QRegularExpressionMatch& m : word.globalMatch(boxes)) {
            const double points = (m.captured(2).toDouble() - m.captured(1).toDouble()) / 1.164;
            if (points < smallest) {
                smallest = points;
                smallestWord = m.captured(3);
            }
        }
        QVERIFY2(smallest >= 7.95, qPrintable(QStringLiteral("%1 pt: %2").arg(smallest).arg(smallestWord)));
        qInfo("%lld pages, smallest text %.2f pt (%s)", static_cast<long long>(pages.size() - 1), smallest,
              qPrintable(smallestWord));
        QFile::copy(path, QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("compte-rendu.pdf")));
    }

    // The curves' pictures say whose they are: the bench and the series,
    // as text in the SVG, drawn above the charts in the PNG.
    void picturesNameTheBenchAndTheSeries()
    {
        TestBench w;
        NotebookWindow notebook(w.form());
        w.perform(QStringLiteral("Alimentationstabilise1 Moteurn11 ScrollBar2=60"));
        notebook.SweepCoarseBrake(0, 200, 20);
        const QDir folder(m_fixture->runFolder().path());
        notebook.WriteChart(folder.filePath(QStringLiteral("courbes.svg")));
        const QString svg = QString::fromUtf8(ReadAll(folder.filePath(QStringLiteral("courbes.svg"))));
        QVERIFY2(svg.contains(QStringLiteral("Banc n° 0 — Crouzet 82 830 501 — Alimentation stabilisée, tension gros 60 "
                                             "fin 0 — Couple frein")),
                 qPrintable(svg.left(2000)));
        notebook.WriteChart(folder.filePath(QStringLiteral("courbes.png")));
        const QImage png(folder.filePath(QStringLiteral("courbes.png")));
        QCOMPARE(png.size(), QSize(1200, 840));
        // Dark text on the white band above the charts.
        int dark = 0;
        for (int y = 8; y < 40; ++y)
            for (int x = 12; x < 600; ++x)
                dark += qGray(png.pixel(x, y)) < 100 ? 1 : 0;
        QVERIFY2(dark > 200, qPrintable(QString::number(dark)));
    }

    // Each export says what it wrote where, and the save dialog proposes a
    // name with the bench and the day.
    void exportsSayWhatWasWrittenWhere_data()
    {
        QTest::addColumn<int>("command");  // CSV, curves, report
        QTest::addColumn<QString>("proposed");
        QTest::addColumn<QString>("said");
        QTest::addRow("csv") << 0 << "releve-banc-0-2026-12-15.csv" << "Relevé exporté en CSV";
        QTest::addRow("png") << 1 << "courbes-banc-0-2026-12-15.png" << "Courbes exportées";
        QTest::addRow("pdf") << 2 << "compte-rendu-banc-0-2026-12-15.pdf" << "Compte rendu exporté en PDF";
    }

    void exportsSayWhatWasWrittenWhere()
    {
        QFETCH(int, command);
        QFETCH(QString, proposed);
        QFETCH(QString, said);
        TestBench w;
        NotebookWindow notebook(w.form());
        notebook.setAuthors(kAuthors);
        notebook.setReportDate(QDate(2026, 12, 15));
        notebook.show();
        QVERIFY(QTest::qWaitForWindowExposed(&notebook));
        w.perform(QStringLiteral("Alimentationstabilise1 Moteurn11 ScrollBar2=60"));
        notebook.NoteMeasurement();
        QString offered;
        const QDir folder(m_fixture->runFolder().path());
        notebook.setSaveQuestion([&](QWidget*, const NotebookWindow::SaveRequest& request) {
            offered = request.proposedName;
            return NotebookWindow::SaveChoice{folder.filePath(request.proposedName), QString()};
        });
        const QList<QAction*> commands = {notebook.exportCsvAction(), notebook.exportChartAction(), notebook.printAction()};
        commands[command]->trigger();
        QCOMPARE(offered, proposed);
        QVERIFY(QFile::exists(folder.filePath(proposed)));
        const QString message = said + QStringLiteral(" : ") + QDir::toNativeSeparators(folder.filePath(proposed));
        QCOMPARE(notebook.statusBar()->currentMessage(), message);
        QCOMPARE(notebook.announcer().lastAnnouncement(), message);
    }

    // The command's name, and the students asked once a session: the first
    // report asks, the second does not; a cancel writes nothing.
    void authorsAskedOnceASession()
    {
        TestBench w;
        NotebookWindow notebook(w.form());
        QCOMPARE(notebook.printAction()->text(), QStringLiteral("Exporter le compte rendu en PDF…"));
        w.perform(QStringLiteral("Alimentationstabilise1 Moteurn11 ScrollBar2=60"));
        notebook.NoteMeasurement();
        const QDir folder(m_fixture->runFolder().path());
        int saves = 0;
        notebook.setSaveQuestion([&](QWidget*, const NotebookWindow::SaveRequest& request) {
            ++saves;
            return NotebookWindow::SaveChoice{folder.filePath(request.proposedName), QString()};
        });
        QStringList asked;
        std::optional<ReportAuthors> answer;
        notebook.setAuthorsQuestion([&](QWidget*, const ReportAuthors& before) {
            asked << before.names;
            return answer;
        });
        notebook.printAction()->trigger();  // cancelled
        QCOMPARE(asked.size(), 1);
        QCOMPARE(saves, 0);
        answer = kAuthors;
        notebook.printAction()->trigger();
        notebook.printAction()->trigger();
        QCOMPARE(asked.size(), 2);
        QCOMPARE(saves, 2);
        QCOMPARE(notebook.authors().group, kAuthors.group);
    }

private:
    std::unique_ptr<UiFixture> m_fixture;
};

ARDEMIX_UITEST_MAIN(NotebookExportTest)
#include "notebook_export_test.moc"
