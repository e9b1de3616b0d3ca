// The segment encoder: escape choice, the run and line forms, and round trips of varied
// pictures through the encoder and the decoder.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "imaging/KX7Image.h"
#include "imaging/KX7Writer.h"
#include "platform/system/Streams.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A segment with the escapes 1 and 2.
struct EscapedSegment : TKX7ImageSegment {
    EscapedSegment() : TKX7ImageSegment(nullptr, 0) {
        E1 = 1;
        E2 = 2;
    }
};

Bytes Emit(TKX7ImageSegment& Segment, uint16_t Count, uint8_t Value) {
    Bytes out(8, 0);
    uint16_t pos = 0;
    Segment.EmitRun(out.data(), pos, Count, Value);
    out.resize(pos);
    return out;
}

TEST(Encoder, EmitRun) {
    EscapedSegment s;
    EXPECT_EQ(Emit(s, 0, 9), Bytes{});
    EXPECT_EQ(Emit(s, 3, 9), (Bytes{2, 9}));
    EXPECT_EQ(Emit(s, 4, 9), (Bytes{1, 4, 9}));
    EXPECT_EQ(Emit(s, 3, 1), (Bytes{1, 3, 1}));
    EXPECT_EQ(Emit(s, 3, 2), (Bytes{1, 3, 2}));
    EXPECT_EQ(Emit(s, 1, 1), (Bytes{1, 0}));
    EXPECT_EQ(Emit(s, 2, 1), (Bytes{1, 1}));
    EXPECT_EQ(Emit(s, 1, 2), (Bytes{2, 1}));
    EXPECT_EQ(Emit(s, 2, 2), (Bytes{2, 2}));
    EXPECT_EQ(Emit(s, 2, 9), (Bytes{9, 9}));
    EXPECT_EQ(Emit(s, 255, 9), (Bytes{1, 255, 9}));
}

TEST(Encoder, EncodeLineWholeRows) {
    EscapedSegment s;
    Bytes nines(10, 9), other(10, 4), out(11);
    EXPECT_EQ(s.EncodeLine(out.data(), nines.data(), nines.data(), 10, false), 1);
    EXPECT_EQ(out[0], 7);
    EXPECT_EQ(s.EncodeLine(out.data(), nines.data(), other.data(), 10, false), 2);
    EXPECT_EQ((Bytes{out[0], out[1]}), (Bytes{6, 9}));
    EXPECT_EQ(s.EncodeLine(out.data(), nines.data(), nullptr, 10, true), 2);
    EXPECT_EQ((Bytes{out[0], out[1]}), (Bytes{6, 9}));
    // A row that no code makes shorter is stored as it is, behind code 0.
    Bytes noise = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    EXPECT_EQ(s.EncodeLine(out.data(), noise.data(), nullptr, 10, true), 11);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(Bytes(out.begin() + 1, out.end()), noise);
}

TEST(Encoder, CopiesFromThePreviousRow) {
    EscapedSegment s;
    Bytes prev(20), row(20);
    for (int x = 0; x < 20; ++x)
        prev[x] = row[x] = static_cast<uint8_t>(30 + x);
    // Different pixels at both ends; a stretch of 12 equal to the previous row between.
    for (int x : {0, 1, 2, 15, 16, 17, 18, 19})
        row[x] = static_cast<uint8_t>(100 + x);
    Bytes out(3 * 20 + 8);
    uint16_t n = s.EncodeLineRuns(out.data(), row.data(), prev.data(), 20, true, 0, 0);
    out.resize(n);
    EXPECT_EQ(out, (Bytes{1, 100, 101, 102, 1, 2, 12, 115, 116, 117, 118, 119}));
    // A prefix copy and a trailing copy of the rest of the row.
    row = prev;
    row[10] = 1;
    out.assign(3 * 20 + 8, 0);
    n = s.EncodeLineRuns(out.data(), row.data(), prev.data(), 20, true, 10, 9);
    out.resize(n);
    EXPECT_EQ(out, (Bytes{10, 1, 1, 0, 1, 2, 0}));
    // It decodes back to the row below its previous row stored behind code 0.
    Bytes coded = {0};
    coded.insert(coded.end(), prev.begin(), prev.end());
    coded.insert(coded.end(), out.begin(), out.end());
    Bytes decoded(2 * 20);
    s.DecodeLines(coded.data(), decoded.data(), static_cast<uint16_t>(coded.size()), 20, 2, false);
    EXPECT_EQ(Bytes(decoded.begin() + 20, decoded.end()), row);
}

uint16_t Choose(const Bytes& Rows, uint16_t Width, uint16_t RowCount) {
    TMemoryStream stream;
    stream.WriteBuffer(Rows.data(), static_cast<int32_t>(Rows.size()));
    return TKX7ImageSegment::ChooseEscapes(stream, 0, Width, RowCount);
}

TEST(Encoder, ChooseEscapes) {
    Bytes all;
    for (int v = 1; v <= 255; ++v)
        all.push_back(static_cast<uint8_t>(v));
    all.push_back(0); // pad to a stride of 256
    EXPECT_EQ(Choose(all, 255, 1), 1 | (2 << 8));
    all[199] = 7; // value 200 no longer occurs
    EXPECT_EQ(Choose(all, 255, 1) & 0xFF, 200);
    // 2 first only when it occurs less often than 1; pad bytes are not counted.
    Bytes counted(3 + 2 + 253 * 5);
    size_t n = 0;
    for (uint8_t v : {1, 1, 1, 2, 2})
        counted[n++] = v;
    for (int v = 3; v <= 255; ++v)
        for (int i = 0; i < 5; ++i)
            counted[n++] = static_cast<uint8_t>(v);
    counted.insert(counted.end(), {2, 2, 2}); // pad of the stride
    EXPECT_EQ(Choose(counted, static_cast<uint16_t>(n), 1), 2 | (1 << 8));
    EXPECT_EQ(Choose(Bytes{1, 1, 2, 2}, 3, 1), 3 | (4 << 8));
    EXPECT_EQ(Choose(Bytes{}, 0, 4), 0);
    // Rows that are not all there: counting stops where the stream ends.
    EXPECT_EQ(Choose(Bytes{5, 5, 5, 5}, 4, 3), 1 | (2 << 8));
}

// Pictures of the kinds the library holds; each is W x H top-down.
Bytes Picture(const char* Kind, uint16_t W, uint16_t H, uint32_t Seed) {
    std::mt19937 rng(Seed);
    Bytes p(static_cast<size_t>(W) * H);
    std::string k = Kind;
    for (uint32_t y = 0; y < H; ++y)
        for (uint32_t x = 0; x < W; ++x) {
            uint8_t& v = p[y * W + x];
            if (k == "flat")
                v = 77;
            else if (k == "noise")
                v = static_cast<uint8_t>(rng());
            else if (k == "stripes")
                v = static_cast<uint8_t>((x / 7) % 5 + 1);
            else if (k == "bands")
                v = static_cast<uint8_t>((y / 3) * 11 + (x / 50));
            else if (k == "gradient")
                v = static_cast<uint8_t>((x + y) / 6);
            else // "mixed": runs, escapes, copies of the row below, noise
                v = y + 1 < H && rng() % 4 == 0 ? 0 : static_cast<uint8_t>(rng() % 5);
        }
    if (k == "mixed") // make copies from the row below (the previous stored row) common
        for (int32_t y = H - 2; y >= 0; --y)
            for (uint32_t x = 0; x < W; ++x)
                if (rng() % 3 != 0)
                    p[y * W + x] = p[(y + 1) * W + x];
    return p;
}

void ExpectRoundTrip(const Bytes& Pixels, uint16_t W, uint16_t H) {
    TKX7Image image;
    EncodeImage(image, "round", W, H, Pixels.data());
    ASSERT_EQ(image.Header.Kind, ikCoded);
    for (TKX7ImageSegment* segment : image.Segments) {
        EXPECT_TRUE(segment->Flags & sfCoded);
        uint32_t rows = TKX7ImageSegment::SegmentRows(W, H, segment->Index);
        EXPECT_LE(segment->Size, static_cast<uint32_t>(W) * rows);
        EXPECT_NE(segment->E1, segment->E2);
    }
    image.DecodeAll();
    ASSERT_EQ(image.Header.Kind, ikPlain);
    EXPECT_TRUE(ImagePixels(image) == Pixels);
    const uint16_t stride = TKX7Image::Stride(W);
    for (TKX7ImageSegment* segment : image.Segments) {
        uint16_t rows = TKX7ImageSegment::SegmentRows(W, H, segment->Index);
        ASSERT_EQ(segment->Size, rows * stride);
        const uint8_t* data = segment->Lock();
        for (uint32_t r = 0; r < rows; ++r)
            for (uint32_t x = W; x < stride; ++x)
                ASSERT_EQ(data[r * stride + x], 0);
        segment->Unlock();
    }
}

TEST(Encoder, RoundTrips) {
    struct Case {
        const char* Kind;
        uint16_t W, H;
    };
    const Case cases[] = {
        {"flat", 640, 480},     {"noise", 64, 40},       {"stripes", 301, 200}, {"bands", 640, 480},
        {"gradient", 97, 1305}, {"mixed", 33, 70},       {"flat", 1, 300},      {"noise", 1, 7},
        {"mixed", 1, 50},       {"stripes", 65280, 3},   {"noise", 65280, 2},   {"mixed", 65280, 2},
        {"mixed", 3, 3},        {"gradient", 1024, 768},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Kind << " " << c.W << "x" << c.H);
        ExpectRoundTrip(Picture(c.Kind, c.W, c.H, c.W * 31 + c.H), c.W, c.H);
    }
}

TEST(Encoder, RandomRoundTrips) {
    std::mt19937 rng(20261218);
    for (int i = 0; i < 300; ++i) {
        uint16_t w = static_cast<uint16_t>(1 + rng() % 90);
        uint16_t h = static_cast<uint16_t>(1 + rng() % 12);
        SCOPED_TRACE(testing::Message() << "case " << i << ": " << w << "x" << h);
        ExpectRoundTrip(Picture("mixed", w, h, static_cast<uint32_t>(rng())), w, h);
    }
}

// The three stored forms: line code, segment runs and raw rows.
TEST(Encoder, ChoosesTheForm) {
    TKX7Image flat, noise, runs;
    Bytes flatPixels = Picture("flat", 640, 96, 1);
    EncodeImage(flat, "flat", 640, 96, flatPixels.data());
    EXPECT_EQ(flat.Segments[0]->Flags & (sfRawRows | sfSegmentRuns), 0);
    EXPECT_EQ(flat.Segments[0]->Size, 2 + 95);

    Bytes noisePixels = Picture("noise", 64, 20, 2);
    EncodeImage(noise, "noise", 64, 20, noisePixels.data());
    EXPECT_EQ(noise.Segments[0]->Flags & (sfRawRows | sfSegmentRuns), sfRawRows);
    EXPECT_EQ(noise.Segments[0]->Size, 64 * 20);

    // Rows of distinct values with one run of four: the line code breaks even with the raw
    // size, the segment runs save a byte per row.
    std::mt19937 rng(3);
    Bytes runPixels(40 * 8);
    for (size_t i = 0; i < runPixels.size(); ++i)
        runPixels[i] = static_cast<uint8_t>(3 + rng() % 253);
    for (int y = 0; y < 8; ++y)
        for (int x = 10; x < 14; ++x)
            runPixels[y * 40 + x] = 99;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 40; ++x)
            if (x < 10 || x >= 14)
                while (runPixels[y * 40 + x] == 99 ||
                       (x > 0 && runPixels[y * 40 + x] == runPixels[y * 40 + x - 1]) ||
                       (y > 0 && runPixels[y * 40 + x] == runPixels[(y - 1) * 40 + x]))
                    runPixels[y * 40 + x] = static_cast<uint8_t>(3 + rng() % 253);
    EncodeImage(runs, "runs", 40, 8, runPixels.data());
    EXPECT_EQ(runs.Segments[0]->Flags & (sfRawRows | sfSegmentRuns), sfSegmentRuns);
    EXPECT_EQ(runs.Segments[0]->Size, 8 * 39);
    runs.DecodeAll();
    EXPECT_EQ(ImagePixels(runs), runPixels);
}

} // namespace
