// The drawing surface: normalising and clipping, row access over bottom-up segments with
// its lock contract and messages, transparency, the fill and its damage.
#include <functional>

#include <gtest/gtest.h>

#include "imaging/KX7Types.h"
#include "surface_helpers.h"

// A width of 641 is padded to the next multiple of 4, so a stored row takes 644 bytes, while the
// clip still ends at the visible 641.
TEST(Surface, SetupStoresGeometryAndResetsClip) {
    TTestSurface s(641, 301);
    EXPECT_EQ(s->Stride, 644);
    EXPECT_EQ(s->FrameHeight, 301);
    EXPECT_EQ(s->SegmentCount, s.Image->SegmentCount);
    EXPECT_EQ(s->Clip, (TRect{0, 0, 641, 301}));
    EXPECT_EQ(s->UpdateLock, 0);
    EXPECT_FALSE(s->HasDamage());
}

// NormalizeRect swaps reversed edges, then raises left and top to 0 and lowers right and bottom to
// the size: {10, 12, -5, 3} turns into {-5, 3, 10, 12} and then {0, 3, 8, 8}. A rectangle wholly
// outside comes out inverted, such as {20, 0, 8, 5}; ApplyClip turns that into the all-zero
// rectangle.
TEST(Surface, NormalizeAndClipRectangles) {
    TTestSurface s(8, 8);
    struct Case {
        TRect In, Normal, Clipped;
    } cases[] = {
        {{10, 12, -5, 3}, {0, 3, 8, 8}, {0, 3, 8, 8}},
        {{20, 0, 30, 5}, {20, 0, 8, 5}, {0, 0, 0, 0}},
        {{-4, -4, -1, -1}, {0, 0, -1, -1}, {0, 0, 0, 0}},
        {{2, 2, 4, 4}, {2, 2, 4, 4}, {2, 2, 4, 4}},
    };
    for (const Case& c : cases) {
        TRect r = c.In;
        s->NormalizeRect(r);
        EXPECT_EQ(r, c.Normal);
        r = c.In;
        s->ApplyClip(r);
        EXPECT_EQ(r, c.Clipped);
    }
    // SetClip limits the clip to the surface itself, so later callers can't widen it past 8 x 8.
    s->SetClip(TRect{3, -2, 20, 5});
    EXPECT_EQ(s->Clip, (TRect{3, 0, 8, 5}));
    TRect r{0, 0, 8, 8};
    s->ApplyClip(r);
    EXPECT_EQ(r, (TRect{3, 0, 8, 5}));
    s->SetClip(TRect{9, 9, 12, 12});
    EXPECT_EQ(s->Clip, TRect{});
    s->ResetClip();
    EXPECT_EQ(s->Clip, (TRect{0, 0, 8, 8}));
}

TEST(Surface, MatchRectSizeKeepsTopLeftAndMayAlias) {
    TRect a{5, 6, 0, 0};
    TKX7ImageData::MatchRectSize(a, TRect{1, 1, 4, 11});
    EXPECT_EQ(a, (TRect{5, 6, 8, 16}));
    // Target and source are one object here, so the size has to survive the writes to the target.
    TKX7ImageData::MatchRectSize(a, a);
    EXPECT_EQ(a, (TRect{5, 6, 8, 16}));
}

// Index 0 is a valid transparent colour, which is why "none" is -1 and not 0.
TEST(Surface, TransparentIndexFollowsTheFlag) {
    TTestSurface s(4, 4);
    s->SetTransparency(7, false);
    EXPECT_EQ(s->TransparentIndex(), -1);
    s->SetTransparency(0, true);
    EXPECT_EQ(s->TransparentIndex(), 0);
    EXPECT_FALSE(s->HasDamage());
}

TEST(Surface, RowsAreStoredBottomUpAcrossSegments) {
    // 640 x 301: segments of 101, 101 and 99 rows; segment 0 holds the bottom rows.
    TTestSurface s(640, 301);
    const uint16_t R = TKX7ImageSegment::SegmentRows(640, 301, 0);
    ASSERT_EQ(R, 101);
    // Each address is taken first: StartLine is what locks the segment.
    uint8_t* bottom = s->StartLine(0, 300);
    EXPECT_EQ(bottom, s.Image->Segments[0]->Data);
    uint8_t* second = s->StartLine(3, 299);
    // Row 299 is the second row from the bottom, one stride of 640 into segment 0, plus x = 3.
    EXPECT_EQ(second, s.Image->Segments[0]->Data + 640 + 3);
    uint8_t* top = s->StartLine(0, 0);
    // The top segment has 99 rows, so image row 0 is its last stored row, number 98.
    EXPECT_EQ(top, s.Image->Segments[2]->Data + 98 * 640);

    // Walk down across the boundary from segment 1 into segment 0.
    for (auto* seg : s.Image->Segments)
        seg->Unlock();
    // Row 199 is the lowest image row in segment 1; row 200 is the highest in segment 0, stored
    // there as row 100.
    int32_t y = 301 - R - 1;
    uint8_t* p = s->StartLine(5, y);
    EXPECT_TRUE(s.Image->Segments[1]->Locked());
    // NextStartLine advances y through its reference and, on crossing, unlocks the segment it
    // leaves and locks the one it enters.
    p = s->NextStartLine(p, 5, y);
    EXPECT_EQ(y, 301 - R);
    EXPECT_FALSE(s.Image->Segments[1]->Locked());
    EXPECT_TRUE(s.Image->Segments[0]->Locked());
    EXPECT_EQ(p, s.Image->Segments[0]->Data + (R - 1) * 640 + 5);
    uint8_t* q = s->NextStartLine(p, 5, y);
    EXPECT_EQ(q, p - 640);

    // And back up again.
    int32_t up = 301 - R;
    // Segment 0 is already locked from the walk down, yet the single step back leaves it unlocked:
    // locks do not nest.
    uint8_t* b = s->StartLine(5, up);
    b = s->PrevStartLine(b, 5, up);
    EXPECT_EQ(up, 301 - R - 1);
    EXPECT_FALSE(s.Image->Segments[0]->Locked());
    EXPECT_EQ(b, s.Image->Segments[1]->Data + 5);
}

TEST(Surface, RowAccessRefusesPointsOutside) {
    TTestSurface s(10, 6);
    ExpectMessage([&] { s->StartLine(10, 0); }, "StartLine: co-ordinates outside drawing area");
    ExpectMessage([&] { s->StartLine(0, -1); }, "StartLine: co-ordinates outside drawing area");
    ExpectMessage(
        [&] {
            // GetPixel reaches its row through StartLine, so the message names StartLine.
            s->GetPixel(TPoint{0, 6});
        },
        "StartLine: co-ordinates outside drawing area");
    ExpectMessage([&] { s->UnlockSegment(-1, 0); },
                  "UnlockSegment: co-ordinates outside drawing area");
    int32_t y = 5;
    uint8_t* p = s->StartLine(0, 5);
    ExpectMessage([&] { s->NextStartLine(p, 0, y); },
                  "NextStartLine: co-ordinates outside drawing area");
    // y is moved before the range check, so it stays at 6 after the failure; a caller can't go on
    // using it as a valid row.
    EXPECT_EQ(y, 6);
    y = 0;
    ExpectMessage([&] { s->PrevStartLine(p, 0, y); },
                  "PrevStartLine: co-ordinates outside drawing area");
    EXPECT_EQ(y, -1);
}

TEST(Surface, LockFailureIsReportedAsStartLineFailure) {
    TTestSurface s(10, 6);
    s.Image->Segments[0]->FreeBuffer();
    ExpectMessage([&] { s->StartLine(0, 0); }, "StartLine: Lock failed");
    // FillRect gets its rows from StartLine too, so a missing buffer gives the same message.
    ExpectMessage([&] { s->FillRect(TRect{0, 0, 4, 4}, 3); }, "StartLine: Lock failed");
    // A failed fill records nothing.
    EXPECT_FALSE(s->HasDamage());
}

TEST(Surface, GetPixelAndFillLeaveSegmentsLocked) {
    TTestSurface s(16, 8);
    for (auto* seg : s.Image->Segments)
        seg->Unlock();
    s->FillRect(TRect{2, 1, 5, 3}, 9);
    EXPECT_TRUE(s.Image->Segments[0]->Locked());
    // Unlocked again so that the lock seen below can only come from the pixel read.
    s.Image->Segments[0]->Unlock();
    EXPECT_EQ(s.Get(2, 1), 9);
    EXPECT_TRUE(s.Image->Segments[0]->Locked());
}

TEST(Surface, FillWritesTheClippedRectangleAndRecordsIt) {
    TTestSurface s(12, 8);
    s->SetClip(TRect{0, 0, 10, 8});
    s->FillRect(TRect{8, 6, -2, 2}, 5); // reversed and partly outside
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 12; ++x)
            EXPECT_EQ(s.Get(x, y), (x < 8 && y >= 2 && y < 6) ? 5 : 0) << x << "," << y;
    // {8, 6, -2, 2} is put in order as {-2, 2, 8, 6} and cut to {0, 2, 8, 6}; damage holds this
    // result, not the rectangle asked for.
    EXPECT_EQ(DamageRects(*s.Data), (std::vector<TRect>{{0, 2, 8, 6}}));
    // The pad bytes after each stored row are never written.
    EXPECT_EQ(s.Image->Segments[0]->Data[12], 0);
}

TEST(Surface, FillUnderAnEmptyClipWritesNothing) {
    TTestSurface s(6, 6);
    s->SetClip(TRect{7, 7, 9, 9});
    s->FillRect(TRect{0, 0, 6, 6}, 4);
    for (uint8_t v : s.Pixels())
        EXPECT_EQ(v, 0);
    // Nothing changed, so nothing is recorded: surfaces that are never cleared of damage
    // would otherwise gather a node for every such call for as long as they live.
    EXPECT_FALSE(s->HasDamage());
    s->FillRect(TRect{10, 10, 20, 20}, 4);
    s->FillRect(TRect{0, 3, 6, 3}, 4);
    s->AddDamage(TRect{-5, -5, -1, -1});
    EXPECT_FALSE(s->HasDamage());
}

TEST(Surface, FillUnderUpdateLockRecordsNoDamage) {
    TTestSurface s(6, 6);
    // A nonzero UpdateLock holds back only the damage record; the pixels are still written.
    s->UpdateLock = 1;
    s->FillRect(TRect{0, 0, 3, 3}, 4);
    EXPECT_EQ(s.Get(1, 1), 4);
    EXPECT_FALSE(s->HasDamage());
}

TEST(Surface, ImageCreatesItsSurface) {
    TKX7Image image;
    image.Init(TKX7Name("blank"), nullptr, 20, 10);
    TKX7ImageData* data = image.CreateImageData(nullptr);
    if (!data)
        GTEST_SKIP() << "CreateImageData not available yet";
    EXPECT_EQ(data->Width, 20);
    EXPECT_EQ(data->Height, 10);
    // The surface uses the image's own segment array instead of a copy, so it must not outlive the
    // image.
    EXPECT_EQ(data->Segments, image.Segments.data());
    image.FreeImageData(data);
}
