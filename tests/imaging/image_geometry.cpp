// The row geometry and the partition rule of images, and blank images made in memory.
#include <gtest/gtest.h>

#include "imaging/KX7Image.h"

namespace {

struct PartitionCase {
    uint16_t Width, Height;
    int32_t Count;
    uint16_t FullRows, LastRows;
};

TEST(ImageGeometry, PartitionExamples) {
    const PartitionCase cases[] = {
        {640, 480, 5, 96, 96},    {640, 301, 3, 101, 99}, {1024, 768, 13, 60, 48},
        {100, 1305, 3, 435, 435}, {1, 200, 1, 200, 200},  {65280, 255, 255, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Width << "x" << c.Height);
        EXPECT_EQ(TKX7ImageSegment::SegmentCount(c.Width, c.Height), c.Count);
        EXPECT_EQ(TKX7ImageSegment::SegmentRows(c.Width, c.Height, 0), c.FullRows);
        EXPECT_EQ(TKX7ImageSegment::SegmentRows(c.Width, c.Height, c.Count - 1), c.LastRows);
        EXPECT_EQ(TKX7ImageSegment::SegmentBytes(c.Width, c.Height, 0),
                  c.FullRows * TKX7Image::Stride(c.Width));
    }
    // Every K from the last on gets the last segment's rows.
    EXPECT_EQ(TKX7ImageSegment::SegmentRows(640, 301, 1), 101);
    EXPECT_EQ(TKX7ImageSegment::SegmentRows(640, 301, 7), 99);
}

// The rule step by step, as it reads: the count grows until R rows of a segment fit.
void StepwiseRule(uint32_t Width, uint32_t Height, int64_t& N, int64_t& R) {
    int64_t stride = TKX7Image::Stride(static_cast<uint16_t>(Width));
    int64_t total = stride * Height;
    N = (total + 65279) / 65280;
    for (;;) {
        R = (total / N + stride - 1) / stride;
        if (R * stride <= 65280)
            return;
        ++N;
    }
}

TEST(ImageGeometry, RuleMatchesItsStepwiseReading) {
    for (uint32_t w :
         {1u, 3u, 4u, 100u, 640u, 1023u, 7680u, 21761u, 32640u, 32644u, 40000u, 65280u})
        for (uint32_t h = 1; h <= 65535; h += (h < 600 ? 1 : 97)) {
            int64_t n, r;
            StepwiseRule(w, h, n, r);
            auto W = static_cast<uint16_t>(w), H = static_cast<uint16_t>(h);
            ASSERT_EQ(TKX7ImageSegment::SegmentRows(W, H, 0), n > 1 ? r : h) << w << "x" << h;
            int64_t last = h - (n - 1) * r;
            ASSERT_EQ(TKX7ImageSegment::SegmentRows(W, H, 65535), last > 0 ? last : 0);
            // Where the rule holds, segments hold exactly the rows, none above 65280 bytes.
            if (TKX7ImageSegment::PartitionHolds(W, H)) {
                int32_t count = TKX7ImageSegment::SegmentCount(W, H);
                ASSERT_EQ(count, n);
                ASSERT_LE(TKX7ImageSegment::SegmentBytes(W, H, 0), 65280);
            }
        }
    // The very tall images the rule breaks on: the last segment would get R + 1 rows.
    EXPECT_FALSE(TKX7ImageSegment::PartitionHolds(4, 65281));
    EXPECT_TRUE(TKX7ImageSegment::PartitionHolds(4, 65280));
    TKX7Image tall;
    EXPECT_THROW(tall.Init("tall", nullptr, 4, 65281), KX7Exception);
}

TEST(ImageGeometry, Strides) {
    EXPECT_EQ(TKX7Image::Stride(1), 4);
    EXPECT_EQ(TKX7Image::Stride(640), 640);
    EXPECT_EQ(TKX7Image::Stride(641), 644);
    EXPECT_EQ(TKX7Image::Stride(65533), 0);
    EXPECT_EQ(TKX7Image::MaskStride(1), 4);
    EXPECT_EQ(TKX7Image::MaskStride(33), 8);
    EXPECT_EQ(TKX7Image::PixelBytes(641, 10), 6440u);
    uint8_t base[64];
    EXPECT_EQ(TKX7ImageSegment::RowAddress(base, 8, 3, 2), base + 19);
}

TEST(ImageGeometry, EmptyImagesHaveNoSegments) {
    for (auto [w, h] : {std::pair<uint16_t, uint16_t>{0, 10}, {10, 0}, {0, 0}, {65535, 4}}) {
        EXPECT_EQ(TKX7ImageSegment::SegmentCount(w, h), 0);
        EXPECT_EQ(TKX7ImageSegment::SegmentRows(w, h, 0), 0);
        EXPECT_EQ(TKX7ImageSegment::SegmentBytes(w, h, 0), 0);
    }
    // Rows wider than a segment cannot be cut: no segments, and no endless search for them.
    for (uint16_t w : {65281, 65532, 65533}) {
        EXPECT_EQ(TKX7ImageSegment::SegmentCount(w, 1), 0);
        EXPECT_EQ(TKX7ImageSegment::SegmentRows(w, 2, 0), 0);
        EXPECT_FALSE(TKX7ImageSegment::PartitionHolds(w, 1));
        TKX7Image wide;
        EXPECT_THROW(wide.Init("wide", nullptr, w, 1), KX7Exception);
        EXPECT_TRUE(wide.Segments.empty());
    }
    TKX7Image image;
    image.Init("empty", nullptr, 0, 480);
    EXPECT_EQ(image.SegmentCount, 0);
    EXPECT_TRUE(image.Segments.empty());
    EXPECT_EQ(image.Header.Kind, ikPlain);
}

TEST(ImageGeometry, BlankImage) {
    TKX7Image image;
    image.Init("gfxa1", nullptr, 640, 480);
    ASSERT_EQ(image.SegmentCount, 5);
    EXPECT_EQ(image.Header.SegmentCount, 5);
    EXPECT_EQ(image.Header.Kind, ikPlain);
    EXPECT_EQ(image.Header.Transparent, 0);
    for (TKX7ImageSegment* segment : image.Segments) {
        EXPECT_EQ(segment->Size, 61440);
        const uint8_t* p = segment->Lock();
        for (int i = 0; i < 61440; ++i)
            ASSERT_EQ(p[i], 0);
        segment->Unlock();
    }
}

TEST(ImageGeometry, LargeScreenImageCountsPast255) {
    // An 8K screen needs more segments than the file's byte can count.
    TKX7Image image;
    image.Init("screen", nullptr, 7680, 4320);
    int32_t expected = TKX7ImageSegment::SegmentCount(7680, 4320);
    EXPECT_GT(expected, 255);
    EXPECT_EQ(image.SegmentCount, expected);
    EXPECT_EQ(image.Segments.back()->Index, expected - 1);
    EXPECT_EQ(image.Header.SegmentCount, static_cast<uint8_t>(expected));
}

} // namespace
