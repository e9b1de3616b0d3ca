// The six glyph sheets of the page fonts: each glyph of a Debian outline font is fitted to its
// slot of the shared metric tables (ink inside the slot's width, one background column either
// side, within the cell), smoothed against the parchment, in dark and in red ink. Includes Art.h.
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "Art.h"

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
// off to one side (the d's leaning ascender fills the slot's right, its bowl the left), which
// opened the gaps of "d egrees" and "Squeak y".
struct Body {
    double Left = 0, Right = 0;
    bool Found = false;
};

Body BodyOf(const FontSheet& f, double size, const std::string& text, double band) {
    constexpr int pad = 40, base = 60;
    Surface scratch(160, 100);
    SetFace(scratch.Cr, f, size);
    cairo_move_to(scratch.Cr, pad, base);
    cairo_set_source_rgb(scratch.Cr, 1, 1, 1);
    cairo_show_text(scratch.Cr, text.c_str());
    scratch.Flush();
    Body b;
    // The rows next to the baseline and the x-height hold the joins and ears that reach into
    // the next letter's room; the middle of the band is the body.
    const int top = base - static_cast<int>(std::lround(0.85 * band));
    const int bottom = base - static_cast<int>(std::lround(0.15 * band));
    for (int y = std::max(0, top); y < bottom; ++y)
        for (int x = 0; x < scratch.W; ++x)
            if ((scratch.Pixel(x, y) >> 24) > 100) {
                const double rel = x - pad;
                b.Left = b.Found ? std::min(b.Left, rel) : rel;
                b.Right = b.Found ? std::max(b.Right, rel + 1) : rel + 1;
                b.Found = true;
            }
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
