// The sheet of 47 page ornaments: holly, bells, candles, stars, snowflakes, baubles, bows,
// candy canes, wreaths, gifts, pine cones and more, each drawn to fill its cell and smoothed
// against the parchment; outside the drawings the sheet is transparent. Includes Art.h only.
#include <algorithm>
#include <cmath>

#include "Art.h"

namespace {

constexpr Rgb Holly = Hex(0x2A6A30), HollyDark = Hex(0x184A20), Berry = Hex(0xC41820);
constexpr Rgb Gold = Hex(0xD8A838), GoldDark = Hex(0x8A6420), Red = Hex(0xB81820);

// Filling uses up the path, so a caller that also wants an outline must build the shape again or
// use cairo_fill_preserve. The colour stays set afterwards.
void Fill(cairo_t* cr, Rgb c, double a = 1) {
    SetColour(cr, c, a);
    cairo_fill(cr);
}

// Draws a leaf from its stem at (x, y) to a tip len away. The local x axis is the midrib; since y
// grows downward, a small negative angle lifts the tip. Colour, line width and transform are put
// back at the end.
void Leaf(cairo_t* cr, double x, double y, double len, double angle, Rgb c) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    double w = len * 0.32;
    cairo_move_to(cr, 0, 0);
    // Each step adds a spike and then a notch on the upper edge. For len 40, w is 12.8, and the
    // first step gives a spike at (5.2, -11.05) and a notch at (10, -6.3).
    for (int k = 1; k <= 4; ++k) { // spiky holly edge
        double t = k / 4.0;
        cairo_line_to(cr, len * (t - 0.12), -w * std::sin(t * M_PI) - 2);
        cairo_line_to(cr, len * t, -w * std::sin(t * M_PI) * 0.7);
    }
    // The lower edge runs back from tip to stem, so the outline stays one loop. Its last point, at
    // t = 0, is the origin again.
    for (int k = 3; k >= 0; --k) {
        double t = k / 4.0;
        cairo_line_to(cr, len * (t + 0.12), w * std::sin((t + 0.12) * M_PI) + 2);
        cairo_line_to(cr, len * t, w * std::sin(t * M_PI) * 0.7);
    }
    cairo_close_path(cr);
    Fill(cr, c);
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, len * 0.9, 0);
    SetColour(cr, HollyDark);
    // The vein is never thinner than 0.8; above a length of 24 it grows with the leaf, to 2 at
    // length 60.
    cairo_set_line_width(cr, std::max(0.8, len / 30));
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Three berries in a low triangle with the middle one raised by r. For r = 4 the centres are at
// -6, 0 and 6 across, close enough for neighbours to overlap, and later berries lie over earlier
// ones.
void Berries(cairo_t* cr, double x, double y, double r) {
    for (int k = 0; k < 3; ++k) {
        double bx = x + (k - 1) * r * 1.5, by = y + (k == 1 ? -r : 0);
        Ellipse(cr, bx, by, r, r);
        Fill(cr, Berry);
        Ellipse(cr, bx - r * 0.35, by - r * 0.35, r * 0.3, r * 0.3);
        Fill(cr, Hex(0xFFC0B0));
    }
}

// The two side leaves set the size: s is bounded by w / 2.2 so that both fit across, and by h /
// 1.1. An area of 110 by 44 gives min(50, 40) = 40. The berries come last, to hide the point where
// the stems meet.
void HollySprig(cairo_t* cr, double w, double h) {
    double s = std::min(w / 2.2, h / 1.1);
    Leaf(cr, w / 2, h * 0.55, s, M_PI + 0.25, Holly);
    Leaf(cr, w / 2, h * 0.55, s, -0.25, Mix(Holly, HollyDark, 0.3));
    Leaf(cr, w / 2, h * 0.55, s * 0.8, -M_PI / 2 - 0.2, Holly);
    Berries(cr, w / 2, h * 0.58, s * 0.12);
}

void Garland(cairo_t* cr, double w, double h) {
    // The width is split into equal slots about 0.9 h wide, and the added 1 guarantees at least
    // one. With w = 200 and h = 50, 200 / 45 truncates to 4, so there are 5 slots of 40 and leaves
    // of length 25.
    int n = int(w / (h * 0.9)) + 1;
    for (int k = 0; k < n; ++k) {
        // The sine of the slot number shifts each clump up or down by at most 12% of h. It looks
        // irregular but comes out the same on every run.
        double x = (k + 0.5) * w / n, y = h * 0.5 + h * 0.12 * std::sin(k * 1.7);
        double s = std::min(h * 0.5, w / n * 0.7);
        // Even slots throw the main leaf up to the right. Odd slots add half a turn, which sends
        // it up to the left, so neighbouring clumps do not look like copies.
        Leaf(cr, x, y, s, (k % 2 ? 0.4 : -0.4) + M_PI * (k % 2), Holly);
        Leaf(cr, x, y, s * 0.8, (k % 2 ? -0.5 : 0.5), Mix(Holly, HollyDark, 0.4));
        if (k % 2 == 0)
            Berries(cr, x, y + 1, s * 0.12);
    }
}

// The origin is the top of the crown, and the body, its gradient and the clapper are all laid out
// after the rotation, so they swing together. A positive tilt moves the mouth to the left.
void Bell(cairo_t* cr, double cx, double top, double s, double tilt) {
    cairo_save(cr);
    cairo_translate(cr, cx, top);
    cairo_rotate(cr, tilt);
    cairo_move_to(cr, -0.12 * s, 0);
    cairo_curve_to(cr, -0.35 * s, 0.05 * s, -0.3 * s, 0.55 * s, -0.5 * s, 0.8 * s);
    cairo_line_to(cr, 0.5 * s, 0.8 * s);
    cairo_curve_to(cr, 0.3 * s, 0.55 * s, 0.35 * s, 0.05 * s, 0.12 * s, 0);
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(-0.5 * s, 0, 0.5 * s, 0);
    AddStop(g, 0, GoldDark);
    AddStop(g, 0.35, Hex(0xF8D870));
    AddStop(g, 1, GoldDark);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    Ellipse(cr, 0, 0.86 * s, 0.1 * s, 0.1 * s);
    Fill(cr, GoldDark);
    cairo_restore(cr);
}

// Each side is the same loop and tail with x mirrored by side. The knot is painted last to cover
// the centre, where all four pieces start. The tails reach 0.95 s below cy, so callers need room
// there.
void Bow(cairo_t* cr, double cx, double cy, double s, Rgb c) {
    for (int side = -1; side <= 1; side += 2) {
        cairo_move_to(cr, cx, cy);
        cairo_curve_to(cr, cx + side * s * 0.4, cy - s * 0.5, cx + side * s, cy - s * 0.3,
                       cx + side * s * 0.8, cy + s * 0.1);
        cairo_close_path(cr);
        Fill(cr, c);
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + side * s * 0.55, cy + s * 0.9);
        cairo_line_to(cr, cx + side * s * 0.3, cy + s * 0.95);
        cairo_close_path(cr);
        Fill(cr, Scale(c, 0.85));
    }
    Ellipse(cr, cx, cy, s * 0.14, s * 0.12);
    Fill(cr, Scale(c, 0.7));
}

// The crowns sit half of s apart and the opposite tilts swing the mouths outward. The right bell
// overlaps the left one, and the bow goes on last, over both crowns.
void Bells(cairo_t* cr, double w, double h) {
    double s = std::min(w / 1.5, h / 1.15);
    Bell(cr, w / 2 - s * 0.25, h * 0.18, s * 0.8, 0.3);
    Bell(cr, w / 2 + s * 0.25, h * 0.18, s * 0.8, -0.3);
    Bow(cr, w / 2, h * 0.16, s * 0.35, Red);
}

// Sizes hang on h, with the width capped by w for narrow cells. For h = 100 the wax runs from 28
// to 90, and the flame stands 2 above it, from 26 up to 6. Lantern reuses this with a reduced
// height.
void Candle(cairo_t* cr, double w, double h, Rgb wax) {
    double cw = std::min(w * 0.3, h * 0.16), ch = h * 0.62, x = w / 2 - cw / 2, y = h * 0.28;
    cairo_rectangle(cr, x, y, cw, ch);
    // The gradient runs across the width only, dark at both edges and light left of the middle,
    // which makes the flat rectangle look round.
    cairo_pattern_t* g = cairo_pattern_create_linear(x, 0, x + cw, 0);
    AddStop(g, 0, Scale(wax, 0.75));
    AddStop(g, 0.4, Mix(wax, Hex(0xFFFFFF), 0.3));
    AddStop(g, 1, Scale(wax, 0.7));
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    double fy = y - 2, fh = h * 0.2;
    cairo_move_to(cr, w / 2, fy);
    cairo_curve_to(cr, w / 2 - cw * 0.45, fy - fh * 0.3, w / 2 - cw * 0.2, fy - fh * 0.7, w / 2,
                   fy - fh);
    cairo_curve_to(cr, w / 2 + cw * 0.2, fy - fh * 0.7, w / 2 + cw * 0.45, fy - fh * 0.3, w / 2,
                   fy);
    Fill(cr, Hex(0xF8A030));
    Ellipse(cr, w / 2, fy - fh * 0.3, cw * 0.12, fh * 0.22);
    Fill(cr, Hex(0xFFF0A0));
    double leaf = std::min(w * 0.45, h * 0.18);
    // The two leaves droop to either side from the foot of the wax and are painted over it, so
    // they soften its square lower edge.
    Leaf(cr, w / 2, y + ch, leaf, M_PI - 0.3, Holly);
    Leaf(cr, w / 2, y + ch, leaf, 0.3, Holly);
    Berries(cr, w / 2, y + ch - 1, leaf * 0.12);
}

// Walks round 2 * points corners, alternating between the outer radius and 0.42 of it. The star
// centres itself in a w by h box at the current origin, so a caller places one by translating
// first.
void Star(cairo_t* cr, double w, double h, int points, Rgb c) {
    // The 2 units taken off leave room for the outline and the sharp tips. The radius is positive
    // only when the shorter side is more than 4.
    double r = std::min(w, h) / 2 - 2;
    cairo_move_to(cr, w / 2, h / 2 - r);
    for (int k = 1; k < points * 2; ++k) {
        // Angles start at straight up and go clockwise, hence sine for x and minus cosine for y.
        // For five points, k = 1 is an inner corner at 36 degrees and k = 2 an outer one at 72.
        double rr = k % 2 ? r * 0.42 : r, a = k * M_PI / points;
        cairo_line_to(cr, w / 2 + rr * std::sin(a), h / 2 - rr * std::cos(a));
    }
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_radial(w / 2, h / 2, 1, w / 2, h / 2, r);
    AddStop(g, 0, Mix(c, Hex(0xFFFFFF), 0.6));
    AddStop(g, 1, c);
    cairo_set_source(cr, g);
    // The path is kept here because the outline below strokes the same one.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    SetColour(cr, Scale(c, 0.55));
    cairo_set_line_width(cr, std::max(1.0, r / 40));
    cairo_stroke(cr);
}

// Draws one upright arm with its side twigs and repeats it six times, turned by 60 degrees each
// time. The 3 units of margin make room for the round line ends; at r = 56 the line is 4 wide.
void Snowflake(cairo_t* cr, double w, double h) {
    double r = std::min(w, h) / 2 - 3;
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    SetColour(cr, Hex(0x3A6AA8));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, std::max(1.5, r / 14));
    for (int k = 0; k < 6; ++k) {
        cairo_save(cr);
        cairo_rotate(cr, k * M_PI / 3);
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, 0, -r);
        for (double t : {0.4, 0.65}) {
            // The comparison is exact because t is a copy of the same literal. For r = 50 the
            // inner twigs start 20 from the centre and reach 15 out and 15 sideways; the outer
            // ones start at 32.5 and reach 11.
            double b = r * (t == 0.4 ? 0.3 : 0.22);
            cairo_move_to(cr, 0, -r * t);
            cairo_line_to(cr, -b, -r * t - b);
            cairo_move_to(cr, 0, -r * t);
            cairo_line_to(cr, b, -r * t - b);
        }
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    cairo_restore(cr);
}

void Bauble(cairo_t* cr, double w, double h, Rgb c) {
    // The ball is limited by the width, or by the height after leaving space for cap and string.
    // At 60 by 100 it is min(30, 37.5) - 1 = 29, centred at y = 69, so a narrow, tall cell simply
    // gets a longer string.
    double r = std::min(w / 2, (h - 10) / 2.4) - 1;
    double cx = w / 2, cy = h - r - 2;
    SetColour(cr, GoldDark);
    cairo_set_line_width(cr, 1);
    cairo_move_to(cr, cx, 1);
    cairo_line_to(cr, cx, cy - r);
    cairo_stroke(cr);
    // The cap reaches 0.05 r into the ball, and the ball is painted over it afterwards, so no gap
    // shows at the join.
    cairo_rectangle(cr, cx - r * 0.2, cy - r - r * 0.2, r * 0.4, r * 0.25);
    Fill(cr, Gold);
    // The small inner circle lies up and to the left, which puts the highlight there. It must stay
    // wholly inside the outer circle, or the gradient would not cover the whole ball.
    cairo_pattern_t* g =
        cairo_pattern_create_radial(cx - r * 0.35, cy - r * 0.35, r * 0.05, cx, cy, r);
    AddStop(g, 0, Hex(0xFFFFFF));
    AddStop(g, 0.25, Mix(c, Hex(0xFFFFFF), 0.2));
    AddStop(g, 1, Scale(c, 0.5));
    cairo_set_source(cr, g);
    Ellipse(cr, cx, cy, r, r);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    Ellipse(cr, cx, cy, r * 0.98, r * 0.18);
    SetColour(cr, Gold, 0.8);
    cairo_set_line_width(cr, std::max(1.0, r / 12));
    cairo_stroke(cr);
}

void CandyCane(cairo_t* cr, double w, double h) {
    // Here r is the radius of the bend and t half the thickness. The bend's centre is at t + r, so
    // the outer edge of the stroke just touches the top; the round foot likewise ends at h.
    double r = std::min(w * 0.3, h * 0.18), t = std::max(3.0, r * 0.45);
    double cx = w / 2 + r * 0.1;
    // A stroke clears the path, so the route is kept as a lambda and laid down again for the
    // second pass.
    auto path = [&] {
        cairo_move_to(cr, cx + r, h - t);
        cairo_line_to(cr, cx + r, t + r);
        // Going from 0 to pi in the negative direction passes over the top; a plain cairo_arc
        // would pass underneath and turn the hook upside down.
        cairo_arc_negative(cr, cx, t + r, r, 0, M_PI);
        cairo_line_to(cr, cx - r, t + r * 1.8);
    };
    path();
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, t * 2);
    SetColour(cr, Hex(0xFAF6F0));
    cairo_stroke(cr);
    path();
    double dash[2] = {t * 1.2, t * 1.2};
    cairo_set_dash(cr, dash, 2, 0);
    SetColour(cr, Red);
    cairo_stroke(cr);
    // The dash pattern stays in the context until it is cleared, and later strokes would pick it
    // up.
    cairo_set_dash(cr, nullptr, 0, 0);
}

void Wreath(cairo_t* cr, double w, double h) {
    // The ring's radius comes to 0.34 of the shorter side, leaving space outside it for leaves and
    // bow. A side of 100 gives r = 34 and 40 + 12 = 52 leaves.
    double r = std::min(w, h) / 2 - std::min(w, h) * 0.16;
    int n = int(r * 1.2) + 12;
    for (int k = 0; k < n; ++k) {
        double a = k * 2 * M_PI / n;
        // An angle of a + pi / 2 would follow the ring exactly; 1.9 turns each leaf about 19
        // degrees further, toward the centre.
        Leaf(cr, w / 2 + r * std::cos(a), h / 2 + r * std::sin(a), r * 0.32, a + 1.9,
             k % 2 ? Holly : Mix(Holly, HollyDark, 0.5));
    }
    for (int k = 0; k < 6; ++k) {
        double a = k * M_PI / 3 + 0.4;
        Berries(cr, w / 2 + r * std::cos(a), h / 2 + r * std::sin(a), r * 0.06);
    }
    Bow(cr, w / 2, h / 2 + r, r * 0.3, Red);
}

// Square box standing 2 above the lower edge. The lid is wider by 4% on each side and overlaps the
// box from 0.25 s to 0.28 s, so no seam opens between them. The ribbon's middle, 0.43 s + 0.07 s,
// falls on w / 2, where the bow is tied.
void Gift(cairo_t* cr, double w, double h, Rgb box, Rgb ribbon) {
    double s = std::min(w, h) * 0.78, x = (w - s) / 2, y = h - s - 2;
    cairo_rectangle(cr, x, y + s * 0.25, s, s * 0.75);
    Fill(cr, box);
    cairo_rectangle(cr, x - s * 0.04, y + s * 0.12, s * 1.08, s * 0.16);
    Fill(cr, Scale(box, 0.85));
    cairo_rectangle(cr, x + s * 0.43, y + s * 0.12, s * 0.14, s * 0.88);
    Fill(cr, ribbon);
    Bow(cr, w / 2, y + s * 0.12, s * 0.3, ribbon);
}

void PineCone(cairo_t* cr, double w, double h) {
    double cw = std::min(w * 0.6, h * 0.45), ch = h * 0.7, cx = w / 2, top = h * 0.25;
    for (int row = 0; row < 7; ++row)
        for (int k = -2; k <= 2; ++k) {
            // The sine shapes the outline: the row half-width factor is about 0.30 at the top, 1.0
            // in the middle row and 0.24 at the bottom. In each row the scales lighten from left
            // to right.
            double t = row / 6.0, rw = cw * 0.5 * std::sin(0.3 + t * 2.6);
            double x = cx + k * rw * 0.42, y = top + t * ch;
            Ellipse(cr, x, y, cw * 0.14, ch * 0.08);
            Fill(cr, Mix(Hex(0x6A3A1A), Hex(0xA06A3A), (k + 2) / 4.0));
        }
    for (int k = -3; k <= 3; ++k) {
        cairo_move_to(cr, cx, top);
        // Seven needles fan out from the top of the cone; the outer ends are 2 units lower for
        // each step from the middle.
        cairo_line_to(cr, cx + k * w * 0.13, top - h * 0.2 + std::abs(k) * 2);
    }
    SetColour(cr, HollyDark);
    cairo_set_line_width(cr, std::max(1.0, w / 60));
    cairo_stroke(cr);
}

// All points are fractions of s from the leg's upper left corner. The leg is 0.3 s wide and the
// toe reaches 0.55 s. The cuff, 0.05 s wider on each side, is painted over the open top of the
// leg, then the holly over the cuff.
void Stocking(cairo_t* cr, double w, double h) {
    double s = std::min(w / 0.8, h / 1.05);
    double x = (w - s * 0.7) / 2 + s * 0.15, y = (h - s) / 2 + 2;
    cairo_move_to(cr, x, y + s * 0.1);
    cairo_line_to(cr, x + s * 0.3, y + s * 0.1);
    cairo_line_to(cr, x + s * 0.3, y + s * 0.6);
    cairo_curve_to(cr, x + s * 0.35, y + s * 0.72, x + s * 0.55, y + s * 0.7, x + s * 0.55,
                   y + s * 0.86);
    cairo_curve_to(cr, x + s * 0.55, y + s, x + s * 0.05, y + s * 1.0, x, y + s * 0.78);
    cairo_close_path(cr);
    Fill(cr, Red);
    cairo_rectangle(cr, x - s * 0.05, y, s * 0.4, s * 0.14);
    Fill(cr, Hex(0xF4F0E8));
    Leaf(cr, x + s * 0.3, y + s * 0.06, s * 0.25, -0.5, Holly);
    Berries(cr, x + s * 0.3, y + s * 0.08, s * 0.03);
}

void Mistletoe(cairo_t* cr, double w, double h) {
    double s = std::min(w, h);
    SetColour(cr, Hex(0x5A7A3A));
    cairo_set_line_width(cr, std::max(1.0, s / 60));
    cairo_move_to(cr, w / 2, 2);
    cairo_line_to(cr, w / 2, h * 0.4);
    cairo_stroke(cr);
    for (int k = 0; k < 6; ++k) {
        // The leaves fan about straight down in steps of half a radian, from -1.25 to +1.25. Each
        // ellipse is centred 0.2 s out with the same radius, so it starts right at the stem's end.
        double a = M_PI / 2 + (k - 2.5) * 0.5;
        cairo_save(cr);
        cairo_translate(cr, w / 2, h * 0.4);
        cairo_rotate(cr, a);
        Ellipse(cr, s * 0.2, 0, s * 0.2, s * 0.07);
        Fill(cr, Hex(0x6A9A4A));
        cairo_restore(cr);
    }
    for (int k = 0; k < 5; ++k) {
        Ellipse(cr, w / 2 + (k - 2) * s * 0.05, h * 0.42 + (k % 2) * s * 0.04, s * 0.035,
                s * 0.035);
        Fill(cr, Hex(0xF4F0DC));
    }
    Bow(cr, w / 2, h * 0.12, s * 0.18, Red);
}

// Head, body and limbs share one colour and overlap, so they merge into a single outline without
// any joining path. The arms are one thick round-ended stroke across the body. Buttons and face
// must follow the dough or they would be covered.
void Gingerbread(cairo_t* cr, double w, double h) {
    double s = std::min(w / 0.85, h / 1.0) * 0.95, cx = w / 2, y = (h - s) / 2;
    Rgb dough = Hex(0xB06A30);
    Ellipse(cr, cx, y + s * 0.17, s * 0.15, s * 0.15);
    Fill(cr, dough);
    RoundedRect(cr, cx - s * 0.17, y + s * 0.3, s * 0.34, s * 0.38, s * 0.08);
    Fill(cr, dough);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, s * 0.14);
    SetColour(cr, dough);
    cairo_move_to(cr, cx - s * 0.32, y + s * 0.36);
    cairo_line_to(cr, cx + s * 0.32, y + s * 0.36);
    cairo_move_to(cr, cx - s * 0.1, y + s * 0.65);
    cairo_line_to(cr, cx - s * 0.22, y + s * 0.92);
    cairo_move_to(cr, cx + s * 0.1, y + s * 0.65);
    cairo_line_to(cr, cx + s * 0.22, y + s * 0.92);
    cairo_stroke(cr);
    for (double dy : {0.4, 0.5, 0.6}) {
        Ellipse(cr, cx, y + s * dy, s * 0.025, s * 0.025);
        Fill(cr, Red);
    }
    for (int side = -1; side <= 1; side += 2) {
        Ellipse(cr, cx + side * s * 0.05, y + s * 0.15, s * 0.02, s * 0.02);
        Fill(cr, Hex(0xFFFFFF));
    }
    // With y growing downward, the arc from 0.3 to pi - 0.3 passes through the lowest point, which
    // makes a smile.
    cairo_arc(cr, cx, y + s * 0.18, s * 0.07, 0.3, M_PI - 0.3);
    SetColour(cr, Hex(0xFFFFFF));
    cairo_set_line_width(cr, s * 0.015);
    cairo_stroke(cr);
}

void Fir(cairo_t* cr, double w, double h) {
    double s = std::min(w / 0.8, h), cx = w / 2, top = h - s + 3;
    for (int k = 0; k < 4; ++k) {
        // Each tier is 0.3 s tall but the next starts only 0.2 s lower, so they overlap by 0.1 s.
        // For s = 100 they start at 8, 28, 48 and 68 below top, with half-widths 12, 20, 28 and
        // 36.
        double y0 = top + s * (0.08 + k * 0.2), y1 = y0 + s * 0.3, hw = s * (0.12 + k * 0.08);
        cairo_move_to(cr, cx, y0);
        cairo_line_to(cr, cx + hw, y1);
        cairo_line_to(cr, cx - hw, y1);
        cairo_close_path(cr);
        Fill(cr, Mix(Holly, HollyDark, k * 0.2));
    }
    cairo_rectangle(cr, cx - s * 0.05, top + s * 0.88, s * 0.1, s * 0.1);
    Fill(cr, Hex(0x6A3A1A));
    cairo_save(cr);
    // Star centres itself in its box, so the shift by half the box width puts it on the trunk
    // line. For s = 100 the box is 16 wide and the star's radius 6.
    cairo_translate(cr, cx - s * 0.08, top - s * 0.02);
    Star(cr, s * 0.16, s * 0.16, 5, Gold);
    cairo_restore(cr);
}

void Snowman(cairo_t* cr, double w, double h) {
    double s = std::min(w / 0.7, h), cx = w / 2, y = h - s;
    Rgb snow = Hex(0xF4F6FA), shade = Hex(0xA8B8D0);
    // Naming the first pair gives the list its element type, which the plain braces after it
    // follow. The largest ball comes first, so each smaller one above overlaps it in front.
    for (auto [dy, r] : {std::pair{0.75, 0.22}, {0.45, 0.16}, {0.22, 0.11}}) {
        Ellipse(cr, cx, y + s * dy, s * r, s * r);
        Fill(cr, snow);
        Ellipse(cr, cx, y + s * dy, s * r, s * r);
        SetColour(cr, shade);
        cairo_set_line_width(cr, std::max(1.0, s / 80));
        cairo_stroke(cr);
    }
    cairo_rectangle(cr, cx - s * 0.1, y + s * 0.02, s * 0.2, s * 0.1);
    cairo_rectangle(cr, cx - s * 0.15, y + s * 0.11, s * 0.3, s * 0.03);
    Fill(cr, Hex(0x2A2424));
    cairo_rectangle(cr, cx - s * 0.14, y + s * 0.31, s * 0.28, s * 0.05);
    Fill(cr, Red);
    cairo_move_to(cr, cx, y + s * 0.22);
    cairo_line_to(cr, cx + s * 0.1, y + s * 0.235);
    cairo_line_to(cr, cx, y + s * 0.25);
    Fill(cr, Hex(0xF07A20));
    for (double dy : {0.42, 0.5}) {
        Ellipse(cr, cx, y + s * dy, s * 0.015, s * 0.015);
        Fill(cr, Hex(0x2A2424));
    }
}

void Lantern(cairo_t* cr, double w, double h) {
    double s = std::min(w / 0.6, h), cx = w / 2, y = h - s + 2;
    RoundedRect(cr, cx - s * 0.22, y + s * 0.2, s * 0.44, s * 0.62, s * 0.04);
    Fill(cr, Hex(0x3A3430));
    cairo_rectangle(cr, cx - s * 0.17, y + s * 0.25, s * 0.34, s * 0.52);
    Fill(cr, Hex(0xF8D880));
    // The candle gets the full w, so its own centring on w / 2 agrees with the lantern's. Roof and
    // base plate are painted later and lie over it where they meet.
    Candle(cr, w, h * 0.9, Hex(0xF4ECDC));
    cairo_move_to(cr, cx - s * 0.26, y + s * 0.2);
    cairo_line_to(cr, cx, y + s * 0.06);
    cairo_line_to(cr, cx + s * 0.26, y + s * 0.2);
    Fill(cr, Hex(0x3A3430));
    cairo_arc(cr, cx, y + s * 0.05, s * 0.05, 0, 2 * M_PI);
    SetColour(cr, Hex(0x3A3430));
    cairo_set_line_width(cr, std::max(1.0, s / 50));
    cairo_stroke(cr);
    cairo_rectangle(cr, cx - s * 0.25, y + s * 0.82, s * 0.5, s * 0.06);
    Fill(cr, Hex(0x3A3430));
}

void Moon(cairo_t* cr, double w, double h) {
    double r = std::min(w, h) * 0.38;
    cairo_arc(cr, w * 0.45, h / 2, r, 0, 2 * M_PI);
    // Without a new sub-path, cairo would join the end of the first circle to the start of the
    // second with a line.
    cairo_new_sub_path(cr);
    cairo_arc_negative(cr, w * 0.45 + r * 0.45, h / 2 - r * 0.2, r * 0.85, 0, -2 * M_PI);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    Fill(cr, Hex(0xE8C860));
    // The rule goes back to cairo's default before the small stars are filled.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    for (int k = 0; k < 3; ++k) {
        double sx = w * (0.7 + k * 0.08), sy = h * (0.25 + k * 0.22), sr = r * 0.18;
        cairo_save(cr);
        cairo_translate(cr, sx - sr, sy - sr);
        Star(cr, sr * 2, sr * 2, 5, Gold);
        cairo_restore(cr);
    }
}

void Ribbon(cairo_t* cr, double w, double h) {
    cairo_move_to(cr, 2, h * 0.45);
    cairo_curve_to(cr, w * 0.3, h * 0.1, w * 0.7, h * 0.9, w - 2, h * 0.45);
    cairo_line_to(cr, w - 2, h * 0.65);
    // The lower edge returns from right to left with its control points in reverse order, so it
    // follows the same wave as the upper edge and closes into a band.
    cairo_curve_to(cr, w * 0.7, h * 1.0, w * 0.3, h * 0.3, 2, h * 0.65);
    cairo_close_path(cr);
    Fill(cr, Red);
    Bow(cr, w / 2, h * 0.5, std::min(w * 0.2, h * 0.4), Hex(0xD02028));
}

// The shape of the area picks the group and the cell number picks within it, so the choice is
// fixed for a given layout. Cell 9 gives a holly sprig at 100 by 50, a blue bauble at 30 by 60 and
// a fir in a square. Changing a cell's proportions can change its ornament.
void DrawOrnament(cairo_t* cr, int cell, double w, double h) {
    double a = w / h;
    int v = cell % 7;
    if (a > 1.7) {
        // The seven values of v share three drawings: 0, 3 and 6 give the garland, 1 and 4 the
        // ribbon, 2 and 5 the sprig.
        if (v % 3 == 0)
            Garland(cr, w, h);
        else if (v % 3 == 1)
            Ribbon(cr, w, h);
        else
            HollySprig(cr, w, h);
    } else if (a < 0.62) {
        switch (v) {
        case 0:
            Candle(cr, w, h, Hex(0xC82028));
            break;
        case 1:
            CandyCane(cr, w, h);
            break;
        case 2:
            Bauble(cr, w, h, Hex(0x2A5AB0));
            break;
        case 3:
            Stocking(cr, w, h);
            break;
        case 4:
            Lantern(cr, w, h);
            break;
        case 5:
            Candle(cr, w, h, Hex(0xF4ECDC));
            break;
        default:
            Bauble(cr, w, h, Red);
            break;
        }
    } else {
        // Cells 13 apart share a drawing if both fall in this middle range: 3 and 16 are both
        // snowflakes. The default takes remainder 12.
        switch (cell % 13) {
        case 0:
            HollySprig(cr, w, h);
            break;
        case 1:
            Bells(cr, w, h);
            break;
        case 2:
            Star(cr, w, h, 5, Gold);
            break;
        case 3:
            Snowflake(cr, w, h);
            break;
        case 4:
            Wreath(cr, w, h);
            break;
        case 5:
            Gift(cr, w, h, Hex(0x2A6A3A), Red);
            break;
        case 6:
            PineCone(cr, w, h);
            break;
        case 7:
            Mistletoe(cr, w, h);
            break;
        case 8:
            Gingerbread(cr, w, h);
            break;
        case 9:
            Fir(cr, w, h);
            break;
        case 10:
            Snowman(cr, w, h);
            break;
        case 11:
            Moon(cr, w, h);
            break;
        default:
            Gift(cr, w, h, Hex(0x2A4AA0), Gold);
            break;
        }
    }
}

} // namespace

// Draws each ornament on a surface of its own and copies it to its rectangle on the sheet. The
// loop starts at 1, so cell 0 gets no drawing.
ArtImage MakeOrnaments() {
    ArtImage img("ornament", 1029, 781, true);
    img.Weight = 2;
    for (auto& k : img.Key)
        k = 1;
    for (int cell = 1; cell < OrnamentCellCount; ++cell) {
        const TRect& r = OrnamentCells[cell];
        int w = r.Right - r.Left, h = r.Bottom - r.Top;
        // A new surface per cell keeps leftover settings, such as round line caps, from reaching
        // the next ornament, and cuts off strokes that run past the cell's edge.
        Surface s(w, h);
        cairo_save(s.Cr);
        cairo_translate(s.Cr, 3, 3);
        // The shift of 3 and the size less 6 leave an even margin: a cell of 100 by 60 is drawn as
        // 94 by 54. It is this smaller size whose proportions choose the ornament.
        DrawOrnament(s.Cr, cell, w - 6, h - 6);
        cairo_restore(s.Cr);
        CopyLayer(s, nullptr, 0, 0, w, h, img, r.Left, r.Top, 0.35, ParchmentInk);
    }
    return img;
}
