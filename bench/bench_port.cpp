// What one tick of the line monitor costs in the port layer: three
// single-register reads through the connection, on the simulated device.
#include <benchmark/benchmark.h>

#include "lptio.h"
#include "simulator.h"

namespace {

void BM_ReadPort(benchmark::State& state) {
    lpt::TLptSimulator sim;
    lpt::TLptPortConnection lpt(sim);
    for (auto _ : state) {
        benchmark::DoNotOptimize(lpt.ReadPort(lpt::LPT2, lpt::LPT_STATE));
    }
}
BENCHMARK(BM_ReadPort);

void BM_MonitorTick(benchmark::State& state) {
    lpt::TLptSimulator sim;
    lpt::TLptPortConnection lpt(sim);
    for (auto _ : state) {
        benchmark::DoNotOptimize(lpt.ReadPort(lpt::LPT2, lpt::LPT_DATA));
        benchmark::DoNotOptimize(lpt.ReadPort(lpt::LPT2, lpt::LPT_STATE));
        benchmark::DoNotOptimize(lpt.ReadPort(lpt::LPT2, lpt::LPT_STATE));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MonitorTick);

void BM_ProbePort(benchmark::State& state) {
    lpt::TLptSimulator sim;
    lpt::TLptPortConnection lpt(sim);
    for (auto _ : state) {
        benchmark::DoNotOptimize(lpt.ProbePort(lpt::LPT2));
        sim.ClearWrites();
    }
}
BENCHMARK(BM_ProbePort);

}  // namespace
