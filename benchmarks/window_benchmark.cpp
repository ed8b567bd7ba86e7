// One coarse-voltage slider change at the bench's worst case: motor 3
// turning, fine voltage slider at 30, coarse slider from 74 to 75 (15.10 V
// to 15.30 V), no brake. Timed as the user's change reaches the window:
// the handler with its solve and the readout applied, then also with the
// window repainted. Offscreen platform unless another one is chosen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QScrollBar>
#include <clocale>

#include "tform1.h"

namespace {

using ardemix::TForm1;

// A bench window turning at the worst case, coarse slider at 74.
class WorstCase {
public:
    WorstCase() : m_form([] { return 0; })
    {
        m_form.show();
        m_form.onStabilisedSupplyChosen();
        m_form.onMabuchiMotorChosen();
        m_form.moveSlider(TForm1::Slider::FineVoltage, 30);
        m_form.moveSlider(TForm1::Slider::CoarseVoltage, 75);
        m_form.moveSlider(TForm1::Slider::CoarseVoltage, 74);
        QApplication::processEvents();
    }
    TForm1& form() { return m_form; }

private:
    TForm1 m_form;
};

void BM_CoarseVoltageChange(benchmark::State& state)
{
    WorstCase bench;
    for (auto _ : state) {
        bench.form().moveSlider(TForm1::Slider::CoarseVoltage, 75);
        state.PauseTiming();
        bench.form().moveSlider(TForm1::Slider::CoarseVoltage, 74);
        state.ResumeTiming();
    }
    bench.form().moveSlider(TForm1::Slider::CoarseVoltage, 75);
    state.counters["rpm"] = static_cast<double>(bench.form().bench().SpeedCounter - 1);
}
BENCHMARK(BM_CoarseVoltageChange)->Unit(benchmark::kMicrosecond);

void BM_CoarseVoltageChangeAndRepaint(benchmark::State& state)
{
    WorstCase bench;
    for (auto _ : state) {
        bench.form().moveSlider(TForm1::Slider::CoarseVoltage, 75);
        QApplication::processEvents();  // the repaint of the slider and the instruments
        state.PauseTiming();
        bench.form().moveSlider(TForm1::Slider::CoarseVoltage, 74);
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CoarseVoltageChangeAndRepaint)->Unit(benchmark::kMicrosecond);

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
    return 0;
}
