// Malformed library files: each broken rule of a record is refused with a message, the walk
// always ends, and nothing is read or written outside what the file holds.
#include <gtest/gtest.h>

#include <functional>

#include "lib_fixtures.h"

namespace kx7test {
namespace {

constexpr size_t R = KX7FirstRecord; // the first record's offset in the file
constexpr size_t kWidth = R + 8, kHeight = R + 10, kCount = R + 12, kKind = R + 13,
                 kFormat = R + 16, kTable = R + 18;

// A library of one coded 640 x 301 image (3 segments) and one plain 4 x 4 image behind it.
Bytes Library3() {
    return FileOf({Record("coded", 640, 301, Picture(640, 301, 4)),
                   Record("plain", 4, 4, Picture(4, 4, 5), false)});
}

struct Broken {
    const char* What;
    std::function<void(Bytes&)> Patch;
};

TEST_F(LibraryTest, BrokenRecordsAreRefusedAtOpen) {
    const Broken cases[] = {
        {"width 0", [](Bytes& f) { Put<uint16_t>(f, kWidth, 0); }},
        {"height 0", [](Bytes& f) { Put<uint16_t>(f, kHeight, 0); }},
        {"width above 65280", [](Bytes& f) { Put<uint16_t>(f, kWidth, 65281); }},
        {"segment count 0", [](Bytes& f) { f[kCount] = 0; }},
        {"segment count off the rule", [](Bytes& f) { f[kCount] = 2; }},
        {"kind 0", [](Bytes& f) { f[kKind] = 0; }},
        {"kind 3", [](Bytes& f) { f[kKind] = 3; }},
        {"format 2", [](Bytes& f) { Put<uint16_t>(f, kFormat, 2); }},
        // 65280 x 300 needs 300 segments; its byte would say 44.
        {"more than 255 segments",
         [](Bytes& f) {
             Put<uint16_t>(f, kWidth, 65280);
             Put<uint16_t>(f, kHeight, 300);
             f[kCount] = 300 & 0xFF;
         }},
        {"first end inside the table", [](Bytes& f) { Put<uint32_t>(f, kTable, 18 + 12 + 2); }},
        {"record size 0 would never advance",
         [](Bytes& f) {
             Put<uint32_t>(f, kTable, 0);
             Put<uint32_t>(f, kTable + 4, 0);
             Put<uint32_t>(f, kTable + 8, 0);
         }},
        {"end before the previous end plus 3",
         [](Bytes& f) { Put<uint32_t>(f, kTable + 4, Get<uint32_t>(f, kTable) + 2); }},
        {"falling ends",
         [](Bytes& f) { Put<uint32_t>(f, kTable + 8, Get<uint32_t>(f, kTable) - 1); }},
        {"data size above 65535",
         [](Bytes& f) {
             // Pad the last segment so that the file really holds the bytes.
             uint32_t second = Get<uint32_t>(f, kTable + 4);
             uint32_t last = Get<uint32_t>(f, kTable + 8);
             uint32_t bigger = second + 3 + 65536;
             f.insert(f.begin() + R + last, bigger - last, 0);
             Put<uint32_t>(f, kTable + 8, bigger);
         }},
        {"record past the end of the file", [](Bytes& f) { f.erase(f.end() - 60, f.end()); }},
        {"record ends one byte past the file",
         [](Bytes& f) { Put<uint32_t>(f, kTable + 8, static_cast<uint32_t>(f.size() - R + 1)); }},
        {"table cut short", [](Bytes& f) { f.erase(f.begin() + kTable + 6, f.end()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        Bytes file = Library3();
        c.Patch(file);
        TempFile f(file);
        EXPECT_EQ(MessageOf([&] { Library.Open(f.Name(), true); }), "Invalid KX7 image header");
        EXPECT_TRUE(Library.FileName.empty());
        EXPECT_EQ(Library.Directory->Count(), 0);
    }
}

TEST_F(LibraryTest, BrokenSegmentsAreRefusedAtLoad) {
    Bytes base = Library3();
    const uint32_t plainRecord = Get<uint32_t>(base, kTable + 8); // offset of "plain"
    const size_t plain = R + plainRecord;
    const Broken cases[] = {
        // A plain segment must hold exactly its rows.
        {"plain segment one byte short",
         [&](Bytes& f) {
             Put<uint32_t>(f, plain + 18, Get<uint32_t>(f, plain + 18) - 1);
             f.pop_back();
         }},
        {"plain segment one byte long",
         [&](Bytes& f) {
             Put<uint32_t>(f, plain + 18, Get<uint32_t>(f, plain + 18) + 1);
             f.push_back(0);
         }},
        // A coded segment stored as plain (flag cleared) in a coded image.
        {"coded data read as plain rows",
         [&](Bytes& f) { f[R + 18 + 12 + 2] &= static_cast<uint8_t>(~sfCoded); }},
        // Kind 2 reads every segment as plain, whatever its flags say.
        {"coded image read as plain", [&](Bytes& f) { f[kKind] = ikPlain; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        Bytes file = base;
        c.Patch(file);
        TempFile f(file);
        Library.Open(f.Name(), true);
        const char* name = std::string(c.What).find("plain segment") == 0 ? "plain" : "coded";
        EXPECT_EQ(MessageOf([&] { Library.GetImage(name); }), "Invalid KX7 image header");
        EXPECT_EQ(Library.Images->Count, 0);
        Library.Close();
    }
}

TEST_F(LibraryTest, BrokenCodedDataIsRefusedAtLoad) {
    Bytes file = FileOf({Record("flat", 16, 4, Bytes(64, 7))});
    // One segment: line code 6 7 and then three code 7 rows. Make the first row copy.
    const size_t data = R + 18 + 4 + 3;
    ASSERT_EQ(file[data], 6);
    Bytes copying = file;
    copying[data] = 7;
    Bytes equalEscapes = file;
    equalEscapes[data - 2] = equalEscapes[data - 3];
    Bytes cut = file;
    Put<uint32_t>(cut, R + 18, Get<uint32_t>(cut, R + 18) - 1);
    cut.pop_back();
    const std::pair<Bytes, const char*> cases[] = {
        {copying, "Decode: invalid line code"},
        {equalEscapes, "Decode: invalid line code"},
        {cut, "Decode: source buffer overflow"},
    };
    for (const auto& [bytes, message] : cases) {
        TempFile f(bytes);
        Library.Open(f.Name(), true);
        EXPECT_EQ(MessageOf([&] { Library.GetImage("flat"); }), message);
        EXPECT_EQ(Library.Images->Count, 0);
        Library.Close();
    }
}

TEST_F(LibraryTest, PlainImageIgnoresTheCodedFlag) {
    Bytes pixels = Picture(8, 6, 9);
    Bytes file = FileOf({Record("plain", 8, 6, pixels, false)});
    file[R + 18 + 4 + 2] = sfCoded | sfSegmentRuns; // the one segment's flags
    TempFile f(file);
    Library.Open(f.Name(), true);
    EXPECT_EQ(ImagePixels(*Library.GetImage("plain")->Image), pixels);
}

TEST_F(LibraryTest, GarbageAfterTheLastRecordIsARecord) {
    Bytes file = Library3();
    file.insert(file.end(), {1, 2, 3, 4, 5});
    TempFile f(file);
    EXPECT_EQ(MessageOf([&] { Library.Open(f.Name(), true); }), "Invalid KX7 image header");
}

} // namespace
} // namespace kx7test
