// The trivia pages on a 1920 x 1080 screen: one dissolve frame (composed at scene size,
// stretched onto the screen image, flushed to the window) next to a plain copy of the screen
// image's 32-bit pixels, and the rendering of one page (parchment, ornament, a 1000-character
// text). The saver runs as the program starts it, on the headless backend with the built data.
// After the benchmarks it prints the frame's cost in copies (at most 5) and the page's time
// in milliseconds (under 2).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "BenchSaver.h"
#include "imaging/KX7ImageData.h"

namespace {

// The saver with a page rendered into the page image: a 1000-character text and an ornament.
class TSaver {
public:
    TSaver() {
        Form = FormSS;
        Screen = Form->ScreenImage();
        Form->PageIndex = 0;
        const int32_t page = TriviaOrder.at(0);
        Form->TriviaList->SetString(2 * page, u"0102020030128016500100");
        String text = u"\\bA Winter Custom\\r\\n";
        while (text.size() < 1000)
            text += u"In many northern towns the longest night was kept awake with \\bfires\\r, "
                    u"songs and spiced cakes. ";
        text.resize(1000);
        Form->TriviaList->SetString(2 * page + 1, text);
        Form->RenderPage();
    }
    // One fade-in frame halfway through the dissolve, shown and flushed to the window.
    void Frame() {
        Form->PageState = 1;
        Form->FadeStep = 7;
        Form->StepPage();
        Form->gfxaScene->FlushDisplay();
    }
    size_t ScreenBytes() const { return size_t(Screen->Width) * Screen->Height * 4; }

    TBenchSaver Running{"pages", "PlayMusic=0\r\n"};
    TFormSS* Form = nullptr;
    TKX7ImageData* Screen = nullptr;
};

TSaver& Saver() {
    static TSaver saver;
    return saver;
}

void BM_MemcpyScreenImage(benchmark::State& State) {
    std::vector<uint8_t> from(Saver().ScreenBytes(), 0x5A), to(from.size());
    for (auto _ : State) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}

void BM_DissolveFrame(benchmark::State& State) {
    for (auto _ : State)
        Saver().Frame();
}

void BM_RenderPage(benchmark::State& State) {
    for (auto _ : State)
        Saver().Form->RenderPage();
}

// The best of a few rounds of N calls, in nanoseconds per call.
template <class TWork> double BestNs(int N, TWork Work) {
    double best = 1e300;
    for (int round = 0; round < 5; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < N; ++i)
            Work();
        const std::chrono::duration<double, std::nano> d = std::chrono::steady_clock::now() - start;
        best = std::min(best, d.count() / N);
    }
    return best;
}

} // namespace

BENCHMARK(BM_MemcpyScreenImage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DissolveFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderPage)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    TSaver& s = Saver();
    std::vector<uint8_t> from(s.ScreenBytes(), 0x5A), to(from.size());
    const double copy = BestNs(50, [&] {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    });
    const double frame = BestNs(50, [&] { s.Frame(); });
    // The frame's two halves: the page step that composes and stretches it, and the flush.
    const double step = BestNs(50, [&] {
        s.Form->PageState = 1;
        s.Form->FadeStep = 7;
        s.Form->StepPage();
    });
    const double flush = BestNs(50, [&] {
        s.Screen->DamageAll();
        s.Form->gfxaScene->FlushDisplay();
    });
    const double page = BestNs(50, [&] { s.Form->RenderPage(); });
    std::printf("screen image %d x %d on a 1920 x 1080 screen\n", s.Screen->Width,
                s.Screen->Height);
    std::printf("dissolve frame: %.1f us = %.2f copies of the screen image (at most 5)\n",
                frame / 1000, frame / copy);
    std::printf("  of which the step %.1f us (%.2f copies), the flush %.1f us (%.2f copies)\n",
                step / 1000, step / copy, flush / 1000, flush / copy);
    std::printf("page rendering: %.3f ms (under 2)\n", page / 1e6);
    benchmark::Shutdown();
    return 0;
}
