// The school's choice of showing the notebook's derived constants and model
// curves: hidden unless the system-wide settings say otherwise, on screen and
// in every picture and report, while the CSV stays the same bytes.
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineSeries>
#include <QProcess>
#include <QPainter>
#include <QScatterSeries>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <algorithm>

#include "testbench.h"
#include "motorconstants.h"
#include "notebookwindow.h"
#include "uitest.h"

using namespace ardemix;
using namespace ardemix::uitest;

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Pixels of the model's red, or of its blend with the white page; the
// points are blue, the frames and texts grey or black.
int RedPixels(const QImage& image)
{
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            red += c.red() - std::max(c.green(), c.blue()) > 60 ? 1 : 0;
        }
    return red;
}

// An SVG drawn as the viewer would.
QImage DrawnSvg(const QByteArray& svg)
{
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        qFatal("unreadable SVG");
    QImage image(renderer.defaultSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

// The red pixels of every page of a PDF, drawn by poppler-utils.
int RedPixelsOfPdf(const QString& pdf, const QString& folder)
{
    QProcess process;
    process.start(QStringLiteral("pdftoppm"),
                  {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-png"), pdf, folder + "/page"});
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        qFatal("pdftoppm did not run (poppler-utils installed?): %s", process.readAllStandardError().constData());
    int red = 0;
    const QStringList pages = QDir(folder).entryList({QStringLiteral("page*.png")}, QDir::Files);
    if (pages.isEmpty())
        qFatal("pdftoppm drew no page");
    for (const QString& page : pages)
        red += RedPixels(QImage(QDir(folder).filePath(page)));
    return red;
}

// The system-wide settings file, as the school's IT would deploy it.
const QString kSettingsFile = QStringLiteral("Ardemix/Ardemix.conf");

}  // namespace

class NotebookConstantsTest : public QObject {
    Q_OBJECT
public:
    explicit NotebookConstantsTest(QString systemFolder) : m_system(std::move(systemFolder)) {}

private slots:
    void init() { m_fixture = std::make_unique<UiFixture>(); }
    void cleanup()
    {
        QFile::remove(QDir(m_system).filePath(kSettingsFile));
        m_fixture.reset();
    }

    void followsTheSchoolsSetting_data()
    {
        QTest::addColumn<QByteArray>("settings");  // empty: no file at all
        QTest::addColumn<bool>("shown");
        QTest::newRow("no file") << QByteArray() << false;
        QTest::newRow("shown") << QByteArray("[Releves]\nafficherConstantes=true\n") << true;
        QTest::newRow("hidden again") << QByteArray("[Releves]\nafficherConstantes=false\n") << false;
        QTest::newRow("another section") << QByteArray("[General]\nafficherConstantes=true\n") << false;
        // A mistyped value must not give the answers away.
        QTest::newRow("not a yes") << QByteArray("[Releves]\nafficherConstantes=oui\n") << false;
    }

    void followsTheSchoolsSetting()
    {
        QFETCH(QByteArray, settings);
        QFETCH(bool, shown);
        if (!settings.isEmpty()) {
            QVERIFY(QDir(m_system).mkpath(QStringLiteral("Ardemix")));
            QFile file(QDir(m_system).filePath(kSettingsFile));
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(settings), settings.size());
            QVERIFY(file.flush());
        }

        TestBench w;
        NotebookWindow notebook(w.form());
        QCOMPARE(notebook.notebook().constantsShown(), shown);
        w.perform(QStringLiteral("Alimentationstabilise1 Moteurn11 ScrollBar2=60"));
        notebook.SweepCoarseBrake(0, 100, 20);
        notebook.flushPendingRedraw();
        QCOMPARE(notebook.rows().size(), std::size_t{6});

        // On screen: the constants and where they come from, or nothing.
        for (const QString& name : {QStringLiteral("DerivedConstants"), QStringLiteral("ConstantsSource")}) {
            auto* label = notebook.findChild<QLabel*>(name);
            QVERIFY(label != nullptr);
            QCOMPARE(label->isVisibleTo(&notebook), shown);
            QCOMPARE(label->text().isEmpty(), !shown);
        }
        // The points always, the model's curve only when shown.
        for (int chart = 0; chart < 4; ++chart) {
            auto* view = notebook.findChild<QChartView*>(QStringLiteral("chart%1").arg(chart));
            int points = 0, model = 0;
            for (QAbstractSeries* series : view->chart()->series()) {
                if (auto* scatter = qobject_cast<QScatterSeries*>(series))
                    points += scatter->count();
                else if (auto* line = qobject_cast<QLineSeries*>(series))
                    model += line->count();
            }
            QCOMPARE(points, 6);
            QCOMPARE(model > 0, shown);
        }

        // The report's text names no constant when hidden.
        const QString report = notebook.reportHtml();
        for (const ConstantDefinition& constant : DerivedConstantDefinitions())
            QCOMPARE(report.contains(QString::fromUtf8(constant.Label.data(), qsizetype(constant.Label.size()))),
                     shown);

        // The pictures and the PDF draw the model's red curve only when shown.
        QTemporaryDir out;
        QVERIFY(out.isValid());
        notebook.WriteChart(out.filePath(QStringLiteral("courbes.png")));
        QCOMPARE(RedPixels(QImage(out.filePath(QStringLiteral("courbes.png")))) > 0, shown);
        notebook.WriteChart(out.filePath(QStringLiteral("courbes.svg")));
        const QByteArray svg = ReadAll(out.filePath(QStringLiteral("courbes.svg")));
        QCOMPARE(RedPixels(DrawnSvg(svg)) > 0, shown);
        QVERIFY(notebook.WriteReport(out.filePath(QStringLiteral("compte-rendu.pdf"))));
        QCOMPARE(RedPixelsOfPdf(out.filePath(QStringLiteral("compte-rendu.pdf")), out.path()) > 0, shown);

        // The CSV is the same bytes whatever the setting.
        notebook.WriteCsv(out.filePath(QStringLiteral("releve.csv")));
        const QByteArray csv = ReadAll(out.filePath(QStringLiteral("releve.csv")));
        QVERIFY(csv.contains("Banc"));
        if (m_csv.isEmpty())
            m_csv = csv;
        QCOMPARE(csv, m_csv);
    }

private:
    QString m_system;
    QByteArray m_csv;  // the first case's export
    std::unique_ptr<UiFixture> m_fixture;
};

int main(int argc, char** argv)
{
    PrepareProcess();
    // Qt takes the system folder from XDG_CONFIG_DIRS once a process, at the
    // first settings read: set it before anything reads one.
    QTemporaryDir system;
    if (!system.isValid())
        qFatal("no temporary folder");
    qputenv("XDG_CONFIG_DIRS", system.path().toLocal8Bit());
    QApplication app(argc, argv);
    AfterApplication();
    NotebookConstantsTest tests(system.path());
    return RunTests(tests, argc, argv);
}

#include "notebook_constants_test.moc"
