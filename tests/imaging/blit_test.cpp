// The blits: clipped copy with its edge rules, the one-call clip, nearest-neighbour stretch
// (against its closed form under every kind of clip), and the sparse dissolve pattern.
#include <algorithm>

#include <gtest/gtest.h>

#include "imaging/KX7Types.h"
#include "surface_helpers.h"

namespace {

// The value expected at (X, Y) of a source filled with Pattern(1), cut to 8 bits. One column
// further adds 7 and one row further adds 13, so a copy that is off by one pixel shows: (1, 0) is
// 8 and (0, 1) is 14.
uint8_t PatternAt(int32_t X, int32_t Y) {
    return static_cast<uint8_t>(1 + X * 7 + Y * 13);
}

} // namespace

TEST(Blit, DrawMovesTheTargetForNegativeSourceEdges) {
    TTestSurface src(20, 20), dst(40, 40);
    src.Pattern(1);
    // The left edge of -3 moves the target from 10 to 13 and the top edge of -2 moves it from 10
    // to 12. What remains is source area 0,0 to 5,5, which lands on 13,12 to 18,17, and the damage
    // covers just that part.
    dst->Draw(TPoint{10, 10}, src.Data, TRect{-3, -2, 5, 5});
    for (int32_t y = 0; y < 40; ++y)
        for (int32_t x = 0; x < 40; ++x) {
            const bool in = x >= 13 && x < 18 && y >= 12 && y < 17;
            EXPECT_EQ(dst.Get(x, y), in ? PatternAt(x - 13, y - 12) : 0) << x << "," << y;
        }
    EXPECT_EQ(DamageRects(*dst.Data), (std::vector<TRect>{{13, 12, 18, 17}}));
}

TEST(Blit, DrawCutAtTheTargetClipTakesTheMatchingSourceColumns) {
    TTestSurface src(10, 10), dst(12, 12);
    src.Pattern(1);
    // Four columns fall off the left side, so target column x shows source column x + 4. Ten minus
    // four leaves six columns, and column 6 keeps its zero.
    dst->Draw(TPoint{-4, 0}, src.Data, TRect{0, 0, 10, 10});
    for (int32_t x = 0; x < 6; ++x)
        EXPECT_EQ(dst.Get(x, 3), PatternAt(x + 4, 3));
    EXPECT_EQ(dst.Get(6, 3), 0);
}

TEST(Blit, DrawOfNothingWritesAndRecordsNothing) {
    TTestSurface src(10, 10), dst(12, 12);
    src.Pattern(1);
    dst->Draw(TPoint{0, 0}, src.Data, TRect{10, 0, 20, 5}); // outside the source
    dst->Draw(TPoint{12, 0}, src.Data, TRect{0, 0, 5, 5});  // misses the clip
    // Right and bottom are negative too, so nothing is left once the edges are cut at 0.
    dst->Draw(TPoint{0, 0}, src.Data, TRect{-5, -5, -1, -1});
    for (uint8_t v : dst.Pixels())
        EXPECT_EQ(v, 0);
    EXPECT_FALSE(dst->HasDamage());
}

TEST(Blit, DrawSkipsTheTransparentIndexOnlyWhenSet) {
    TTestSurface src(4, 1), dst(4, 1);
    for (int32_t x = 0; x < 4; ++x) {
        src.Set(x, 0, x % 2 ? 5 : 9);
        dst.Set(x, 0, 2);
    }
    src->SetTransparency(5, true);
    dst->Draw(TPoint{0, 0}, src.Data, src->GetBounds());
    EXPECT_EQ(dst.Pixels(), (std::vector<uint8_t>{9, 2, 9, 2}));
    // The index stays 5, but the flag is off, so the fives are now copied like other pixels.
    src->SetTransparency(5, false);
    dst->Draw(TPoint{0, 0}, src.Data, src->GetBounds());
    EXPECT_EQ(dst.Pixels(), (std::vector<uint8_t>{9, 5, 9, 5}));
}

TEST(Blit, DrawWalksAcrossSegmentsAndUnlocksAtTheEnd) {
    // 300 x 500 has several segments; the copy crosses boundaries on both sides at
    // different rows because the source and target rows are offset.
    TTestSurface src(300, 500), dst(300, 500);
    src.Pattern(3);
    src.UnlockAll();
    // The source area starts at 2,1 and lands on 5,37, hence x - 3 and y - 36 in the check. Its
    // 479 rows would reach row 516 and are cut at the target's 500.
    dst->Draw(TPoint{5, 37}, src.Data, TRect{2, 1, 290, 480});
    for (int32_t y = 37; y < 500; y += 11)
        for (int32_t x = 5; x < 293; x += 7)
            ASSERT_EQ(dst.Get(x, y), src.Get(x - 3, y - 36)) << x << "," << y;
    // Both surfaces start this draw with no locks held, so a lock found afterwards was left by the
    // draw itself.
    src.UnlockAll();
    dst.UnlockAll();
    dst->Draw(TPoint{0, 0}, src.Data, TRect{0, 0, 300, 500});
    EXPECT_FALSE(src.AnyLocked());
    EXPECT_FALSE(dst.AnyLocked());
}

TEST(Blit, FullWidthDrawCopiesWholeSegmentRunsAcrossOffsetBoundaries) {
    // Rows as wide as the stride go as blocks of rows; the two surfaces' segment boundaries
    // fall on different rows of the copy.
    TTestSurface src(64, 1500), dst(64, 1300);
    src.Pattern(5);
    // The 1399 source rows start at target row 37 and are cut at 1300. Rows above 37 must stay
    // zero, and below them the source row is y - 36.
    dst->Draw(TPoint{0, 37}, src.Data, TRect{0, 1, 64, 1400});
    for (int32_t y = 0; y < 1300; ++y)
        for (int32_t x = 0; x < 64; x += 9)
            ASSERT_EQ(dst.Get(x, y), y < 37 ? 0 : src.Get(x, y - 36)) << x << "," << y;
    src.UnlockAll();
    dst.UnlockAll();
    dst->Draw(TPoint{0, 0}, src.Data, TRect{0, 0, 64, 1500});
    EXPECT_FALSE(src.AnyLocked());
    EXPECT_FALSE(dst.AnyLocked());
    // The second rectangle contains the first, which it replaces.
    EXPECT_EQ(DamageRects(*dst.Data), (std::vector<TRect>{{0, 0, 64, 1300}}));
}

TEST(Blit, WideTransparentRowsKeepTheTargetUnderEveryKeyPixel) {
    // None of these widths is a multiple of 16, so a loop that works in blocks of 16 would have a
    // remainder to handle in each row.
    for (uint16_t w : {70, 50, 33, 17}) {
        TTestSurface src(w, 2), dst(w, 2);
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t x = 0; x < w; ++x) {
                // Every fourth pixel is the key, at columns 0, 4, 8 in row 0 and 1, 5, 9 in row 1.
                // The others run from 20 to at most 89, so they can be mistaken neither for the
                // key 5 nor for the background 200.
                src.Set(x, y, (x * 3 + y) % 4 == 0 ? 5 : static_cast<uint8_t>(20 + x));
                dst.Set(x, y, 200);
            }
        src->SetTransparency(5, true);
        dst->Draw(TPoint{0, 0}, src.Data, src->GetBounds());
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t x = 0; x < w; ++x)
                ASSERT_EQ(dst.Get(x, y), (x * 3 + y) % 4 == 0 ? 200 : 20 + x) << w << ":" << x;
    }
}

TEST(Blit, DrawClippedUsesItsOwnClipAndPutsTheOldOneBack) {
    TTestSurface src(8, 8), dst(8, 8);
    src.Pattern(1);
    dst->SetClip(TRect{0, 0, 2, 2});
    // The given clip replaces the old one and is not intersected with it: (5, 2) lies outside the
    // old clip and is drawn, while (0, 0) lies inside the old clip only and is not. Row 4 is the
    // exclusive bottom edge.
    dst->DrawClipped(TPoint{0, 0}, src.Data, src->GetBounds(), TRect{1, 1, 20, 4});
    EXPECT_EQ(dst.Get(0, 0), 0);
    EXPECT_EQ(dst.Get(5, 2), PatternAt(5, 2));
    EXPECT_EQ(dst.Get(5, 4), 0);
    EXPECT_EQ(dst->Clip, (TRect{0, 0, 2, 2}));
}

TEST(Blit, DrawClippedGivesTheClipBackWhenTheDrawFails) {
    TTestSurface src(8, 8), dst(8, 8);
    // Without its segment buffer the source makes the draw throw. The clip must be put back on
    // that way out too, and no damage may be recorded for a draw that failed.
    src.Image->Segments[0]->FreeBuffer();
    dst->SetClip(TRect{0, 0, 2, 2});
    EXPECT_THROW(dst->DrawClipped(TPoint{0, 0}, src.Data, src->GetBounds(), TRect{0, 0, 8, 8}),
                 KX7Exception);
    EXPECT_EQ(dst->Clip, (TRect{0, 0, 2, 2}));
    EXPECT_FALSE(dst->HasDamage());
}

TEST(Blit, StretchExamples) {
    struct Case {
        int32_t s, d;
        std::vector<int32_t> shown;
    } cases[] = {
        {3, 7, {0, 0, 1, 1, 2, 2, 2}}, {7, 3, {2, 4, 6}},       {4, 2, {1, 3}},
        {2, 5, {0, 0, 1, 1, 1}},       {1, 5, {0, 0, 0, 0, 0}},
    };
    // Sources and targets are square, so one table of source indexes serves both axes. For 3 over
    // 7, target pixel 2 shows ceil(9 / 7) - 1 = 1 and pixel 4 shows ceil(15 / 7) - 1 = 2.
    for (const Case& c : cases) {
        TTestSurface src(static_cast<uint16_t>(c.s), static_cast<uint16_t>(c.s));
        TTestSurface dst(static_cast<uint16_t>(c.d), static_cast<uint16_t>(c.d));
        src.Pattern(1);
        dst->StretchDraw(dst->GetBounds(), src.Data, src->GetBounds());
        for (int32_t j = 0; j < c.d; ++j)
            for (int32_t i = 0; i < c.d; ++i)
                ASSERT_EQ(dst.Get(i, j), PatternAt(c.shown[i], c.shown[j]))
                    << c.s << " over " << c.d << " at " << i << "," << j;
        EXPECT_EQ(DamageRects(*dst.Data), (std::vector<TRect>{dst->GetBounds()}));
    }
}

// Every target pixel inside the clip shows source pixel ceil((j + 1) s / d) - 1 along each
// axis, and nothing outside the clip is written, whatever the clip: this holds the mend that
// block copies and re-stepped rows are tested against the top of the clip too.
TEST(Blit, StretchUnderAnyClipMatchesTheClosedForm) {
    // Sources of 16 columns and more take the 16-at-a-time row shuffle when enlarged.
    const int32_t sizes[][4] = {{3, 2, 7, 9},   {5, 5, 3, 4},   {2, 3, 11, 10}, {6, 4, 6, 4},
                                {20, 3, 53, 7}, {17, 2, 70, 5}, {33, 3, 37, 4}, {40, 2, 17, 3}};
    // The first clip still cuts the targets 53 and 70 wide at column 40. The third covers rows 5
    // to 7 only and so misses the targets of 3 or 4 rows, which must then write nothing. The last
    // one is a single pixel.
    const TRect clips[] = {
        {0, 0, 40, 40}, {2, 3, 5, 6}, {0, 5, 40, 8}, {1, 0, 3, 40}, {4, 4, 5, 5}};
    for (bool transparent : {false, true}) {
        for (const auto& sz : sizes) {
            const int32_t sw = sz[0], sh = sz[1], dw = sz[2], dh = sz[3];
            for (const TRect& clip : clips) {
                TTestSurface src(static_cast<uint16_t>(sw), static_cast<uint16_t>(sh));
                TTestSurface dst(80, 20);
                src.Pattern(1);
                // The key is 8, the value of source pixel (1, 0). No other pixel of the listed
                // sources has it, so just the target pixels fed from there keep the background.
                const uint8_t ti = PatternAt(1, 0);
                if (transparent)
                    src->SetTransparency(ti, true);
                // No listed source contains 250, so a 250 left in the target proves that the pixel
                // was not written.
                for (int32_t y = 0; y < 20; ++y)
                    for (int32_t x = 0; x < 80; ++x)
                        dst.Set(x, y, 250);
                dst->SetClip(clip);
                // The destination starts at 2,1 and not at the origin, so mixing up surface
                // coordinates with destination coordinates would show.
                const TRect dest{2, 1, 2 + dw, 1 + dh};
                dst->StretchDraw(dest, src.Data, src->GetBounds());
                for (int32_t y = 0; y < 20; ++y)
                    for (int32_t x = 0; x < 80; ++x) {
                        uint8_t want = 250;
                        const bool inDest =
                            x >= dest.Left && x < dest.Right && y >= dest.Top && y < dest.Bottom;
                        const bool inClip =
                            x >= clip.Left && x < clip.Right && y >= clip.Top && y < clip.Bottom;
                        if (inDest && inClip) {
                            // Adding dw - 1 before the integer division rounds it up. With 3 over
                            // 7 and x = 4, (3 * 3 + 6) / 7 is 2, which gives source column 1.
                            const int32_t sx = ((x - dest.Left + 1) * sw + dw - 1) / dw - 1;
                            const int32_t sy = ((y - dest.Top + 1) * sh + dh - 1) / dh - 1;
                            const uint8_t p = PatternAt(sx, sy);
                            if (!transparent || p != ti)
                                want = p;
                        }
                        ASSERT_EQ(dst.Get(x, y), want)
                            << sw << "x" << sh << " over " << dw << "x" << dh << " clip "
                            << clip.Left << "," << clip.Top << " at " << x << "," << y;
                    }
            }
        }
    }
}

TEST(Blit, StretchOfNothingRecordsNothing) {
    TTestSurface src(4, 4), dst(8, 8);
    src.Pattern(1);
    // The source area has no width here. In the next call the destination has its left edge right
    // of its right edge, which counts as empty and does not mirror the picture.
    dst->StretchDraw(TRect{0, 0, 8, 8}, src.Data, TRect{2, 0, 2, 4});
    dst->StretchDraw(TRect{8, 0, 0, 8}, src.Data, src->GetBounds());
    for (uint8_t v : dst.Pixels())
        EXPECT_EQ(v, 0);
    EXPECT_FALSE(dst->HasDamage());
}

TEST(Blit, StretchLeavesRowsAndColumnsFedFromOutsideTheSource) {
    TTestSurface src(4, 4), dst(8, 8);
    src.Pattern(1);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x)
            dst.Set(x, y, 250);
    // Twice the size: source rows -1 and 0 feed target rows 0-1 and 2-3.
    dst->StretchDraw(TRect{0, 0, 8, 8}, src.Data, TRect{0, -1, 4, 3});
    // Unlike Draw, the stretch does not move the target for a negative source edge. The scale
    // stays as it is, and the rows fed from source row -1 keep their old pixels.
    EXPECT_EQ(dst.Get(3, 0), 250);
    EXPECT_EQ(dst.Get(3, 1), 250);
    EXPECT_EQ(dst.Get(3, 2), PatternAt(1, 0));
    // Target row 7 is the last of the four source rows -1 to 2, so it shows row 2. Column 3 at
    // twice the size shows source column 1.
    EXPECT_EQ(dst.Get(3, 7), PatternAt(1, 2));
}

TEST(Blit, SparseSelectsThePatternFromTheTopRight) {
    TTestSurface src(10, 6), dst(10, 6);
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 10; ++x)
            src.Set(x, y, 1);
    dst->DrawSparse(TPoint{0, 0}, src.Data, src->GetBounds(), 3);
    // Counted from the right end, row 0 takes offsets 2, 5 and 8, row 1 takes 1, 4 and 7, and row
    // 2 takes 0, 3, 6 and 9. Each row down moves the pattern one pixel to the right, and row 3
    // starts over.
    const std::vector<std::vector<int32_t>> columns = {{1, 4, 7}, {2, 5, 8}, {0, 3, 6, 9}};
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 10; ++x) {
            const auto& sel = columns[y % 3];
            const bool on = std::find(sel.begin(), sel.end(), x) != sel.end();
            EXPECT_EQ(dst.Get(x, y), on ? 1 : 0) << x << "," << y;
        }

    TTestSurface two(5, 2);
    // With Step 2 and five columns, row 0 takes columns 3 and 1, and row 1 takes 4, 2 and 0.
    two->DrawSparse(TPoint{0, 0}, src.Data, TRect{0, 0, 5, 2}, 2);
    EXPECT_EQ(two.Pixels(), (std::vector<uint8_t>{0, 1, 0, 1, 0, 1, 0, 1, 0, 1}));
}

TEST(Blit, SparseAnchorsAtTheClippedAreaAndIgnoresNegativeEdges) {
    TTestSurface src(20, 20), dst(30, 30);
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 20; ++x)
            src.Set(x, y, 1);
    // Draw would move the target to 13,12 for these edges, as the first test shows. Here the 5 x 5
    // area stays at 10,10.
    dst->DrawSparse(TPoint{10, 10}, src.Data, TRect{-3, -2, 5, 5}, 1);
    EXPECT_EQ(DamageRects(*dst.Data), (std::vector<TRect>{{10, 10, 15, 15}}));
    EXPECT_EQ(dst.Get(10, 10), 1);
    EXPECT_EQ(dst.Get(9, 10), 0);

    // Cut on the right by the clip: the pattern starts at the clipped area's right end.
    TTestSurface cut(10, 1);
    cut->SetClip(TRect{0, 0, 7, 1});
    // Seven columns remain, so the right end is column 6. Offsets 2 and 5 from there select
    // columns 4 and 1; without the cut they would be 7, 4 and 1.
    cut->DrawSparse(TPoint{0, 0}, src.Data, TRect{0, 0, 10, 1}, 3);
    EXPECT_EQ(cut.Pixels(), (std::vector<uint8_t>{0, 1, 0, 0, 1, 0, 0, 0, 0, 0}));
}

TEST(Blit, SparseUnlocksEachRowAndSkipsTransparentPixels) {
    TTestSurface src(4, 1), dst(4, 1);
    src.Set(0, 0, 5);
    src.Set(1, 0, 6);
    src.Set(2, 0, 5);
    src.Set(3, 0, 6);
    // Columns 0 and 2 hold the key, which leaves columns 1 and 3 as candidates for drawing.
    src->SetTransparency(5, true);
    dst->DrawSparse(TPoint{0, 0}, src.Data, src->GetBounds(), 1);
    EXPECT_FALSE(src.Image->Segments[0]->Locked());
    EXPECT_FALSE(dst.Image->Segments[0]->Locked());
    // With Step 1 the phase stays 1, so the rightmost pixel is never selected.
    EXPECT_EQ(dst.Pixels(), (std::vector<uint8_t>{0, 6, 0, 0}));
    // A Step of 0 must return normally. The second call covers the same area as the first, so the
    // damage is still a single rectangle.
    dst->DrawSparse(TPoint{0, 0}, src.Data, src->GetBounds(), 0);
    EXPECT_EQ(DamageRects(*dst.Data).size(), 1u);
}
