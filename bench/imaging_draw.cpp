// Drawing costs against plain memory copies: the opaque and the transparent full-surface
// Draw, the scene-sized StretchDraw enlarged and shrunk, and a one-pixel layer move on a
// full-HD host, which touches only the union of the layer's two boxes. The ratios are printed after
// the run.
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "imaging/KX7Image.h"
#include "imaging/KX7ImageData.h"

namespace {

struct TSurface {
    std::unique_ptr<TKX7Image> Image = std::make_unique<TKX7Image>();
    TKX7ImageData* Data = new TKX7ImageData();
    TSurface(uint16_t W, uint16_t H, int TransIndex = -1) {
        Image->Init(TKX7Name("bench"), nullptr, W, H);
        Data->Setup(W, H, Image->SegmentCount, Image->Segments.data(),
                    static_cast<uint8_t>(TransIndex < 0 ? 0 : TransIndex), TransIndex >= 0,
                    nullptr);
        for (int32_t y = 0; y < H; ++y) {
            uint8_t* row = Data->StartLine(0, y);
            for (int32_t x = 0; x < W; ++x)
                row[x] = static_cast<uint8_t>((x * 7 + y * 13) % 251);
        }
    }
    ~TSurface() { delete Data; }
};

void MemcpyBytes(benchmark::State& State, size_t Bytes) {
    // One block for both sides, the target 64 bytes past a page multiple: two separate
    // page-aligned blocks would alias every 4 KiB, which slows memcpy down several times and
    // would flatter the ratios.
    std::vector<uint8_t> block(2 * Bytes + 4096 + 64, 1);
    const uint8_t* a = block.data();
    uint8_t* b = block.data() + (Bytes + 4095) / 4096 * 4096 + 64;
    for (auto _ : State) {
        std::memcpy(b, a, Bytes);
        benchmark::DoNotOptimize(b);
        benchmark::ClobberMemory();
    }
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * Bytes));
}

void BM_Memcpy_640x480(benchmark::State& State) {
    MemcpyBytes(State, 640 * 480);
}
void BM_Memcpy_1728x1296(benchmark::State& State) {
    MemcpyBytes(State, 1728 * 1296);
}

void BM_DrawOpaque_640x480(benchmark::State& State) {
    TSurface src(640, 480), dst(640, 480);
    for (auto _ : State) {
        dst.Data->Draw(TPoint{0, 0}, src.Data, src.Data->GetBounds());
        benchmark::ClobberMemory();
    }
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * 640 * 480));
}

void BM_DrawTransparent_640x480(benchmark::State& State) {
    TSurface src(640, 480, 0), dst(640, 480);
    for (auto _ : State) {
        dst.Data->Draw(TPoint{0, 0}, src.Data, src.Data->GetBounds());
        benchmark::ClobberMemory();
    }
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * 640 * 480));
}

void StretchWhole(benchmark::State& State, uint16_t W, uint16_t H) {
    TSurface src(640, 480), dst(W, H);
    for (auto _ : State) {
        dst.Data->StretchDraw(dst.Data->GetBounds(), src.Data, src.Data->GetBounds());
        benchmark::ClobberMemory();
    }
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * W * H));
}

void BM_StretchDraw_640x480_to_1728x1296(benchmark::State& State) {
    StretchWhole(State, 1728, 1296);
}

// Shrinking takes the row walk without the shuffle: the scene shown in a small window.
void BM_StretchDraw_640x480_to_400x300(benchmark::State& State) {
    StretchWhole(State, 400, 300);
}

// Bytes of the host that differ between two snapshots taken around one move, and the area of
// the damage the move recorded: both stay within the union of the two 64 x 64 boxes.
void BM_LayerMove_64x64_on_1920x1080(benchmark::State& State) {
    TSurface host(1920, 1080), sprite(64, 64, 0);
    TKX7LayerNode* n =
        host.Data->AddLayer(sprite.Data, TPoint{800, 500}, 1, sprite.Data->GetBounds());
    auto snapshot = [&] {
        std::vector<uint8_t> out;
        out.reserve(1920u * 1080u);
        for (int32_t y = 0; y < 1080; ++y) {
            const uint8_t* row = host.Data->StartLine(0, y);
            out.insert(out.end(), row, row + 1920);
        }
        return out;
    };
    host.Data->ClearDamage();
    const auto before = snapshot();
    host.Data->SetLayerNodePosition(n, TPoint{801, 500});
    const auto after = snapshot();
    int64_t changed = 0;
    for (size_t k = 0; k < before.size(); ++k)
        changed += before[k] != after[k];
    int64_t damaged = 0;
    for (TVynNode* d = host.Data->Damage.Head; d; d = d->Next) {
        const TRect& r = static_cast<TDamageNode*>(d)->Rect;
        damaged += int64_t(r.Right - r.Left) * (r.Bottom - r.Top);
    }
    int32_t x = 801;
    for (auto _ : State) {
        x = x == 801 ? 800 : 801;
        host.Data->SetLayerNodePosition(n, TPoint{x, 500});
        host.Data->ClearDamage();
        benchmark::ClobberMemory();
    }
    State.counters["union_bytes"] = 65 * 64;
    State.counters["changed_bytes"] = static_cast<double>(changed);
    State.counters["damaged_bytes"] = static_cast<double>(damaged);
    State.counters["host_bytes"] = 1920.0 * 1080.0;
    host.Data->ClearLayers();
}

// Repeated, so that the ratios compare the best run of each on a machine shared with others.
BENCHMARK(BM_Memcpy_640x480)->Repetitions(5);
BENCHMARK(BM_DrawOpaque_640x480)->Repetitions(5);
BENCHMARK(BM_DrawTransparent_640x480)->Repetitions(5);
BENCHMARK(BM_Memcpy_1728x1296)->Repetitions(5);
BENCHMARK(BM_StretchDraw_640x480_to_1728x1296)->Repetitions(5);
BENCHMARK(BM_StretchDraw_640x480_to_400x300)->Repetitions(5);
BENCHMARK(BM_LayerMove_64x64_on_1920x1080);

// Keeps each benchmark's best time per iteration so that the ratios can be printed at the end.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> Times;
    void ReportRuns(const std::vector<Run>& Runs) override {
        for (const Run& r : Runs) {
            if (r.run_type != Run::RT_Iteration)
                continue;
            const std::string name = r.run_name.function_name;
            const double t = r.GetAdjustedRealTime();
            auto it = Times.find(name);
            if (it == Times.end() || t < it->second)
                Times[name] = t;
        }
        ConsoleReporter::ReportRuns(Runs);
    }
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ratio = [&](const char* What, const char* Base, double Limit) {
        auto a = reporter.Times.find(What), b = reporter.Times.find(Base);
        if (a == reporter.Times.end() || b == reporter.Times.end() || b->second <= 0)
            return;
        const double r = a->second / b->second;
        std::printf("%-40s %5.2f x %-22s (limit %.1f) %s\n", What, r, Base, Limit,
                    r <= Limit ? "ok" : "OVER");
    };
    std::printf("\n");
    ratio("BM_DrawOpaque_640x480", "BM_Memcpy_640x480", 1.5);
    ratio("BM_DrawTransparent_640x480", "BM_Memcpy_640x480", 4.0);
    ratio("BM_StretchDraw_640x480_to_1728x1296", "BM_Memcpy_1728x1296", 4.0);
    benchmark::Shutdown();
    return 0;
}
