// The strip chart's cost per frame while it runs, at the simulator window's
// frame rate and a code changing at every millisecond: the record is filled
// over the span shown (or a part of it), then each iteration takes one
// frame's samples, moves now on and repaints the chart as the window does.
// At a 60 s span over 950 columns now moves a column every other frame, so
// about every other iteration paints.
// Run under the display in use (xcb) or QT_QPA_PLATFORM=offscreen for the
// painting alone.
#include <QApplication>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <random>

#include "plant.h"
#include "samplerecord.h"
#include "stripchart.h"

namespace {

using namespace std::chrono_literals;
using std::chrono::microseconds;

constexpr microseconds FRAME = 33ms;
constexpr microseconds TICK = 1ms;

class TRunningChart {
public:
    explicit TRunningChart(microseconds filled) {
        Chart.resize(1000, 450);
        Chart.show();
        Offer(filled);
        Chart.Advance(FNow);
        QApplication::processEvents();
    }
    // One frame of the run: its samples, now moved on, and the repaint that
    // the chart asked for, if any, painted and flushed as the window's frame
    // does it.
    void Frame() {
        Offer(FRAME);
        Chart.Advance(FNow);
        QCoreApplication::sendPostedEvents(&Chart, QEvent::UpdateRequest);
    }

    TSampleRecord Record;
    TStripChart Chart{Record};

private:
    void Offer(microseconds length) {
        const std::uint8_t statuses[] = {lpt::TLptPlant::STATUS_ABOVE_TARGET, lpt::TLptPlant::STATUS_AT_TARGET,
                                         lpt::TLptPlant::STATUS_BELOW_TARGET};
        for (const microseconds end = FNow + length; FNow < end; FNow += TICK) {
            FCode = std::clamp(FCode + FStep(FRandom), 60, 200);
            Record.Offer({FNow, 2.5, static_cast<std::uint8_t>(FCode), statuses[FStatus(FRandom)]}, 128);
        }
    }
    microseconds FNow{0};
    int FCode = 128;
    std::mt19937 FRandom{30};
    std::uniform_int_distribution<int> FStep{-2, 2};
    std::uniform_int_distribution<int> FStatus{0, 2};
};

// A frame with the record filled over `range(0)` seconds of the 60 s span.
void BM_ChartFrame(benchmark::State& state) {
    TRunningChart run(std::chrono::seconds(state.range(0)));
    for (auto _ : state) run.Frame();
    state.counters["paints"] =
        benchmark::Counter(static_cast<double>(run.Chart.Moves()), benchmark::Counter::kAvgIterations);
    state.counters["traces drawn whole"] = static_cast<double>(run.Chart.TraceLayersDrawn());
}
BENCHMARK(BM_ChartFrame)->Arg(5)->Arg(20)->Arg(60)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
