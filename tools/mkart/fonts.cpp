// The six glyph sheets of the page fonts: each glyph of a Debian outline font is fitted to its
// slot of the shared metric tables (ink inside the slot's width, one background column either
// side, within the cell), smoothed against the parchment, in dark and in red ink; the slanted
// set's small letters are fitted by their bodies, so its words are evenly spaced. Includes Art.h
// and BodyStretch.h.
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "Art.h"
#include "BodyStretch.h"

namespace {

struct FontSheet {
    const char* Name;
    const TKX7FontMetrics* Metrics;
    const char* Family;
    cairo_font_slant_t Slant;
    int Width, Height;
    Rgb Ink;
};

constexpr Rgb DarkInk = Hex(0x2A1810), RedInk = Hex(0x9E1616);

const FontSheet Sheets[] = {
    {"15bo18bp", &FontMetrics15, "URW Bookman", CAIRO_FONT_SLANT_NORMAL, 522, 168, DarkInk},
    {"15bo18rp", &FontMetrics15, "URW Bookman", CAIRO_FONT_SLANT_NORMAL, 522, 168, RedInk},
    {"16cg24bp", &FontMetrics16, "URW Gothic", CAIRO_FONT_SLANT_NORMAL, 672, 233, DarkInk},
    {"16cg24rp", &FontMetrics16, "URW Gothic", CAIRO_FONT_SLANT_NORMAL, 672, 233, RedInk},
    {"17co28bp", &FontMetrics17, "Z003", CAIRO_FONT_SLANT_ITALIC, 684, 240, DarkInk},
    {"17co28rp", &FontMetrics17, "Z003", CAIRO_FONT_SLANT_ITALIC, 684, 240, RedInk},
};

// The character each slot shows: 32..127 and 160..255, except that slots 95 and 96 carry
// S and s with caron, where the character mapping sends U+0160 and U+0161.
uint32_t SlotChar(int slot) {
    if (slot == 95)
        return 0x160;
    if (slot == 96)
        return 0x161;
    return slot < 96 ? 32 + slot : 64 + slot;
}

std::string Utf8(uint32_t c) {
    std::string s;
    if (c == 0xAD)
        c = '-'; // the soft hyphen gets a visible hyphen
    if (c < 0x80)
        s += char(c);
    else {
        s += char(0xC0 | (c >> 6));
        s += char(0x80 | (c & 0x3F));
    }
    return s;
}

// The share of the chancery's lean that is taken out (a horizontal shear per unit of height).
constexpr double ItalicDeslant = 0.06;

void SetFace(cairo_t* cr, const FontSheet& f, double size) {
    cairo_select_font_face(cr, f.Family, f.Slant, CAIRO_FONT_WEIGHT_NORMAL);
    // The chancery leans so far that its swashes push the bodies of its letters to one side of
    // their cells; a little of the lean is taken out, so the letters still slope but need less
    // squeezing to sit in the middle.
    const double shear = f.Slant == CAIRO_FONT_SLANT_ITALIC ? ItalicDeslant : 0;
    cairo_matrix_t m;
    cairo_matrix_init(&m, size, 0, size * shear, size, 0, 0);
    cairo_set_font_matrix(cr, &m);
    cairo_font_options_t* o = cairo_font_options_create();
    cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(cr, o);
    cairo_font_options_destroy(o);
}

// A size at which the font's advances add up to the table's widths, no larger than the cell
// allows for accented capitals above the baseline and descenders below it.
double FitSize(cairo_t* cr, const FontSheet& f) {
    const TKX7FontMetrics& m = *f.Metrics;
    SetFace(cr, f, 100);
    double adv = 0, wid = 0, above = 0, below = 0;
    for (int s = 1; s < 95; ++s) {
        cairo_text_extents_t e;
        cairo_text_extents(cr, Utf8(SlotChar(s)).c_str(), &e);
        adv += e.x_advance;
        wid += m.Glyphs[s].Width;
    }
    for (const char* probe : {"HdlbkfT", "gjpqy"}) {
        cairo_text_extents_t e;
        cairo_text_extents(cr, probe, &e);
        above = std::max(above, -e.y_bearing);
        below = std::max(below, e.height + e.y_bearing);
    }
    double byWidth = 100 * wid / adv;
    double byHeight =
        100 * std::min((m.ThirdMetric - 1) / above, (m.CellHeight - m.ThirdMetric) / below);
    return std::min(byWidth, byHeight * 1.08);
}

// The columns, from the pen, that the glyph inks between its baseline and Band above it (the
// x-height, in the glyph's own unsqueezed rows): the body that the eye spaces by, without the
// tails and loops that reach out above and below. A slanted glyph placed by its ink box sits
// off to one side (a leaning stem fills one side of the slot, a bowl the other), so the slanted
// set's capitals and signs are placed by their bodies (its small letters are fitted below).
struct Body {
    double Left = 0, Right = 0;
    bool Found = false;
};

// The columns inked in the middle of a body band, the `band` rows above the baseline row `base`
// of a w x h picture: the rows next to the baseline and the x-height hold the joins and ears
// that reach into the next letter's room. `inked(x, y)` says whether a pixel counts.
template <class Inked> Body BandColumns(int w, int h, int base, double band, const Inked& inked) {
    Body b;
    const int top = base - int(std::lround(0.85 * band));
    const int bottom = base - int(std::lround(0.15 * band));
    for (int y = std::max(0, top); y < std::min(h, bottom); ++y)
        for (int x = 0; x < w; ++x)
            if (inked(x, y)) {
                b.Left = b.Found ? std::min(b.Left, double(x)) : x;
                b.Right = b.Found ? std::max(b.Right, x + 1.0) : x + 1;
                b.Found = true;
            }
    return b;
}

Body BodyOf(const FontSheet& f, double size, const std::string& text, double band) {
    constexpr int pad = 40, base = 60;
    Surface scratch(160, 100);
    SetFace(scratch.Cr, f, size);
    cairo_move_to(scratch.Cr, pad, base);
    cairo_set_source_rgb(scratch.Cr, 1, 1, 1);
    cairo_show_text(scratch.Cr, text.c_str());
    scratch.Flush();
    Body b = BandColumns(scratch.W, scratch.H, base, band,
                         [&](int x, int y) { return (scratch.Pixel(x, y) >> 24) > 100; });
    if (b.Found)
        b.Left -= pad, b.Right -= pad;
    return b;
}

// The pen that puts a slanted glyph's body in the middle of its slot, moved only as far as
// keeps all of its ink inside the slot.
double CentreBody(const TKX7Glyph& g, const cairo_text_extents_t& e, const Body& body, double& sx) {
    if (!body.Found)
        return g.X + (g.Width - e.width * sx) / 2 - e.x_bearing * sx;
    // A glyph whose tail swings far to one side (g, y) gives up a little of its size so that
    // its body can sit in the middle.
    const double mid = (body.Left + body.Right) / 2, half = (g.Width - 0.15) / 2;
    const double fits = std::min(half / std::max(0.01, mid - e.x_bearing),
                                 half / std::max(0.01, e.x_bearing + e.width - mid));
    sx = std::min(sx, fits);
    const double inkLeft = e.x_bearing * sx, inkRight = inkLeft + e.width * sx;
    double ox = g.X + (g.Width - (body.Right - body.Left) * sx) / 2 - body.Left * sx;
    ox = std::max(ox, g.X - inkLeft);
    ox = std::min(ox, g.X + g.Width - inkRight);
    return ox;
}

// ---- The small letters of the slanted set ----
//
// The eye spaces a word by the bodies of its small letters. The chancery's bodies are narrower
// than their slots, some far more than others, and its ascenders, loops and tails reach out of
// them. So each small letter is drawn four times wide into a mask, its body stretched (within
// bounds) to fill the slot but for an even margin each side, and what reaches out of the body is
// squeezed into the room left on its side.

constexpr int Fine = 4;          // mask columns per sheet column
constexpr double MaxShift = 1.0; // how far off the middle an overhang may push a body

bool IsSmallLetter(uint32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 0xDF && c <= 0xFF && c != 0xF7) || c == 0x161;
}

// A letter four times wide: rows as in the sheet's cell (baseline at the metric's row), the pen
// at column Pad; Left and Right are the body's columns.
constexpr int Pad = 16 * Fine;
struct Mask {
    int W = 0, H = 0;
    std::vector<float> A;
    double BodyLeft = 0, BodyRight = 0, InkLeft = 0, InkRight = 0;
    float At(int x, int y) const { return A[size_t(y) * W + x]; }
};

Mask DrawFine(const FontSheet& f, double size, double sy, uint32_t c, double xHeight) {
    const TKX7FontMetrics& m = *f.Metrics;
    const int base = m.ThirdMetric;
    Surface s(Pad * 3, m.CellHeight);
    SetFace(s.Cr, f, size);
    cairo_save(s.Cr);
    // The chancery's k and x end in swashes below the line and its f in a descender as long as
    // the j's; here they stop at the baseline, as the other letters of their kind do.
    if (c == 'k' || c == 'x' || c == 'f') {
        cairo_rectangle(s.Cr, 0, 0, s.W, base + 1);
        cairo_clip(s.Cr);
    }
    cairo_translate(s.Cr, Pad, base);
    cairo_scale(s.Cr, Fine, sy);
    cairo_move_to(s.Cr, 0, 0);
    cairo_set_source_rgb(s.Cr, 1, 1, 1);
    cairo_show_text(s.Cr, Utf8(c).c_str());
    cairo_restore(s.Cr);
    const double band = xHeight * sy;
    double barLeft = 0, barRight = 0;
    if (c == 'f') {
        // The chancery's f has only a nub for a cross-bar; it gets a full one at the x-height,
        // rising a little to the right like the pen's other strokes, across the stem.
        s.Flush();
        const int row = base - int(std::lround(band)) + 1;
        double sum = 0, n = 0;
        for (int x = 0; x < s.W; ++x)
            if ((s.Pixel(x, row) >> 24) > 128)
                sum += x, ++n;
        const double stem = n > 0 ? sum / n : Pad;
        barLeft = stem - 2.6 * Fine, barRight = stem + 3.2 * Fine;
        cairo_move_to(s.Cr, barLeft, row + 0.6);
        cairo_line_to(s.Cr, barRight, row - 0.3);
        cairo_set_line_width(s.Cr, 1.5);
        cairo_set_source_rgb(s.Cr, 1, 1, 1);
        cairo_stroke(s.Cr);
    }
    s.Flush();
    Mask k;
    k.W = s.W, k.H = s.H;
    k.A.resize(size_t(k.W) * k.H);
    k.InkLeft = k.W, k.InkRight = 0;
    for (int y = 0; y < k.H; ++y)
        for (int x = 0; x < k.W; ++x) {
            const float a = (s.Pixel(x, y) >> 24) / 255.0f;
            k.A[size_t(y) * k.W + x] = a;
            if (a > 0.05f)
                k.InkLeft = std::min(k.InkLeft, double(x)),
                k.InkRight = std::max(k.InkRight, x + 1.0);
        }
    // The body: what the letter inks in the middle of its x-height, and the f's cross-bar.
    const Body b =
        BandColumns(k.W, k.H, base, band, [&](int x, int y) { return k.At(x, y) > 0.4f; });
    k.BodyLeft = b.Found ? b.Left : k.W, k.BodyRight = b.Found ? b.Right : 0;
    if (barRight > barLeft)
        k.BodyLeft = std::min(k.BodyLeft, barLeft), k.BodyRight = std::max(k.BodyRight, barRight);
    if (k.BodyRight <= k.BodyLeft)
        k.BodyLeft = k.InkLeft, k.BodyRight = k.InkRight;
    return k;
}

// Draws a small letter of a slanted sheet into its slot.
void DrawSmallLetter(Surface& sheet, const FontSheet& f, double size, double sy, const TKX7Glyph& g,
                     int top, uint32_t c, double xHeight) {
    const Mask k = DrawFine(f, size, sy, c, xHeight);
    const double w = g.Width, body = (k.BodyRight - k.BodyLeft) / Fine;
    const double s = BodyStretch(w, body);
    const double bodyOut = body * s;
    double left = (w - bodyOut) / 2, right = left;
    const double needL = (k.BodyLeft - k.InkLeft) / Fine * s,
                 needR = (k.InkRight - k.BodyRight) / Fine * s;
    // An overhang longer than its side may push the body a little the other way.
    if (needL > left && needR < right) {
        double d = std::min({needL - left, right - needR, MaxShift});
        left += d, right -= d;
    } else if (needR > right && needL < left) {
        double d = std::min({needR - right, left - needL, MaxShift});
        left -= d, right += d;
    }
    const double squeezeL = needL > left ? left / needL : 1,
                 squeezeR = needR > right ? right / needR : 1;
    // Sheet column (from the slot's left) to mask column.
    auto back = [&](double x) {
        if (x < left)
            return k.BodyLeft - (left - x) / (s * squeezeL) * Fine;
        if (x > left + bodyOut)
            return k.BodyRight + (x - left - bodyOut) / (s * squeezeR) * Fine;
        return k.BodyLeft + (x - left) / s * Fine;
    };
    constexpr int Samples = 16;
    sheet.Flush();
    unsigned char* data = cairo_image_surface_get_data(sheet.S);
    const int stride = cairo_image_surface_get_stride(sheet.S);
    for (int y = 0; y < k.H; ++y)
        for (int x = 0; x < g.Width; ++x) {
            double sum = 0;
            for (int i = 0; i < Samples; ++i) {
                double h = back(x + (i + 0.5) / Samples) - 0.5;
                int h0 = int(std::floor(h));
                double t = h - h0;
                auto at = [&](int col) { return col >= 0 && col < k.W ? k.At(col, y) : 0.0f; };
                sum += at(h0) * (1 - t) + at(h0 + 1) * t;
            }
            uint32_t a = uint32_t(std::clamp(sum / Samples, 0.0, 1.0) * 255 + 0.5);
            *reinterpret_cast<uint32_t*>(data + size_t(top + y) * stride + (g.X + x) * 4) =
                a << 24 | a << 16 | a << 8 | a;
        }
    cairo_surface_mark_dirty(sheet.S);
}

} // namespace

std::vector<ArtImage> MakeFonts() {
    std::vector<ArtImage> out;
    for (const FontSheet& f : Sheets) {
        const TKX7FontMetrics& m = *f.Metrics;
        ArtImage img(f.Name, f.Width, f.Height, true);
        img.Dither = false;
        img.Weight = 3;
        for (auto& k : img.Key)
            k = 1;
        Surface s(f.Width, f.Height);
        double size = FitSize(s.Cr, f);
        SetFace(s.Cr, f, size);
        cairo_text_extents_t xe;
        cairo_text_extents(s.Cr, "x", &xe);
        const double xHeight = -xe.y_bearing;
        for (int slot = 0; slot < KX7GlyphSlots; ++slot) {
            const TKX7Glyph& g = m.Glyphs[slot];
            int top = slot / KX7GlyphsPerRow * m.RowPitch;
            std::string text = Utf8(SlotChar(slot));
            cairo_text_extents_t e;
            cairo_text_extents(s.Cr, text.c_str(), &e);
            if (e.width <= 0)
                continue; // a space: no ink
            // Squeeze tall glyphs toward the baseline so they stay inside the cell.
            double asc = -e.y_bearing, desc = e.height + e.y_bearing, sy = 1;
            if (asc > m.ThirdMetric - 0.5)
                sy = std::min(sy, (m.ThirdMetric - 0.5) / asc);
            if (desc > m.CellHeight - m.ThirdMetric - 0.5)
                sy = std::min(sy, (m.CellHeight - m.ThirdMetric - 0.5) / desc);
            if (f.Slant == CAIRO_FONT_SLANT_ITALIC && IsSmallLetter(SlotChar(slot))) {
                DrawSmallLetter(s, f, size, sy, g, top, SlotChar(slot), xHeight);
                continue;
            }
            // The ink fills the slot's width, unless that would stretch a narrow glyph out of
            // shape; then it keeps a moderate stretch and sits in the middle.
            double sx = std::min(1.3, (g.Width - 0.15) / e.width);
            double inkLeft = e.x_bearing * sx, inkW = e.width * sx;
            double ox = g.X + (g.Width - inkW) / 2 - inkLeft;
            if (f.Slant == CAIRO_FONT_SLANT_ITALIC)
                ox = CentreBody(g, e, BodyOf(f, size, text, xHeight / sy), sx);
            cairo_save(s.Cr);
            cairo_rectangle(s.Cr, g.X, top, g.Width, m.CellHeight);
            cairo_clip(s.Cr);
            cairo_translate(s.Cr, ox, top + m.ThirdMetric);
            cairo_scale(s.Cr, sx, sy);
            cairo_move_to(s.Cr, 0, 0);
            cairo_set_source_rgb(s.Cr, 1, 1, 1);
            cairo_show_text(s.Cr, text.c_str());
            cairo_restore(s.Cr);
        }
        s.Flush();
        for (int y = 0; y < f.Height; ++y)
            for (int x = 0; x < f.Width; ++x) {
                double a = (s.Pixel(x, y) >> 24) / 255.0;
                if (a < 0.22)
                    continue;
                img.KeyAt(x, y) = 0;
                Rgb c = Mix(ParchmentInk, f.Ink, std::min(1.0, std::pow(a, 0.75) * 1.1));
                img.At(x, y) = (uint32_t(c.R * 255 + 0.5) << 16) |
                               (uint32_t(c.G * 255 + 0.5) << 8) | uint32_t(c.B * 255 + 0.5);
            }
        out.push_back(std::move(img));
    }
    return out;
}
