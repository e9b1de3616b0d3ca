// The library writer: the file header and palette, the layout of a record, and images the
// file cannot hold.
#include <gtest/gtest.h>

#include "lib_fixtures.h"

namespace kx7test {
namespace {

// Checks the bytes the writer produces, first the header with its palette and then a single
// record, and ends with a round trip through the library. Images are encoded first, then turned
// into records or added to a writer. Images whose segment count doesn't fit the record are refused
// with an exception.
TEST(Writer, FileHeaderAndPalette) {
    TKX7Writer writer;
    writer.SetColor(3, 10, 20, 30);
    Bytes file = writer.Bytes();
    // 6 header bytes and 256 palette entries of 4 bytes make 1030.
    ASSERT_EQ(file.size(), 1030u);
    EXPECT_EQ((Bytes{file[0], file[1], file[2], file[4], file[5]}), (Bytes{'K', 'X', 7, 2, 0}));
    // Entry 3 starts at 6 + 3 * 4 = 18 and is stored blue, green, red, zero.
    EXPECT_EQ((Bytes{file[6 + 12], file[6 + 13], file[6 + 14], file[6 + 15]}),
              (Bytes{30, 20, 10, 0}));
}

TEST(Writer, RecordLayout) {
    Bytes pixels = Picture(640, 301, 7);
    TKX7Image image;
    EncodeImage(image, "Layout", 640, 301, pixels.data());
    image.Header.Transparent = 1;
    image.Header.TransparentIndex = 200;
    Bytes r = TKX7Writer::RecordBytes(image);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.data()), 8),
              std::string("Layout\0\0", 8));
    EXPECT_EQ(Get<uint16_t>(r, 8), 640);
    EXPECT_EQ(Get<uint16_t>(r, 10), 301);
    EXPECT_EQ(r[12], 3);
    EXPECT_EQ(r[13], ikCoded);
    EXPECT_EQ(r[14], 200);
    EXPECT_EQ(r[15], 1);
    EXPECT_EQ(Get<uint16_t>(r, 16), 3);
    // Segments start after 18 fixed bytes and three 4-byte ends, at offset 30.
    uint32_t previous = 18 + 12;
    for (int k = 0; k < 3; ++k) {
        uint32_t end = Get<uint32_t>(r, 18 + 4 * k);
        const TKX7ImageSegment& s = *image.Segments[k];
        // Ends count from the record's start, and each segment puts two escape bytes and its flags
        // before the data, hence the 3.
        EXPECT_EQ(end - previous - 3, s.Size);
        EXPECT_EQ((Bytes{r[previous], r[previous + 1], r[previous + 2]}),
                  (Bytes{s.E1, s.E2, s.Flags}));
        previous = end;
    }
    // The last end doubles as the record's size.
    EXPECT_EQ(previous, r.size());
}

TEST(Writer, RefusesWhatTheFileCannotCount) {
    // 300 rows of 65280 pixels: 300 segments, more than the file's byte counts.
    TKX7Image image;
    image.Init("huge", nullptr, 65280, 300);
    EXPECT_EQ(image.SegmentCount, 300);
    EXPECT_THROW(TKX7Writer::RecordBytes(image), KX7Exception);
    TKX7Image empty;
    // Init accepts a zero width; the refusal comes when the record is built.
    empty.Init("empty", nullptr, 0, 10);
    EXPECT_THROW(TKX7Writer::RecordBytes(empty), KX7Exception);
}

TEST(Writer, SavedFileOpensAndDecodes) {
    Bytes pixels = Picture(65280, 3, 1), thin = Picture(1, 500, 2);
    TKX7Writer writer;
    TKX7Image wide, tall;
    EncodeImage(wide, "wide", 65280, 3, pixels.data());
    EncodeImage(tall, "tall", 1, 500, thin.data());
    writer.AddImage(wide);
    writer.AddImage(tall);
    // The empty temporary file only supplies a name for SaveToFile to write to.
    TempFile file(Bytes{});
    writer.SaveToFile(file.Name());
    KX7LibInitialization();
    TKX7Library library(nullptr);
    library.Open(file.Name(), true);
    EXPECT_TRUE(ImagePixels(*library.GetImage("wide")->Image) == pixels);
    EXPECT_TRUE(ImagePixels(*library.GetImage("tall")->Image) == thin);
}

} // namespace
} // namespace kx7test
