// Images read from a record: the segment sizes of the end table, the lazy loading of plain
// segments through the segment lock, and what a failed decode leaves behind.
#include <gtest/gtest.h>

#include "lib_fixtures.h"
#include "platform/system/Streams.h"

namespace kx7test {
namespace {

// A coded 640 x 200 record (2 segments) with segment ends 40 and 70: data of 11 and 27
// bytes, left as zeros. Only the sizes and the segment headers are read from it.
Bytes TwoSegmentRecord() {
    Bytes r(70, 0);
    const char name[8] = {'t', 'w', 'o'};
    std::memcpy(r.data(), name, 8);
    Put<uint16_t>(r, 8, 640);
    Put<uint16_t>(r, 10, 200);
    r[12] = 2;
    r[13] = ikCoded;
    Put<uint16_t>(r, 16, 3);
    Put<uint32_t>(r, 18, 40);
    Put<uint32_t>(r, 22, 70);
    r[26] = 1;
    r[27] = 2;
    r[28] = sfCoded | sfSegmentRuns;
    r[40] = 3;
    r[41] = 4;
    r[42] = sfCoded;
    return r;
}

TEST(ImageRead, SegmentSizesFromTheEndTable) {
    Bytes record = TwoSegmentRecord();
    TMemoryStream stream;
    stream.WriteBuffer(record.data(), static_cast<int32_t>(record.size()));
    stream.SetPosition(0);
    TKX7Image image;
    image.ReadFromStream(stream);
    ASSERT_EQ(image.SegmentCount, 2);
    EXPECT_EQ(image.Header.Kind, ikCoded);
    EXPECT_EQ(image.Segments[0]->Size, 11);
    EXPECT_EQ(image.Segments[1]->Size, 27);
    EXPECT_EQ(image.Segments[0]->Flags, sfCoded | sfSegmentRuns);
    EXPECT_EQ(image.Segments[1]->E2, 4);
    stream.SetPosition(0);
    EXPECT_EQ(TKX7Image::ReadRecordSize(stream), 70);
    TKX7Name name;
    stream.SetPosition(0);
    TKX7Image::ReadImageName(stream, name);
    EXPECT_EQ(name.View(), "two");
    // The coded data is nonsense: the decode fails and leaves the image cleared, and the
    // segment's lock then has nothing to give.
    TKX7ImageSegment* first = image.Segments[0];
    EXPECT_EQ(MessageOf([&] { first->Decode(640, 200); }), "Decode: source buffer overflow");
    EXPECT_EQ(first->Handle, nullptr);
    EXPECT_EQ(MessageOf([&] { first->Lock(); }), "Segment Lock: segment buffer not allocated");
    EXPECT_THROW(image.DecodeAll(), KX7Exception);
    EXPECT_EQ(image.Header.Kind, ikEmpty);
    EXPECT_TRUE(image.Segments.empty());
}

TEST(ImageRead, NameOfEightCharactersHasNoNul) {
    TKX7Image image;
    Bytes pixels(16, 3);
    EncodeImage(image, "ABCDEFGHIJ", 4, 4, pixels.data());
    EXPECT_EQ(std::string(image.Header.Name, 8), "ABCDEFGH");
    TKX7Image shortName;
    EncodeImage(shortName, "abc", 4, 4, pixels.data());
    EXPECT_EQ(std::string(shortName.Header.Name, 8), std::string("abc\0\0\0\0\0", 8));
}

TEST(ImageRead, PlainSegmentsLoadOnFirstLock) {
    Bytes pixels = Picture(8, 4, 3);
    Bytes record = Record("lazy", 8, 4, pixels, false);
    TMemoryStream stream;
    stream.WriteBuffer(record.data(), static_cast<int32_t>(record.size()));
    stream.SetPosition(0);
    TKX7Image image;
    image.ReadFromStream(stream);
    image.DecodeAll();
    TKX7ImageSegment* segment = image.Segments[0];
    EXPECT_TRUE(GlobalFlags(segment->Handle) & GMEM_DISCARDED);
    EXPECT_EQ(segment->Size, 32);
    uint8_t* first = segment->Lock();
    EXPECT_FALSE(GlobalFlags(segment->Handle) & GMEM_DISCARDED);
    // The bottom row is stored first.
    EXPECT_EQ(Bytes(first, first + 8), Bytes(pixels.begin() + 24, pixels.end()));
    // A second lock reads nothing more: a change in the stream does not show.
    const size_t data = 18 + 4 + 3;
    stream.Memory()[data] ^= 0xFF;
    uint8_t* second = segment->Lock();
    EXPECT_EQ(second, first);
    EXPECT_EQ(second[0], pixels[24]);
    segment->Unlock();
    EXPECT_FALSE(segment->Locked());
    EXPECT_EQ(GlobalFlags(segment->Handle) & GMEM_LOCKCOUNT, 0u);
    segment->Unlock(); // a second unlock does nothing
}

TEST(ImageRead, OutOfMemory) {
    TKX7Image image;
    MemBlockFailAfter(3);
    EXPECT_EQ(MessageOf([&] { image.Init("big", nullptr, 640, 480); }), "Allocate: out of memory");
    MemBlockFailAfter(0);
    EXPECT_EQ(image.Header.Kind, ikEmpty);
    EXPECT_TRUE(image.Segments.empty());

    TKX7ImageSegment segment(&image, 0);
    EXPECT_EQ(MessageOf([&] { segment.Reallocate(10); }),
              "Reallocate: segment buffer not allocated");
    segment.Allocate(10, GMEM_MOVEABLE | GMEM_ZEROINIT);
    uint8_t* p = segment.Lock();
    p[0] = 42;
    segment.Reallocate(20);
    EXPECT_TRUE(segment.Locked());
    EXPECT_EQ(segment.Size, 20);
    EXPECT_EQ(segment.Data[0], 42);
    MemBlockFailAfter(1);
    EXPECT_EQ(MessageOf([&] { segment.Reallocate(30000); }), "Reallocate: out of memory");
    MemBlockFailAfter(0);
    EXPECT_EQ(segment.Handle, nullptr);
    EXPECT_EQ(segment.Size, 0);
}

TEST(ImageRead, DetachBufferLoadsAndHandsOver) {
    Bytes pixels = Picture(4, 2, 1);
    Bytes record = Record("detach", 4, 2, pixels, false);
    TMemoryStream stream;
    stream.WriteBuffer(record.data(), static_cast<int32_t>(record.size()));
    stream.SetPosition(0);
    TKX7Image image;
    image.ReadFromStream(stream);
    HGLOBAL block = image.Segments[0]->DetachBuffer();
    EXPECT_EQ(image.Segments[0]->Handle, nullptr);
    EXPECT_EQ(image.Segments[0]->Size, 0);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalFlags(block) & (GMEM_DISCARDABLE | GMEM_DISCARDED), 0u);
    EXPECT_EQ(GlobalSize(block), 8u);
    GlobalFree(block);
}

} // namespace
} // namespace kx7test
