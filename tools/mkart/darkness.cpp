// The room at night: the day room relit by one candle at the top left, glowing embers and the
// lit tree; the candle on its shelf; and the images cut from the night (darkness, candle,
// embers). Includes Art.h only.
#include <algorithm>
#include <cmath>

#include "Art.h"

namespace {

// Turns the finished day room into night by multiplying each pixel by a light map, then paints the
// things that glow on top at full strength. PaintNight builds the map from a dim bluish base, the
// candle, embers, bulbs and moonlight, and changes the surface in place, so each call needs a
// freshly drawn room. MakeNightImages does this for the whole room once per animation frame and
// cuts out the part it wants. The map takes nothing from the frame numbers, so the flicker painted
// here stays inside two clipped boxes.
constexpr double FlameX = 142, FlameY = 52;

struct LightMap {
    std::vector<Rgb> L;
    // Every pixel starts with this weak bluish light, so places no lamp reaches stay faintly
    // visible.
    LightMap() : L(640 * 480, Rgb{0.15, 0.16, 0.25}) {}
    // Rows are stored one after another with no bounds check: x must be 0 to 639 and y 0 to 479.
    Rgb& At(int x, int y) { return L[size_t(y) * 640 + x]; }
    void AddRadial(double cx, double cy, double radius, Rgb colour, double strength) {
        // The box ends at three radii, where the falloff reaches zero, and is cut to the screen. A
        // light too far outside leaves an empty loop.
        int x0 = std::max(0, int(cx - radius * 3)), x1 = std::min(639, int(cx + radius * 3));
        int y0 = std::max(0, int(cy - radius * 3)), y1 = std::min(479, int(cy + radius * 3));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                double d = std::hypot(x - cx, y - cy) / radius;
                // The second factor brings the light down to exactly zero at d = 3, so no edge
                // shows at the box. At one radius the result is strength * 0.5 * 2/3, a third of
                // the strength.
                double f = strength / (1 + d * d) * std::max(0.0, 1 - d / 3);
                Rgb& p = At(x, y);
                // Lights add up and may pass 1 here; PaintNight caps them when it applies the map.
                p.R += colour.R * f, p.G += colour.G * f, p.B += colour.B * f;
            }
    }
};

constexpr Rgb CandleLight = Hex(0xFFC888);

// The halo round the flame, brightest at the flame; frame varies it a little but never near
// the edges of the candle frame, so the frames meet the background seamlessly.
void DrawHalo(cairo_t* cr, int frame) {
    // A negative frame gets a middle brightness of its own, so callers may pass it here, unlike to
    // a lit DrawCandle.
    double k = frame < 0 ? 0.5 : (frame == 1 ? 0.62 : frame == 2 ? 0.44 : 0.52);
    cairo_pattern_t* g = cairo_pattern_create_radial(FlameX, FlameY, 2, FlameX, FlameY, 44);
    AddStop(g, 0, Hex(0xFFD890), k);
    AddStop(g, 0.35, Hex(0xFFB060), k * 0.35);
    AddStop(g, 1, Hex(0xFF9040), 0);
    cairo_set_source(cr, g);
    // Adding brightens what is already there instead of covering it. The operator stays set on the
    // context, so it has to be put back before anything else is drawn.
    cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
    cairo_rectangle(cr, FlameX - 44, FlameY - 44, 88, 88);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_pattern_destroy(g);
}

} // namespace

// Draws in room coordinates. When lit, frame indexes tables of three and must be 0 to 2; when
// unlit it is not used.
void DrawCandle(cairo_t* cr, bool lit, int frame) {
    // A wall shelf beside the clock hood with a brass candlestick.
    SetColour(cr, Hex(0x4E2E18));
    cairo_rectangle(cr, 126, 110, 34, 5);
    cairo_fill(cr);
    cairo_move_to(cr, 130, 115);
    cairo_line_to(cr, 136, 115);
    cairo_line_to(cr, 130, 126);
    cairo_close_path(cr);
    cairo_fill(cr);
    Ellipse(cr, FlameX, 108, 9, 2.6);
    SetColour(cr, Hex(0xB08A40));
    cairo_fill(cr);
    cairo_rectangle(cr, FlameX - 2.5, 100, 5, 8);
    cairo_fill(cr);
    Ellipse(cr, FlameX, 100, 5.5, 1.8);
    SetColour(cr, Hex(0xD8B060));
    cairo_fill(cr);
    cairo_pattern_t* wax = cairo_pattern_create_linear(FlameX - 4, 0, FlameX + 4, 0);
    AddStop(wax, 0, Hex(0xE8DCC0));
    AddStop(wax, 0.4, Hex(0xFFF8EC));
    AddStop(wax, 1, Hex(0xC8B898));
    cairo_set_source(cr, wax);
    cairo_rectangle(cr, FlameX - 4, 68, 8, 32);
    cairo_fill(cr);
    cairo_pattern_destroy(wax);
    Ellipse(cr, FlameX + 2, 74, 1.3, 3);
    SetColour(cr, Hex(0xF4ECDC));
    cairo_fill(cr);
    SetColour(cr, Hex(0x2A1A10));
    cairo_set_line_width(cr, 1);
    cairo_move_to(cr, FlameX, 68);
    cairo_line_to(cr, FlameX + (lit ? 0.3 : 0.8), 64.5);
    cairo_stroke(cr);
    if (!lit)
        return;
    const double lean[3] = {0, 1.2, -0.9}, tall[3] = {17, 19.5, 15.5};
    double h = tall[frame], l = lean[frame];
    // One closed teardrop from the wick to a tip hh higher, shifted sideways by the frame's lean.
    // The three calls go from outer to inner, each covering the middle of the last: in frame 1
    // they are 19.5, 15.6 and 9.75 high.
    auto tear = [&](double w, double hh) {
        cairo_move_to(cr, FlameX, 67);
        cairo_curve_to(cr, FlameX - w, 66, FlameX - w * 0.8, 67 - hh * 0.55, FlameX + l, 67 - hh);
        cairo_curve_to(cr, FlameX + w * 0.8, 67 - hh * 0.55, FlameX + w, 66, FlameX, 67);
        cairo_close_path(cr);
    };
    tear(4.2, h);
    SetColour(cr, Hex(0xFF9A30), 0.9);
    cairo_fill(cr);
    tear(3, h * 0.8);
    SetColour(cr, Hex(0xFFE070));
    cairo_fill(cr);
    tear(1.6, h * 0.5);
    SetColour(cr, Hex(0xFFFFE8));
    cairo_fill(cr);
    Ellipse(cr, FlameX, 65, 1.2, 2);
    SetColour(cr, Hex(0x5A70C0), 0.6);
    cairo_fill(cr);
}

void PaintNight(Surface& s, const RoomState& st) {
    LightMap map;
    map.AddRadial(FlameX, FlameY, 62, CandleLight, 1.5);
    map.AddRadial(261, 332, 24, Hex(0xFF7A30), 0.32);
    for (int i = 0; i < LightCount; ++i) {
        TPoint o = BulbCellOrigin(i);
        static constexpr uint32_t glow[6] = {0xFF4030, 0x40E060, 0x5080FF,
                                             0xFFD040, 0xE050F0, 0xFF8030};
        map.AddRadial(o.X + BulbBoxLeft + 4, o.Y + BulbBoxTop + 4, 7, Hex(glow[i % 6]), 0.55);
    }
    // Moonlight: the window keeps its night sky (the blue and white of the glass, not the
    // curtains in front of it), and a little falls into the room below it.
    s.Flush();
    // This test reads the day colours, so it has to run before the pixels are darkened below.
    for (int y = 142; y < 234; ++y)
        for (int x = 144; x < 194; ++x) {
            Rgb c = s.ColourAt(x, y);
            // Bluish or nearly white pixels count as glass; a warm curtain colour has more red
            // than blue and keeps the dim light.
            if (c.B >= c.R || c.R + c.G + c.B > 2.4)
                map.At(x, y) = Mix(map.At(x, y), Hex(0xC8D0E8), 0.85);
        }
    map.AddRadial(169, 300, 40, Hex(0x506080), 0.25);
    // The clock face takes the candle's light fully, so the day faces fit in.
    for (int y = 60; y < 132; ++y)
        for (int x = 47; x < 121; ++x) {
            double dx =
                std::max({0, int(ClockPosition.X) - x, x - (ClockPosition.X + ClockFaceWidth - 1)});
            double dy = std::max(
                {0, int(ClockPosition.Y) - y, y - (ClockPosition.Y + ClockFaceHeight - 1)});
            // Both distances are zero inside the face, so t is 1 there and the multiplier becomes
            // exactly white, leaving the day pixels unchanged. Outside, it fades over 12 pixels
            // along a smooth curve: 6 pixels away t is 0.5 and the mix is half.
            double t = std::clamp(1 - std::hypot(dx, dy) / 12, 0.0, 1.0);
            Rgb& p = map.At(x, y);
            p = Mix(p, Rgb{1, 1, 1}, t * t * (3 - 2 * t));
        }
    // Cairo must finish its pending drawing before the pixels are touched directly, and must be
    // told afterwards that they changed.
    s.Flush();
    unsigned char* data = cairo_image_surface_get_data(s.S);
    int stride = cairo_image_surface_get_stride(s.S);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            uint32_t* p = reinterpret_cast<uint32_t*>(data + size_t(y) * stride + x * 4);
            Rgb l = map.At(x, y);
            auto ch = [](double v) { return uint32_t(std::clamp(v, 0.0, 255.0) + 0.5); };
            // The cap lets light brighten a pixel by at most 15 percent: 200 becomes 230, while
            // 240 would give 276 and is clamped to 255.
            double r = ((*p >> 16) & 255) * std::min(l.R, 1.15);
            double g = ((*p >> 8) & 255) * std::min(l.G, 1.15);
            double b = (*p & 255) * std::min(l.B, 1.15);
            *p = 0xFF000000u | (ch(r) << 16) | (ch(g) << 8) | ch(b);
        }
    cairo_surface_mark_dirty(s.S);
    cairo_t* cr = s.Cr;
    // What shines by itself: the candle, the embers and the bulbs.
    cairo_save(cr);
    // The clip keeps the halo and flame a few pixels inside the candle's cell, so its border does
    // not change from frame to frame and matches the background.
    cairo_rectangle(cr, CandlePosition.X + 4, CandlePosition.Y + 2, CandleFrameWidth - 8, 112);
    cairo_clip(cr);
    DrawHalo(cr, st.CandleFrame);
    // A negative frame would index before the flame tables, so it falls back to frame 0.
    DrawCandle(cr, true, std::max(0, st.CandleFrame));
    cairo_restore(cr);
    cairo_save(cr);
    cairo_rectangle(cr, EmbersPosition.X + 1, EmbersPosition.Y + 1, EmbersFrameWidth - 2,
                    EmbersFrameHeight - 2);
    cairo_clip(cr);
    DrawEmbers(cr, std::max(0, st.EmbersFrame));
    cairo_restore(cr);
    // Drawn after the darkening, so the bulbs keep their full colour.
    for (int i = 0; i < LightCount; ++i) {
        TPoint o = BulbCellOrigin(i);
        DrawBulb(cr, i, 3, o.X + BulbBoxLeft + BulbBoxSize / 2.0,
                 o.Y + BulbBoxTop + BulbBoxSize / 2.0);
    }
}

std::vector<ArtImage> MakeNightImages() {
    // The order matters: PaintNight multiplies whatever DrawRoom has left on the surface.
    auto render = [](Surface& s, int candle, int embers) {
        RoomState st;
        st.Night = true;
        st.FireFrame = -1;
        st.CandleFrame = candle;
        st.EmbersFrame = embers;
        DrawRoom(s, st);
        PaintNight(s, st);
        s.Flush();
    };
    std::vector<ArtImage> out;
    ArtImage dark("darkness", 640, 480, false);
    {
        Surface s(640, 480);
        // The background holds frame 0 of both candle and embers.
        render(s, 0, 0);
        CopyOpaque(s, 0, 0, 640, 480, dark, 0, 0);
    }
    out.push_back(std::move(dark));

    ArtImage candle("candle", CandleFrameWidth, CandleFrameHeight * CandleFrames, true);
    for (int k = 0; k < CandleFrames; ++k) {
        Surface s(640, 480);
        // Only the candle varies; the embers stay at frame 0, as in the background.
        render(s, k, 0);
        const TRect& r = CandleRects[k];
        CopyOpaque(s, CandlePosition.X, CandlePosition.Y, CandleFrameWidth, CandleFrameHeight,
                   candle, 0, r.Top);
        // Where the frame overlaps the clock face the face shows through.
        for (int y = 72; y < 120; ++y)
            for (int x = 0; x <= 44; ++x) {
                // This must follow the copy, which would otherwise write the room's pixels back
                // over the cleared area.
                candle.KeyAt(x, r.Top + y) = 1;
                candle.At(x, r.Top + y) = 0;
            }
        // Frames are stacked downward, so subtracting r.Top makes every frame land on the same
        // spot in the room.
        candle.Bands.push_back({r.Top, r.Bottom, CandlePosition.X, CandlePosition.Y - r.Top});
    }
    out.push_back(std::move(candle));

    ArtImage embers("embers", EmbersFrameWidth, EmbersFrameHeight * EmbersFrames, false);
    for (int k = 0; k < EmbersFrames; ++k) {
        Surface s(640, 480);
        render(s, 0, k);
        const TRect& r = EmbersRects[k];
        CopyOpaque(s, EmbersPosition.X, EmbersPosition.Y, EmbersFrameWidth, EmbersFrameHeight,
                   embers, 0, r.Top);
        embers.Bands.push_back({r.Top, r.Bottom, EmbersPosition.X, EmbersPosition.Y - r.Top});
    }
    out.push_back(std::move(embers));
    return out;
}
