// The fireplace: stone surround, mantel with garland and stockings, the brick firebox, the
// flames of the five fire frames and the coals of the three ember frames. Includes Art.h only.
#include <algorithm>
#include <cmath>

#include "Art.h"

namespace {

// Paints the fireplace with cairo in fixed scene coordinates, in layers where later paint covers
// earlier. DrawFireplace lays down the stone, firebox, mantel and stockings; DrawFlames and
// DrawEmbers add only the fire itself at matching coordinates, so they belong on top of a finished
// fireplace. The random variation comes from generators seeded with a constant or with the frame
// number, so adding, removing or reordering a draw shifts what the same generator yields
// afterwards.
constexpr double OpenL = 226, OpenR = 292, OpenTop = 236, OpenBottom = 338;

// Leaves the closed arch as the current path and paints nothing, so the caller can stroke, fill or
// clip with it. With r = 33 the straight sides end at y 255.8; the curve's control points sit at
// 234, which brings the crown to about 239.5.
void OpeningPath(cairo_t* cr) {
    double mid = (OpenL + OpenR) / 2, r = (OpenR - OpenL) / 2;
    cairo_move_to(cr, OpenL, OpenBottom);
    cairo_line_to(cr, OpenL, OpenTop + r * 0.6);
    cairo_curve_to(cr, OpenL, OpenTop - 2, OpenR, OpenTop - 2, OpenR, OpenTop + r * 0.6);
    cairo_line_to(cr, OpenR, OpenBottom);
    cairo_close_path(cr);
    (void)mid;
}

// x is the middle of the leg and y its top edge. The fill keeps the path so that the darker
// outline can follow it, and the cuff and stripes come afterwards because they cover parts of that
// outline.
void DrawStocking(cairo_t* cr, double x, double y, Rgb body, bool toeRight) {
    double s = toeRight ? 1 : -1;
    cairo_move_to(cr, x - 6, y);
    cairo_line_to(cr, x + 6, y);
    cairo_line_to(cr, x + 6, y + 24);
    cairo_curve_to(cr, x + 6 + s * 4, y + 30, x + s * 14, y + 30, x + s * 14, y + 36);
    cairo_curve_to(cr, x + s * 14, y + 42, x - s * 4, y + 42, x - s * 6, y + 34);
    cairo_line_to(cr, x - 6, y);
    cairo_close_path(cr);
    SetColour(cr, body);
    cairo_fill_preserve(cr);
    SetColour(cr, Scale(body, 0.6));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    RoundedRect(cr, x - 7.5, y - 1, 15, 7, 2);
    SetColour(cr, Hex(0xF2EEE4));
    cairo_fill(cr);
    for (int k = 0; k < 3; ++k) {
        SetColour(cr, Hex(0xF2EEE4), 0.8);
        cairo_rectangle(cr, x - 6, y + 10 + k * 5, 12, 1.5);
        cairo_fill(cr);
    }
}

} // namespace

// The night flag changes only the glow on the back of the firebox; the masonry, mantel, garland
// and stockings are the same in both pictures.
void DrawFireplace(cairo_t* cr, bool night) {
    // Hearth slab on the floor.
    cairo_move_to(cr, 204, 343);
    cairo_line_to(cr, 314, 343);
    cairo_line_to(cr, 324, 362);
    cairo_line_to(cr, 194, 362);
    cairo_close_path(cr);
    SetColour(cr, Hex(0x8A7E70));
    cairo_fill(cr);
    SetColour(cr, Hex(0x5E544A));
    cairo_rectangle(cr, 194, 362, 130, 4);
    cairo_fill(cr);
    // Stone surround in blocks.
    cairo_rectangle(cr, 208, 196, 102, 147);
    SetColour(cr, Hex(0xB8AA94));
    cairo_fill(cr);
    // This generator shades the stones first and the firebox bricks later, so a change in the
    // number of stones also changes the brick shades.
    Rng rng(31);
    for (int row = 0; row < 10; ++row) {
        double y = 200 + row * 14.5;
        // Even rows start half a block to the left, which staggers the joints. Their first block
        // starts at 196 and is clamped to 208, so it comes out as a stone 10 wide instead of 22.
        double off = (row % 2) ? 0 : 12;
        for (double x = 208 - off; x < 310; x += 24) {
            double l = std::max(208.0, x), r = std::min(310.0, x + 23);
            RoundedRect(cr, l + 0.5, y + 0.5, r - l - 1, 13, 1.5);
            SetColour(cr, Mix(Hex(0xA89A84), Hex(0xCABCA4), rng.Unit()));
            cairo_fill(cr);
        }
    }
    // Firebox: soot-dark brick inside the arch.
    OpeningPath(cr);
    SetColour(cr, Hex(0x3A3A3A));
    cairo_set_line_width(cr, 6);
    // The path is kept for the fill below, which covers the inner half of this 6 wide stroke and
    // leaves a dark rim of 3 around the arch.
    cairo_stroke_preserve(cr);
    SetColour(cr, Hex(0x2A1610));
    cairo_fill(cr);
    cairo_save(cr);
    // The fill above used up the path, so it is built again for the clip. The clip trims the
    // bricks, glow and ash to the arch until the matching restore lifts it.
    OpeningPath(cr);
    cairo_clip(cr);
    for (int row = 0; row < 14; ++row) {
        double y = 240 + row * 7;
        for (double x = OpenL - (row % 2) * 6; x < OpenR; x += 12) {
            cairo_rectangle(cr, x + 0.5, y + 0.5, 11, 6);
            // Bricks get lighter toward the fire. Row 0 takes nothing from its depth, while row 13
            // at y 331 takes 0.91 * 0.8 = 0.728; the random fifth then varies single bricks.
            double t = (y - 240) / 100;
            SetColour(cr, Mix(Hex(0x1A0E0A), Hex(0x4A2418), t * 0.8 + rng.Unit() * 0.2));
            cairo_fill(cr);
        }
    }
    cairo_pattern_t* back = cairo_pattern_create_radial(259, 330, 4, 259, 320, 70);
    AddStop(back, 0, night ? Hex(0x40140A) : Hex(0xFF8A30), night ? 0.5 : 0.55);
    // The outer stop has no opacity and cairo extends the last stop outward, so painting the whole
    // clip tints only the area near the fire.
    AddStop(back, 1, Hex(0x000000), 0);
    cairo_set_source(cr, back);
    cairo_paint(cr);
    cairo_pattern_destroy(back);
    // Grate bars and the ash bed.
    Ellipse(cr, 259, 336, 30, 4);
    SetColour(cr, Hex(0x4A4440));
    cairo_fill(cr);
    cairo_restore(cr);
    SetColour(cr, Hex(0x1A1A1A));
    cairo_rectangle(cr, 230, 334, 58, 3);
    cairo_fill(cr);
    // Mantel shelf with its garland.
    RoundedRect(cr, 198, 186, 122, 12, 2);
    SetColour(cr, Hex(0x4E2E18));
    cairo_fill(cr);
    SetColour(cr, Hex(0x7A5030));
    cairo_rectangle(cr, 199, 187, 120, 2);
    cairo_fill(cr);
    SetColour(cr, Hex(0x2E1A0E));
    cairo_rectangle(cr, 202, 198, 114, 3);
    cairo_fill(cr);
    // The garland has its own generator, so edits to the stones or bricks leave its leaves where
    // they are.
    Rng leaf(5);
    for (int k = 0; k < 70; ++k) {
        double x = 200 + k * 1.7 + leaf.Range(-2, 2);
        // The sine term swings between -3 and 3, so the sag runs from 1 to 7 and the leaf line
        // from y 191 to 197 before scatter. Across 118 units it makes one and a half waves.
        double sag = 6 * std::sin((x - 200) / 118 * M_PI * 3) * 0.5 + 4;
        double y = 190 + sag + leaf.Range(-3, 3);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        // The leaf is drawn around the origin so that it turns about its own centre. An ellipse
        // repeats after half a turn, so angles from 0 to pi cover all its directions.
        cairo_rotate(cr, leaf.Range(0, M_PI));
        Ellipse(cr, 0, 0, 5, 1.8);
        SetColour(cr, Mix(Hex(0x1A4422), Hex(0x3C7634), leaf.Unit()));
        cairo_fill(cr);
        cairo_restore(cr);
    }
    for (int k = 0; k < 9; ++k) {
        double x = 206 + k * 13.5, y = 193 + (k % 3) * 2;
        Ellipse(cr, x, y, 2.2, 2.2);
        SetColour(cr, k % 3 == 1 ? Hex(0xE0B040) : Hex(0xC41818));
        cairo_fill(cr);
    }
    // The stockings come last so that they hang in front of the garland and the stones.
    DrawStocking(cr, 218, 200, Hex(0xB01A20), false);
    DrawStocking(cr, 300, 200, Hex(0x2A6A3A), true);
}

// Works from back to front: glowing bed, back log, flames, front log, sparks. The frame number
// changes only the flames and sparks; the bed and logs stay still.
void DrawFlames(cairo_t* cr, int frame) {
    Rng rng(101 + frame * 17);
    // The second end point is the one that shows the sawn end, so the order of the points decides
    // which way the log faces. The front flag only picks a lighter highlight. Cap style and line
    // width stay set in the context afterwards.
    auto log = [&](double x0, double y0, double x1, double y1, double r, bool front) {
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_width(cr, 2 * r);
        SetColour(cr, Hex(0x3A2414));
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x1, y1);
        cairo_stroke(cr);
        cairo_set_line_width(cr, r * 0.7);
        SetColour(cr, front ? Hex(0x6A4222) : Hex(0x4E3018));
        cairo_move_to(cr, x0, y0 - r * 0.45);
        cairo_line_to(cr, x1, y1 - r * 0.45);
        cairo_stroke(cr);
        // Glowing underside where the coals touch it.
        cairo_set_line_width(cr, r * 0.5);
        SetColour(cr, Hex(0xFF7A20), 0.8);
        cairo_move_to(cr, x0 + 3, y0 + r * 0.6);
        cairo_line_to(cr, x1 - 3, y1 + r * 0.6);
        cairo_stroke(cr);
        Ellipse(cr, x1, y1, r * 0.8, r);
        SetColour(cr, Hex(0xB08050));
        cairo_fill(cr);
        Ellipse(cr, x1, y1, r * 0.4, r * 0.5);
        SetColour(cr, Hex(0x8A5A30));
        cairo_fill(cr);
    };
    // Glowing bed and the back log.
    cairo_pattern_t* bed = cairo_pattern_create_radial(259, 330, 2, 259, 330, 28);
    AddStop(bed, 0, Hex(0xFFE080), 0.95);
    AddStop(bed, 0.5, Hex(0xFF7A20), 0.6);
    AddStop(bed, 1, Hex(0xFF4010), 0);
    cairo_set_source(cr, bed);
    Ellipse(cr, 259, 331, 27, 6);
    cairo_fill(cr);
    cairo_pattern_destroy(bed);
    log(240, 322, 280, 319, 4.5, false);
    // Tongues of flame: curling tear shapes in three heats, each frame its own dance.
    for (int layer = 0; layer < 3; ++layer) {
        // Seeded afresh inside the layer loop, so the three layers draw identical random values
        // and their tongues share position, lean and curl, nesting inside one another. A single
        // generator outside the loop would scatter the layers.
        Rng t(55 + frame * 31);
        for (int k = 0; k < 8; ++k) {
            double x = 238 + k * 6 + t.Range(-2, 2);
            // Tongues are tallest in the middle: k = 3 and 4 give 0.89 and a base height of about
            // 63, k = 0 and 7 give 0.22 and about 32, before the random factor and the layer's
            // shrinkage.
            double centre = 1 - std::fabs(k - 3.5) / 4.5;
            double h = (22 + 46 * centre) * t.Range(0.7, 1.15) * (1 - layer * 0.28);
            double w = (5 + 3 * centre) * (1 - layer * 0.3);
            double lean = t.Range(-7, 7), curl = t.Range(-4, 4);
            double y0 = 329;
            cairo_move_to(cr, x - w, y0);
            cairo_curve_to(cr, x - w * 1.2, y0 - h * 0.4, x + lean - curl - w * 0.4, y0 - h * 0.6,
                           x + lean, y0 - h);
            cairo_curve_to(cr, x + lean + curl + w * 0.2, y0 - h * 0.62, x + w * 1.2, y0 - h * 0.4,
                           x + w, y0);
            cairo_close_path(cr);
            // The gradient spans this tongue's own height, so the stops are fractions from foot to
            // tip. Heights differ, hence one pattern per tongue.
            cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y0 - h);
            // Layer 0 is the largest and reddest, and is painted first so that the smaller, hotter
            // layers lie over it.
            if (layer == 0) {
                AddStop(p, 0, Hex(0xFF6A10), 0.9);
                AddStop(p, 0.55, Hex(0xE8400A), 0.75);
                AddStop(p, 1, Hex(0xA01C04), 0.05);
            } else if (layer == 1) {
                AddStop(p, 0, Hex(0xFFB838));
                AddStop(p, 0.7, Hex(0xFF8A20), 0.7);
                AddStop(p, 1, Hex(0xFF7A18), 0.0);
            } else {
                AddStop(p, 0, Hex(0xFFFBD0));
                AddStop(p, 0.6, Hex(0xFFE070), 0.8);
                AddStop(p, 1, Hex(0xFFD060), 0.0);
            }
            cairo_set_source(cr, p);
            cairo_fill(cr);
            cairo_pattern_destroy(p);
        }
    }
    // The front log across the flames' feet, and a few sparks rising.
    log(284, 332, 236, 329, 4, true);
    for (int k = 0; k < 5; ++k) {
        Ellipse(cr, rng.Range(240, 280), rng.Range(256, 292), 0.9, 0.9);
        SetColour(cr, Hex(0xFFD080));
        cairo_fill(cr);
    }
}

void DrawEmbers(cairo_t* cr, int frame) {
    Rng rng(301 + frame * 7);
    // Charred log remains, then coals that glow in turn.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 8);
    SetColour(cr, Hex(0x1A100A));
    cairo_move_to(cr, 240, 330);
    cairo_line_to(cr, 278, 327);
    cairo_stroke(cr);
    // The fixed seed keeps the coals at the same places and sizes in each frame; only their heat
    // changes, so they seem to glow rather than jump about.
    Rng place(77);
    for (int k = 0; k < 26; ++k) {
        double x = place.Range(236, 284), y = place.Range(326, 337);
        double r = place.Range(2, 4.2);
        // The absolute sine keeps heat between 0.35 and 1, within the range for mixing colours.
        // Without the random part, coal 0 goes from 0.35 in frame 0 to about 0.84 in frame 1. The
        // step of 2.1 per coal puts neighbours out of phase.
        double heat = 0.35 + 0.65 * std::fabs(std::sin(k * 2.1 + frame * 2.3 + rng.Range(0, 0.6)));
        cairo_pattern_t* p = cairo_pattern_create_radial(x, y, 0, x, y, r * 2.2);
        AddStop(p, 0, Mix(Hex(0xB02808), Hex(0xFFC860), heat), 1);
        AddStop(p, 0.45, Mix(Hex(0x601004), Hex(0xFF5A10), heat), 0.9);
        AddStop(p, 1, Hex(0x300804), 0);
        cairo_set_source(cr, p);
        Ellipse(cr, x, y, r * 2.2, r * 1.4);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
    // The glow they throw on the firebox, varying only well inside the frame.
    double g = 0.22 + 0.06 * frame;
    cairo_pattern_t* glow = cairo_pattern_create_radial(261, 330, 4, 261, 326, 30);
    AddStop(glow, 0, Hex(0xFF6A20), g);
    AddStop(glow, 1, Hex(0xFF6A20), 0);
    cairo_set_source(cr, glow);
    // Adding brightens the coals already there instead of covering them. The context belongs to
    // the caller, so the operator goes back to OVER afterwards, or later drawing would add up too.
    cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
    Ellipse(cr, 261, 326, 30, 14);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_pattern_destroy(glow);
}
