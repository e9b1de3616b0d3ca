// One steady tick of the running saver on a 1920 x 1080 screen (the flush of the previous
// frame's damage and the tick's drawing), against a memcpy of the screen's 32-bit pixels.
// Runs the saver on the headless backend with the data the build made.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/Main.h"
#include "app/UnitList.h"
#include "platform/backend/headless/Headless.h"
#include "platform/system/Clock.h"
#include "platform/system/Folders.h"
#include "platform/system/SysUtils.h"
#include "platform/system/Text.h"
#include "platform/system/WinUser.h"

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

struct TSaver {
    std::filesystem::path Root;
    TSaver() {
        Root = std::filesystem::temp_directory_path() / "vls-bench-scene";
        std::filesystem::remove_all(Root);
        const auto data = Root / "data" / "Hearthplay" / "Vellicort Screen Saver";
        std::filesystem::create_directories(data / "dat");
        std::filesystem::create_directories(Root / "run");
        std::filesystem::copy_file(std::string(VLS_BENCH_DATA_DIR) + "/dat/quizinfo.dat",
                                   data / "dat" / "quizinfo.dat");
        std::FILE* ini = std::fopen((data / "Vellicort Screen Saver.ini").c_str(), "wb");
        std::fprintf(ini, "[General]\r\nHomePath=%s/app\r\nIntervalMode=2\r\n", VLS_BENCH_DATA_DIR);
        std::fclose(ini);
        SetEnvironmentOverride(u"XDG_DATA_HOME", FromUtf8((Root / "data").string()));
        SetEnvironmentOverride(u"XDG_RUNTIME_DIR", FromUtf8((Root / "run").string()));
        ResetWindowSystem();
        ResetHeadless().SetScreenSize(1920, 1080);
        InitForms();
        InitializeUnits();
        const char* argv[] = {"vlscrsav", "/s"};
        SetCommandLine(2, argv);
        Application->CreateForm(FormSS);
        FormSS->Show();
        Application->ProcessMessages();
    }
    ~TSaver() {
        DoneApplication();
        FormSS = nullptr;
        FinalizeUnits();
        DoneForms();
        std::filesystem::remove_all(Root);
    }
};

void BM_SteadyTick(benchmark::State& State) {
    TSaver saver;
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
