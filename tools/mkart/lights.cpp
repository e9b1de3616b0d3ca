// The fir tree and its string of 76 bulbs: the tree painted into the room, the bulbs at their
// four levels, and the "lights" image of one 19 x 19 cell per light and level. Includes Art.h.
#include <algorithm>
#include <cmath>

#include "Art.h"

namespace {

// Paints the fir tree as smooth cairo shapes and its bulbs as exact pixels. HalfWidth gives the
// outline that boughs, needles and tinsel follow. DrawBulb paints a bulb into a scene and
// DrawBulbCell writes one into an image; both take their shape from BulbShape and their colour
// from BulbPixel, so a change there reaches both. MakeLights collects the cells for the bulbs at
// their levels into one image.
constexpr double TreeX = 437, TreeTop = 40, TreeBase = 350;

// Half the tree's width at height y: 0 at or above the top, 114 at the base. The power below 1
// makes the sides bulge a little, so halfway down, at y 195, it is about 63 instead of 57. The
// early 0 also keeps a negative base out of pow.
double HalfWidth(double y) {
    double t = (y - TreeTop) / (TreeBase - TreeTop);
    return t <= 0 ? 0 : 114 * std::pow(t, 0.85);
}

// The bulb's mask in its 8 x 8 box: 'c' cap, 'g' glass, 'h' highlight, '.' transparent.
constexpr const char* BulbShape[8] = {"...cc...", "..gggg..", ".ghgggg.", ".hggggg.",
                                      ".gggggg.", "..gggg..", "...gg...", "........"};

constexpr Rgb BulbColours[6] = {Hex(0xE0201C), Hex(0x20B040), Hex(0x2858E8),
                                Hex(0xF0B818), Hex(0xC030C8), Hex(0xF06818)};

// level must be 0 to 3, as it indexes a table of four. The steps build on one another: dim the
// colour for the level, whiten it at full brightness, add the highlight, then shade the lower
// rows.
Rgb BulbPixel(int light, int level, char kind, int row) {
    if (kind == 'c')
        return level >= 2 ? Hex(0x9A8040) : Hex(0x6A5830);
    // Colours repeat every six lights, so lights 0, 6 and 12 are the same red.
    Rgb c = BulbColours[light % 6];
    static constexpr double Level[4] = {0.28, 0.55, 0.85, 1.0};
    Rgb g = Scale(c, Level[level]);
    if (level == 3)
        g = Mix(c, Hex(0xFFFFFF), row >= 2 && row <= 4 ? 0.55 : 0.25);
    // The highlight grows with brightness, from 0.35 white at level 0 to 0.71 at level 3.
    if (kind == 'h')
        g = Mix(g, Hex(0xFFFFFF), 0.35 + 0.12 * level);
    // Darker lower rows make the glass look round. At full level this is left out, so the bulb
    // seems lit from inside.
    if (row >= 5 && level < 3)
        g = Scale(g, 0.8);
    return g;
}

// Each channel is rounded and clamped to 0..255 before shifting, so a value above 1 cannot spill
// into the neighbouring channel. For example 0.5 becomes 128.
uint32_t Pack(Rgb c) {
    auto ch = [](double v) {
        long i = std::lround(v * 255);
        return uint32_t(i < 0 ? 0 : i > 255 ? 255 : i);
    };
    return (ch(c.R) << 16) | (ch(c.G) << 8) | ch(c.B);
}

// Draws one tier: a narrow top edge, then a ragged lower edge traced from right to left. The
// gradient runs from light at the upper left to dark at the lower right.
void Bough(cairo_t* cr, double y0, double y1, Rng& rng, Rgb dark, Rgb light) {
    double w0 = HalfWidth(y0) * 0.55, w1 = HalfWidth(y1);
    cairo_move_to(cr, TreeX - w0, y0);
    cairo_line_to(cr, TreeX + w0, y0);
    cairo_line_to(cr, TreeX + w1, y1);
    // The added 2 keeps the divisor below above zero for the narrowest tier. A half width of 114
    // gives 14 gaps of about 16 units.
    int tips = int(w1 / 9) + 2;
    for (int k = tips; k >= 0; --k) {
        double x = TreeX - w1 + 2 * w1 * k / tips;
        cairo_line_to(cr, x + w1 / tips, y1 - 6 - rng.Range(0, 3));
        cairo_line_to(cr, x, y1 + rng.Range(-1, 3));
    }
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(TreeX - w1, y0, TreeX + w1, y1);
    AddStop(g, 0, light);
    AddStop(g, 0.55, dark);
    AddStop(g, 1, Scale(dark, 0.6));
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

} // namespace

// This is the top left corner of the light's whole cell, not of the smaller bulb box inside it.
TPoint BulbCellOrigin(int light) {
    return TPoint{LightsOrigin.X + LightOffsets[light].X, LightsOrigin.Y + LightOffsets[light].Y};
}

// Paints from back to front: trunk, boughs, needles, tinsel, baubles, presents, star. The bulbs
// are not part of it. Boughs and needles share one generator, so a change to the tiers also moves
// the needles.
void DrawTree(cairo_t* cr) {
    Rng rng(404);
    SetColour(cr, Hex(0x3A2010));
    cairo_rectangle(cr, TreeX - 8, 320, 16, 30);
    cairo_fill(cr);
    const int tiers = 7;
    for (int k = 0; k < tiers; ++k) {
        // Each tier after the first starts 0.45 of a tier above the end of the one before, so no
        // gap opens between them. Tier 0 ends at about y 84 and tier 1 already starts at about 64.
        double y0 = TreeTop + (TreeBase - TreeTop) * (k == 0 ? 0 : (k - 0.45) / tiers);
        double y1 = TreeTop + (TreeBase - TreeTop) * (k + 1.0) / tiers;
        Bough(cr, y0, y1, rng, Hex(0x174A26), Hex(0x2E7A3C));
    }
    // Needles: short strokes over the boughs.
    cairo_set_line_width(cr, 1);
    for (int k = 0; k < 1400; ++k) {
        double y = rng.Range(TreeTop + 10, TreeBase - 4);
        double w = HalfWidth(y) * 0.92;
        double x = TreeX + rng.Range(-w, w);
        // y grows downward, so 2.5 radians points down and left and 0.6 down and right: needles
        // slope away from the trunk on both sides.
        double a = (x < TreeX ? 2.5 : 0.6) + rng.Range(-0.4, 0.4);
        SetColour(cr, Mix(Hex(0x0E3A1A), Hex(0x5A9A52), rng.Unit()), 0.7);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + 5 * std::cos(a), y + 5 * std::sin(a) * 0.6 + 2);
        cairo_stroke(cr);
    }
    // Gold tinsel in swags across the tree.
    for (int k = 0; k < 5; ++k) {
        double y = TreeTop + 60 + k * 52;
        double w = HalfWidth(y + 20) * 0.95;
        cairo_move_to(cr, TreeX - w, y);
        cairo_curve_to(cr, TreeX - w * 0.3, y + 34, TreeX + w * 0.3, y + 30, TreeX + w, y + 6);
        SetColour(cr, Hex(0xE8C050), 0.85);
        cairo_set_line_width(cr, 2.2);
        cairo_stroke(cr);
    }
    // Glass baubles.
    const double balls[][3] = {{410, 120, 0}, {462, 150, 1}, {398, 200, 2},
                               {480, 232, 0}, {430, 262, 1}, {372, 290, 2},
                               {500, 300, 0}, {452, 110, 2}, {420, 318, 0}};
    const Rgb ballc[3] = {Hex(0xB01020), Hex(0xD8A030), Hex(0x2A4AA8)};
    for (const auto& b : balls) {
        // The inner circle lies 2 units up and left of the centre, which puts the white glint
        // there. The third number of each entry picks the colour.
        cairo_pattern_t* g = cairo_pattern_create_radial(b[0] - 2, b[1] - 2, 0.5, b[0], b[1], 6);
        AddStop(g, 0, Hex(0xFFFFFF));
        AddStop(g, 0.3, ballc[int(b[2])]);
        AddStop(g, 1, Scale(ballc[int(b[2])], 0.45));
        cairo_set_source(cr, g);
        Ellipse(cr, b[0], b[1], 6, 6);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }
    // Presents under the tree, peeking out behind the desk.
    struct Present {
        double X, Y, W, H;
        Rgb Box, Ribbon;
    };
    const Present presents[] = {{470, 330, 26, 20, Hex(0x2A5AA0), Hex(0xE8C050)},
                                {492, 336, 22, 14, Hex(0xB01820), Hex(0xF0E8D8)},
                                {352, 334, 24, 16, Hex(0x2A6A3A), Hex(0xC81820)}};
    for (const Present& p : presents) {
        cairo_rectangle(cr, p.X, p.Y, p.W, p.H);
        SetColour(cr, p.Box);
        cairo_fill(cr);
        cairo_rectangle(cr, p.X + p.W * 0.58, p.Y, p.W * 0.42, p.H);
        SetColour(cr, Scale(p.Box, 0.75));
        cairo_fill(cr);
        // Both ribbon bands go into one path, so a single fill paints the cross.
        cairo_rectangle(cr, p.X + p.W / 2 - 1.5, p.Y, 3, p.H);
        cairo_rectangle(cr, p.X, p.Y + p.H / 2 - 1.5, p.W, 3);
        SetColour(cr, p.Ribbon);
        cairo_fill(cr);
        for (int side = -1; side <= 1; side += 2) {
            Ellipse(cr, p.X + p.W / 2 + side * 3.5, p.Y - 2, 3.5, 2.2);
            SetColour(cr, p.Ribbon);
            cairo_fill(cr);
        }
    }
    // The star on top.
    cairo_save(cr);
    cairo_translate(cr, TreeX, 32);
    cairo_move_to(cr, 0, -12);
    for (int k = 1; k < 10; ++k) {
        // Ten points 36 degrees apart alternate between radius 12 and 5. The move above is point 0
        // at the top, so the loop starts at 1 and closing the path joins point 9 to it.
        double r = k % 2 ? 5 : 12, a = k * M_PI / 5;
        cairo_line_to(cr, r * std::sin(a), -r * std::cos(a));
    }
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 1, 0, 0, 12);
    AddStop(g, 0, Hex(0xFFF8C0));
    AddStop(g, 1, Hex(0xD89A20));
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    SetColour(cr, Hex(0x8A5A10));
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// cx and cy give the centre. The corner is rounded to whole units and antialiasing is off, so in
// an unscaled context each mask cell fills exactly one pixel.
void DrawBulb(cairo_t* cr, int light, int level, double cx, double cy) {
    int x0 = int(std::lround(cx - BulbBoxSize / 2.0)),
        y0 = int(std::lround(cy - BulbBoxSize / 2.0));
    cairo_save(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    for (int r = 0; r < BulbBoxSize; ++r)
        for (int c = 0; c < BulbBoxSize; ++c) {
            char k = BulbShape[r][c];
            if (k == '.')
                continue;
            SetColour(cr, BulbPixel(light, level, k, r));
            cairo_rectangle(cr, x0 + c, y0 + r, 1, 1);
            cairo_fill(cr);
        }
    cairo_restore(cr);
}

// Writes all pixels of the cell, marking those outside the bulb as key with colour 0, so nothing
// from before shows through.
void DrawBulbCell(ArtImage& img, int light, int level, int x0, int y0) {
    for (int y = 0; y < LightCellSize; ++y)
        for (int x = 0; x < LightCellSize; ++x) {
            int r = y - BulbBoxTop, c = x - BulbBoxLeft;
            // The range tests come first because && stops at the first failure; that keeps the
            // mask from being read outside its box.
            bool in =
                r >= 0 && r < BulbBoxSize && c >= 0 && c < BulbBoxSize && BulbShape[r][c] != '.';
            img.KeyAt(x0 + x, y0 + y) = in ? 0 : 1;
            img.At(x0 + x, y0 + y) = in ? Pack(BulbPixel(light, level, BulbShape[r][c], r)) : 0;
        }
}

ArtImage MakeLights() {
    ArtImage img("lights", LightCellSize * LightLevels, LightCellSize * LightCount, true);
    img.Weight = 40; // few pixels, but each bulb colour must stay true
    img.Dither = false;
    for (int i = 0; i < LightCount; ++i)
        for (int l = 0; l < LightLevels; ++l) {
            TRect r = LightRect(i, l);
            DrawBulbCell(img, i, l, r.Left, r.Top);
        }
    return img;
}
