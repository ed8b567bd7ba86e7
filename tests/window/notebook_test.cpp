// The measurement notebook: rows as the student reads them, the automatic
// sweep against the command-line bench, exports, and the close question.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTableWidget>
#include <sstream>

#include "benchcli.h"
#include "benchwindow.h"
#include "characteristic.h"
#include "notebookwindow.h"
#include "programwindows.h"
#include "uitest.h"

using namespace ardemix;
using namespace ardemix::uitest;

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The rows ardemix-bench prints for a script: the instrument texts of the
// lines from `firstLine` on, read back as a student would.
std::vector<MeasurementRow> BenchRows(const std::vector<std::string>& args, const std::string& script, int firstLine)
{
    std::istringstream in(script);
    std::ostringstream out, err;
    if (RunBenchCli(args, in, out, err) != 0)
        qFatal("ardemix-bench failed: %s", err.str().c_str());
    std::vector<MeasurementRow> rows;
    std::istringstream table(out.str());
    std::string line;
    std::getline(table, line);  // header
    while (std::getline(table, line)) {
        QStringList cells = QString::fromStdString(line).split(QLatin1Char('\t'));
        if (cells[0].toInt() < firstLine)
            continue;
        MeasurementRow row;
        row.Speed = cells[6].toDouble();
        row.Current = cells[8].toDouble();
        row.Voltage = cells[9].toDouble();
        row.Torque = cells[11].toDouble();
        rows.push_back(row);
    }
    return rows;
}

}  // namespace

class NotebookTest : public QObject {
    Q_OBJECT

private slots:
    void init() { m_fixture = std::make_unique<UiFixture>(); }
    void cleanup() { m_fixture.reset(); }

    void noteReadsTheInstruments()
    {
        BenchWindow w;
        NotebookWindow notebook(w.form(), 17);
        w.perform(QStringLiteral("Alimentationstabilise1 Moteurn11 ScrollBar2=60 ScrollBar3=20"));
        notebook.noteAction()->trigger();
        QCOMPARE(notebook.rows().size(), std::size_t{1});
        const MeasurementRow& row = notebook.rows()[0];
        QCOMPARE(row.MotorIndex, 1);
        QCOMPARE(row.SupplyKind, 1);
        QCOMPARE(row.BrakeSetting, 20.0);
        QCOMPARE(row.Speed, 3274.0);
        QCOMPARE(row.Current, 1.87);
        QCOMPARE(row.Voltage, 12.0);
        QCOMPARE(row.Torque, 28.0);
        auto* table = notebook.findChild<QTableWidget*>(QStringLiteral("NotebookTable"));
        QCOMPARE(table->rowCount(), 1);
        QCOMPARE(table->item(0, 6)->text(), QStringLiteral("3274"));
        QCOMPARE(table->item(0, 8)->text(), QStringLiteral("22.44"));  // 12.00 V x 1.87 A
        QCOMPARE(notebook.findChild<QLabel*>(QStringLiteral("BenchNumber"))->text(), QStringLiteral("Banc n° 17"));
        QVERIFY(m_fixture->errors().messages().isEmpty());
    }

    void sweepMatchesTheCommandLineBenchWithTheSameErrors()
    {
        // A bench drawn from its number, as the program does, and
        // ardemix-bench --bench with the same number.
        TForm1 form(std::uint32_t{4242});
        QCOMPARE(form.benchNumber(), 4242u);
        NotebookWindow notebook(form, form.benchNumber());
        form.Alimentationstabilise1Click();
        form.Moteurn11Click();
        form.moveSlider(TForm1::Slider::CoarseVoltage, 60);
        form.moveSlider(TForm1::Slider::CoarseBrake, 40);
        notebook.SweepCoarseBrake(0, 100, 25);
        QCOMPARE(form.slider(TForm1::Slider::CoarseBrake)->value(), 40);  // put back

        const std::vector<MeasurementRow> expected = BenchRows(
            {"--bench", "4242", "--decimal-separator", "."},
            "supply=stabilised motor=1\ncoarse=60\nbrake_coarse=40\n"
            "brake_coarse=0\nbrake_coarse=25\nbrake_coarse=50\nbrake_coarse=75\nbrake_coarse=100\n",
            4);
        QCOMPARE(notebook.rows().size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            QCOMPARE(notebook.rows()[i].Speed, expected[i].Speed);
            QCOMPARE(notebook.rows()[i].Current, expected[i].Current);
            QCOMPARE(notebook.rows()[i].Voltage, expected[i].Voltage);
            QCOMPARE(notebook.rows()[i].Torque, expected[i].Torque);
        }
    }

    void sweepFromRestTakesTheRunningPoint()
    {
        BenchWindow w;
        NotebookWindow notebook(w.form(), 0);
        w.perform(QStringLiteral("Alimentationstabilise1 Moteurn11 ScrollBar3=200"));
        w.perform(QStringLiteral("ScrollBar2=60"));  // 12 V against the full brake: the motor starts
        notebook.SweepCoarseBrake(0, 0, 1);
        QCOMPARE(notebook.rows()[0].Speed, 3399.0);  // running, not the 3345 of a start
        QCOMPARE(w.slider(QStringLiteral("ScrollBar3"))->value(), 200);
    }

    void csvInBothConventions_data()
    {
        QTest::addColumn<QByteArray>("locale");
        QTest::addColumn<QByteArray>("firstLine");
        QTest::addColumn<QByteArray>("row");
        QTest::addRow("comma") << QByteArray("fr_FR.UTF-8")
                               << QByteArray("Banc n° 3;Moteur Crouzet 82 830 501;Alimentation stabilisée\r\n")
                               << QByteArray("Crouzet 82 830 501;Alimentation stabilisée;0,00;Couple frein;12,00;1,06;3399;0;");
        QTest::addRow("full stop") << QByteArray("C.UTF-8")
                                   << QByteArray("Banc n° 3,Moteur Crouzet 82 830 501,Alimentation stabilisée\r\n")
                                   << QByteArray("Crouzet 82 830 501,Alimentation stabilisée,0.00,Couple frein,12.00,1.06,3399,0,");
    }

    void csvInBothConventions()
    {
        QFETCH(QByteArray, locale);
        QFETCH(QByteArray, firstLine);
        QFETCH(QByteArray, row);
        ScopedUserLocale userLocale(locale);
        BenchWindow w;
        NotebookWindow notebook(w.form(), 3);
        w.perform(QStringLiteral("Alimentationstabilise1 Moteurn11 ScrollBar2=60 ScrollBar4=1 ScrollBar4=0"));
        notebook.NoteMeasurement();
        const QString path = QDir(m_fixture->runFolder().path()).filePath(QStringLiteral("relevé.csv"));
        notebook.setSaveQuestion([&](QWidget*, const QString&, const QString&) { return path; });
        QCOMPARE(notebook.unexportedRows(), 1);
        notebook.exportCsvAction()->trigger();
        const QByteArray csv = ReadAll(path);
        QVERIFY2(csv.startsWith(firstLine), csv.constData());
        QVERIFY2(csv.contains(row), csv.constData());
        QCOMPARE(notebook.unexportedRows(), 0);
        QVERIFY(m_fixture->errors().messages().isEmpty());
    }

    void failedExportKeepsTheRows()
    {
        BenchWindow w;
        NotebookWindow notebook(w.form(), 0);
        notebook.NoteMeasurement();
        notebook.NoteMeasurement();
        const QString path = QDir(m_fixture->runFolder().path()).filePath(QStringLiteral("absent/relevé.csv"));
        notebook.setSaveQuestion([&](QWidget*, const QString&, const QString&) { return path; });
        notebook.exportCsvAction()->trigger();
        const QStringList messages = m_fixture->errors().take();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].startsWith(QStringLiteral("Impossible d'écrire le fichier ") + path + QStringLiteral(" : ")),
                 qPrintable(messages[0]));
        QCOMPARE(notebook.rows().size(), std::size_t{2});
        QCOMPARE(notebook.unexportedRows(), 2);
        QVERIFY(!QFile::exists(path));
    }

    void clearingAsksOnlyForUnexportedRows_data()
    {
        QTest::addColumn<bool>("exported");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<int>("left");
        QTest::addRow("kept") << false << false << true << 2;
        QTest::addRow("cleared") << false << true << true << 0;
        QTest::addRow("exported") << true << false << false << 0;
    }

    void clearingAsksOnlyForUnexportedRows()
    {
        QFETCH(bool, exported);
        QFETCH(bool, answer);
        QFETCH(bool, asked);
        QFETCH(int, left);
        BenchWindow w;
        NotebookWindow notebook(w.form(), 0);
        notebook.NoteMeasurement();
        notebook.NoteMeasurement();
        if (exported)
            notebook.WriteCsv(QDir(m_fixture->runFolder().path()).filePath(QStringLiteral("r.csv")));
        QString question;
        notebook.setClearQuestion([&](QWidget*, const QString& text) {
            question = text;
            return answer;
        });
        notebook.clearAction()->trigger();
        QCOMPARE(!question.isEmpty(), asked);
        if (asked)
            QCOMPARE(question, QStringLiteral("Effacer le relevé ?\nLe relevé de 2 mesures n'a pas été exporté."));
        QCOMPARE(static_cast<int>(notebook.rows().size()), left);
    }

    void chartAndReportFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("start");
        QTest::addRow("png") << QStringLiteral("courbes.png") << QByteArray("\x89PNG");
        QTest::addRow("svg") << QStringLiteral("courbes.svg") << QByteArray("<?xml");
        QTest::addRow("pdf") << QStringLiteral("compte rendu.pdf") << QByteArray("%PDF");
    }

    void chartAndReportFiles()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, start);
        BenchWindow w;
        NotebookWindow notebook(w.form(), 5);
        w.perform(QStringLiteral("Alimentationstabilise1 Moteurn11 ScrollBar2=60"));
        notebook.SweepCoarseBrake(0, 200, 20);
        const QString path = QDir(m_fixture->runFolder().path()).filePath(name);
        if (name.endsWith(QLatin1String(".pdf")))
            notebook.WriteReport(path);
        else
            notebook.WriteChart(path);
        QVERIFY(ReadAll(path).startsWith(start));
        QCOMPARE(notebook.unexportedRows(), name.endsWith(QLatin1String(".pdf")) ? 0 : 11);
    }

    void closeQuestionSaysWhatWouldBeLost_data()
    {
        QTest::addColumn<int>("noted");
        QTest::addColumn<bool>("exported");
        QTest::addColumn<QString>("text");
        QTest::addRow("empty") << 0 << false << QStringLiteral("Fermer le programme?");
        QTest::addRow("one") << 1 << false << QStringLiteral("Fermer le programme?\nLe relevé d'une mesure n'a pas été exporté.");
        QTest::addRow("three") << 3 << false << QStringLiteral("Fermer le programme?\nLe relevé de 3 mesures n'a pas été exporté.");
        QTest::addRow("exported") << 3 << true << QStringLiteral("Fermer le programme?");
    }

    void closeQuestionSaysWhatWouldBeLost()
    {
        QFETCH(int, noted);
        QFETCH(bool, exported);
        QFETCH(QString, text);
        ProgramWindows windows;
        for (int i = 0; i < noted; ++i)
            windows.Notebook.NoteMeasurement();
        if (exported)
            windows.Notebook.WriteCsv(QDir(m_fixture->runFolder().path()).filePath(QStringLiteral("r.csv")));
        windows.Form1.show();
        QVERIFY(QTest::qWaitForWindowExposed(&windows.Form1));
        QString shown;
        m_fixture->watchdog().expect([&](QWidget* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            shown = box->text();
            box->reject();  // "Annuler": the program stays
        });
        windows.Form1.close();
        QCOMPARE(shown, text);
        QVERIFY(windows.Form1.isVisible());
        QCOMPARE(static_cast<int>(windows.Notebook.rows().size()), noted);
    }

    void menuComesLastAndCtrlMNotesFromTheBench()
    {
        ProgramWindows windows;
        const QList<QAction*> bar = windows.Form1.menuBar()->actions();
        QCOMPARE(bar.last()->text(), QStringLiteral("Relevés"));
        QCOMPARE(bar[bar.size() - 2]->menu()->objectName(), QStringLiteral("aide1"));
        QStringList commands;
        for (QAction* a : bar.last()->menu()->actions())
            if (!a->isSeparator())
                commands << a->text();
        QCOMPARE(commands, (QStringList{"Ouvrir le relevé", "Noter la mesure", "Relevé automatique…", "Effacer le relevé",
                                        "Exporter en CSV…", "Exporter le graphique…", "Imprimer le compte rendu…"}));
        QCOMPARE(windows.Notebook.benchNumber(), windows.Form1.benchNumber());
        // Every item fits the fixed-width bar: none hides behind the overflow button.
        windows.Form1.show();
        QVERIFY(QTest::qWaitForWindowExposed(&windows.Form1));
        QMenuBar* menuBar = windows.Form1.menuBar();
        for (QAction* item : bar) {
            const QRect place = menuBar->actionGeometry(item);
            QVERIFY2(place.isValid() && place.right() < menuBar->width(), qPrintable(item->text()));
        }

        windows.Form1.show();
        windows.Form1.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&windows.Form1));
        QTest::keyClick(&windows.Form1, Qt::Key_M, Qt::ControlModifier);
        QCOMPARE(windows.Notebook.rows().size(), std::size_t{1});
        windows.Form1.setCloseQuestion([] { return true; });
    }

    void renderNotebook()
    {
        // Kept in the build folder so that anyone can look at the notebook.
        BenchWindow w;
        NotebookWindow notebook(w.form(), 123456);
        w.perform(QStringLiteral("Alimentationstabilise1 Moteurn11 ScrollBar2=60"));
        notebook.SweepCoarseBrake(0, 200, 10);
        w.perform(QStringLiteral("ScrollBar2=0 RadioButton2 ScrollBar2=60"));
        notebook.NoteMeasurement();
        notebook.resize(1000, 800);
        notebook.show();
        const QImage shot = notebook.grab().toImage();
        const QDir build(QCoreApplication::applicationDirPath());
        QVERIFY(shot.save(build.filePath(QStringLiteral("notebook-window.png"))));
        notebook.WriteReport(build.filePath(QStringLiteral("notebook-report.pdf")));
        QVERIFY(notebook.findChild<QLabel*>(QStringLiteral("DerivedConstants"))->text().contains(QStringLiteral("Résistance d'induit : 0.52")));
    }

private:
    std::unique_ptr<UiFixture> m_fixture;
};

ARDEMIX_UITEST_MAIN(NotebookTest)
#include "notebook_test.moc"
