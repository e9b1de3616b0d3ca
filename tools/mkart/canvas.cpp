// Painting helpers shared by the drawing files: colours, noise, Cairo surfaces and the copies
// from a painted surface into an image record. Includes Art.h only.
#include <algorithm>
#include <cmath>

#include "Art.h"

Rgb Mix(Rgb a, Rgb b, double t) {
    return Rgb{a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t};
}
Rgb Scale(Rgb a, double f) {
    return Rgb{a.R * f, a.G * f, a.B * f};
}
void SetColour(cairo_t* cr, Rgb c, double alpha) {
    cairo_set_source_rgba(cr, c.R, c.G, c.B, alpha);
}
void AddStop(cairo_pattern_t* p, double at, Rgb c, double alpha) {
    cairo_pattern_add_color_stop_rgba(p, at, c.R, c.G, c.B, alpha);
}

static double Lattice(int x, int y, uint32_t seed) {
    // Unsigned arithmetic wraps, so negative coordinates hash as well, and the same point and seed
    // give the same value in 0..1.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xFFFF) / 65535.0;
}

double ValueNoise(double x, double y, double cell, uint32_t seed) {
    double fx = x / cell, fy = y / cell;
    // Floor keeps the fraction in 0..1 left of zero too: x = -5 with cell 10 gives ix = -1 and tx
    // = 0.5, where a plain cast would give 0 and -0.5.
    int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
    double tx = fx - ix, ty = fy - iy;
    // Eases the fraction so the slope is zero at lattice points and no creases show along cell
    // borders; 0.25 becomes about 0.156.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    double a = Lattice(ix, iy, seed), b = Lattice(ix + 1, iy, seed);
    double c = Lattice(ix, iy + 1, seed), d = Lattice(ix + 1, iy + 1, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

Surface::Surface(int w, int h) : W(w), H(h) {
    S = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    Cr = cairo_create(S);
}
Surface::~Surface() {
    cairo_destroy(Cr);
    cairo_surface_destroy(S);
}
uint32_t Surface::Pixel(int x, int y) {
    // Does not flush, so callers must do so after drawing. Rows are stepped by Cairo's stride,
    // which may be larger than W * 4.
    const unsigned char* d = cairo_image_surface_get_data(S);
    int stride = cairo_image_surface_get_stride(S);
    return *reinterpret_cast<const uint32_t*>(d + static_cast<size_t>(y) * stride + x * 4);
}
Rgb Surface::ColourAt(int x, int y, double* alpha) {
    uint32_t p = Pixel(x, y);
    double a = (p >> 24) / 255.0;
    if (alpha)
        *alpha = a;
    if (a <= 0)
        return Rgb{0, 0, 0};
    // Cairo stores channels multiplied by alpha; dividing restores them. Alpha 128 with red 64
    // gives red 0.5.
    return Rgb{((p >> 16) & 255) / 255.0 / a, ((p >> 8) & 255) / 255.0 / a, (p & 255) / 255.0 / a};
}

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Keeps Cairo from joining an earlier current point to the first corner; the straight sides
    // come from the line each arc adds from the previous one.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    // The path survives the restore but the scaling does not, so a later stroke has an even width.
    // Both radii must be nonzero.
    cairo_restore(cr);
}

static uint32_t Pack(Rgb c) {
    auto ch = [](double v) {
        // Clamping keeps a channel outside 0..1 from spilling into its neighbour's bits.
        long i = std::lround(v * 255);
        return static_cast<uint32_t>(i < 0 ? 0 : i > 255 ? 255 : i);
    };
    return (ch(c.R) << 16) | (ch(c.G) << 8) | ch(c.B);
}

void CopyOpaque(Surface& src, int sx, int sy, int w, int h, ArtImage& dst, int dx, int dy) {
    src.Flush();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The alpha byte is simply dropped, so the colour is right only where the source is
            // fully opaque.
            dst.At(dx + x, dy + y) = src.Pixel(sx + x, sy + y) & 0xFFFFFF;
            dst.KeyAt(dx + x, dy + y) = 0;
        }
}

void CopyLayer(Surface& layer, Surface* background, int sx, int sy, int w, int h, ArtImage& dst,
               int dx, int dy, double threshold, Rgb plain) {
    layer.Flush();
    if (background)
        background->Flush();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double a;
            Rgb c = layer.ColourAt(sx + x, sy + y, &a);
            // With the default threshold, alpha 0.3 becomes key, while 0.5 becomes an opaque even
            // blend with what lies under it.
            if (a < threshold) {
                dst.At(dx + x, dy + y) = 0;
                dst.KeyAt(dx + x, dy + y) = 1;
                continue;
            }
            // The background is read at the layer's own coordinates, so both surfaces must share
            // one coordinate system.
            Rgb under = background ? background->ColourAt(sx + x, sy + y) : plain;
            dst.At(dx + x, dy + y) = Pack(Mix(under, c, a));
            dst.KeyAt(dx + x, dy + y) = 0;
        }
}
