// The measurement notebook with many rows: the time to note one row with
// 100 and with 10,000 rows already noted (the handler, then the deferred
// redraw of curves and constants, each timed), and the PDF export of
// 1,000 rows. Prints medians; offscreen platform unless one is set:
//   notebook_benchmark
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <vector>

#include "notebookwindow.h"
#include "benchwindow.h"

namespace {

using ardemix::NotebookWindow;
using ardemix::BenchWindow;

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Fills the notebook to `rows` rows with brake sweeps, as a student would.
void FillTo(NotebookWindow& notebook, std::size_t rows)
{
    while (notebook.rows().size() < rows) {
        const int missing = static_cast<int>(rows - notebook.rows().size());
        notebook.SweepCoarseBrake(0, std::min(missing, 201) - 1, 1);
    }
    QApplication::processEvents();
}

struct NoteTimes {
    double note;    // ms, the handler
    double redraw;  // ms, the deferred curves and constants
};

NoteTimes TimeNotes(NotebookWindow& notebook, int repeats)
{
    std::vector<double> note, redraw;
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer timer;
        timer.start();
        notebook.NoteMeasurement();
        note.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        timer.restart();
        notebook.flushPendingRedraw();
        redraw.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    return {Median(note), Median(redraw)};
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    if (chdir(ARDEMIX_RUN_DIR) != 0) {
        std::perror(ARDEMIX_RUN_DIR);
        return 1;
    }

    BenchWindow form([] { return 0; });
    NotebookWindow notebook(form);
    notebook.show();
    form.onSupplyChosen(ardemix::kStabilisedSupply);
    form.onMotorChosen(ardemix::kCrouzetMotor);
    form.moveSlider(BenchWindow::Slider::CoarseVoltage, 60);

    FillTo(notebook, 100);
    const NoteTimes small = TimeNotes(notebook, 21);
    std::printf("note a row with %5zu rows: handler %.3f ms, deferred redraw %.3f ms\n", std::size_t{100},
                small.note, small.redraw);
    FillTo(notebook, 10000);
    const NoteTimes large = TimeNotes(notebook, 21);
    std::printf("note a row with %5zu rows: handler %.3f ms, deferred redraw %.3f ms\n", std::size_t{10000},
                large.note, large.redraw);
    std::printf("ratio 10,000 / 100 rows: handler %.2f, handler and redraw %.2f\n", large.note / small.note,
                (large.note + large.redraw) / (small.note + small.redraw));

    NotebookWindow report(form);
    FillTo(report, 1000);
    QTemporaryDir folder;
    std::vector<double> pdf;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer timer;
        timer.start();
        report.WriteReport(QDir(folder.path()).filePath(QStringLiteral("compte rendu.pdf")));
        pdf.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::printf("PDF export of 1,000 rows: %.0f ms\n", Median(pdf));
    return 0;
}
