// The long-case clock: case, dial, hands, the pendulum's five swing frames, and the twelve
// hour images of sixty faces each. Includes Art.h only.
#include <algorithm>
#include <cmath>

#include "Art.h"

namespace {

// Paints the clock in room pixel coordinates and bakes its face at every minute of twelve hours.
// The case fills the area where the dial and pendulum go, so it has to be painted before them, and
// the hands go over the dial. Dial and hands share one centre and radius, while the pendulum has
// its own pivot. MakeClocks draws the room once, then for each minute copies the face area into a
// small cell, adds the hands and packs the cell into that hour's image.
constexpr double DialX = 84, DialY = 96, DialR = 20;
constexpr Rgb Wood = Hex(0x5A2A16), WoodLight = Hex(0x8A4A26), WoodDark = Hex(0x34160A);
constexpr Rgb Brass = Hex(0xC8A050), BrassDark = Hex(0x8A6428);

// The gradient runs only across the width, dark at both edges and lightest a quarter of the way
// in, so a flat rectangle looks rounded and lit from the left.
void Panel(cairo_t* cr, double x, double y, double w, double h) {
    cairo_pattern_t* g = cairo_pattern_create_linear(x, 0, x + w, 0);
    AddStop(g, 0, WoodDark);
    AddStop(g, 0.25, WoodLight);
    AddStop(g, 0.6, Wood);
    AddStop(g, 1, WoodDark);
    cairo_set_source(cr, g);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

} // namespace

void DrawClockCase(cairo_t* cr) {
    // Shadow on the wall behind the clock.
    SetColour(cr, Hex(0x000000), 0.25);
    cairo_rectangle(cr, 124, 40, 8, 300);
    cairo_fill(cr);
    // Base and feet.
    Panel(cr, 46, 344, 76, 54);
    SetColour(cr, WoodDark);
    cairo_rectangle(cr, 44, 340, 80, 6);
    cairo_fill(cr);
    cairo_rectangle(cr, 48, 398, 14, 6);
    cairo_rectangle(cr, 106, 398, 14, 6);
    cairo_fill(cr);
    RoundedRect(cr, 56, 354, 56, 36, 3);
    SetColour(cr, WoodDark, 0.7);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // Trunk with its glazed door.
    Panel(cr, 54, 132, 60, 210);
    RoundedRect(cr, 60, 145, 40, 199, 3);
    SetColour(cr, WoodDark);
    cairo_fill(cr);
    cairo_rectangle(cr, 63, 149, 34, 193);
    SetColour(cr, Hex(0x1E0E08));
    cairo_fill(cr);
    // Hood: a box with columns, an arched crest and finials.
    Panel(cr, 44, 48, 80, 86);
    SetColour(cr, WoodDark);
    cairo_rectangle(cr, 42, 130, 84, 5);
    cairo_fill(cr);
    cairo_move_to(cr, 42, 50);
    cairo_curve_to(cr, 50, 26, 118, 26, 126, 50);
    cairo_close_path(cr);
    SetColour(cr, Wood);
    // The path is kept so that the stroke below outlines the same arch.
    cairo_fill_preserve(cr);
    SetColour(cr, WoodDark);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    for (double x : {46.0, 84.0, 122.0}) {
        // The arch peaks at y = 0.25 * 50 + 0.75 * 26 = 32, so the middle ball, centred at 28 with
        // radius 3.5, rests just on top of it.
        Ellipse(cr, x, x == 84 ? 28 : 44, 3.5, 3.5);
        SetColour(cr, Brass);
        cairo_fill(cr);
    }
    for (double x : {47.0, 115.0}) {
        cairo_rectangle(cr, x, 56, 6, 72);
        SetColour(cr, WoodLight);
        cairo_fill(cr);
        cairo_rectangle(cr, x - 1, 56, 8, 3);
        cairo_rectangle(cr, x - 1, 125, 8, 3);
        SetColour(cr, Brass);
        cairo_fill(cr);
    }
}

void DrawClockDial(cairo_t* cr) {
    // Square brass dial plate with engraved corners.
    cairo_rectangle(cr, 60, 72, 48, 48);
    SetColour(cr, BrassDark);
    cairo_fill(cr);
    cairo_rectangle(cr, 61, 73, 46, 46);
    cairo_pattern_t* g = cairo_pattern_create_linear(60, 72, 108, 120);
    AddStop(g, 0, Hex(0xE8C878));
    AddStop(g, 1, Hex(0xA07A34));
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    for (int cx = 0; cx < 2; ++cx)
        for (int cy = 0; cy < 2; ++cy) {
            double x = cx ? 103 : 65, y = cy ? 115 : 77;
            Ellipse(cr, x, y, 3, 3);
            SetColour(cr, BrassDark);
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
        }
    // Enamel chapter ring.
    Ellipse(cr, DialX, DialY, DialR + 1, DialR + 1);
    SetColour(cr, BrassDark);
    cairo_fill(cr);
    Ellipse(cr, DialX, DialY, DialR, DialR);
    cairo_pattern_t* face =
        cairo_pattern_create_radial(DialX - 5, DialY - 6, 2, DialX, DialY, DialR);
    AddStop(face, 0, Hex(0xFFFCF0));
    AddStop(face, 1, Hex(0xE8DCC0));
    cairo_set_source(cr, face);
    cairo_fill(cr);
    cairo_pattern_destroy(face);
    SetColour(cr, Hex(0x2A1E14));
    for (int k = 0; k < 60; ++k) {
        // Six degrees a step, clockwise from twelve: sine goes right and minus cosine goes up,
        // because y grows downward.
        double a = k * M_PI / 30;
        // Every fifth mark is an hour mark, running from radius 15 to 19; the others start at
        // 17.5.
        double r0 = k % 5 == 0 ? DialR - 5 : DialR - 2.5, r1 = DialR - 1;
        cairo_set_line_width(cr, k % 5 == 0 ? 1.6 : 0.6);
        cairo_move_to(cr, DialX + r0 * std::sin(a), DialY - r0 * std::cos(a));
        cairo_line_to(cr, DialX + r1 * std::sin(a), DialY - r1 * std::cos(a));
        cairo_stroke(cr);
    }
}

void DrawClockHands(cairo_t* cr, int hour, int minute) {
    // The modulo puts 0 and 12 both at the top. Dividing by 60.0 rather than 60 lets the hour hand
    // creep between hours: 3:30 gives 3.5 * 30 = 105 degrees.
    double ha = ((hour % 12) + minute / 60.0) * M_PI / 6, ma = minute * M_PI / 30;
    // A hand is a triangle: its tip lies len from the centre, and its base, 2 * w wide, sits 3
    // pixels behind the centre on the opposite side.
    auto hand = [&](double a, double len, double w, Rgb c) {
        double sx = std::sin(a), sy = -std::cos(a);
        cairo_move_to(cr, DialX - sx * 3 + sy * w, DialY - sy * 3 - sx * w);
        cairo_line_to(cr, DialX + sx * len, DialY + sy * len);
        cairo_line_to(cr, DialX - sx * 3 - sy * w, DialY - sy * 3 + sx * w);
        cairo_close_path(cr);
        SetColour(cr, c);
        cairo_fill(cr);
    };
    // At 10.5 the hour hand stops short of the hour marks, which begin at radius 15; the minute
    // hand reaches 16, just into them.
    hand(ha, 10.5, 1.9, Hex(0x1A120C));
    hand(ma, 16, 1.3, Hex(0x1A120C));
    Ellipse(cr, DialX, DialY, 1.8, 1.8);
    SetColour(cr, Brass);
    cairo_fill(cr);
}

void DrawPendulum(cairo_t* cr, int frame) {
    // The bob swings through a small arc about a pivot above the door.
    const double px = 80, py = 132, len = 178;
    // Frame 2 hangs straight down. Frames 0 and 4 lean 0.044 radians left and right, which moves
    // the bob about 7.8 pixels to either side.
    double a = (frame - 2) * 0.022;
    double bx = px + len * std::sin(a), by = py + len * std::cos(a);
    // A faint reflection on the glass stays put.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_width(cr, 2);
    SetColour(cr, BrassDark);
    cairo_move_to(cr, px, py);
    cairo_line_to(cr, bx, by);
    cairo_stroke(cr);
    // A thinner bright line, shifted slightly left over the dark one, makes the rod look round.
    cairo_set_line_width(cr, 0.8);
    SetColour(cr, Brass);
    cairo_move_to(cr, px - 0.4, py);
    cairo_line_to(cr, bx - 0.4, by);
    cairo_stroke(cr);
    cairo_pattern_t* g = cairo_pattern_create_radial(bx - 3, by - 3, 1, bx, by, 10);
    AddStop(g, 0, Hex(0xFFF0B0));
    AddStop(g, 0.5, Brass);
    AddStop(g, 1, BrassDark);
    cairo_set_source(cr, g);
    Ellipse(cr, bx, by, 10, 10);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // Painted last, with coordinates that do not depend on frame, so the rod and bob pass behind
    // it.
    SetColour(cr, Hex(0xFFFFFF), 0.06);
    cairo_move_to(cr, 66, 150);
    cairo_line_to(cr, 74, 150);
    cairo_line_to(cr, 66, 240);
    cairo_close_path(cr);
    cairo_fill(cr);
}

std::vector<ArtImage> MakeClocks() {
    // One room picture serves as the background of all 720 cells.
    Surface room(640, 480);
    RoomState st;
    DrawRoom(room, st);
    room.Flush();
    std::vector<ArtImage> out;
    for (int h = 0; h < 12; ++h) {
        char name[16];
        std::snprintf(name, sizeof name, "clocks%02d", h);
        ArtImage img(name, 6 * ClockFaceWidth, 10 * ClockFaceHeight, false);
        img.Weight = 0.15;
        for (int m = 0; m < 60; ++m) {
            Surface cell(ClockFaceWidth, ClockFaceHeight);
            // The negative offset brings the room's pixel at ClockPosition to the cell's corner.
            // The translate must come after this paint; before it, the background would be shifted
            // twice.
            cairo_set_source_surface(cell.Cr, room.S, -ClockPosition.X, -ClockPosition.Y);
            cairo_paint(cell.Cr);
            // From here room coordinates land in the cell, so DrawClockHands needs no special
            // case.
            cairo_translate(cell.Cr, -ClockPosition.X, -ClockPosition.Y);
            DrawClockHands(cell.Cr, h, m);
            TRect r = ClockFaceRect(m);
            CopyOpaque(cell, 0, 0, ClockFaceWidth, ClockFaceHeight, img, r.Left, r.Top);
            // The two differences are what must be added to a position in the image to get its
            // place in the room.
            img.Bands.push_back({r.Top, r.Bottom, ClockPosition.X - r.Left, ClockPosition.Y - r.Top,
                                 r.Left, r.Right});
        }
        out.push_back(std::move(img));
    }
    return out;
}
