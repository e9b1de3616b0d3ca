// The image library: opening and closing, names, sharing by reference count, created
// images, references, and a file written by the writer decoding to its exact pixels.
#include <gtest/gtest.h>

#include <filesystem>

#include "imaging/KX7ImageData.h"
#include "lib_fixtures.h"
#include "platform/system/Exceptions.h"

namespace kx7test {
namespace {

// Takes six pictures through the whole round trip: encode, write to a file, open, look up by name,
// compare pixels. Coded and plain records share one file, so a wrong record length in the
// directory scan would also spoil the entries after it.
TEST_F(LibraryTest, WrittenLibraryDecodesToItsPixels) {
    struct Entry {
        const char* Name;
        uint16_t W, H;
        bool Coded;
    };
    // The sizes cover the row and segment rules. 640x480 splits into 5 segments of 96 rows and
    // 100x1305 into 3 of 435. Width 641 is padded to a stride of 644, which gives segments of 101,
    // 101 and 99 rows, so the last one is shorter.
    const Entry entries[] = {{"scene", 640, 480, true},  {"Sprite", 33, 17, true},
                             {"tall", 100, 1305, true},  {"thin", 1, 200, true},
                             {"plain", 641, 301, false}, {"PlainOne", 5, 3, false}};
    std::vector<Bytes> records, pixels;
    for (const auto& e : entries) {
        // The seed is the number of records made so far, 0 to 5, so no two pictures are alike and
        // a lookup that returns the wrong record fails the pixel comparison.
        pixels.push_back(Picture(e.W, e.H, static_cast<uint32_t>(records.size())));
        records.push_back(Record(e.Name, e.W, e.H, pixels.back(), e.Coded));
    }
    TempFile file(FileOf(records));
    Library.Open(file.Name(), true);
    EXPECT_TRUE(Library.ReadOnly);
    EXPECT_EQ(Library.FileName, file.Name());
    EXPECT_EQ(Library.Directory->Count(), 6);
    for (size_t i = 0; i < std::size(entries); ++i) {
        SCOPED_TRACE(entries[i].Name);
        TImageNode* node = Library.GetImage(entries[i].Name);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->RefCount, 1);
        // Coded entries report ikPlain too, because GetImage has already decoded them by the time
        // it returns.
        EXPECT_EQ(node->Image->Header.Kind, ikPlain);
        EXPECT_EQ(node->Image->Header.Width, entries[i].W);
        // Plain images wait in the file until their segments are first locked.
        for (TKX7ImageSegment* s : node->Image->Segments)
            EXPECT_EQ((GlobalFlags(s->Handle) & GMEM_DISCARDED) != 0, !entries[i].Coded);
        EXPECT_TRUE(ImagePixels(*node->Image) == pixels[i]);
    }
    // No image was released, so each node still has a count of 1 here. Close drops them anyway,
    // and node pointers taken earlier must not be used after it.
    Library.Close();
    EXPECT_TRUE(Library.FileName.empty());
    EXPECT_EQ(Library.Images->Count, 0);
    EXPECT_EQ(Library.Directory->Count(), 0);
    EXPECT_EQ(Library.Palette, nullptr);
    EXPECT_EQ(Library.HPal, nullptr);
}

TEST_F(LibraryTest, NamesIgnoreCaseAndShareOneNode) {
    TempFile file(FileOf(
        {Record("Fire", 8, 8, Picture(8, 8, 1)), Record("LongNameX", 4, 4, Picture(4, 4, 2))}));
    Library.Open(file.Name(), true);
    TImageNode* a = Library.GetImage("Fire");
    TImageNode* b = Library.GetImage(u"FIRE");
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->RefCount, 2);
    EXPECT_EQ(a->Name.View(), "fire");
    // The count goes from 2 to 1 and the node stays. The next release takes it to 0 and removes
    // the node, after which only the library's own count may be read, not the pointer.
    Library.ReleaseImage(a);
    EXPECT_EQ(Library.Images->Count, 1);
    EXPECT_EQ(a->RefCount, 1);
    Library.ReleaseImage(a);
    EXPECT_EQ(Library.Images->Count, 0);
    // A name of 10 characters looks up its first 8: the record is "LongName".
    TImageNode* c = Library.GetImage("LONGNAMEXYZ");
    EXPECT_EQ(c->Name.View(), "longname");
    // The message quotes the name cut to 8 characters but in the caller's case, unlike the node's
    // name, which is kept in lower case.
    EXPECT_EQ(MessageOf([&] { Library.GetImage("SmokeAndFire"); }),
              "Image \"SmokeAnd\" does not exist");
}

TEST_F(LibraryTest, FirstOfEqualNamesWins) {
    // The fill values 5 and 6 tell the two records apart. The names differ only in case, so the
    // directory keeps a single entry, the one at the first record's offset.
    Bytes first = Record("fire", 4, 2, Bytes(8, 5));
    TempFile file(FileOf({first, Record("FIRE", 4, 2, Bytes(8, 6))}));
    Library.Open(file.Name(), true);
    EXPECT_EQ(Library.Directory->Count(), 1);
    EXPECT_EQ(Library.ImageOffset("Fire"), KX7FirstRecord);
    EXPECT_EQ(ImagePixels(*Library.GetImage("FIRE")->Image), Bytes(8, 5));
}

TEST_F(LibraryTest, CreatedImagesComeBeforeFileImages) {
    TempFile file(FileOf({Record("gfxa1", 4, 4, Bytes(16, 9))}));
    Library.Open(file.Name(), true);
    TImageNode* created = Library.CreateImage("gfxa1", 640, 480);
    TImageNode* second = Library.CreateImage("GFXA1", 2, 2);
    // Creating an image takes no reference; the count rises only when GetImage finds the node. Of
    // two created nodes with equal names, GetImage returns the one made first.
    EXPECT_EQ(created->RefCount, 0);
    EXPECT_EQ(created->Image->SegmentCount, 5);
    EXPECT_EQ(Library.GetImage("GFXA1"), created);
    EXPECT_EQ(created->RefCount, 1);
    // A created node that nobody acquired goes at its first release.
    Library.ReleaseImage(second);
    // Only the created 640x480 node is left. The file's own gfxa1 was never loaded, since the
    // lookup stopped at the created one.
    EXPECT_EQ(Library.Images->Count, 1);
    Library.ReleaseImage(nullptr);
    EXPECT_EQ(Library.Images->Count, 1);
}

TEST_F(LibraryTest, ClosedLibrary) {
    EXPECT_EQ(MessageOf([&] { Library.GetImage("fire"); }), "Image \"fire\" does not exist");
    EXPECT_EQ(MessageOf([&] { Library.GetHPal(); }), "GetHPal: global palette unavailable");
    EXPECT_FALSE(Library.ImageExists("fire"));
    // The second argument chooses the rule: true demands that the name exists, false that it is
    // still free. With no file open no name exists, so only the first form raises.
    EXPECT_EQ(MessageOf([&] { Library.CheckImageName("Fire", true); }),
              "Image \"Fire\" does not exist");
    EXPECT_EQ(MessageOf([&] { Library.CheckImageName("Fire", false); }), "");
}

TEST_F(LibraryTest, CheckImageName) {
    TempFile file(FileOf({Record("Fire", 4, 4, Bytes(16, 9))}));
    Library.Open(file.Name(), true);
    EXPECT_EQ(MessageOf([&] { Library.CheckImageName("fire", true); }), "");
    // The record is called "Fire", yet "FIRE" counts as taken, and the message repeats the
    // caller's spelling instead of the stored one.
    EXPECT_EQ(MessageOf([&] { Library.CheckImageName("FIRE", false); }),
              "Image name \"FIRE\" is already in use");
}

TEST_F(LibraryTest, EmptyLibraryAndAnyByteThree) {
    Bytes file = FileOf({});
    ASSERT_EQ(file.size(), 1030u);
    // Byte 3 is not part of the header check, whereas a change to byte 0, 2 or 4 makes Open fail
    // in the next test.
    file[3] = 0xA5;
    TempFile f(file);
    Library.Open(f.Name(), true);
    EXPECT_EQ(Library.FileSize, 1030);
    EXPECT_EQ(Library.Directory->Count(), 0);
    EXPECT_NE(Library.HPal, nullptr);
}

TEST_F(LibraryTest, FailedOpenLeavesItClosed) {
    Bytes good = FileOf({Record("a", 4, 4, Bytes(16, 1))});
    struct Case {
        const char* What;
        Bytes File;
        const char* Message;
    };
    Bytes magic = good, format = good, version = good;
    magic[0] = 'X';
    format[2] = 6;
    version[4] = 3;
    // An empty library is 1030 bytes long, so the cut at 600 falls before the first record and
    // fails the header check. The cut at 1040 leaves 10 bytes of the first record, its name and
    // width, and so gets past that check and fails on the image header.
    const Case cases[] = {
        {"magic", magic, "ValidateKX7FileHeader: header invalid"},
        {"format", format, "ValidateKX7FileHeader: header invalid"},
        {"version", version, "ValidateKX7FileHeader: header invalid"},
        {"short header", Bytes(good.begin(), good.begin() + 4),
         "ValidateKX7FileHeader: header invalid"},
        {"short palette", Bytes(good.begin(), good.begin() + 600),
         "ValidateKX7FileHeader: header invalid"},
        {"short image header", Bytes(good.begin(), good.begin() + 1040),
         "Invalid KX7 image header"},
    };
    // The same Library object serves every case, so each failed Open must also leave it fit for
    // the next one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TempFile f(c.File);
        EXPECT_EQ(MessageOf([&] { Library.Open(f.Name(), true); }), c.Message);
        EXPECT_TRUE(Library.FileName.empty());
        EXPECT_EQ(Library.Stream, nullptr);
        // This matters most in the last case, where the file header and palette were complete and
        // the failure came later: no palette may survive it.
        EXPECT_EQ(MessageOf([&] { Library.GetHPal(); }), "GetHPal: global palette unavailable");
    }
    EXPECT_THROW(Library.Open(u"/nonexistent/folder/VLScrSav.kx7", true), EFOpenError);
    EXPECT_TRUE(Library.FileName.empty());
}

TEST_F(LibraryTest, ReadOnlyRulesAndCutBack) {
    Bytes content = FileOf({Record("a", 4, 4, Bytes(16, 1))});
    TempFile file(content);
    Library.Open(file.Name(), false);
    EXPECT_FALSE(Library.ReadOnly);
    // Bytes that arrive behind the library while it is open for writing are cut at Close.
    {
        // A second handle appends 7 bytes that the library knows nothing about. Close must bring
        // the file back to its earlier length.
        std::ofstream out(file.Path(), std::ios::binary | std::ios::app);
        out << "garbage";
    }
    Library.Close();
    EXPECT_EQ(std::filesystem::file_size(file.Path()), content.size());

    // A file nobody may write is opened read-only whatever the caller asks, and left alone.
    std::filesystem::permissions(file.Path(), std::filesystem::perms::owner_read |
                                                  std::filesystem::perms::group_read |
                                                  std::filesystem::perms::others_read);
    Library.Open(file.Name(), false);
    EXPECT_TRUE(Library.ReadOnly);
    Library.Close();
    EXPECT_EQ(std::filesystem::file_size(file.Path()), content.size());
}

TEST_F(LibraryTest, FailedCutBackStillCloses) {
    Bytes content = FileOf({Record("a", 4, 4, Bytes(16, 1))});
    {
        TempFile file(content);
        Library.Open(file.Name(), false);
        Library.GetImage("a");
        // Opening with false matters here, because only a library open for writing cuts its file
        // back. With the file gone, that step fails inside Close.
        std::filesystem::remove(file.Path());
        EXPECT_THROW(Library.Close(), EInOutError);
        // The exception leaves Close only after the state is cleared, including the image that was
        // still held.
        EXPECT_TRUE(Library.FileName.empty());
        EXPECT_EQ(Library.Images->Count, 0);
        EXPECT_EQ(Library.Palette, nullptr);
    }
    // Destroying a library whose cut-back fails closes it without raising.
    TempFile file(content);
    auto* library = new TKX7Library(nullptr);
    library->Open(file.Name(), false);
    std::filesystem::remove(file.Path());
    // An exception leaving a destructor would normally end the program, so reaching the end of the
    // test is itself the check.
    delete library;
}

TEST_F(LibraryTest, DestroyClearsReferencesBeforeImages) {
    TempFile file(FileOf({Record("a", 4, 4, Bytes(16, 1))}));
    auto* library = new TKX7Library(nullptr);
    TKX7Library* first = library;
    TKX7Library* second = library;
    TKX7Library* other = nullptr;
    // The library registers the caller's pointer variable, not its value, so that it can set the
    // variable to null when it is destroyed. A registered variable must therefore outlive the
    // library or be removed first.
    library->AddReference(first);
    library->AddReference(second);
    library->AddReference(second);
    library->AddReference(other); // not this library: not registered
    EXPECT_EQ(library->References.size(), 3u);
    // Registering twice makes two entries and a removal takes away just one, 3 to 2. The entry
    // that remains is why second is still set to null below.
    library->RemoveReference(second);
    EXPECT_EQ(library->References.size(), 2u);
    library->Open(file.Name(), true);
    library->GetImage("a");
    delete library;
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(second, nullptr);
}

TEST_F(LibraryTest, ImageDataIsMadeOnceAndShared) {
    TImageNode* node = Library.CreateImage("gfxa1", 64, 48);
    // The first lock builds the surface and later ones return the same pointer and raise
    // DataLocks. The surface goes, and its segments are unlocked, when the count falls from 1 to
    // 0.
    TKX7ImageData* a = Library.LockImageData(node);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(Library.LockImageData(node), a);
    EXPECT_EQ(node->DataLocks, 2);
    EXPECT_EQ(a->PBMInfo, &BMInfo);
    EXPECT_EQ(a->Width, 64);
    EXPECT_EQ(a->SegmentCount, node->Image->SegmentCount);
    Library.UnlockImageData(node);
    EXPECT_EQ(node->ImageData, a);
    Library.UnlockImageData(node);
    EXPECT_EQ(node->ImageData, nullptr);
    for (TKX7ImageSegment* s : node->Image->Segments)
        EXPECT_FALSE(s->Locked());
    Library.UnlockImageData(node); // nothing to undo
    // A surface still locked goes with its node.
    EXPECT_NE(Library.LockImageData(node), nullptr);
    // The node was created and never acquired, so one release removes it even though DataLocks is
    // 1.
    Library.ReleaseImage(node);
    EXPECT_EQ(Library.Images->Count, 0);
}

TEST_F(LibraryTest, NoSurfaceForAnImageThatFailsToDecode) {
    TImageNode node("bad");
    node.Image = new TKX7Image;
    Bytes pixels = Picture(16, 16, 2);
    EncodeImage(*node.Image, "bad", 16, 16, pixels.data());
    node.Image->Segments[0]->E2 = node.Image->Segments[0]->E1; // refused by the decoder
    // The decode failure comes back as a null pointer, not as an exception. DataLocks stays 0, so
    // a caller that gets null has no unlock to make.
    EXPECT_EQ(Library.LockImageData(&node), nullptr);
    EXPECT_EQ(node.DataLocks, 0);
    EXPECT_EQ(node.Image->Header.Kind, ikEmpty);
    EXPECT_TRUE(node.Image->Segments.empty());
    // Asking again finds no segments to lie over, and still hands out nothing.
    EXPECT_EQ(Library.LockImageData(&node), nullptr);
    EXPECT_EQ(node.DataLocks, 0);
}

TEST_F(LibraryTest, DisplayHeader) {
    EXPECT_EQ(BMInfo.bmiHeader.biSize, 40u);
    EXPECT_EQ(BMInfo.bmiHeader.biPlanes, 1);
    EXPECT_EQ(BMInfo.bmiHeader.biBitCount, 8);
    EXPECT_EQ(BMInfo.bmiHeader.biCompression, BI_RGB);
    EXPECT_EQ(BMInfo.bmiHeader.biWidth, 0);
    // Entry i holds the number i and not a colour, so a pixel value selects the palette entry of
    // the same number.
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(BMInfo.bmiColors[i], i);
}

} // namespace
} // namespace kx7test
