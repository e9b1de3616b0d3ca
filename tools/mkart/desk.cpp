// The desk and its sprite sheet "desk_gfx": the table and plate painted into the room, the six
// cake pieces (each the change one more piece makes to the cake, so any first n pieces show a
// partly eaten cake), the snow globe's three states and the mouse frames. Includes Art.h.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "Art.h"

void DrawMouseFrame(cairo_t* cr, int frame); // mouse.cpp

namespace {

// ---- The cake: wedges of a round layer cake and two cut slices, ray-marched ----

constexpr double CakeX = 390, CakeW = 375, CakeR = 62, CakeH = 30, Foreshort = 0.32;

struct Solid {
    bool Lying;        // a cut slice lying on one cut face
    double A0, A1;     // standing: the wedge's angles (radians, 0 = right, pi/2 = front)
    double TipX, TipW; // lying: the slice's tip and its front on the plate
    double R, H;       // radius; thickness (standing: height)
    double Dir;        // lying: +1 the slice points right from its tip, -1 left
};

constexpr double Deg = M_PI / 180;
const Solid Pieces[CakePieceCount] = {
    {true, 0, 12 * Deg, 352, 379, 54, 24, 1},             // 0: a slice lying on the plate
    {false, 265 * Deg, 370 * Deg, 0, 0, CakeR, CakeH, 0}, // 1: back right of the cake
    {false, 190 * Deg, 265 * Deg, 0, 0, CakeR, CakeH, 0}, // 2: back left
    {true, 0, 16 * Deg, 428, 386, 38, 24, -1},            // 3: a second slice, in the gap
    {false, 100 * Deg, 190 * Deg, 0, 0, CakeR, CakeH, 0}, // 4: front left
    {false, 50 * Deg, 100 * Deg, 0, 0, CakeR, CakeH, 0},  // 5: front
};

enum Face { FTop, FRim, FCut0, FCut1, FNone };

struct Hit {
    Face F = FNone;
    double Lx = 0, Ly = 0, Lz = 0; // local coordinates on the solid
    double Nu = 0, Nv = 0, Nz = 1; // world normal
    double U = 0, V = 0;           // world position on the plate (V toward the viewer)
};

double Wrap(double a) {
    while (a < 0)
        a += 2 * M_PI;
    while (a >= 2 * M_PI)
        a -= 2 * M_PI;
    return a;
}

bool AngleIn(double t, double a0, double a1) {
    double d = Wrap(t - a0), span = a1 - a0;
    return d <= span;
}

// Inside test at world point (u, w, z), w the plate coordinate in screen rows.
bool Inside(const Solid& s, double u, double w, double z, Hit* h) {
    if (!s.Lying) {
        double x = u - CakeX, v = (w - CakeW) / Foreshort;
        double r = std::hypot(x, v);
        if (z < 0 || z > s.H || r > s.R)
            return false;
        double t = Wrap(std::atan2(v, x));
        if (!AngleIn(t, s.A0, s.A1))
            return false;
        if (h) {
            double dTop = s.H - z, dRim = s.R - r;
            double d0 = r * std::sin(Wrap(t - s.A0)), d1 = r * std::sin(Wrap(s.A1 - t));
            if (Wrap(t - s.A0) > M_PI / 2)
                d0 = r;
            if (Wrap(s.A1 - t) > M_PI / 2)
                d1 = r;
            double m = std::min({dTop, dRim, d0, d1});
            h->Lx = r, h->Ly = t, h->Lz = z, h->U = x, h->V = v;
            if (m == dTop)
                h->F = FTop, h->Nu = 0, h->Nv = 0, h->Nz = 1;
            else if (m == dRim)
                h->F = FRim, h->Nu = x / r, h->Nv = v / r, h->Nz = 0;
            else if (m == d0)
                h->F = FCut0, h->Nu = std::sin(s.A0), h->Nv = -std::cos(s.A0), h->Nz = 0;
            else
                h->F = FCut1, h->Nu = -std::sin(s.A1), h->Nv = std::cos(s.A1), h->Nz = 0;
        }
        return true;
    }
    double xl = s.Dir * (u - s.TipX), yl = z, zl = s.H + (w - s.TipW) / Foreshort;
    if (zl < 0 || zl > s.H || yl < 0)
        return false;
    double r = std::hypot(xl, yl);
    if (r > s.R || xl < 0)
        return false;
    double t = std::atan2(yl, xl);
    if (t > s.A1)
        return false;
    if (h) {
        double dTop = s.H - zl, dRim = s.R - r, d1 = r * std::sin(s.A1 - t);
        double m = std::min({dTop, dRim, d1});
        h->Lx = r, h->Ly = t, h->Lz = zl, h->U = u - CakeX, h->V = (w - CakeW) / Foreshort;
        // The slice's original top faces the viewer; its upper cut face looks up and back.
        if (m == dTop)
            h->F = FTop, h->Nu = 0, h->Nv = 1, h->Nz = 0;
        else if (m == dRim)
            h->F = FRim, h->Nu = s.Dir * xl / r, h->Nv = 0, h->Nz = yl / r;
        else
            h->F = FCut1, h->Nu = -s.Dir * std::sin(s.A1), h->Nv = 0, h->Nz = std::cos(s.A1);
    }
    return true;
}

Rgb Sponge(double zFrac) {
    // Layers from the bottom: sponge, cream and jam, sponge, cream, sponge, frosting.
    if (zFrac > 0.9)
        return Hex(0xF6F0E4);
    if ((zFrac > 0.3 && zFrac < 0.37) || (zFrac > 0.6 && zFrac < 0.67))
        return Hex(0xF4EAD6);
    if ((zFrac >= 0.37 && zFrac < 0.4) || (zFrac >= 0.67 && zFrac < 0.7))
        return Hex(0xA81E28);
    return Mix(Hex(0x5E3420), Hex(0x7A4A2C), zFrac);
}

Rgb Shade(const Hit& h, bool lying, double height) {
    Rgb c;
    double zFrac = lying ? 0 : h.Lz / height;
    switch (h.F) {
    case FTop: {
        // Frosting: a little brighter toward the fire, with a soft swirl.
        c = Scale(Hex(0xF8F2E6),
                  0.95 - 0.05 * h.U / CakeR + 0.04 * ValueNoise(h.U * 3, h.V * 3, 9, 17));
        if (!lying) {
            double edge = CakeR - h.Lx;
            if (edge < 4.5) // piped border along the rim
                c = Mix(Hex(0xE8DCC8), Hex(0xFFFCF4), 0.5 + 0.5 * std::cos(h.Ly * 40));
            // Holly on the back right: two leaves and three berries.
            auto near = [&](double u, double v, double ru, double rv) {
                double du = (h.U - u) / ru, dv = (h.V - v) / rv;
                return du * du + dv * dv < 1;
            };
            if (near(26, -28, 9, 4.5) || near(40, -20, 9, 4.5))
                c = Hex(0x2A6A30);
            if (near(33, -25, 2.6, 2.6) || near(30, -19, 2.6, 2.6) || near(37, -29, 2.6, 2.6))
                c = Hex(0xC81820);
        } else {
            c = Mix(Hex(0xF2EADA), Hex(0xD8A45C), h.Lz < 20 ? 0 : 0.0);
        }
        break;
    }
    case FRim:
        c = Hex(0x4A2616);
        if (!lying && zFrac > 0.42 && zFrac < 0.6)
            c = Hex(0xB8202C); // ribbon round the side
        if (!lying && zFrac > 0.48 && zFrac < 0.52)
            c = Hex(0xE0C060);
        break;
    case FCut0:
    case FCut1:
        if (lying) {
            // Layers run along the slice, by distance from its front (the old top).
            double f = 1 - h.Lz / 24.0;
            c = Sponge(1 - f);
            if (h.Lx > 54 - 2.5)
                c = Hex(0x4A2616);
        } else {
            c = Sponge(zFrac);
            if (h.Lx > CakeR - 2)
                c = Hex(0x4A2616);
        }
        break;
    default:
        c = Hex(0xFF00FF);
    }
    // Light from the fire on the left and from above.
    double lu = -0.55, lv = 0.45, lz = 0.7;
    double d = h.Nu * lu + h.Nv * lv + h.Nz * lz;
    return Scale(c, std::clamp(0.62 + 0.4 * d, 0.45, 1.02));
}

// Paints the room with the first n pieces for every n at once, supersampled 4 x 4: one march
// down each view ray records, for every n, the nearest surface among the first n pieces.
std::vector<std::unique_ptr<Surface>> RenderCakeStates(Surface& room) {
    std::vector<std::unique_ptr<Surface>> out;
    for (int n = 0; n <= CakePieceCount; ++n) {
        out.push_back(std::make_unique<Surface>(640, 480));
        cairo_set_source_surface(out.back()->Cr, room.S, 0, 0);
        cairo_paint(out.back()->Cr);
        out.back()->Flush();
    }
    for (int Y = 310; Y < 410; ++Y)
        for (int X = 305; X < 470; ++X) {
            double acc[CakePieceCount + 1][4] = {};
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    double x = X + (sx + 0.5) / 4, y = Y + (sy + 0.5) / 4;
                    // States 1..u are still looking for their nearest surface.
                    int u = CakePieceCount;
                    for (double z = 45; z >= 0 && u >= 1; z -= 0.25) {
                        double w = y + z;
                        for (int k = 0; k < u; ++k) {
                            Hit h;
                            if (!Inside(Pieces[k], x, w, z, &h))
                                continue;
                            Rgb c = Shade(h, Pieces[k].Lying, Pieces[k].H);
                            for (int n = k + 1; n <= u; ++n)
                                acc[n][0] += c.R, acc[n][1] += c.G, acc[n][2] += c.B,
                                    acc[n][3] += 1;
                            u = k;
                            break;
                        }
                    }
                }
            Rgb under = room.ColourAt(X, Y);
            for (int n = 1; n <= CakePieceCount; ++n) {
                if (acc[n][3] == 0)
                    continue;
                double a = acc[n][3] / 16;
                Rgb c = Mix(
                    under, Rgb{acc[n][0] / acc[n][3], acc[n][1] / acc[n][3], acc[n][2] / acc[n][3]},
                    a);
                unsigned char* data = cairo_image_surface_get_data(out[n]->S);
                int stride = cairo_image_surface_get_stride(out[n]->S);
                auto ch = [](double v) { return uint32_t(std::clamp(v, 0.0, 1.0) * 255 + 0.5); };
                *reinterpret_cast<uint32_t*>(data + size_t(Y) * stride + X * 4) =
                    0xFF000000u | (ch(c.R) << 16) | (ch(c.G) << 8) | ch(c.B);
            }
        }
    for (auto& sfc : out)
        cairo_surface_mark_dirty(sfc->S);
    return out;
}

// ---- The snow globe ----

void DrawGlobe(cairo_t* cr, int state) {
    const double cx = 558, cy = 370, r = 35;
    // Wooden base.
    cairo_move_to(cr, 520, 404);
    cairo_line_to(cr, 596, 404);
    cairo_line_to(cr, 602, 428);
    cairo_curve_to(cr, 580, 434, 536, 434, 514, 428);
    cairo_close_path(cr);
    cairo_pattern_t* wood = cairo_pattern_create_linear(514, 0, 602, 0);
    AddStop(wood, 0, Hex(0x6A3A1A));
    AddStop(wood, 0.4, Hex(0xA0643A));
    AddStop(wood, 1, Hex(0x4A2410));
    cairo_set_source(cr, wood);
    cairo_fill(cr);
    cairo_pattern_destroy(wood);
    SetColour(cr, Hex(0xD8B060));
    cairo_rectangle(cr, 518, 412, 80, 2);
    cairo_fill(cr);
    // Water and the little world inside.
    cairo_save(cr);
    Ellipse(cr, cx, cy, r, r);
    cairo_clip(cr);
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, cy - r, 0, cy + r);
    AddStop(sky, 0, Hex(0x3A5A9A));
    AddStop(sky, 1, Hex(0xA8C0E0));
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
    SetColour(cr, Hex(0xF4F8FC));
    cairo_move_to(cr, cx - r, cy + 14);
    cairo_curve_to(cr, cx - 10, cy + 6, cx + 12, cy + 12, cx + r, cy + 8);
    cairo_line_to(cr, cx + r, cy + r);
    cairo_line_to(cr, cx - r, cy + r);
    cairo_close_path(cr);
    cairo_fill(cr);
    // A cottage with a lit window and a fir beside it.
    SetColour(cr, Hex(0x7A3A22));
    cairo_rectangle(cr, cx - 14, cy - 4, 20, 14);
    cairo_fill(cr);
    SetColour(cr, Hex(0xFFFFFF));
    cairo_move_to(cr, cx - 17, cy - 3);
    cairo_line_to(cr, cx - 4, cy - 15);
    cairo_line_to(cr, cx + 9, cy - 3);
    cairo_close_path(cr);
    cairo_fill(cr);
    SetColour(cr, Hex(0xFFD060));
    cairo_rectangle(cr, cx - 9, cy + 1, 5, 5);
    cairo_fill(cr);
    SetColour(cr, Hex(0x3A2418));
    cairo_rectangle(cr, cx - 1, cy + 2, 4, 8);
    cairo_fill(cr);
    for (int k = 0; k < 3; ++k) {
        SetColour(cr, Hex(0x1E5A32));
        double y = cy - 14 + k * 7;
        cairo_move_to(cr, cx + 19, y);
        cairo_line_to(cr, cx + 27 + k * 2, y + 10);
        cairo_line_to(cr, cx + 11 - k * 2, y + 10);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    // Snow: whirling after a shake, drifting, or nearly settled.
    Rng rng(900 + state);
    int flakes = state == 1 ? 70 : state == 2 ? 36 : 10;
    for (int k = 0; k < flakes; ++k) {
        double x = cx + rng.Range(-r, r);
        double y =
            state == 3 ? cy + rng.Range(0, r) : cy + rng.Range(-r, r * (state == 2 ? 0.6 : 1));
        Ellipse(cr, x, y, 1.1, 1.1);
        SetColour(cr, Hex(0xFFFFFF), 0.95);
        cairo_fill(cr);
    }
    if (state == 3) {
        SetColour(cr, Hex(0xFFFFFF));
        cairo_rectangle(cr, cx - r, cy + 24, 2 * r, 12);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    // Glass rim and highlights.
    Ellipse(cr, cx, cy, r, r);
    SetColour(cr, Hex(0xE8F0F8), 0.6);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_save(cr);
    cairo_translate(cr, cx - 14, cy - 16);
    cairo_rotate(cr, -0.7);
    Ellipse(cr, 0, 0, 9, 4);
    cairo_restore(cr);
    SetColour(cr, Hex(0xFFFFFF), 0.55);
    cairo_fill(cr);
}

} // namespace

void DrawDeskTable(cairo_t* cr) {
    // The table top runs off the right edge; the front edge and apron below it.
    cairo_move_to(cr, 318, 350);
    cairo_line_to(cr, 640, 350);
    cairo_line_to(cr, 640, 446);
    cairo_line_to(cr, 298, 446);
    cairo_close_path(cr);
    cairo_pattern_t* top = cairo_pattern_create_linear(0, 350, 0, 446);
    AddStop(top, 0, Hex(0x5A3018));
    AddStop(top, 1, Hex(0x8A5430));
    cairo_set_source(cr, top);
    cairo_fill(cr);
    cairo_pattern_destroy(top);
    Rng rng(61);
    cairo_set_line_width(cr, 1);
    for (int k = 0; k < 40; ++k) {
        double y = 352 + k * 2.4 + rng.Range(-0.8, 0.8);
        double xl = 318 - (y - 350) * 20 / 96.0;
        SetColour(cr, Hex(0x3A1C0C), 0.18 + rng.Range(0, 0.12));
        cairo_move_to(cr, xl, y);
        for (double x = xl; x < 640; x += 20)
            cairo_line_to(cr, x + 20, y + 1.2 * std::sin(x / 37 + k));
        cairo_stroke(cr);
    }
    SetColour(cr, Hex(0x9A6440));
    cairo_rectangle(cr, 298, 446, 342, 3);
    cairo_fill(cr);
    cairo_pattern_t* front = cairo_pattern_create_linear(0, 449, 0, 480);
    AddStop(front, 0, Hex(0x4A2612));
    AddStop(front, 1, Hex(0x2A1408));
    cairo_set_source(cr, front);
    cairo_rectangle(cr, 298, 449, 342, 31);
    cairo_fill(cr);
    cairo_pattern_destroy(front);
    RoundedRect(cr, 340, 456, 130, 18, 2);
    RoundedRect(cr, 490, 456, 130, 18, 2);
    SetColour(cr, Hex(0x1E0E06), 0.7);
    cairo_stroke(cr);
    for (double x : {405.0, 555.0}) {
        Ellipse(cr, x, 465, 3, 3);
        SetColour(cr, Hex(0xC8A050));
        cairo_fill(cr);
    }
    // A lace doily and the china plate.
    Ellipse(cr, 390, 381, 94, 27.5);
    SetColour(cr, Hex(0xE6DCCA), 0.8);
    cairo_fill(cr);
    for (int k = 0; k < 40; ++k) {
        double a = k * M_PI / 20;
        Ellipse(cr, 390 + 94 * std::cos(a), 381 + 27.5 * std::sin(a), 3.5, 1.8);
        SetColour(cr, Hex(0xE6DCCA), 0.8);
        cairo_fill(cr);
        Ellipse(cr, 390 + 90 * std::cos(a + 0.08), 381 + 26 * std::sin(a + 0.08), 1.2, 0.7);
        SetColour(cr, Hex(0x8A5430), 0.6);
        cairo_fill(cr);
    }
    Ellipse(cr, 390, 380, 86, 25);
    cairo_pattern_t* plate = cairo_pattern_create_radial(370, 374, 10, 390, 380, 90);
    AddStop(plate, 0, Hex(0xFFFFFF));
    AddStop(plate, 1, Hex(0xD8D4CC));
    cairo_set_source(cr, plate);
    cairo_fill(cr);
    cairo_pattern_destroy(plate);
    Ellipse(cr, 390, 380, 80, 22.5);
    SetColour(cr, Hex(0x2A5AA0), 0.8);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    Ellipse(cr, 390, 378, 62, 17);
    SetColour(cr, Hex(0xC8C4BC), 0.6);
    cairo_stroke(cr);
}

ArtImage MakeDesk() {
    ArtImage img("desk_gfx", 338, 268, true);
    for (size_t k = 0; k < img.Key.size(); ++k)
        img.Key[k] = 1;
    Surface room(640, 480);
    DrawRoom(room, RoomState{});
    room.Flush();

    // Cake pieces: piece k is what the k-th piece changes over the first k pieces.
    std::vector<std::unique_ptr<Surface>> states = RenderCakeStates(room);
    for (int k = 0; k < CakePieceCount; ++k) {
        const TRect& r = CakeRects[k];
        TPoint pos = CakePositions[k];
        int outside = 0;
        for (int Y = 300; Y < 420; ++Y)
            for (int X = 300; X < 480; ++X) {
                uint32_t a = states[k]->Pixel(X, Y), b = states[k + 1]->Pixel(X, Y);
                if (a == b)
                    continue;
                int x = X - pos.X + r.Left, y = Y - pos.Y + r.Top;
                if (X < pos.X || Y < pos.Y || x >= r.Right || y >= r.Bottom) {
                    ++outside;
                    continue;
                }
                img.At(x, y) = b & 0xFFFFFF;
                img.KeyAt(x, y) = 0;
            }
        if (outside > 0) {
            char msg[96];
            std::snprintf(msg, sizeof msg, "cake piece %d spills %d pixels outside its cell", k,
                          outside);
            throw std::runtime_error(msg);
        }
    }

    for (int s = 1; s < DeskItemStateCount; ++s) {
        Surface layer(640, 480);
        DrawGlobe(layer.Cr, s);
        const TRect& r = DeskItemRects[s];
        TPoint pos = DeskItemPositions[s];
        CopyLayer(layer, &room, pos.X, pos.Y, r.Right - r.Left, r.Bottom - r.Top, img, r.Left,
                  r.Top);
    }
    for (int f = 1; f < MouseFrameCount; ++f) {
        Surface layer(640, 480);
        DrawMouseFrame(layer.Cr, f);
        const TRect& r = MouseRects[f];
        TPoint pos = MousePositions[f];
        // The mouse moves over the cake too: smooth its edges against the room it usually sits on.
        CopyLayer(layer, &room, pos.X, pos.Y, r.Right - r.Left, r.Bottom - r.Top, img, r.Left,
                  r.Top, 0.5);
    }
    return img;
}
