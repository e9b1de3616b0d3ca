// The little mouse of the desk sheet in its twelve poses, painted at its scene positions: peeking
// from the hole, sitting, sleeping, visiting the snow globe and nibbling cake. Includes Art.h.
#include <algorithm>
#include <cmath>

#include "Art.h"

namespace {

constexpr Rgb Fur = Hex(0x8C7C70), FurDark = Hex(0x5E5048), Belly = Hex(0xC8B8A8);
constexpr Rgb Pink = Hex(0xE8A0A0), Eye = Hex(0x140C0A);

void Fill(cairo_t* cr, Rgb c, double a = 1) {
    SetColour(cr, c, a);
    cairo_fill(cr);
}

void Whiskers(cairo_t* cr, double x, double y, double dir, double len) {
    SetColour(cr, Hex(0x3A302A), 0.7);
    cairo_set_line_width(cr, 0.5);
    for (int k = -1; k <= 1; ++k) {
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + dir * len, y + k * len * 0.3);
    }
    cairo_stroke(cr);
}

// A head seen from the front, centre (x, y), scale s; dim darkens it in the hole's shadow.
void FrontHead(cairo_t* cr, double x, double y, double s, double dim, bool ears = true) {
    auto tone = [&](Rgb c) { return Scale(c, dim); };
    if (ears)
        for (int side = -1; side <= 1; side += 2) {
            Ellipse(cr, x + side * 6 * s, y - 5 * s, 4 * s, 4 * s);
            Fill(cr, tone(FurDark));
            Ellipse(cr, x + side * 6 * s, y - 5 * s, 2.6 * s, 2.6 * s);
            Fill(cr, tone(Pink));
        }
    Ellipse(cr, x, y, 6 * s, 5 * s);
    Fill(cr, tone(Fur));
    Ellipse(cr, x, y + 2.2 * s, 3.2 * s, 2.6 * s);
    Fill(cr, tone(Belly));
    for (int side = -1; side <= 1; side += 2) {
        Ellipse(cr, x + side * 2.4 * s, y - 0.8 * s, 1.1 * s, 1.3 * s);
        Fill(cr, Eye);
        Ellipse(cr, x + side * 2.4 * s - 0.3, y - 1.2 * s, 0.4, 0.4);
        Fill(cr, Hex(0xFFFFFF), 0.9);
        Whiskers(cr, x + side * 1.5 * s, y + 2.8 * s, side, 6 * s);
    }
    Ellipse(cr, x, y + 3 * s, 1.1 * s, 0.9 * s);
    Fill(cr, tone(Hex(0xD87880)));
}

// A mouse in profile: body centre (x, y), facing +1 right or -1 left; headDrop lowers the head.
void SideMouse(cairo_t* cr, double x, double y, double s, double f, double headDrop, bool upright,
               double stretch = 0) {
    // Tail first, behind everything.
    cairo_move_to(cr, x - f * 10 * s, y + 4 * s);
    cairo_curve_to(cr, x - f * 20 * s, y + 8 * s, x - f * 24 * s, y - 2 * s, x - f * 30 * s,
                   y + 4 * s);
    SetColour(cr, Hex(0xC09890));
    cairo_set_line_width(cr, 1.3 * s);
    cairo_stroke(cr);
    double hx, hy;
    if (upright) {
        Ellipse(cr, x, y - stretch * s, 7 * s, (10 + stretch) * s);
        Fill(cr, Fur);
        Ellipse(cr, x + f * 2 * s, y - stretch * s + 1 * s, 4 * s, (7 + stretch * 0.8) * s);
        Fill(cr, Belly);
        hx = x + f * 2 * s, hy = y - (12 + 2 * stretch) * s;
    } else {
        Ellipse(cr, x, y, 12 * s, 7.5 * s);
        Fill(cr, Fur);
        Ellipse(cr, x + f * 2 * s, y + 3 * s, 8 * s, 3.5 * s);
        Fill(cr, Belly);
        hx = x + f * 11 * s, hy = y - 3 * s + headDrop * s;
    }
    // Feet.
    for (double dx : {-5.0, 5.0}) {
        Ellipse(cr, x + dx * s, y + (upright ? 10 + 0 * stretch : 7) * s, 2.5 * s, 1.2 * s);
        Fill(cr, Pink);
    }
    // Ear, head with a pointed snout, eye, nose.
    Ellipse(cr, hx - f * 2 * s, hy - 5 * s, 3.8 * s, 4.2 * s);
    Fill(cr, FurDark);
    Ellipse(cr, hx - f * 2 * s, hy - 5 * s, 2.4 * s, 2.8 * s);
    Fill(cr, Pink);
    cairo_move_to(cr, hx - f * 5 * s, hy - 4 * s);
    cairo_curve_to(cr, hx + f * 2 * s, hy - 6 * s, hx + f * 7 * s, hy - 1 * s, hx + f * 9 * s,
                   hy + 1.5 * s);
    cairo_curve_to(cr, hx + f * 5 * s, hy + 4 * s, hx - f * 2 * s, hy + 4.5 * s, hx - f * 5 * s,
                   hy + 2 * s);
    cairo_close_path(cr);
    Fill(cr, Fur);
    Ellipse(cr, hx + f * 2.5 * s, hy - 1.5 * s, 1.1 * s, 1.2 * s);
    Fill(cr, Eye);
    Ellipse(cr, hx + f * 9 * s, hy + 1.4 * s, 1.2 * s, 1 * s);
    Fill(cr, Hex(0xD87880));
    Whiskers(cr, hx + f * 7 * s, hy + 1.5 * s, f, 6 * s);
}

void SleepingMouse(cairo_t* cr, double breathe) {
    const double x = 266, y = 442;
    // Tail wrapped round the front.
    cairo_move_to(cr, x + 16, y + 4);
    cairo_curve_to(cr, x + 14, y + 14, x - 12, y + 14, x - 20, y + 8);
    SetColour(cr, Hex(0xC09890));
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    Ellipse(cr, x, y, 18 + breathe, 11 + breathe * 0.6);
    Fill(cr, Fur);
    Ellipse(cr, x + 2, y - 3, 12, 5 + breathe * 0.4);
    Fill(cr, Hex(0xA09084), 0.6);
    // Head tucked in at the left, eye closed.
    Ellipse(cr, x - 12, y - 8, 3.5, 4);
    Fill(cr, FurDark);
    Ellipse(cr, x - 12, y - 8, 2.2, 2.6);
    Fill(cr, Pink);
    Ellipse(cr, x - 13, y + 1, 7, 6);
    Fill(cr, Fur);
    cairo_move_to(cr, x - 16, y);
    cairo_curve_to(cr, x - 14.5, y + 1.2, x - 13, y + 1.2, x - 11.5, y);
    SetColour(cr, Eye);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    Ellipse(cr, x - 19, y + 3, 1.2, 1);
    Fill(cr, Hex(0xD87880));
}

} // namespace

void DrawMouseFrame(cairo_t* cr, int frame) {
    cairo_save(cr);
    switch (frame) {
    case 1: // two eyes and a nose in the dark of the hole
        for (int side = -1; side <= 1; side += 2) {
            Ellipse(cr, 194 + side * 2.5, 334, 1.1, 1.3);
            Fill(cr, Hex(0x1A1410));
            Ellipse(cr, 194 + side * 2.5 - 0.3, 333.6, 0.5, 0.5);
            Fill(cr, Hex(0xFFFFFF));
        }
        Ellipse(cr, 194, 337.5, 1.1, 0.9);
        Fill(cr, Hex(0x905058));
        Whiskers(cr, 192.5, 337.5, -1, 7);
        Whiskers(cr, 195.5, 337.5, 1, 5);
        break;
    case 2:
        FrontHead(cr, 197, 336, 1.0, 0.55);
        break;
    case 3:
        FrontHead(cr, 198, 334, 1.05, 0.9);
        break;
    case 4:
        FrontHead(cr, 198, 333, 1.05, 1.0);
        for (int side = -1; side <= 1; side += 2) {
            Ellipse(cr, 198 + side * 4.5, 341, 2.4, 1.4);
            Fill(cr, Pink);
        }
        break;
    case 5: // sitting up on the desk, washing its face
        SideMouse(cr, 490, 404, 1.0, -1, 0, true);
        Ellipse(cr, 485, 394, 2, 1.6);
        Fill(cr, Pink);
        break;
    case 6: // on all fours, looking toward the globe
        SideMouse(cr, 488, 407, 1.0, 1, -1, false);
        break;
    case 7:
        SleepingMouse(cr, 0.8);
        break;
    case 8:
        SleepingMouse(cr, 0);
        break;
    case 9: // sitting on the globe's base, looking in
        SideMouse(cr, 546, 398, 1.0, 1, 0, true);
        break;
    case 10: // stretched up, paws on the glass
        SideMouse(cr, 550, 398, 1.0, 1, 0, true, 4);
        for (double dy : {0.0, 5.0}) {
            Ellipse(cr, 561, 383 + dy, 2, 1.5);
            Fill(cr, Pink);
        }
        break;
    case 11: // nibbling, head down at the cake
        SideMouse(cr, 455, 370, 1.15, -1, 4, false);
        break;
    case 12: // head up, chewing a crumb
        SideMouse(cr, 455, 369, 1.15, -1, -2, false);
        Ellipse(cr, 435, 363, 2.2, 1.8);
        Fill(cr, Hex(0xE0B070));
        break;
    default:
        break;
    }
    cairo_restore(cr);
}
