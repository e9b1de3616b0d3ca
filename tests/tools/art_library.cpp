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

struct Expected {
    const char* Name;
    int W, H;
    bool Transparent;
};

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
        static std::string names[12];
        names[h] = "clocks" + std::string(h < 10 ? "0" : "") + std::to_string(h);
        all.push_back({names[h].c_str(), 300, 480, false});
    }
    ASSERT_EQ(all.size(), 29u);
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
    const uint8_t* pal = lib->Palette.get();
    EXPECT_EQ(pal[0] | pal[1] | pal[2], 0) << "index 0 is black";
    EXPECT_EQ(pal[255 * 4] & pal[255 * 4 + 1] & pal[255 * 4 + 2], 255) << "index 255 is white";
}

TEST_F(ArtLibrary, PageOutsideIsTheKeyAndTheWritingAreaIsParchment) {
    TKX7ImageHeader h;
    std::vector<uint8_t> page = Pixels("parchmnt", &h);
    uint8_t key = page[0];
    EXPECT_EQ(key, h.TransparentIndex);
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
                bool clear =
                    px[size_t(CandleRects[k].Top + y) * CandleFrameWidth + x] == h.TransparentIndex;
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
            int top = s / KX7GlyphsPerRow * m->RowPitch, ink = 0;
            for (int y = top; y < top + m->CellHeight; ++y)
                for (int x = g.X - 1; x <= g.X + g.Width; ++x) {
                    bool set = px[size_t(y) * h.Width + x] != h.TransparentIndex;
                    if (x == g.X - 1 || x == g.X + g.Width) {
                        ASSERT_FALSE(set) << "slot " << s << " inks its background column";
                    }
                    ink += set;
                }
            if (s != 0) { // only the space is blank; slots 95 and 96 carry the carons
                EXPECT_GT(ink, 0) << "slot " << s;
            }
        }
    }
}

// The eye spaces letters by their bodies (the ink between baseline and x-height), not by the
// tails and loops that reach out above and below. The slanted set's lower-case bodies sit in
// the middle of their slots, so no letter stands apart from its neighbours.
TEST_F(ArtLibrary, SlantedLowerCaseBodiesSitInTheMiddleOfTheirSlots) {
    const TKX7FontMetrics& m = FontMetrics17;
    TKX7ImageHeader h;
    std::vector<uint8_t> px = Pixels("17co28bp", &h);
    auto inked = [&](int x, int y) { return px[size_t(y) * h.Width + x] != h.TransparentIndex; };
    auto slotOf = [](char c) { return int(c) - 32; };
    // From the x's top down to the baseline is the body band of every lower-case letter; its
    // middle rows leave out the joins and ears that reach toward the neighbours.
    const int xs = slotOf('x'), xTop = xs / KX7GlyphsPerRow * m.RowPitch;
    int xHeightRow = -1;
    for (int y = xTop; y < xTop + m.ThirdMetric && xHeightRow < 0; ++y)
        for (int x = m.Glyphs[xs].X; x < m.Glyphs[xs].X + m.Glyphs[xs].Width; ++x)
            if (inked(x, y)) {
                xHeightRow = y - xTop;
                break;
            }
    ASSERT_GE(xHeightRow, 0);
    const int inset = (m.ThirdMetric - xHeightRow) / 6;
    const int bandTop = xHeightRow + inset, bandBottom = m.ThirdMetric - inset;
    ASSERT_GT(bandBottom, bandTop);
    for (char c : std::string("abcdeghkmnopqrsuvwxyz")) {
        const TKX7Glyph& g = m.Glyphs[slotOf(c)];
        const int top = slotOf(c) / KX7GlyphsPerRow * m.RowPitch;
        int first = g.X + g.Width, last = g.X - 1;
        for (int y = top + bandTop; y < top + bandBottom; ++y)
            for (int x = g.X; x < g.X + g.Width; ++x)
                if (inked(x, y)) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
        ASSERT_LE(first, last) << c;
        const int left = first - g.X, right = g.X + g.Width - 1 - last;
        EXPECT_LE(std::abs(left - right), 2)
            << c << ": " << left << " columns before its body, " << right << " after";
    }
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
