// The image library the build made, opened with the saver's own library class: every image the
// saver asks for by name, with its size and transparency, one key index throughout, the drawing
// rules the saver relies on (page key, candle mask, glyph cells) and what a viewer sees of the
// cake and the script letters.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "display/ArtTables.h"
#include "imaging/KX7Lib.h"
#include "imaging/KX7Writer.h"
#include "platform/system/Text.h"

namespace {

// Name is only a pointer, so the text must outlive the entry. Literals do; the clock names built
// in the first test need storage of their own.
struct Expected {
    const char* Name;
    int W, H;
    bool Transparent;
};

// Name, width, height and transparency. The twelve clock images are not listed here: the first
// test adds them, because their names follow a pattern.
const Expected Images[] = {
    {"scene", 640, 480, false},    {"darkness", 640, 480, false}, {"fire", 54, 504, false},
    {"pendulum", 34, 965, false},  {"candle", 188, 360, true},    {"embers", 83, 132, false},
    {"lights", 76, 1444, true},    {"desk_gfx", 338, 268, true},  {"notices", 105, 616, false},
    {"parchmnt", 640, 480, false}, {"ornament", 1029, 781, true}, {"15bo18bp", 522, 168, true},
    {"15bo18rp", 522, 168, true},  {"16cg24bp", 672, 233, true},  {"16cg24rp", 672, 233, true},
    {"17co28bp", 684, 240, true},  {"17co28rp", 684, 240, true}};

class ArtLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        lib = std::make_unique<TKX7Library>(nullptr);
        lib->Open(FromAnsi(VLS_IMAGE_LIBRARY_FILE), true);
    }
    // Header and top-down pixels of one image.
    std::vector<uint8_t> Pixels(const char* name, TKX7ImageHeader* header = nullptr) {
        TImageNode* node = lib->GetImage(name);
        if (header)
            *header = node->Image->Header;
        std::vector<uint8_t> px = ImagePixels(*node->Image);
        lib->ReleaseImage(node);
        return px;
    }
    // The scene pixels that the first n cake pieces change, drawn as the desk draws them.
    std::vector<bool> CakeWith(int pieces) {
        TKX7ImageHeader h;
        const std::vector<uint8_t> scene = Pixels("scene"), desk = Pixels("desk_gfx", &h);
        std::vector<bool> cake(scene.size(), false);
        for (int k = 0; k < pieces; ++k) {
            const TRect& r = CakeRects[k];
            for (int y = r.Top; y < r.Bottom; ++y)
                for (int x = r.Left; x < r.Right; ++x) {
                    uint8_t p = desk[size_t(y) * h.Width + x];
                    size_t at = size_t(CakePositions[k].Y + y - r.Top) * 640 +
                                size_t(CakePositions[k].X + x - r.Left);
                    if (p != h.TransparentIndex)
                        cake[at] = p != scene[at];
                }
        }
        return cake;
    }
    std::unique_ptr<TKX7Library> lib;
};

} // namespace

TEST_F(ArtLibrary, HoldsEveryImageTheSaverNamesWithItsSizeAndTransparency) {
    std::vector<Expected> all(std::begin(Images), std::end(Images));
    for (int h = 0; h < 12; ++h) {
        // The entries keep c_str() pointers, which stay valid only while these strings live and do
        // not change. A growing vector could move short strings and leave the pointers dangling;
        // the fixed static array never moves.
        static std::string names[12];
        names[h] = "clocks" + std::string(h < 10 ? "0" : "") + std::to_string(h);
        all.push_back({names[h].c_str(), 300, 480, false});
    }
    // 17 entries in the table and 12 clocks make 29, so adding an image means changing this number
    // too.
    ASSERT_EQ(all.size(), 29u);
    // -1 means no image has been seen yet: the first one sets the key and the later ones are held
    // to it.
    int key = -1;
    for (const Expected& e : all) {
        SCOPED_TRACE(e.Name);
        ASSERT_TRUE(lib->ImageExists(e.Name));
        TKX7ImageHeader h;
        std::vector<uint8_t> px = Pixels(e.Name, &h);
        EXPECT_EQ(h.Width, e.W);
        EXPECT_EQ(h.Height, e.H);
        EXPECT_EQ(h.Transparent != 0, e.Transparent);
        if (key < 0)
            key = h.TransparentIndex;
        EXPECT_EQ(h.TransparentIndex, key) << "one key index for every image";
        EXPECT_EQ(px.size(), size_t(e.W) * e.H);
    }
    // Palette entries are four bytes apart, so index 255 starts at byte 1020. OR gives 0 only if
    // all three colour bytes are 0, AND gives 255 only if all three are 255.
    const uint8_t* pal = lib->Palette.get();
    EXPECT_EQ(pal[0] | pal[1] | pal[2], 0) << "index 0 is black";
    EXPECT_EQ(pal[255 * 4] & pal[255 * 4 + 1] & pal[255 * 4 + 2], 255) << "index 255 is white";
}

TEST_F(ArtLibrary, PageOutsideIsTheKeyAndTheWritingAreaIsParchment) {
    TKX7ImageHeader h;
    std::vector<uint8_t> page = Pixels("parchmnt", &h);
    uint8_t key = page[0];
    EXPECT_EQ(key, h.TransparentIndex);
    // Right and Bottom are exclusive.
    const TRect& area = ParchmentTextArea;
    for (int y = area.Top; y < area.Bottom; ++y)
        for (int x = area.Left; x < area.Right; ++x)
            ASSERT_NE(page[size_t(y) * 640 + x], key) << x << ", " << y;
}

TEST_F(ArtLibrary, CandleFramesShareOneMaskThatUncoversTheClockFace) {
    TKX7ImageHeader h;
    std::vector<uint8_t> px = Pixels("candle", &h);
    for (int k = 0; k < CandleFrames; ++k)
        for (int y = 0; y < CandleFrameHeight; ++y)
            for (int x = 0; x < CandleFrameWidth; ++x) {
                // The image is exactly one frame wide, so CandleFrameWidth is also the row stride
                // and Top alone finds frame k.
                bool clear =
                    px[size_t(CandleRects[k].Top + y) * CandleFrameWidth + x] == h.TransparentIndex;
                // The clear part is the lower left of the frame: (44, 72) must be the key, while
                // (45, 72) and (44, 71) must not.
                ASSERT_EQ(clear, x <= 44 && y >= 72) << "frame " << k << " at " << x << ", " << y;
            }
}

TEST_F(ArtLibrary, GlyphsInkOnlyInsideTheirSlots) {
    const std::pair<const char*, const TKX7FontMetrics*> fonts[] = {
        {"15bo18bp", &FontMetrics15}, {"15bo18rp", &FontMetrics15}, {"16cg24bp", &FontMetrics16},
        {"16cg24rp", &FontMetrics16}, {"17co28bp", &FontMetrics17}, {"17co28rp", &FontMetrics17}};
    for (auto [name, m] : fonts) {
        SCOPED_TRACE(name);
        TKX7ImageHeader h;
        std::vector<uint8_t> px = Pixels(name, &h);
        for (int s = 0; s < KX7GlyphSlots; ++s) {
            const TKX7Glyph& g = m->Glyphs[s];
            // The integer division comes first and gives the slot's row in the sheet; the pitch
            // then turns it into pixels.
            int top = s / KX7GlyphsPerRow * m->RowPitch, ink = 0;
            for (int y = top; y < top + m->CellHeight; ++y)
                for (int x = g.X - 1; x <= g.X + g.Width; ++x) {
                    bool set = px[size_t(y) * h.Width + x] != h.TransparentIndex;
                    // The loop takes in one column on either side of the glyph. With X 10 and
                    // Width 5 it visits 9 to 15, and 9 and 15 must stay blank.
                    if (x == g.X - 1 || x == g.X + g.Width) {
                        ASSERT_FALSE(set) << "slot " << s << " inks its background column";
                    }
                    // Border columns have passed the check above and add 0, so this counts the
                    // glyph's own pixels.
                    ink += set;
                }
            if (s != 0) { // only the space is blank; slots 95 and 96 carry the carons
                EXPECT_GT(ink, 0) << "slot " << s;
            }
        }
    }
}

// The cells of the slanted set's dark sheet, a glyph at a time: x from the slot's first ink
// column, y from the top of its cell.
struct SlantedSheet {
    const TKX7FontMetrics& M = FontMetrics17;
    TKX7ImageHeader H{};
    std::vector<uint8_t> Px;
    static int Slot(char c) { return int(c) - 32; }
    int Width(char c) const { return M.Glyphs[Slot(c)].Width; }
    bool Inked(char c, int x, int y) const {
        const TKX7Glyph& g = M.Glyphs[Slot(c)];
        const int top = Slot(c) / KX7GlyphsPerRow * M.RowPitch;
        return Px[size_t(top + y) * H.Width + g.X + x] != H.TransparentIndex;
    }
    // The first row the x inks: the top of the small letters' bodies.
    int XHeightRow() const {
        for (int y = 0; y < M.ThirdMetric; ++y)
            for (int x = 0; x < Width('x'); ++x)
                if (Inked('x', x, y))
                    return y;
        return -1;
    }
};

// The eye spaces a word by the bodies of its small letters (the ink between baseline and
// x-height), not by the tails and loops that reach out above and below. Every small letter of
// the slanted set keeps about the same margin between its body and its slot's edges, so the
// gaps between the letters of a word are even.
TEST_F(ArtLibrary, SlantedSmallLettersKeepEvenMarginsBesideTheirBodies) {
    SlantedSheet sheet;
    sheet.Px = Pixels("17co28bp", &sheet.H);
    const int xHeight = sheet.XHeightRow();
    ASSERT_GE(xHeight, 0);
    // The middle rows of the body band leave out the joins and ears that reach sideways.
    const int inset = (sheet.M.ThirdMetric - xHeight) / 6;
    const int bandTop = xHeight + inset, bandBottom = sheet.M.ThirdMetric - inset;
    int least = 1 << 20, most = -1;
    std::string margins;
    for (char c = 'a'; c <= 'z'; ++c) {
        int first = sheet.Width(c), last = -1;
        for (int y = bandTop; y < bandBottom; ++y)
            for (int x = 0; x < sheet.Width(c); ++x)
                if (sheet.Inked(c, x, y))
                    first = std::min(first, x), last = std::max(last, x);
        ASSERT_LE(first, last) << c;
        const int left = first, right = sheet.Width(c) - 1 - last;
        least = std::min({least, left, right}), most = std::max({most, left, right});
        margins +=
            std::string(1, c) + " " + std::to_string(left) + "/" + std::to_string(right) + " ";
    }
    EXPECT_LE(most - least, 2) << "columns before/after each body: " << margins;
}

// The slanted f is plainly an f: a cross-bar at the x-height across two thirds of its slot
// (the long s has none), and it stands on the line where the j goes below it.
TEST_F(ArtLibrary, SlantedFHasACrossBarAndStandsOnTheLine) {
    SlantedSheet sheet;
    sheet.Px = Pixels("17co28bp", &sheet.H);
    const int xHeight = sheet.XHeightRow();
    ASSERT_GE(xHeight, 0);
    int bar = 0;
    for (int y = xHeight - 2; y <= xHeight + 4; ++y)
        for (int x = 0, run = 0; x < sheet.Width('f'); ++x) {
            run = sheet.Inked('f', x, y) ? run + 1 : 0;
            bar = std::max(bar, run);
        }
    EXPECT_GE(3 * bar, 2 * sheet.Width('f')) << "the longest run of ink at the x-height";
    auto below = [&](char c) {
        int rows = 0;
        for (int y = sheet.M.ThirdMetric + 2; y < sheet.M.CellHeight; ++y)
            for (int x = 0; x < sheet.Width(c); ++x)
                if (sheet.Inked(c, x, y)) {
                    ++rows;
                    break;
                }
        return rows;
    };
    EXPECT_EQ(below('f'), 0) << "rows the f inks below the line";
    EXPECT_GT(below('j'), 3) << "rows the j inks below the line";
}

// A fresh cake: the outline of all six pieces is one round shape, every row of it centred on the
// same upright axis (a wedge missing from one side moves the middles of its rows).
TEST_F(ArtLibrary, TheSixPiecesTogetherAreAWholeRoundCake) {
    const std::vector<bool> cake = CakeWith(CakePieceCount);
    std::vector<double> middles;
    for (int y = 0; y < 480; ++y) {
        int first = -1, last = -1;
        for (int x = 0; x < 640; ++x)
            if (cake[size_t(y) * 640 + x])
                last = x, first = first < 0 ? x : first;
        if (first >= 0)
            middles.push_back((first + last) / 2.0);
    }
    ASSERT_GT(middles.size(), 50u) << "rows of cake";
    std::vector<double> sorted = middles;
    std::sort(sorted.begin(), sorted.end());
    const double axis = sorted[sorted.size() / 2];
    for (size_t row = 0; row < middles.size(); ++row)
        EXPECT_NEAR(middles[row], axis, 1.5) << "row " << row << " of the cake";
}
