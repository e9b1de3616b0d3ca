// The scene composite of kx7dump: background, animation frames, lights, clock, desk, mouse,
// notice and optionally a page, put together as the saver draws them, from the shared tables.
// Includes Dump.h and the art tables.
#include <algorithm>
#include <string>

#include "Dump.h"
#include "display/ArtTables.h"

namespace {

// Paints one 640 by 480 picture into a single opaque buffer where later draws cover earlier ones,
// so the order of calls is the stacking order. ComposeScene looks up what the phase shows, draws
// it back to front and, if asked, lets Page cover it. Page sets its words through Text, which
// returns where the next word starts. Images come from the library's cache as palette indices and
// become colours only as a pixel is written.
struct Canvas {
    DumpLibrary& Lib;
    std::vector<uint32_t> Px = std::vector<uint32_t>(640 * 480, 0xFF000000u);

    void Draw(const std::string& name, const TRect& r, TPoint at, int key = -1) {
        const DumpImage& d = Lib.Get(name);
        // An explicit key wins over the image's own. With neither, key stays -1, which no
        // byte-sized index can match, so the whole rectangle is drawn.
        if (key < 0 && d.Transparent)
            key = d.Key;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x) {
                // Only the destination is clipped; r must lie inside the source image.
                int p = d.Px[size_t(y) * d.W + x];
                int dx = at.X + x - r.Left, dy = at.Y + y - r.Top;
                if (p == key || dx < 0 || dy < 0 || dx >= 640 || dy >= 480)
                    continue;
                Px[size_t(dy) * 640 + dx] = 0xFF000000u | Lib.Colour(p);
            }
    }
    void Fill(const TRect& r, uint32_t c) {
        for (int y = std::max(0, r.Top); y < std::min(480, r.Bottom); ++y)
            for (int x = std::max(0, r.Left); x < std::min(640, r.Right); ++x)
                Px[size_t(y) * 640 + x] = 0xFF000000u | c;
    }
};

// Glyph by glyph, as the bitmap fonts draw: slot from the character, cell from the table.
int Text(Canvas& c, const std::string& font, const TKX7FontMetrics& m, TPoint at,
         const std::u16string& text) {
    for (char16_t ch : text) {
        // Codes 32 to 127 take slots 0 to 95 and codes 160 to 255 take 96 to 191: 'A' (65) gives
        // 33, 0xE9 (233) gives 169.
        int slot = ch == 0x160              ? 95
                   : ch == 0x161            ? 96
                   : ch >= 32 && ch <= 127  ? ch - 32
                   : ch >= 160 && ch <= 255 ? ch - 64
                                            : -1;
        if (slot < 0)
            continue;
        const TKX7Glyph& g = m.Glyphs[slot];
        int top = slot / KX7GlyphsPerRow * m.RowPitch;
        // The copy takes one extra column on both sides, so it is Width + 2 wide, exactly the
        // pen's advance, and neighbouring glyphs touch without overlapping.
        c.Draw(font, TRect{g.X - 1, top, g.X + g.Width + 1, top + m.CellHeight}, at);
        at.X += g.Width + 2;
    }
    return at.X;
}

void Page(Canvas& c, int phase) {
    const DumpImage& parch = c.Lib.Get("parchmnt");
    // The corner pixel serves as the key, so the surround stays see-through whatever the image
    // header says.
    c.Draw("parchmnt", TRect{0, 0, 640, 480}, TPoint{0, 0}, parch.Px[0]);
    int set = phase % 3;
    const char* names[3][2] = {
        {"15bo18bp", "15bo18rp"}, {"16cg24bp", "16cg24rp"}, {"17co28bp", "17co28rp"}};
    const TKX7FontMetrics* metrics[3] = {&FontMetrics15, &FontMetrics16, &FontMetrics17};
    const TKX7FontMetrics& m = *metrics[set];
    // Stays within 1 to 47, so cell 0 is not picked: phase 10 gives 1 + 70 % 47 = 24.
    int orn = 1 + (phase * 7) % 47;
    const TRect& cell = OrnamentCells[orn];
    c.Draw("ornament", cell,
           TPoint{600 - (cell.Right - cell.Left), 440 - (cell.Bottom - cell.Top)});
    Text(c, names[set][1], m, TPoint{70, 60}, u"The First Snowfall");
    // A page of our own, wrapped at the right margin as the text block would wrap it.
    const std::u16string text =
        u"Snowflakes form when water vapour freezes around a speck of dust high in a cloud. "
        u"Each crystal grows six arms, and no two follow quite the same path on their way down "
        u"to the ground, so no two flakes look alike.";
    int y = 60 + m.CellHeight + 14, x = 70;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(u' ', at);
        // The word keeps its trailing space, so both the measured width and the pen include the
        // gap.
        std::u16string word = text.substr(at, end == std::u16string::npos ? end : end - at + 1);
        int w = 0;
        for (char16_t ch : word) {
            int slot = ch >= 32 && ch <= 127 ? ch - 32 : ch >= 160 && ch <= 255 ? ch - 64 : -1;
            w += slot < 0 ? 2 : m.Glyphs[slot].Width + 2;
        }
        // A word that would end past 580 moves down: from x = 500, a width of 90 would reach 590.
        // The x > 70 test stops an overlong word from leaving an empty line above it.
        if (x + w > 580 && x > 70)
            x = 70, y += m.CellHeight + 4;
        x = Text(c, names[set][0], m, TPoint{x, y}, word);
        at = end == std::u16string::npos ? text.size() : end + 1;
    }
}

} // namespace

std::vector<uint32_t> ComposeScene(DumpLibrary& lib, int phase, bool page) {
    // The phase indexes these tables unchecked, so it must be 0 to 10. In the last two tables -1
    // means nothing is drawn.
    static const int pieces[11] = {6, 5, 4, 4, 4, 3, 3, 3, 2, 1, 0};
    static const int item[11] = {1, 2, 3, 2, 3, 1, 3, 2, 3, 1, 3};
    static const int mouse[11] = {-1, -1, -1, 3, 11, 9, 5, 12, 7, -1, -1};
    static const int notice[11] = {-1, 0, -1, 1, -1, 2, -1, 3, -1, -1, -1};
    Canvas c{lib};
    bool night = phase == 10;
    c.Draw(night ? "darkness" : "scene", TRect{0, 0, 640, 480}, TPoint{0, 0});
    if (night) {
        c.Draw("candle", CandleRects[1], CandlePosition);
        c.Draw("embers", EmbersRects[1], EmbersPosition);
    } else {
        c.Draw("fire", FireRects[phase % FireFrames], FirePosition);
        c.Draw("pendulum", PendulumRects[phase % PendulumFrames], PendulumPosition);
        for (int i = 0; i < LightCount; ++i)
            c.Draw("lights", LightRect(i, (i * 7 + phase) % LightLevels),
                   TPoint{LightsOrigin.X + LightOffsets[i].X, LightsOrigin.Y + LightOffsets[i].Y});
    }
    c.Draw("clocks05", ClockFaceRect(40), ClockPosition);
    if (!night) {
        for (int k = 0; k < pieces[phase]; ++k)
            c.Draw("desk_gfx", CakeRects[k], CakePositions[k]);
        c.Draw("desk_gfx", DeskItemRects[item[phase]], DeskItemPositions[item[phase]]);
    }
    if (mouse[phase] > 0)
        c.Draw("desk_gfx", MouseRects[mouse[phase]], MousePositions[mouse[phase]]);
    if (notice[phase] >= 0 && !page) {
        int x = NoticeAnchor.X - NoticeWidth, y = NoticeAnchor.Y;
        // The shadow is two strips, below and to the right, that meet at the corner without
        // overlapping.
        c.Fill(TRect{x + NoticeShadow, y + NoticeHeight, x + NoticeShadow + NoticeWidth,
                     y + NoticeHeight + NoticeShadow},
               0);
        c.Fill(TRect{x + NoticeWidth, y + NoticeShadow, x + NoticeWidth + NoticeShadow,
                     y + NoticeHeight},
               0);
        c.Draw("notices", NoticeRects[notice[phase]], TPoint{x, y});
    }
    if (page)
        Page(c, phase);
    return c.Px;
}
