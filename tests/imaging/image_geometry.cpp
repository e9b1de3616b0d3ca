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
