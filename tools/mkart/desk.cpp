// The desk and its sprite sheet "desk_gfx": the table and plate painted into the room, the six
// cake pieces (each what one more piece changes in the picture of the cake, so the first n
// pieces show the cake in its state n), the snow globe's three states and the mouse frames.
// Includes Art.h.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "Art.h"

void DrawMouseFrame(cairo_t* cr, int frame); // mouse.cpp

namespace {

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
    // A lace doily and the china plate, centred under the cake.
    const double cx = CakeCentreX, cy = CakeCentreY + 1, f = CakeForeshortening;
    Ellipse(cr, cx, cy + 1, 86, 86 * f);
    SetColour(cr, Hex(0xE6DCCA), 0.8);
    cairo_fill(cr);
    for (int k = 0; k < 40; ++k) {
        double a = k * M_PI / 20;
        Ellipse(cr, cx + 86 * std::cos(a), cy + 1 + 86 * f * std::sin(a), 3.5, 1.8);
        SetColour(cr, Hex(0xE6DCCA), 0.8);
        cairo_fill(cr);
        Ellipse(cr, cx + 82 * std::cos(a + 0.08), cy + 1 + 82 * f * std::sin(a + 0.08), 1.2, 0.7);
        SetColour(cr, Hex(0x8A5430), 0.6);
        cairo_fill(cr);
    }
    Ellipse(cr, cx, cy, 78, 78 * f);
    cairo_pattern_t* plate = cairo_pattern_create_radial(cx - 20, cy - 6, 10, cx, cy, 82);
    AddStop(plate, 0, Hex(0xFFFFFF));
    AddStop(plate, 1, Hex(0xD8D4CC));
    cairo_set_source(cr, plate);
    cairo_fill(cr);
    cairo_pattern_destroy(plate);
    Ellipse(cr, cx, cy, 72, 72 * f);
    SetColour(cr, Hex(0x2A5AA0), 0.8);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    Ellipse(cr, cx, cy - 1, 60, 60 * f);
    SetColour(cr, Hex(0xC8C4BC), 0.6);
    cairo_stroke(cr);
}

ArtImage MakeDesk(const std::vector<ArtImage>& cakeStates) {
    ArtImage img("desk_gfx", 338, 268, true);
    for (size_t k = 0; k < img.Key.size(); ++k)
        img.Key[k] = 1;
    Surface room(640, 480);
    DrawRoom(room, RoomState{});
    room.Flush();

    // Cake pieces: piece k is what the picture with k + 1 pieces changes over the one with k.
    for (int k = 0; k < CakePieceCount; ++k) {
        const TRect& r = CakeRects[k];
        TPoint pos = CakePositions[k];
        const ArtImage &below = cakeStates[k], &above = cakeStates[k + 1];
        int outside = 0;
        for (int Y = 0; Y < 480; ++Y)
            for (int X = 0; X < 640; ++X) {
                uint32_t b = above.Rgb[size_t(Y) * 640 + X];
                if (below.Rgb[size_t(Y) * 640 + X] == b)
                    continue;
                int x = X - pos.X + r.Left, y = Y - pos.Y + r.Top;
                if (X < pos.X || Y < pos.Y || x >= r.Right || y >= r.Bottom) {
                    ++outside;
                    continue;
                }
                img.At(x, y) = b;
                img.KeyAt(x, y) = 0;
            }
        if (outside > 0) {
            char msg[96];
            std::snprintf(msg, sizeof msg, "cake piece %d spills %d pixels outside its cell", k,
                          outside);
            throw std::runtime_error(msg);
        }
        // Dither each piece as the room under it, so a piece over the room looks as the whole
        // picture would.
        img.Bands.push_back({r.Top, r.Bottom, pos.X - r.Left, pos.Y - r.Top, r.Left, r.Right});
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
