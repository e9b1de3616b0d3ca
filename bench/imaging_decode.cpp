// Decoding a 640 x 480 picture stored line-coded and stored as segment-level runs, each
// against a memcpy of the same decoded bytes in the same run; and opening a library of 30
// images and loading all of them, with the heap allocations it makes.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <vector>

#include <unistd.h>

#include "imaging/KX7Lib.h"
#include "imaging/KX7Writer.h"
#include "platform/system/Streams.h"
#include "platform/system/Text.h"

// Counts the program's heap allocations through new. GCC cannot see that the replaced new
// and delete pair up through malloc and free.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
static std::atomic<size_t> newCalls{0};
// Times the decoding of one generated picture in two coded forms, and a library's opening and
// loading. Code turns Scene's pixels into stored rows and coded segments; Decode checks that these
// decode back to the same rows before it times them, and takes the ratio to MemcpyNanos.
// BM_OpenAndLoad30 writes a temporary library and reads newCalls around each round of opening and
// loading. The memory comes from malloc, so both forms of delete must hand it to free.
void* operator new(size_t Size) {
    ++newCalls;
    // malloc may return null for a size of zero, which would be taken for exhausted memory and
    // throw, so one byte is asked for instead.
    if (void* p = std::malloc(Size ? Size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* P) noexcept {
    std::free(P);
}
void operator delete(void* P, size_t) noexcept {
    std::free(P);
}

namespace {

constexpr uint16_t kW = 640, kH = 480;

// A winter scene of the kind the library holds: a banded sky, hills, trees, a few flakes.
std::vector<uint8_t> Scene(uint16_t W, uint16_t H, uint32_t Seed) {
    std::vector<uint8_t> p(static_cast<size_t>(W) * H);
    uint32_t state = Seed;
    for (uint32_t y = 0; y < H; ++y)
        for (uint32_t x = 0; x < W; ++x) {
            // The horizon row of this column: at a height of 480 it lies around row 288 and strays
            // from it by at most 42 rows.
            double hill = H * 0.6 + 30 * std::sin(x / 60.0 + Seed) + 12 * std::sin(x / 17.0);
            uint8_t v = static_cast<uint8_t>(20 + y / 12);
            if (y > hill)
                v = static_cast<uint8_t>(120 + (y - static_cast<uint32_t>(hill)) / 20);
            // Each cell of 97 x 140 pixels holds one tree. Its half-width grows by one every four
            // rows from ty = 40, so at ty = 80 the cell's columns 41 to 59 are filled.
            uint32_t tx = x % 97, ty = y % 140;
            if (ty > 40 && ty < 120 && tx > 30 && tx < 70 &&
                std::abs(static_cast<int>(tx) - 50) < static_cast<int>(ty - 40) / 4)
                v = static_cast<uint8_t>(200 + (ty / 16));
            // The generator steps once for each pixel, whatever is drawn there, so a given size
            // and seed repeat the same picture from run to run.
            state = state * 1103515245u + 12345u;
            if ((state >> 20) % 199 == 0)
                v = 255;
            p[y * W + x] = v;
        }
    return p;
}

// The picture's segments, coded in one form, ready for the decoder.
struct TCoded {
    std::vector<std::vector<uint8_t>> Data;
    std::vector<uint8_t> E1, E2, Flags;
    std::vector<uint8_t> Decoded; // all segments' rows, back to back
};

TCoded Code(bool SegmentRuns) {
    std::vector<uint8_t> pixels = Scene(kW, kH, 3);
    std::vector<uint8_t> rows = StoredRows(kW, kH, pixels.data());
    TMemoryStream stream;
    stream.WriteBuffer(rows.data(), static_cast<int32_t>(rows.size()));
    TKX7Image image;
    image.Init("scene", nullptr, kW, kH);
    TCoded coded;
    coded.Decoded = rows;
    for (TKX7ImageSegment* s : image.Segments) {
        if (SegmentRuns) {
            s->FreeBuffer();
            uint16_t rowsInSegment = TKX7ImageSegment::SegmentRows(kW, kH, s->Index);
            // Both escapes come packed in one value, E1 in the low byte and E2 in the high one:
            // 0x0502 gives E1 = 2 and E2 = 5. The offset counts each earlier segment at the size
            // of segment 0, so only the last may be shorter.
            uint16_t escapes = TKX7ImageSegment::ChooseEscapes(
                stream, TKX7ImageSegment::SegmentBytes(kW, kH, 0) * s->Index, kW, rowsInSegment);
            s->E1 = static_cast<uint8_t>(escapes);
            s->E2 = static_cast<uint8_t>(escapes >> 8);
            s->Allocate(kW * rowsInSegment, GMEM_MOVEABLE);
            // Unlike ChooseEscapes, the run encoder is given no offset, so the stream must stand
            // at the segment's first row before the call.
            stream.SetPosition(TKX7ImageSegment::SegmentBytes(kW, kH, 0) * s->Index);
            s->EncodeRunsFromStream(stream, kW, rowsInSegment);
        } else {
            s->EncodeFromStream(stream, kW, kH);
        }
        const uint8_t* data = s->Lock();
        // Copied while the lock is held, because the image is local and the coded bytes must
        // outlast it. Size is read only after the encoding.
        coded.Data.emplace_back(data, data + s->Size);
        s->Unlock();
        coded.E1.push_back(s->E1);
        coded.E2.push_back(s->E2);
        coded.Flags.push_back(s->Flags);
    }
    return coded;
}

// Nanoseconds of one memcpy of the decoded bytes, the best of many.
double MemcpyNanos(const std::vector<uint8_t>& Bytes) {
    std::vector<uint8_t> out(Bytes.size());
    // Larger than any real time, so the first round replaces it. The minimum is kept because
    // interruptions can only lengthen a round.
    double best = 1e18;
    for (int i = 0; i < 2000; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        std::memcpy(out.data(), Bytes.data(), Bytes.size());
        benchmark::ClobberMemory();
        auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::nano>(t1 - t0).count());
    }
    return best;
}

void Decode(benchmark::State& State, bool SegmentRuns) {
    TCoded coded = Code(SegmentRuns);
    size_t codedBytes = 0;
    for (size_t k = 0; k < coded.Data.size(); ++k) {
        codedBytes += coded.Data[k].size();
        bool runs = (coded.Flags[k] & sfSegmentRuns) != 0;
        bool raw = (coded.Flags[k] & sfRawRows) != 0;
        // One segment in the other form, or left as raw rows, would time the wrong decoder, so it
        // cancels the whole benchmark.
        if (runs != SegmentRuns || raw) {
            State.SkipWithError("the picture did not code in the form asked for");
            return;
        }
    }
    std::vector<uint8_t> out(coded.Decoded.size());
    // One segment object decodes them all. Its escapes belong to the coded bytes, so decodeAll
    // sets both before each call.
    TKX7ImageSegment segment(nullptr, 0);
    auto decodeAll = [&] {
        size_t offset = 0;
        for (size_t k = 0; k < coded.Data.size(); ++k) {
            segment.E1 = coded.E1[k];
            segment.E2 = coded.E2[k];
            uint16_t rows = TKX7ImageSegment::SegmentRows(kW, kH, static_cast<uint16_t>(k));
            auto size = static_cast<uint16_t>(coded.Data[k].size());
            if (SegmentRuns)
                segment.DecodeRuns(coded.Data[k].data(), out.data() + offset, size, kW, rows);
            else
                segment.DecodeLines(coded.Data[k].data(), out.data() + offset, size, kW, rows,
                                    false);
            // Segments are written back to back, as in Decoded: one of 100 rows moves the next by
            // 64000 bytes.
            offset += static_cast<size_t>(rows) * kW;
        }
    };
    // An untimed pass first, so that a decoder giving wrong bytes ends in an error and not in a
    // time.
    decodeAll();
    if (out != coded.Decoded) {
        State.SkipWithError("decoded bytes differ");
        return;
    }
    double best = 1e18;
    for (auto _ : State) {
        auto t0 = std::chrono::steady_clock::now();
        decodeAll();
        benchmark::ClobberMemory();
        auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::nano>(t1 - t0).count());
    }
    double copy = MemcpyNanos(coded.Decoded);
    State.counters["best_ns"] = best;
    State.counters["memcpy_ns"] = copy;
    State.counters["ratio_to_memcpy"] = best / copy;
    State.counters["coded_bytes"] = static_cast<double>(codedBytes);
    // Decoded bytes are counted, not coded ones, so the throughput compares with
    // BM_MemcpyDecodedBytes, which copies the rows of the same scene.
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * coded.Decoded.size()));
}

void BM_DecodeLineCoded(benchmark::State& State) {
    Decode(State, false);
}
void BM_DecodeSegmentRuns(benchmark::State& State) {
    Decode(State, true);
}

void BM_MemcpyDecodedBytes(benchmark::State& State) {
    std::vector<uint8_t> in = StoredRows(kW, kH, Scene(kW, kH, 3).data()), out(in.size());
    for (auto _ : State) {
        std::memcpy(out.data(), in.data(), in.size());
        benchmark::ClobberMemory();
    }
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * in.size()));
}

// 30 images of the library's sizes and forms: coded scenes and plain sprites.
void BM_OpenAndLoad30(benchmark::State& State) {
    KX7LibInitialization();
    TKX7Writer writer;
    uint64_t pixels = 0;
    for (int i = 0; i < 30; ++i) {
        // Every third image is full size; the others grow with i, from 72 x 53 at i = 1 to 296 x
        // 193 at i = 29. Of the six plain images, those at 9 and 24 are full size.
        uint16_t w = i % 3 == 0 ? 640 : static_cast<uint16_t>(64 + 8 * i);
        uint16_t h = i % 3 == 0 ? 480 : static_cast<uint16_t>(48 + 5 * i);
        std::vector<uint8_t> p = Scene(w, h, static_cast<uint32_t>(i));
        TKX7Image image;
        if (i % 5 == 4)
            MakePlainImage(image, "img" + std::to_string(i), w, h, p.data());
        else
            EncodeImage(image, "img" + std::to_string(i), w, h, p.data());
        writer.AddImage(image);
        pixels += static_cast<uint64_t>(w) * h;
    }
    // The process id keeps two runs at the same time from writing to one file.
    auto path = std::filesystem::temp_directory_path() /
                ("kx7bench-" + std::to_string(::getpid()) + ".kx7");
    writer.SaveToFile(FromUtf8(path.string()));
    size_t calls = 0;
    for (auto _ : State) {
        // The difference also takes in the strings built for the path and the image names, but not
        // the library's destructor, which runs after the count is read.
        size_t before = newCalls.load();
        TKX7Library library(nullptr);
        library.Open(FromUtf8(path.string()), true);
        for (int i = 0; i < 30; ++i) {
            TImageNode* node = library.GetImage("img" + std::to_string(i));
            for (TKX7ImageSegment* s : node->Image->Segments) {
                // Locking each segment once brings any load put off until the first lock into both
                // the time and the count.
                s->Lock();
                s->Unlock();
            }
        }
        library.Close();
        // Overwritten in each round, so the counters below describe the last one.
        calls = newCalls.load() - before;
    }
    std::filesystem::remove(path);
    State.counters["pixels"] = static_cast<double>(pixels);
    State.counters["new_calls"] = static_cast<double>(calls);
    State.counters["new_calls_per_pixel"] = static_cast<double>(calls) / pixels;
}

} // namespace

BENCHMARK(BM_DecodeLineCoded);
BENCHMARK(BM_DecodeSegmentRuns);
BENCHMARK(BM_MemcpyDecodedBytes);
BENCHMARK(BM_OpenAndLoad30)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
