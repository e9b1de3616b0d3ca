// Checks of the shared art tables: glyph positions against known entries, the widths of the
// font images the tables imply, and that no two sprites of a sheet share pixels.
#include <gtest/gtest.h>

#include <vector>

#include "display/ArtTables.h"

namespace {

// A constexpr function, so the table can be checked while compiling.
constexpr bool GlyphIs(const TKX7FontMetrics& m, int Slot, int X, int Width) {
    return m.Glyphs[Slot].X == X && m.Glyphs[Slot].Width == Width;
}

// One slot with its left column and width in each of the three fonts. In the entry for slot 13,
// font 15 has the glyph at column 134, 7 pixels wide.
struct KnownGlyph {
    int Slot;
    int X15, W15, X16, W16, X17, W17;
};
constexpr KnownGlyph Known[] = {{0, 1, 4, 1, 7, 1, 9},           {13, 134, 7, 177, 9, 201, 13},
                                {16, 159, 10, 209, 16, 241, 18}, {33, 19, 17, 27, 21, 32, 22},
                                {65, 9, 8, 12, 19, 11, 13},      {95, 345, 10, 514, 13, 524, 15},
                                {96, 1, 6, 1, 11, 1, 11},        {191, 351, 8, 592, 16, 530, 18}};

constexpr bool AllKnownGlyphsMatch() {
    for (const KnownGlyph& k : Known)
        if (!GlyphIs(FontMetrics15, k.Slot, k.X15, k.W15) ||
            !GlyphIs(FontMetrics16, k.Slot, k.X16, k.W16) ||
            !GlyphIs(FontMetrics17, k.Slot, k.X17, k.W17))
            return false;
    return true;
}
// One wrong entry in any of the three fonts stops the build, before a test can run.
static_assert(AllKnownGlyphsMatch());

// The widest row decides how wide a font image has to be, as the rows lie below one another.
constexpr int WidestRow(const TKX7FontMetrics& m) {
    int w = 0;
    for (int r = 0; r < KX7GlyphRows; ++r)
        w = FontRowWidth(m, r) > w ? FontRowWidth(m, r) : w;
    return w;
}
static_assert(WidestRow(FontMetrics15) == 522);
static_assert(WidestRow(FontMetrics16) == 672);
static_assert(WidestRow(FontMetrics17) == 684);
static_assert(FontMetrics15.CellHeight == 28 && FontMetrics15.RowPitch == 28 &&
              FontMetrics15.ThirdMetric == 22);
static_assert(FontMetrics16.CellHeight == 38 && FontMetrics16.RowPitch == 39 &&
              FontMetrics16.ThirdMetric == 32);
static_assert(FontMetrics17.CellHeight == 40 && FontMetrics17.RowPitch == 40 &&
              FontMetrics17.ThirdMetric == 27);
// The sixth row starts at 5 * 39 = 195 and needs only its cell height of 38, not a full pitch,
// which gives 233.
static_assert(5 * FontMetrics16.RowPitch + FontMetrics16.CellHeight == 233);

// Clock cells and light cells as the scene reads them at 14:37 and 12:05.
static_assert(ClockFaceRect(37) == TRect{150, 336, 200, 384});
// Cells are 50 wide and 48 high, with the tens digit choosing the column and the ones digit the
// row. Minute 37 gives 3 * 50 = 150 and 7 * 48 = 336; minute 5 gives column 0 and 5 * 48 = 240.
static_assert(ClockFaceRect(5) == TRect{0, 240, 50, 288});
// Cells are 19 pixels square: 3 * 19 = 57 from the left and 75 * 19 = 1425 from the top.
static_assert(LightRect(75, 3) == TRect{57, 1425, 76, 1444});

// Right and Bottom are exclusive, so rectangles that only touch do not overlap: one ending at 10
// and one starting at 10 give 10 < 10, which is false.
bool Overlap(const TRect& a, const TRect& b) {
    return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

void ExpectDisjointInside(const std::vector<TRect>& rects, int W, int H) {
    for (size_t i = 0; i < rects.size(); ++i) {
        const TRect& r = rects[i];
        // An exclusive edge may equal the sheet size, hence <= on the right and at the bottom.
        EXPECT_TRUE(r.Left >= 0 && r.Top >= 0 && r.Right <= W && r.Bottom <= H) << "rect " << i;
        // Starting at i + 1 compares each pair once and never a rectangle with itself.
        for (size_t j = i + 1; j < rects.size(); ++j)
            EXPECT_FALSE(Overlap(r, rects[j])) << "rects " << i << " and " << j;
    }
}

} // namespace

TEST(ArtTables, GlyphCellsTileEachRowWithoutGaps) {
    for (const TKX7FontMetrics* m : {&FontMetrics15, &FontMetrics16, &FontMetrics17}) {
        for (int s = 0; s < KX7GlyphSlots; ++s) {
            const TKX7Glyph& g = m->Glyphs[s];
            // Each row begins again at column 1. Elsewhere a glyph follows its left neighbour by
            // that one's width plus 2: in font 15, slot 0 is at 1 and 4 wide, so slot 1 is at 1 +
            // 4 + 2 = 7. The first branch also keeps s - 1 from going below 0.
            if (s % KX7GlyphsPerRow == 0)
                EXPECT_EQ(g.X, 1) << "slot " << s;
            else
                EXPECT_EQ(g.X, m->Glyphs[s - 1].X + m->Glyphs[s - 1].Width + 2) << "slot " << s;
            EXPECT_GT(g.Width, 0) << "slot " << s;
        }
        EXPECT_EQ(m->Extra, nullptr);
    }
}

TEST(ArtTables, DeskSheetSpritesAreDisjointAndInsideTheSheet) {
    std::vector<TRect> rects(std::begin(CakeRects), std::end(CakeRects));
    // Entry 0 of the desk item and mouse tables is an empty rectangle, so both are taken from
    // entry 1; the cakes are used from entry 0.
    rects.insert(rects.end(), std::begin(DeskItemRects) + 1, std::end(DeskItemRects));
    rects.insert(rects.end(), std::begin(MouseRects) + 1, std::end(MouseRects));
    ExpectDisjointInside(rects, 338, 268);
    EXPECT_TRUE(IsRectEmpty(MouseRects[0]));
    EXPECT_TRUE(IsRectEmpty(DeskItemRects[0]));
}

TEST(ArtTables, OrnamentCellsAreDisjointAndInsideTheSheet) {
    ExpectDisjointInside(std::vector<TRect>(std::begin(OrnamentCells) + 1, std::end(OrnamentCells)),
                         1029, 781);
    EXPECT_TRUE(IsRectEmpty(OrnamentCells[0]));
}

TEST(ArtTables, StripFramesFollowEachOther) {
    struct Strip {
        const TRect* Rects;
        int Frames, W, H, FirstTop;
    };
    // FirstTop is the top of frame 0, and only the fire strip starts lower. Its frame 1 runs from
    // 84 + 84 = 168 to 84 + 2 * 84 = 252.
    const Strip strips[] = {{FireRects, FireFrames, 54, 84, 84},
                            {PendulumRects, PendulumFrames, 34, 193, 0},
                            {CandleRects, CandleFrames, 188, 120, 0},
                            {EmbersRects, EmbersFrames, 83, 44, 0},
                            {NoticeRects, NoticeCount, 105, 154, 0}};
    for (const Strip& s : strips)
        for (int k = 0; k < s.Frames; ++k)
            EXPECT_EQ(s.Rects[k], (TRect{0, s.FirstTop + k * s.H, s.W, s.FirstTop + (k + 1) * s.H}))
                << "strip " << s.W << "x" << s.H << " frame " << k;
}
