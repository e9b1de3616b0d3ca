// A full-screen 8-bit palette-index DIB into an RGB framebuffer, next to a plain copy of the
// framebuffer's bytes: the transfer should cost at most three times the copy.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/system/Gdi.h"

namespace {

// Times StretchDIBits at a scale of one, beside a memcpy between two buffers of as many 32-bit
// pixels. Each source byte goes through the DIB's table to an entry of the palette selected into
// the DC. Both benchmarks count four bytes a pixel, so their throughputs compare directly.
constexpr int W = 1920, H = 1080;

// Passed as a BITMAPINFO, so the table must directly follow the header. With DIB_PAL_COLORS its
// entries are 16-bit palette indices, not colours.
struct Dib {
    BITMAPINFOHEADER Header{};
    uint16_t Table[256];
};

void BM_StretchDIBits(benchmark::State& State) {
    TFramebuffer fb;
    fb.Resize(W, H);
    HDC dc = CreateFramebufferDC(&fb, TPoint{}, TRect{0, 0, W, H}, 0);
    // LOGPALETTE already contains one entry, so 255 more make 256.
    std::vector<uint8_t> lp(sizeof(LOGPALETTE) + 255 * sizeof(PALETTEENTRY));
    auto* pal = reinterpret_cast<LOGPALETTE*>(lp.data());
    pal->palVersion = 0x300;
    pal->palNumEntries = 256;
    for (int i = 0; i < 256; ++i)
        pal->palPalEntry[i] = PALETTEENTRY{BYTE(i), BYTE(i * 3), BYTE(255 - i), PC_NOCOLLAPSE};
    HPALETTE hpal = CreatePalette(pal);
    HPALETTE old = SelectPalette(dc, hpal, 0);
    Dib dib;
    dib.Header.biSize = sizeof(BITMAPINFOHEADER);
    dib.Header.biWidth = W;
    dib.Header.biHeight = H;
    dib.Header.biPlanes = 1;
    dib.Header.biBitCount = 8;
    for (int i = 0; i < 256; ++i)
        dib.Table[i] = static_cast<uint16_t>(i);
    std::vector<uint8_t> bits(static_cast<size_t>(W) * H);
    // Bits 24 to 31 of the product scatter the indices: i = 1 gives 158.
    for (size_t i = 0; i < bits.size(); ++i)
        bits[i] = static_cast<uint8_t>(i * 2654435761u >> 24);
    for (auto _ : State) {
        fb.Changed.clear();
        StretchDIBits(dc, 0, 0, W, H, 0, 0, W, H, bits.data(),
                      reinterpret_cast<const BITMAPINFO*>(&dib), DIB_PAL_COLORS, SRCCOPY);
        benchmark::DoNotOptimize(fb.Pixels.data());
        benchmark::ClobberMemory();
    }
    State.SetBytesProcessed(State.iterations() * int64_t(W) * H * 4);
    // The old palette goes back first, since a palette should not be deleted while a DC has it
    // selected.
    SelectPalette(dc, old, 0);
    DeleteObject(hpal);
    DeleteFramebufferDC(dc);
}

void BM_MemcpyFramebuffer(benchmark::State& State) {
    std::vector<uint32_t> from(static_cast<size_t>(W) * H, 0x123456), to(from.size());
    for (auto _ : State) {
        std::memcpy(to.data(), from.data(), from.size() * sizeof(uint32_t));
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    State.SetBytesProcessed(State.iterations() * int64_t(W) * H * 4);
}

} // namespace

BENCHMARK(BM_MemcpyFramebuffer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StretchDIBits)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
