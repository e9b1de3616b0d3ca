// The checks mkart makes on the quantised images before it writes anything: the rules the
// saver's drawing relies on (masks, strip backgrounds, glyph cells, the page's key) and the
// colours after quantising. Includes the quantiser and the art tables.
#include "Checks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace {

// Borrows both the image and its index plane, so the art list and the Quantised it came from must
// outlive it. At does no bounds check: indices are stored row by row, A->W to a row, and the
// caller keeps x and y inside the image.
struct View {
    const ArtImage* A;
    const std::vector<uint8_t>* P;
    int At(int x, int y) const { return (*P)[size_t(y) * A->W + x]; }
};

// Relies on all and q.Pixels being parallel: image i owns index plane i. The name must match
// exactly, and a missing image raises instead of returning an empty View, so callers use the
// result untested.
View Find(const std::vector<ArtImage>& all, const Quantised& q, const std::string& name) {
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].Name == name)
            return View{&all[i], &q.Pixels[i]};
    throw std::runtime_error("no image " + name);
}

// Does not return, so the first broken rule ends the whole run and code after a call may assume
// that the rule held.
void Fail(const std::string& what) {
    throw std::runtime_error(what);
}

// The outer ring of a frame must equal the background at the frame's scene position, or the
// frame leaves a seam when it is drawn over the background.
void CheckRing(const View& strip, const TRect& r, const View& bg, TPoint at, bool skipKey,
               const std::string& what) {
    int w = r.Right - r.Left, h = r.Bottom - r.Top;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Only the one-pixel border is compared; a 5 by 4 frame has 14 such pixels and its 6
            // inner ones are free to change.
            if (y != 0 && y != h - 1 && x != 0 && x != w - 1)
                continue;
            int p = strip.At(r.Left + x, r.Top + y);
            // A key pixel lets the background show through, so it cannot make a seam. With skipKey
            // false it must match like any other index.
            if (skipKey && p == KeyIndex)
                continue;
            // Palette indices are compared, not colours: two entries of equal colour still count
            // as a difference.
            if (p != bg.At(at.X + x, at.Y + y))
                Fail(what + ": frame edge differs from the background at (" +
                     std::to_string(at.X + x) + ", " + std::to_string(at.Y + y) + ")");
        }
}

// The size comes from a alone, so b must be at least as large. Only key against non-key matters;
// the colours may differ freely.
void CheckSameMask(const View& v, const TRect& a, const TRect& b, const std::string& what) {
    for (int y = 0; y < a.Bottom - a.Top; ++y)
        for (int x = 0; x < a.Right - a.Left; ++x)
            if ((v.At(a.Left + x, a.Top + y) == KeyIndex) !=
                (v.At(b.Left + x, b.Top + y) == KeyIndex))
                Fail(what + ": masks differ");
}

double Luma(const Palette& p, int i) {
    return 0.3 * p.R[i] + 0.59 * p.G[i] + 0.11 * p.B[i];
}

void CheckGlyphs(const View& v, const TKX7FontMetrics& m) {
    for (int s = 0; s < KX7GlyphSlots; ++s) {
        const TKX7Glyph& g = m.Glyphs[s];
        // The division truncates before the multiplication, so all slots of one row share the same
        // top.
        int top = s / KX7GlyphsPerRow * m.RowPitch;
        int ink = 0;
        // Scans the full row pitch and one column on each side of the glyph, wider than the cell
        // itself, so that ink straying into the gaps is seen. The bound on H covers a last row cut
        // short by the image's end.
        for (int y = top; y < top + m.RowPitch && y < v.A->H; ++y)
            for (int x = g.X - 1; x <= g.X + g.Width; ++x) {
                bool set = v.At(x, y) != KeyIndex;
                bool allowed = x >= g.X && x < g.X + g.Width && y < top + m.CellHeight;
                if (set && !allowed)
                    Fail(v.A->Name + ": glyph slot " + std::to_string(s) +
                         " inks outside its cell");
                ink += set;
            }
        // Slot 0 alone may be blank.
        if (ink == 0 && s != 0)
            Fail(v.A->Name + ": glyph slot " + std::to_string(s) + " has no ink");
    }
}

// The first n cake pieces over the scene must show the picture of the cake with n pieces, for
// every n, pixel for pixel once both are in the palette: each piece carries all that it changes.
void CheckCakeStates(const View& scene, const View& desk, const Palette& pal,
                     const std::vector<ArtImage>& states) {
    // Only where the pieces go: the scene has the clock's hands, which the pictures leave out.
    TRect area{640, 480, 0, 0};
    // The area starts inside out (left 640, right 0), so the first piece replaces all four bounds
    // and later ones can only widen them.
    for (int k = 0; k < CakePieceCount; ++k) {
        const TRect& r = CakeRects[k];
        const TPoint& at = CakePositions[k];
        area = TRect{std::min(area.Left, at.X), std::min(area.Top, at.Y),
                     std::max(area.Right, at.X + r.Right - r.Left),
                     std::max(area.Bottom, at.Y + r.Bottom - r.Top)};
    }
    PaletteCache cache;
    for (int n = 0; n <= CakePieceCount; ++n) {
        // Starts from the bare scene for each n and lays pieces 0 to n - 1 in order, a later piece
        // covering an earlier one. With n = 0 nothing is laid, which tests the scene itself
        // against the picture of the empty plate.
        std::vector<uint8_t> shown = *scene.P;
        for (int k = 0; k < n; ++k) {
            const TRect& r = CakeRects[k];
            for (int y = r.Top; y < r.Bottom; ++y)
                for (int x = r.Left; x < r.Right; ++x)
                    if (desk.At(x, y) != KeyIndex)
                        shown[size_t(CakePositions[k].Y + y - r.Top) * 640 + CakePositions[k].X +
                              x - r.Left] = uint8_t(desk.At(x, y));
        }
        // The states must be 640 wide and number CakePieceCount + 1, as n runs up to and including
        // CakePieceCount.
        const std::vector<uint8_t> want = ReduceToPalette(pal, states[n], cache);
        int off = 0;
        for (int y = area.Top; y < area.Bottom; ++y)
            for (int x = area.Left; x < area.Right; ++x)
                off += shown[size_t(y) * 640 + x] != want[size_t(y) * 640 + x];
        if (off > 0)
            Fail("desk_gfx: the first " + std::to_string(n) +
                 " cake pieces over the scene differ from the cake's picture (" +
                 std::to_string(off) + " pixels)");
    }
}

} // namespace

// The colour pass runs first over all images and also proves that opaque pixels use permitted
// indices; the later passes look up single images by name and test their layout.
void CheckArt(const std::vector<ArtImage>& all, const Quantised& q,
              const std::vector<ArtImage>& cakeStates) {
    const Palette& pal = q.Pal;
    // Colours after quantising: no image may drift far from what was drawn.
    for (size_t i = 0; i < all.size(); ++i) {
        const ArtImage& a = all[i];
        double err = 0;
        size_t n = 0;
        for (size_t k = 0; k < a.Rgb.size(); ++k) {
            // Transparent pixels have no colour to compare, so they count neither in err nor in n.
            if (a.Key[k])
                continue;
            uint32_t c = a.Rgb[k];
            int p = q.Pixels[i][k];
            if (p == KeyIndex || p < 10 || p > 245)
                Fail(a.Name + ": an opaque pixel uses a reserved or the key index");
            // The casts keep the subtraction signed, since an unsigned difference would wrap when
            // the palette's channel is the larger one.
            err += std::abs(int((c >> 16) & 255) - pal.R[p]) +
                   std::abs(int((c >> 8) & 255) - pal.G[p]) + std::abs(int(c & 255) - pal.B[p]);
            ++n;
        }
        // The page is exempt because it has key pixels outside its outline; its own rules come at
        // the end.
        if (!a.Transparent && n != a.Rgb.size() && a.Name != "parchmnt")
            Fail(a.Name + ": an opaque image has transparent pixels");
        // Printed before the drift test, so the figure for an image that fails it is still shown.
        if (getenv("MKART_STATS"))
            std::fprintf(stderr, "%-8s mean error %.2f\n", a.Name.c_str(), n ? err / n / 3 : 0.0);
        // Mean error per channel: if every pixel is off by 6, 9 and 3, err / n is 18 and the
        // result 6, which just passes. Testing n first avoids dividing by zero for a fully
        // transparent image.
        if (n && err / n / 3 > 6)
            Fail(a.Name + ": colours drift too far in the palette (mean error " +
                 std::to_string(err / n / 3) + ")");
    }

    View scene = Find(all, q, "scene"), dark = Find(all, q, "darkness");
    View fire = Find(all, q, "fire"), pend = Find(all, q, "pendulum");
    View candle = Find(all, q, "candle"), embers = Find(all, q, "embers");
    for (int k = 0; k < FireFrames; ++k)
        CheckRing(fire, FireRects[k], scene, FirePosition, false, "fire");
    for (int k = 0; k < PendulumFrames; ++k)
        CheckRing(pend, PendulumRects[k], scene, PendulumPosition, false, "pendulum");
    for (int k = 0; k < CandleFrames; ++k) {
        CheckRing(candle, CandleRects[k], dark, CandlePosition, true, "candle");
        // With one mask for all frames, each new frame covers exactly the pixels of the one
        // before, leaving no remains of it.
        CheckSameMask(candle, CandleRects[0], CandleRects[k], "candle");
    }
    // In these rows columns 0 to 44 must be key and the rest opaque; a mismatch either way fails.
    for (int y = 72; y < 120; ++y)
        for (int x = 0; x < CandleFrameWidth; ++x)
            if ((candle.At(x, y) == KeyIndex) != (x <= 44))
                Fail("candle: the clock face area is not exactly the transparent part");
    for (int k = 0; k < EmbersFrames; ++k)
        CheckRing(embers, EmbersRects[k], dark, EmbersPosition, false, "embers");
    // Twelve sheets, clocks00 to clocks11, with 60 faces each: 720 rings are compared with the
    // scene.
    for (int h = 0; h < 12; ++h) {
        char name[16];
        std::snprintf(name, sizeof name, "clocks%02d", h);
        View c = Find(all, q, name);
        for (int m = 0; m < 60; ++m)
            CheckRing(c, ClockFaceRect(m), scene, ClockPosition, false, name);
    }

    CheckCakeStates(scene, Find(all, q, "desk_gfx"), pal, cakeStates);

    // Lights: one mask per light through its levels, inside one small box, brighter per level.
    View lights = Find(all, q, "lights");
    for (int i = 0; i < LightCount; ++i) {
        // Below any possible mean, so the first level passes even if it is black.
        double prev = -1;
        for (int l = 0; l < LightLevels; ++l) {
            TRect r = LightRect(i, l);
            CheckSameMask(lights, LightRect(i, 0), r, "lights");
            double sum = 0;
            int n = 0;
            for (int y = 0; y < LightCellSize; ++y)
                for (int x = 0; x < LightCellSize; ++x) {
                    int p = lights.At(r.Left + x, r.Top + y);
                    if (p == KeyIndex)
                        continue;
                    if (x < BulbBoxLeft || x >= BulbBoxLeft + BulbBoxSize || y < BulbBoxTop ||
                        y >= BulbBoxTop + BulbBoxSize)
                        Fail("lights: a bulb pixel lies outside the bulb box");
                    sum += Luma(pal, p), ++n;
                }
            // The mean must rise strictly, so two equal levels fail. The test for n comes first to
            // keep an empty mask from dividing by zero.
            if (n == 0 || sum / n <= prev)
                Fail("lights: light " + std::to_string(i) + " does not brighten level by level");
            prev = sum / n;
        }
    }

    // Page fonts: glyph cells and identical geometry of each dark and red pair.
    const std::pair<const char*, const TKX7FontMetrics*> fonts[] = {
        {"15bo18bp", &FontMetrics15}, {"15bo18rp", &FontMetrics15}, {"16cg24bp", &FontMetrics16},
        {"16cg24rp", &FontMetrics16}, {"17co28bp", &FontMetrics17}, {"17co28rp", &FontMetrics17}};
    for (auto [name, metrics] : fonts)
        CheckGlyphs(Find(all, q, name), *metrics);
    // Steps through the table in twos, so each dark font must stay directly before its red
    // partner.
    for (int k = 0; k < 6; k += 2) {
        View a = Find(all, q, fonts[k].first), b = Find(all, q, fonts[k + 1].first);
        CheckSameMask(a, TRect{0, 0, a.A->W, a.A->H}, TRect{0, 0, a.A->W, a.A->H}, a.A->Name);
        for (int y = 0; y < a.A->H; ++y)
            for (int x = 0; x < a.A->W; ++x)
                if ((a.At(x, y) == KeyIndex) != (b.At(x, y) == KeyIndex))
                    Fail(std::string(fonts[k + 1].first) + ": glyph shapes differ from its pair");
    }

    // The page: key outside only, pixel (0, 0) the key, and the writing area all parchment.
    View page = Find(all, q, "parchmnt");
    if (page.At(0, 0) != KeyIndex)
        Fail("parchmnt: pixel (0, 0) is not the key");
    const TRect& area = ParchmentTextArea;
    for (int y = area.Top; y < area.Bottom; ++y)
        for (int x = area.Left; x < area.Right; ++x)
            if (page.At(x, y) == KeyIndex)
                Fail("parchmnt: the key lies inside the page");
}
