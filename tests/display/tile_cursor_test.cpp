// Tile support (alignment of the pattern, the fill routine's clip, names, the clip registry)
// and the animated cursor (frame sequence, moves with a hot spot, descriptions).
#include <gtest/gtest.h>

#include <memory>

#include "display/KX7Cursor.h"
#include "display/KX7Tile.h"
#include "foundation/VynStd.h"
#include "imaging/KX7ImageData.h"
#include "imaging/lib_fixtures.h"

namespace {

// Checks tiling and the animated cursor against in-memory surfaces, reading back pixels, layers
// and list entries. TilePixel gives the value a tile holds at a coordinate; it runs from 1 to 250,
// so 0 marks a pixel no tile has touched. TileTest writes two such tiles to a library file, opens
// it and tiles from there into a surface of the same library. CursorTest puts two descriptions
// with the same ID into the global CursorInfoList, and the tests create cursors from them on a
// host surface.
uint8_t TilePixel(int32_t x, int32_t y, int32_t w) {
    return static_cast<uint8_t>(1 + (x + y * w) % 250);
}

// A library file holding two tiles whose pixels tell their own coordinates.
class TileTest : public ::testing::Test {
protected:
    // The tiles go through the writer and a real file, so the tests read them as a library loads
    // them. The destination is made after Open, in the opened library.
    void SetUp() override {
        TKX7Writer writer;
        for (auto [name, w, h] : {std::tuple{"tile32", 32, 16}, std::tuple{"tile16", 16, 16}}) {
            std::vector<uint8_t> pixels(static_cast<size_t>(w * h));
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    pixels[static_cast<size_t>(y * w + x)] = TilePixel(x, y, w);
            TKX7Image image;
            EncodeImage(image, TKX7Name(name), static_cast<uint16_t>(w), static_cast<uint16_t>(h),
                        pixels.data());
            writer.AddImage(image);
        }
        file = std::make_unique<kx7test::TempFile>(writer.Bytes());
        library = new TKX7Library(nullptr);
        library->Open(file->Name(), true);
        dest = library->LockImageData(library->CreateImage(TKX7Name(u"dest"), 100, 40));
        tile = new TKX7Tile(nullptr);
        tile->SetLibrary(library);
    }
    // The tile goes before the library it refers to. A test that has deleted the library itself
    // sets the pointer to null, which makes the second delete harmless.
    void TearDown() override {
        delete tile;
        delete library;
    }

    // Held as a member so that it outlives the library opened from it, which TearDown deletes.
    std::unique_ptr<kx7test::TempFile> file;
    TKX7Library* library = nullptr;
    TKX7ImageData* dest = nullptr;
    TKX7Tile* tile = nullptr;
};

TEST_F(TileTest, TileIntoAnchorsThePatternAtTheParentOrigin) {
    tile->SetTileName(TKX7Name(u"tile32"));
    ASSERT_NE(tile->GetTileImage(), nullptr);
    // The first origin lies more than two tiles to the right: 70 % 32 = 6, so pixel (0, 0) shows
    // column 6 of row 5. The surface is no whole number of tiles wide or high, so cut tiles at the
    // edges are covered as well.
    for (TPoint origin : {TPoint{70, 5}, TPoint{0, 0}, TPoint{33, 17}}) {
        tile->TileInto(dest, origin);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 100; ++x)
                ASSERT_EQ(dest->GetPixel({x, y}),
                          TilePixel((x + origin.X) % 32, (y + origin.Y) % 16, 32))
                    << x << "," << y << " origin " << origin.X << "," << origin.Y;
    }
    // A negative origin starts every row at -5: pixel 0 shows tile column 5.
    tile->TileInto(dest, {-5, 0});
    EXPECT_EQ(dest->GetPixel({0, 0}), TilePixel(5, 0, 32));
    // The tile that starts at -5 ends at 27, where the next one begins. Wrapping -5 into the tile
    // would have shown column 27 at pixel 0 instead.
    EXPECT_EQ(dest->GetPixel({27, 0}), TilePixel(0, 0, 32));
}

TEST_F(TileTest, TileFillRectKeepsInsideRectAndRestoresClip) {
    tile->SetTileName(TKX7Name(u"tile16"));
    // A clip other than the full surface, so that a fill which merely reset the clip would be
    // noticed.
    dest->SetClip({1, 1, 99, 39});
    for (TPoint offset : {TPoint{0, 0}, TPoint{3, -2}}) {
        dest->FillRect(dest->GetBounds(), 0);
        TileFillRect(tile, dest, offset, {10, 10, 50, 30});
        EXPECT_EQ(dest->Clip, (TRect{1, 1, 99, 39}));
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 100; ++x) {
                const bool inside = x >= 10 && x < 50 && y >= 10 && y < 30;
                // The pattern is aligned to the surface's origin moved by the offset, not to the
                // rectangle's corner: with offset (0, 0) pixel (10, 10) shows tile pixel (10, 10).
                // Adding 16 keeps the operand of % from going negative.
                const uint8_t want =
                    inside ? TilePixel((x + offset.X + 16) % 16, (y + offset.Y + 16) % 16, 16) : 0;
                ASSERT_EQ(dest->GetPixel({x, y}), want) << x << "," << y;
            }
    }
    EXPECT_EQ(dest->GetPixel({10, 10}), TilePixel(13, 8, 16)); // offset (3, -2)
    TileFillRect(nullptr, dest, {0, 0}, {0, 0, 10, 10});       // no source: nothing
}

TEST_F(TileTest, NamesAndClipRegistry) {
    // A name keeps eight characters, so the ninth is dropped.
    tile->SetTileName(TKX7Name(u"tile16xyz"));
    EXPECT_EQ(tile->TileName, TKX7Name(u"tile16xy"));
    EXPECT_EQ(tile->GetTileImage(), nullptr); // no such image: no tile, nothing raised
    tile->SetTileName(TKX7Name(u"tile16"));
    ASSERT_NE(tile->ImageNode, nullptr);
    // The tile holds one reference on the image it uses; choosing a name without an image lets go
    // of the node.
    EXPECT_EQ(tile->ImageNode->RefCount, 1);
    tile->SetTileName(TKX7Name(u"none"));
    EXPECT_EQ(tile->ImageNode, nullptr);

    // Made-up addresses are enough here, as the areas serve only as keys to be compared.
    auto* a = reinterpret_cast<TGraphicArea*>(0x10);
    auto* b = reinterpret_cast<TGraphicArea*>(0x20);
    tile->AddClip(a, {0, 0, 1, 1});
    tile->AddClip(b, {1, 1, 2, 2});
    tile->AddClip(a, {2, 2, 3, 3});
    tile->AddClip(b, {3, 3, 4, 4});
    // Removes both entries of a, not just the first, and keeps those of b in their order.
    tile->RemoveClip(a);
    ASSERT_EQ(tile->ClipList->Count, 2);
    auto* first = static_cast<TClipInfoNode*>(tile->ClipList->Head);
    EXPECT_EQ(first->Bounds, (TRect{1, 1, 2, 2}));
    EXPECT_EQ(static_cast<TClipInfoNode*>(first->Next)->Bounds, (TRect{3, 3, 4, 4}));

    // The library's destruction clears the tile's reference to it.
    delete library;
    library = nullptr;
    EXPECT_EQ(tile->GetLibrary(), nullptr);
}

class CursorTest : public ::testing::Test {
protected:
    // The list has to be initialized before descriptions can be added. The image is 48 high, room
    // for three frames of 16.
    void SetUp() override {
        KX7CursorInitialization();
        library = new TKX7Library(nullptr);
        host = library->LockImageData(library->CreateImage(TKX7Name(u"host"), 200, 100));
        TImageNode* image = library->CreateImage(TKX7Name(u"cursor"), 16, 48);
        auto* info = new TKX7CursorInfo;
        info->ID = 5;
        info->FrameCount = 3;
        info->FrameHeight = 16;
        info->FrameDelay = 2;
        info->HotSpot = {4, 4};
        info->Library = library;
        info->ImageNode = image;
        CursorInfoList->AddLast(info);
        // A second description of the same ID behind the first, without a library: it shows which
        // one Find prefers and serves as the description that makes no cursor.
        auto* twin = new TKX7CursorInfo;
        twin->ID = 5;
        CursorInfoList->AddLast(twin);
    }
    void TearDown() override {
        delete library;
        KX7CursorFinalization();
    }
    TKX7Library* library = nullptr;
    TKX7ImageData* host = nullptr;
};

TEST_F(CursorTest, FramesMovesAndRelease) {
    TKX7CursorInfo* info = CursorInfoList->Find(5);
    ASSERT_EQ(info, CursorInfoList->Head); // the one nearer the head
    TKX7Cursor* cursor = info->CreateCursor(host);
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->GetID(), 5);
    EXPECT_TRUE(host->HasLayer(cursor->Image));
    // A new cursor waits just beyond the right edge of the host, which is 200 wide.
    EXPECT_EQ(cursor->Pos, (TPoint{200, 0}));

    // The first call steps at once, after which each frame lasts two calls, the FrameDelay. After
    // frame 2 the sequence wraps to 0.
    const uint16_t expected[7] = {1, 1, 2, 2, 0, 0, 1};
    for (uint16_t want : expected) {
        cursor->Animate();
        TKX7LayerInfo layer;
        host->GetLayerInfo(cursor->Image, layer);
        EXPECT_EQ(cursor->Frame, want);
        EXPECT_EQ(layer.Frame, want);
    }

    cursor->MoveTo({100, 50});
    TKX7LayerInfo layer;
    host->GetLayerInfo(cursor->Image, layer);
    // The layer sits at the position less the hot spot: 100 - 4 and 50 - 4.
    EXPECT_EQ(layer.Position, (TPoint{96, 46}));
    // Clears what the first move has damaged, so that damage found below could only come from the
    // second.
    host->ClearDamage();
    cursor->MoveTo({100, 50}); // same place: nothing happens
    EXPECT_FALSE(host->HasDamage());

    // Fetched before Release, since the cursor is not to be used afterwards; the pointer is then
    // only looked up in the host.
    TKX7ImageData* image = cursor->Image;
    cursor->Release();
    EXPECT_FALSE(host->HasLayer(image));
}

TEST_F(CursorTest, StillCursorAndMissingDescription) {
    TKX7CursorInfo* info = CursorInfoList->Find(5);
    // With a single frame Animate has nothing to step to.
    info->FrameCount = 1;
    TKX7Cursor* cursor = info->CreateCursor(host);
    for (int i = 0; i < 3; ++i)
        cursor->Animate();
    EXPECT_EQ(cursor->Frame, 0);
    cursor->Release();

    TKX7Cursor orphan(host);
    try {
        TKX7CursorInfo::AttachCursor(&orphan, -3);
        FAIL() << "no exception";
    } catch (const VynException& e) {
        EXPECT_EQ(e.Message(), u"Cursor #-3 does not exist.");
    }
    // A description without library makes no cursor.
    auto* bare = static_cast<TKX7CursorInfo*>(CursorInfoList->Tail);
    EXPECT_EQ(bare->CreateCursor(host), nullptr);
}

} // namespace
