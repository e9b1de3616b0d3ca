// One steady tick of the running saver on a 1920 x 1080 screen (the flush of the previous
// frame's damage and the tick's drawing), against a memcpy of the screen's 32-bit pixels.
// Runs the saver on the headless backend with the data the build made.
#include <cstdio>
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchSaver.h"
#include "platform/system/Clock.h"

namespace {

double TickNs = 0, CopyNs = 0;

void BM_Memcpy(benchmark::State& State) {
    const size_t bytes = size_t(1920) * 1080 * 4;
    std::vector<uint8_t> a(bytes, 1), b(bytes + 64);
    for (auto _ : State) {
        std::memcpy(b.data() + 64, a.data(), bytes);
        benchmark::ClobberMemory();
    }
}

void BM_SteadyTick(benchmark::State& State) {
    TBenchSaver saver("scene", "IntervalMode=2\r\n");
    THeadlessBackend& h = Headless();
    for (auto _ : State) {
        h.AdvanceMs(55);
        FormSS->gfxaScene->Tick();
        IdleSeen = true;
        FormSS->tmrSceneTimer(nullptr);
    }
}

} // namespace

BENCHMARK(BM_Memcpy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SteadyTick)->Unit(benchmark::kMicrosecond);

// Prints the tick's cost as a ratio to the memcpy after the runs.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& Runs) override {
        ConsoleReporter::ReportRuns(Runs);
        for (const Run& r : Runs) {
            if (r.benchmark_name() == "BM_Memcpy")
                CopyNs = r.GetAdjustedRealTime();
            if (r.benchmark_name() == "BM_SteadyTick")
                TickNs = r.GetAdjustedRealTime();
        }
    }
};

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (CopyNs > 0 && TickNs > 0)
        std::printf("steady tick at 1920 x 1080: %.2f x memcpy of the screen image\n",
                    TickNs / CopyNs);
    benchmark::Shutdown();
}
