// One coarse-voltage slider change at the bench's worst case: motor 3
// turning, fine voltage slider at 30, coarse slider from 74 to 75 (15.10 V
// to 15.30 V), no brake. Timed as the user's change reaches the window:
// the handler with its solve and the readout applied, then also with the
// window repainted. Then the browser page's walk (benchmarks/web_page.mjs)
// on the window, for the same figure side by side: 1,200 inputs over the
// four sliders, each timed from the slider's new value to the instruments'
// texts set, and to the window repainted, as median and 99th percentile.
// Offscreen platform unless another one is chosen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QScrollBar>
#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <vector>

#include "benchwindow.h"

namespace {

using ardemix::BenchWindow;

// A bench window turning at the worst case, coarse slider at 74.
class WorstCase {
public:
    WorstCase() : m_form([] { return 0; })
    {
        m_form.show();
        m_form.onSupplyChosen(ardemix::kStabilisedSupply);
        m_form.onMotorChosen(ardemix::kMabuchiMotor);
        m_form.moveSlider(BenchWindow::Slider::FineVoltage, 30);
        m_form.moveSlider(BenchWindow::Slider::CoarseVoltage, 75);
        m_form.moveSlider(BenchWindow::Slider::CoarseVoltage, 74);
        QApplication::processEvents();
    }
    BenchWindow& form() { return m_form; }

private:
    BenchWindow m_form;
};

void BM_CoarseVoltageChange(benchmark::State& state)
{
    WorstCase bench;
    for (auto _ : state) {
        bench.form().moveSlider(BenchWindow::Slider::CoarseVoltage, 75);
        state.PauseTiming();
        bench.form().moveSlider(BenchWindow::Slider::CoarseVoltage, 74);
        state.ResumeTiming();
    }
    bench.form().moveSlider(BenchWindow::Slider::CoarseVoltage, 75);
    state.counters["rpm"] = static_cast<double>(bench.form().bench().SpeedCounter - 1);
}
BENCHMARK(BM_CoarseVoltageChange)->Unit(benchmark::kMicrosecond);

void BM_CoarseVoltageChangeAndRepaint(benchmark::State& state)
{
    WorstCase bench;
    for (auto _ : state) {
        bench.form().moveSlider(BenchWindow::Slider::CoarseVoltage, 75);
        QApplication::processEvents();  // the repaint of the slider and the instruments
        state.PauseTiming();
        bench.form().moveSlider(BenchWindow::Slider::CoarseVoltage, 74);
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CoarseVoltageChangeAndRepaint)->Unit(benchmark::kMicrosecond);

// Median and 99th percentile, in milliseconds, of durations in nanoseconds.
void PrintPercentiles(const char* what, std::vector<double> ns)
{
    std::sort(ns.begin(), ns.end());
    const auto at = [&](double q) {
        return ns[std::min(ns.size() - 1, static_cast<std::size_t>(q * static_cast<double>(ns.size())))] / 1e6;
    };
    std::printf("%s: median %.3f ms, p99 %.3f ms (%zu inputs)\n", what, at(0.5), at(0.99), ns.size());
}

void PrintSliderWalk()
{
    BenchWindow form([] { return 0; });
    form.show();
    form.onSupplyChosen(ardemix::kStabilisedSupply);
    form.onMotorChosen(ardemix::kCrouzetMotor);
    QApplication::processEvents();
    using Clock = std::chrono::steady_clock;
    const auto ns = [](Clock::duration d) { return static_cast<double>(std::chrono::nanoseconds(d).count()); };
    const BenchWindow::Slider walk[] = {BenchWindow::Slider::CoarseVoltage, BenchWindow::Slider::FineVoltage,
                                   BenchWindow::Slider::CoarseBrake, BenchWindow::Slider::FineBrake};
    std::vector<double> handled;
    std::vector<double> repainted;
    for (int i = 0; i < 1200; ++i) {
        const BenchWindow::Slider which = walk[i % 4];
        const int position = (i * 7) % (form.slider(which)->maximum() + 1);
        const Clock::time_point start = Clock::now();
        form.moveSlider(which, position);
        const Clock::time_point shown = Clock::now();
        QApplication::processEvents();
        const Clock::time_point painted = Clock::now();
        handled.push_back(ns(shown - start));
        repainted.push_back(ns(painted - start));
    }
    PrintPercentiles("window: slider input to instruments updated", handled);
    PrintPercentiles("window: slider input to window repainted", repainted);
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    std::setlocale(LC_NUMERIC, "C");
    // The pictures the supply command loads.
    QDir::setCurrent(QStringLiteral(ARDEMIX_RUN_DIR));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintSliderWalk();
    return 0;
}
