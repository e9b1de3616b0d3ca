// The room by firelight: walls, floor, rug, wreath and picture, with the fireplace, clock,
// tree and desk drawn by their own files; and the images cut from it (scene, fire, pendulum).
// Includes Art.h only.
#include <algorithm>
#include <cmath>

#include "Art.h"

namespace {

// Where wall meets floor. The 137 in DrawFloor is 480 minus this value, and the two must change
// together.
constexpr int FloorTop = 343;

// Painted back to front with overlaps hiding the joins: the paper ends at 262 under the rail,
// which spans 258 to 266, and the skirting covers the wainscot from 328 down.
void DrawWall(cairo_t* cr) {
    // Deep red damask paper above a panelled dado.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, 262);
    AddStop(g, 0, Hex(0x5A1E1C));
    AddStop(g, 1, Hex(0x7A2C24));
    cairo_set_source(cr, g);
    cairo_rectangle(cr, 0, 0, 640, 262);
    cairo_fill(cr);
    // The context holds its own reference to its current source, so giving up ours here is enough
    // to avoid a leak.
    cairo_pattern_destroy(g);
    // Faint stripes and a small gold fleck pattern between them.
    for (int x = 0; x < 640; x += 32) {
        SetColour(cr, Hex(0x8A3A2E), 0.35);
        cairo_rectangle(cr, x + 13, 0, 6, 262);
        cairo_fill(cr);
        SetColour(cr, Hex(0x4A1614), 0.35);
        cairo_rectangle(cr, x + 29, 0, 2, 262);
        cairo_fill(cr);
    }
    for (int y = 10; y < 256; y += 24)
        for (int x = 0; x < 640; x += 32) {
            // Rows at y = 10, 34, 58 give y / 24 = 0, 1, 2, so every other row moves by 16, half
            // the stripe pitch.
            double ox = x + 5 + ((y / 24) % 2) * 16;
            SetColour(cr, Hex(0xC89A4A), 0.22);
            cairo_move_to(cr, ox, y - 4);
            cairo_line_to(cr, ox + 3, y);
            cairo_line_to(cr, ox, y + 4);
            cairo_line_to(cr, ox - 3, y);
            cairo_close_path(cr);
            cairo_fill(cr);
        }
    // Chair rail, wainscot and skirting board.
    SetColour(cr, Hex(0x5C3A1E));
    cairo_rectangle(cr, 0, 258, 640, 8);
    cairo_fill(cr);
    SetColour(cr, Hex(0x8A5E34));
    cairo_rectangle(cr, 0, 259, 640, 2);
    cairo_fill(cr);
    cairo_pattern_t* w = cairo_pattern_create_linear(0, 266, 0, FloorTop);
    AddStop(w, 0, Hex(0x6A4424));
    AddStop(w, 1, Hex(0x4E301A));
    cairo_set_source(cr, w);
    cairo_rectangle(cr, 0, 266, 640, FloorTop - 266);
    cairo_fill(cr);
    cairo_pattern_destroy(w);
    // Panels are 46 wide with gaps of 12; the last starts at 586 and ends at 632, inside the wall.
    // The lighter outline is inset by 2 at left and top but shares the right and bottom edges.
    for (int x = 6; x < 640; x += 58) {
        RoundedRect(cr, x, 274, 46, 46, 3);
        SetColour(cr, Hex(0x3E2614), 0.7);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        RoundedRect(cr, x + 2, 276, 44, 44, 3);
        SetColour(cr, Hex(0x8A5E34), 0.35);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
    SetColour(cr, Hex(0x3A2212));
    cairo_rectangle(cr, 0, 328, 640, FloorTop - 328);
    cairo_fill(cr);
    SetColour(cr, Hex(0x6E4828));
    cairo_rectangle(cr, 0, 328, 640, 2);
    cairo_fill(cr);
}

void DrawFloor(cairo_t* cr) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, FloorTop, 0, 480);
    AddStop(g, 0, Hex(0x4A2E18));
    AddStop(g, 1, Hex(0x6E4626));
    cairo_set_source(cr, g);
    cairo_rectangle(cr, 0, FloorTop, 640, 480 - FloorTop);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // Boards run toward a vanishing point far above the room.
    cairo_set_line_width(cr, 1);
    for (int i = -20; i <= 40; ++i) {
        // The wall end of a board line is pulled toward x = 320 by 0.72. The range of i overshoots
        // the image because a line that starts outside can still enter it: xb = -34 gives xt =
        // 65.12.
        double xb = i * 34.0, xt = 320 + (xb - 320) * 0.72;
        SetColour(cr, Hex(0x2E1A0C), 0.6);
        cairo_move_to(cr, xt, FloorTop);
        cairo_line_to(cr, xb, 480);
        cairo_stroke(cr);
    }
    for (int row = 0; row < 8; ++row) {
        // The quadratic term widens the gaps toward the viewer: 351, 359.2, 371.8 and so on. The
        // last row, at 500.8, falls below the image.
        double y = FloorTop + 8 + row * row * 2.2 + row * 6;
        for (int i = -20; i <= 40; i += 3) {
            // The factor runs from 0.72 at the wall to 1 at the bottom edge, the same perspective
            // as the board lines, so a joint starts on one of them. The row term shifts the
            // pattern by a board per row, repeating after three.
            double x =
                320 + (i * 34.0 + (row % 3) * 34 - 320) * (0.72 + 0.28 * (y - FloorTop) / 137);
            SetColour(cr, Hex(0x2E1A0C), 0.45);
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x + 30, y);
            cairo_stroke(cr);
        }
    }
}

// The ellipses share one centre and go from large to small, since a later fill covers what lies
// beneath it.
void DrawRug(cairo_t* cr) {
    Ellipse(cr, 236, 436, 104, 40);
    SetColour(cr, Hex(0x6E1A1A));
    cairo_fill(cr);
    Ellipse(cr, 236, 436, 96, 35);
    SetColour(cr, Hex(0xC8A050));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    Ellipse(cr, 236, 436, 86, 30);
    SetColour(cr, Hex(0x8E2A22));
    cairo_fill(cr);
    Ellipse(cr, 236, 436, 62, 20);
    SetColour(cr, Hex(0x1E4A34));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    for (int k = 0; k < 16; ++k) {
        // Sixteen steps of an eighth of pi close the circle. The 74 by 25 orbit keeps the dots
        // between the green ring and the rim of the red field.
        double a = k * M_PI / 8;
        double x = 236 + 74 * std::cos(a), y = 436 + 25 * std::sin(a);
        Ellipse(cr, x, y, 3.5, 1.6);
        SetColour(cr, Hex(0xD8B060));
        cairo_fill(cr);
    }
    // Fringe at the ends.
    SetColour(cr, Hex(0xD8C8A0), 0.8);
    cairo_set_line_width(cr, 1);
    for (int k = -6; k <= 6; ++k) {
        double y = 436 + k * 4.5;
        // Half the width of the rug's outer ellipse at this height, so the fringe starts on its
        // edge: k = 6 lies 27 from the centre and gives about 76.7. The max guards the root should
        // the range of k grow past the ellipse.
        double dx = 104 * std::sqrt(std::max(0.0, 1 - (k * 4.5 / 40) * (k * 4.5 / 40)));
        cairo_move_to(cr, 236 - dx, y);
        cairo_line_to(cr, 236 - dx - 5, y);
        cairo_move_to(cr, 236 + dx, y);
        cairo_line_to(cr, 236 + dx + 5, y);
    }
    // The strands were gathered into one path and are stroked together.
    cairo_stroke(cr);
}

void DrawWreath(cairo_t* cr) {
    const double cx = 259, cy = 118;
    // A constant seed starts the leaves from the same state at each call. DrawRoom runs again for
    // every animation frame, and the wreath must not change between them.
    Rng rng(7);
    for (int k = 0; k < 90; ++k) {
        // Leaves stand 4 degrees apart, with a jitter of nearly 3 degrees either way to break the
        // regularity.
        double a = k * 2 * M_PI / 90 + rng.Range(-0.05, 0.05);
        double r = 27 + rng.Range(-6, 6);
        double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        // Saved and restored per leaf, otherwise the shifts and rotations would add up from one
        // leaf to the next.
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, a + rng.Range(-1, 1));
        Ellipse(cr, 0, 0, 7, 2.4);
        SetColour(cr, Mix(Hex(0x1C4A24), Hex(0x3E7A3A), rng.Unit()));
        cairo_fill(cr);
        cairo_restore(cr);
    }
    for (int k = 0; k < 14; ++k) {
        double a = k * 2 * M_PI / 14 + 0.3;
        double x = cx + 27 * std::cos(a), y = cy + 27 * std::sin(a);
        Ellipse(cr, x, y, 2.6, 2.6);
        SetColour(cr, Hex(0xC8161A));
        cairo_fill(cr);
        Ellipse(cr, x - 0.8, y - 0.8, 0.9, 0.9);
        SetColour(cr, Hex(0xFFB0A0));
        cairo_fill(cr);
    }
    // Bow at the bottom.
    SetColour(cr, Hex(0xB8141C));
    // The two halves of the bow are mirrored by the sign of side.
    for (int side = -1; side <= 1; side += 2) {
        cairo_move_to(cr, cx, cy + 28);
        cairo_curve_to(cr, cx + side * 8, cy + 16, cx + side * 18, cy + 20, cx + side * 14,
                       cy + 32);
        cairo_close_path(cr);
        cairo_fill(cr);
        cairo_move_to(cr, cx, cy + 30);
        cairo_line_to(cr, cx + side * 10, cy + 50);
        cairo_line_to(cr, cx + side * 5, cy + 50);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    Ellipse(cr, cx, cy + 29, 3.5, 3);
    SetColour(cr, Hex(0x8E0E14));
    cairo_fill(cr);
}

void DrawPicture(cairo_t* cr) {
    // A small snowy landscape in a gilt frame, below the notices.
    RoundedRect(cr, 548, 192, 80, 64, 2);
    SetColour(cr, Hex(0x9A7430));
    cairo_fill(cr);
    // This path waits while the gradient is built; making a pattern leaves the current path alone,
    // so the fill below paints exactly this opening.
    cairo_rectangle(cr, 554, 198, 68, 52);
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 198, 0, 250);
    AddStop(sky, 0, Hex(0x1C2A4E));
    AddStop(sky, 1, Hex(0x5A6A8E));
    cairo_set_source(cr, sky);
    cairo_fill(cr);
    cairo_pattern_destroy(sky);
    SetColour(cr, Hex(0xE8ECF4));
    cairo_move_to(cr, 554, 236);
    cairo_curve_to(cr, 570, 226, 590, 230, 622, 224);
    cairo_line_to(cr, 622, 250);
    cairo_line_to(cr, 554, 250);
    cairo_close_path(cr);
    cairo_fill(cr);
    SetColour(cr, Hex(0x3A2A22));
    cairo_rectangle(cr, 590, 222, 14, 10);
    cairo_fill(cr);
    SetColour(cr, Hex(0xF0F4F8));
    cairo_move_to(cr, 588, 222);
    cairo_line_to(cr, 597, 215);
    cairo_line_to(cr, 606, 222);
    cairo_close_path(cr);
    cairo_fill(cr);
    SetColour(cr, Hex(0xFFD070));
    cairo_rectangle(cr, 594, 225, 3, 3);
    cairo_fill(cr);
    for (int k = 0; k < 3; ++k) {
        // Each tree stands 9 further right and 2 higher than the one before, following the rise of
        // the snow.
        double x = 562 + k * 9, y = 238 - k * 2;
        SetColour(cr, Hex(0x1E3A2A));
        cairo_move_to(cr, x, y - 14);
        cairo_line_to(cr, x + 5, y);
        cairo_line_to(cr, x - 5, y);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    Ellipse(cr, 612, 205, 3, 3);
    SetColour(cr, Hex(0xF0E8C8));
    cairo_fill(cr);
    // A line of width 1 centred on half coordinates covers whole pixels, so it stays sharp; on
    // whole coordinates it would blur over two.
    RoundedRect(cr, 548.5, 192.5, 79, 63, 2);
    SetColour(cr, Hex(0xE0B860), 0.7);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_rectangle(cr, 553.5, 197.5, 69, 53);
    SetColour(cr, Hex(0x5A4018));
    // Still uses the line width of 1 set for the outer line.
    cairo_stroke(cr);
}

// A small window onto a snowy night, between the clock and the fireplace.
void DrawWindow(cairo_t* cr) {
    // The glass area; everything else in the window is placed relative to it, so the window can be
    // moved by changing x and y.
    const double x = 144, y = 142, w = 50, h = 92;
    RoundedRect(cr, x - 5, y - 5, w + 10, h + 12, 2);
    SetColour(cr, Hex(0x4A2C18));
    cairo_fill(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, y, 0, y + h);
    AddStop(sky, 0, Hex(0x0E1A3A));
    AddStop(sky, 1, Hex(0x3A4A78));
    cairo_set_source(cr, sky);
    cairo_fill(cr);
    cairo_pattern_destroy(sky);
    // Snowy roofs and hills outside, and the moon.
    SetColour(cr, Hex(0xDDE4F0));
    cairo_move_to(cr, x, y + h - 18);
    cairo_curve_to(cr, x + 15, y + h - 26, x + 30, y + h - 14, x + w, y + h - 22);
    cairo_line_to(cr, x + w, y + h);
    cairo_line_to(cr, x, y + h);
    cairo_close_path(cr);
    cairo_fill(cr);
    Ellipse(cr, x + 36, y + 16, 6, 6);
    SetColour(cr, Hex(0xF4ECCC));
    cairo_fill(cr);
    Rng rng(12);
    // The flakes come before the glazing bars, which then pass in front of them.
    for (int k = 0; k < 40; ++k) {
        Ellipse(cr, x + rng.Range(1, w - 1), y + rng.Range(1, h - 1), 0.8, 0.8);
        SetColour(cr, Hex(0xFFFFFF), 0.9);
        cairo_fill(cr);
    }
    // Glazing bars, the sill with snow against the glass, and red curtains.
    SetColour(cr, Hex(0x4A2C18));
    // The three bars form one path. Under the default winding rule their crossings stay filled.
    cairo_rectangle(cr, x + w / 2 - 1.5, y, 3, h);
    cairo_rectangle(cr, x, y + h / 3 - 1.5, w, 3);
    cairo_rectangle(cr, x, y + 2 * h / 3 - 1.5, w, 3);
    cairo_fill(cr);
    SetColour(cr, Hex(0xF4F6FA));
    cairo_move_to(cr, x, y + h);
    cairo_curve_to(cr, x + 10, y + h - 6, x + 40, y + h - 5, x + w, y + h);
    cairo_close_path(cr);
    cairo_fill(cr);
    SetColour(cr, Hex(0x6A3A1E));
    cairo_rectangle(cr, x - 8, y + h + 3, w + 16, 5);
    cairo_fill(cr);
    for (int side = 0; side < 2; ++side) {
        // dir points from the outer edge of a curtain toward the glass, so one outline serves both
        // sides: the left one spans 136 to 154 at the top, the right one 202 to 184.
        double cx = side ? x + w + 2 : x - 2, dir = side ? -1 : 1;
        cairo_move_to(cr, cx - dir * 6, y - 8);
        cairo_line_to(cr, cx + dir * 12, y - 8);
        cairo_curve_to(cr, cx + dir * 4, y + 30, cx + dir * 10, y + 60, cx + dir * 2, y + h + 2);
        cairo_line_to(cr, cx - dir * 6, y + h + 2);
        cairo_close_path(cr);
        // Runs across the curtain from outer to inner edge, hence the mirrored ends and no change
        // in y.
        cairo_pattern_t* c = cairo_pattern_create_linear(cx - dir * 6, 0, cx + dir * 12, 0);
        AddStop(c, 0, Hex(0x6A1218));
        AddStop(c, 0.5, Hex(0xA82028));
        AddStop(c, 1, Hex(0x7A161C));
        cairo_set_source(cr, c);
        cairo_fill(cr);
        cairo_pattern_destroy(c);
    }
    // The rod comes last because it covers the top edge of both curtains.
    SetColour(cr, Hex(0xC8A050));
    cairo_rectangle(cr, x - 10, y - 10, w + 20, 3);
    cairo_fill(cr);
}

// The fire's warmth on the room and a soft fall-off toward the corners.
void DrawRoomLight(cairo_t* cr) {
    // Added to the picture instead of blended, so it can brighten but not darken. Its strength
    // reaches zero at radius 300, and beyond that the last stop carries on without effect.
    cairo_pattern_t* glow = cairo_pattern_create_radial(259, 300, 10, 259, 300, 300);
    AddStop(glow, 0, Hex(0xFFB050), 0.28);
    AddStop(glow, 0.5, Hex(0xFF9040), 0.10);
    AddStop(glow, 1, Hex(0xFF9040), 0.0);
    cairo_set_source(cr, glow);
    cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
    cairo_paint(cr);
    // The operator stays set in the context; without this the dark veil below would be added as
    // well and would not darken anything.
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_pattern_destroy(glow);
    // Clear within 200 of the centre. The upper corners lie about 406 away, so they get roughly
    // 0.36 of the final 0.45.
    cairo_pattern_t* v = cairo_pattern_create_radial(320, 250, 200, 320, 250, 460);
    AddStop(v, 0, Hex(0x000000), 0);
    AddStop(v, 1, Hex(0x100604), 0.45);
    cairo_set_source(cr, v);
    cairo_paint(cr);
    cairo_pattern_destroy(v);
}

void DrawMouseHole(cairo_t* cr) {
    cairo_move_to(cr, 186, FloorTop);
    // The arc goes over the top from left to right, and cairo joins it to the starting point with
    // the left side. It must follow DrawWall, whose skirting it cuts into.
    cairo_arc(cr, 197.5, 334, 11.5, M_PI, 2 * M_PI);
    cairo_line_to(cr, 209, FloorTop);
    cairo_close_path(cr);
    SetColour(cr, Hex(0x0C0604));
    // Keeps the path so that the rim can be stroked along the same outline.
    cairo_fill_preserve(cr);
    SetColour(cr, Hex(0x7A5030));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
}

} // namespace

// Draws back to front, so the order of calls decides what hides what. The state passed in selects
// night, flame frame, pendulum frame and light level; the rest is the same on each call, which
// lets cut-outs fit the full scene.
void DrawRoom(Surface& s, const RoomState& st) {
    cairo_t* cr = s.Cr;
    cairo_save(cr);
    DrawWall(cr);
    DrawFloor(cr);
    DrawMouseHole(cr);
    DrawWreath(cr);
    DrawPicture(cr);
    DrawWindow(cr);
    DrawFireplace(cr, st.Night);
    // A negative FireFrame leaves out the flames, as Night does.
    if (!st.Night && st.FireFrame >= 0) {
        cairo_save(cr);
        // One pixel clear of the frame's edge, so every frame meets the room the same way.
        cairo_rectangle(cr, FirePosition.X + 1, FirePosition.Y + 1, FireFrameWidth - 2,
                        FireFrameHeight - 2);
        cairo_clip(cr);
        DrawFlames(cr, st.FireFrame);
        cairo_restore(cr);
    }
    DrawRug(cr);
    DrawClockCase(cr);
    DrawClockDial(cr);
    // The clip keeps the pendulum off the outermost pixel ring of its cut-out, so that ring does
    // not vary with PendulumFrame. The restore lifts the clip again before the candle, tree and
    // desk are drawn.
    cairo_save(cr);
    cairo_rectangle(cr, PendulumPosition.X + 1, PendulumPosition.Y + 1, PendulumFrameWidth - 2,
                    PendulumFrameHeight - 2);
    cairo_clip(cr);
    DrawPendulum(cr, st.PendulumFrame);
    cairo_restore(cr);
    DrawCandle(cr, false, 0);
    DrawTree(cr);
    DrawDeskTable(cr);
    // Has to follow all the objects it lights and shades.
    if (!st.Night)
        DrawRoomLight(cr);
    // Bulbs come after the room light so that the glow does not tint them and the veil does not
    // dim them.
    if (!st.Night)
        for (int i = 0; i < LightCount; ++i) {
            // The cell's origin plus the box offset plus half the box size gives the bulb's centre
            // in room coordinates.
            TPoint o = BulbCellOrigin(i);
            DrawBulb(cr, i, st.LightLevel, o.X + BulbBoxLeft + BulbBoxSize / 2.0,
                     o.Y + BulbBoxTop + BulbBoxSize / 2.0);
        }
    cairo_restore(cr);
}

// Every image is cut from a freshly drawn full room instead of being drawn on its own, so its
// background agrees with the scene it will lie on.
std::vector<ArtImage> MakeSceneImages() {
    std::vector<ArtImage> out;
    ArtImage scene("scene", 640, 480, false);
    {
        Surface s(640, 480);
        RoomState st;
        DrawRoom(s, st);
        // DrawRoom does not call this, so the hands are put on the scene image alone and not on
        // the frames below.
        DrawClockHands(s.Cr, 10, 10);
        CopyOpaque(s, 0, 0, 640, 480, scene, 0, 0);
    }
    out.push_back(std::move(scene));

    // One slot more than there are frames, for the rows above the first frame.
    ArtImage fire("fire", FireFrameWidth, FireFrameHeight * (FireFrames + 1), false);
    for (int k = 0; k < FireFrames; ++k) {
        Surface s(640, 480);
        RoomState st;
        st.FireFrame = k;
        DrawRoom(s, st);
        const TRect& r = FireRects[k];
        CopyOpaque(s, FirePosition.X, FirePosition.Y, FireFrameWidth, FireFrameHeight, fire, 0,
                   r.Top);
        // Records where these rows belong in the room: row r.Top + 5 of the strip plus DY is
        // FirePosition.Y + 5. QuantiseAll adds these offsets when it picks the dither cell, so a
        // frame gets the same pattern as the scene beneath it.
        fire.Bands.push_back({r.Top, r.Bottom, FirePosition.X, FirePosition.Y - r.Top});
        if (k == 0) // the rows above the first frame are never shown: repeat it there
            CopyOpaque(s, FirePosition.X, FirePosition.Y, FireFrameWidth, FireFrameHeight, fire, 0,
                       0);
    }
    // The repeated copy at the top needs its own band, since its rows start at 0.
    fire.Bands.push_back({0, FireFrameHeight, FirePosition.X, FirePosition.Y});
    out.push_back(std::move(fire));

    // This strip has no extra slot; its height is exactly one slot per frame.
    ArtImage pend("pendulum", PendulumFrameWidth, PendulumFrameHeight * PendulumFrames, false);
    for (int k = 0; k < PendulumFrames; ++k) {
        Surface s(640, 480);
        RoomState st;
        st.PendulumFrame = k;
        DrawRoom(s, st);
        const TRect& r = PendulumRects[k];
        CopyOpaque(s, PendulumPosition.X, PendulumPosition.Y, PendulumFrameWidth,
                   PendulumFrameHeight, pend, 0, r.Top);
        // The same mapping as for the fire, from strip rows back to the pendulum's place in the
        // room.
        pend.Bands.push_back({r.Top, r.Bottom, PendulumPosition.X, PendulumPosition.Y - r.Top});
    }
    out.push_back(std::move(pend));
    return out;
}
