// The four notice cards about the maker and its web site, drawn as small framed pictures with
// lettering; the saver pins one to the wall in some phases. The lettering keeps a margin inside
// the card's inner border, and the drawing fails when it does not. Includes Art.h only.
#include <cmath>
#include <stdexcept>
#include <string>

#include "Art.h"

namespace {

// The inner border is the gold line one column wide at 4 pixels from each edge; nothing but the
// frame may come nearer to it than Margin pixels.
constexpr int InnerBorder = 4, Margin = 6;
constexpr int InkLeft = InnerBorder + 1 + Margin, InkRight = NoticeWidth - InnerBorder - 1 - Margin;
constexpr int InkTop = InnerBorder + 1 + Margin,
              InkBottom = NoticeHeight - InnerBorder - 1 - Margin;

void Centred(cairo_t* cr, const char* family, cairo_font_slant_t slant, cairo_font_weight_t weight,
             double size, double y, const char* text, Rgb colour) {
    cairo_select_font_face(cr, family, slant, weight);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text, &e);
    // A line too long for the card is narrowed to fit (a pixel spare each side for the
    // smoothing) and set a little smaller, so it neither looks squeezed nor gets too small.
    const double room = InkRight - InkLeft - 2, s = e.width > room ? room / e.width : 1;
    const double sy = std::sqrt(s);
    cairo_save(cr);
    cairo_translate(cr, NoticeWidth / 2.0 - (e.x_bearing + e.width / 2) * s, y);
    cairo_scale(cr, s, sy);
    cairo_move_to(cr, 0, 0);
    SetColour(cr, colour);
    cairo_show_text(cr, text);
    cairo_restore(cr);
}

// Two leaves and three berries hung on the point (x, y). A flip of -1 mirrors them about x, so the
// same sprig can grow inward from a right-hand corner.
void HollyCorner(cairo_t* cr, double x, double y, double flip) {
    for (int k = 0; k < 2; ++k) {
        cairo_save(cr);
        cairo_translate(cr, x, y);
        // The mirror comes before the rotation, so points are turned first and then flipped. In
        // the other order the right corner would not be a true mirror image.
        cairo_scale(cr, flip, 1);
        cairo_rotate(cr, k ? 0.2 : 1.35);
        cairo_move_to(cr, 0, 0);
        cairo_curve_to(cr, 4, -4, 10, -4, 14, 0);
        cairo_curve_to(cr, 10, 4, 4, 4, 0, 0);
        SetColour(cr, Hex(0x2A6A30));
        cairo_fill(cr);
        cairo_restore(cr);
    }
    for (int k = 0; k < 3; ++k) {
        // The berries are drawn outside the flipped transform, so flip is multiplied in by hand.
        // Integer division puts them at (2, 2), (5, 2) and (2, 5), a small triangle.
        Ellipse(cr, x + flip * (2 + (k % 2) * 3), y + 2 + (k / 2) * 3, 2, 2);
        SetColour(cr, Hex(0xC81820));
        cairo_fill(cr);
    }
}

// Painted back to front: surround, dark opening, outer flame, inner flame, then the shelf, which
// overlaps the top of the surround and sticks out 3 units on each side.
void Hearth(cairo_t* cr, double cx, double cy) {
    RoundedRect(cr, cx - 16, cy - 14, 32, 26, 2);
    SetColour(cr, Hex(0x8A5A3A));
    cairo_fill(cr);
    cairo_move_to(cr, cx - 10, cy + 12);
    cairo_line_to(cr, cx - 10, cy - 2);
    cairo_curve_to(cr, cx - 10, cy - 10, cx + 10, cy - 10, cx + 10, cy - 2);
    cairo_line_to(cr, cx + 10, cy + 12);
    cairo_close_path(cr);
    SetColour(cr, Hex(0x2A140C));
    cairo_fill(cr);
    cairo_move_to(cr, cx - 6, cy + 11);
    cairo_curve_to(cr, cx - 7, cy + 2, cx - 1, cy, cx, cy - 6);
    cairo_curve_to(cr, cx + 2, cy, cx + 7, cy + 3, cx + 6, cy + 11);
    cairo_close_path(cr);
    SetColour(cr, Hex(0xF08A20));
    cairo_fill(cr);
    cairo_move_to(cr, cx - 3, cy + 11);
    cairo_curve_to(cr, cx - 3, cy + 6, cx, cy + 4, cx, cy + 1);
    cairo_curve_to(cr, cx + 1, cy + 5, cx + 3, cy + 6, cx + 3, cy + 11);
    SetColour(cr, Hex(0xFFE080));
    cairo_fill(cr);
    RoundedRect(cr, cx - 19, cy - 17, 38, 5, 1);
    SetColour(cr, Hex(0x5A3A22));
    cairo_fill(cr);
}

// The card itself: paper, red edge, gold inner border and holly in the top corners.
void Frame(cairo_t* cr, int k) {
    cairo_save(cr);
    cairo_translate(cr, 0, k * NoticeHeight);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, NoticeHeight);
    AddStop(g, 0, Hex(0xFBF4E2));
    AddStop(g, 1, Hex(0xEADCB8));
    cairo_set_source(cr, g);
    cairo_rectangle(cr, 0, 0, NoticeWidth, NoticeHeight);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_rectangle(cr, 1, 1, NoticeWidth - 2, NoticeHeight - 2);
    SetColour(cr, Hex(0x8E1A1A));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_rectangle(cr, InnerBorder + 0.5, InnerBorder + 0.5, NoticeWidth - 2 * InnerBorder - 1,
                    NoticeHeight - 2 * InnerBorder - 1);
    SetColour(cr, Hex(0xC8A050));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    HollyCorner(cr, 8, 8, 1);
    HollyCorner(cr, NoticeWidth - 8, 8, -1);
    cairo_restore(cr);
}

// What the card says, with a little hearth on two of them.
void Lettering(cairo_t* cr, int k) {
    cairo_save(cr);
    cairo_translate(cr, 0, k * NoticeHeight);
    const char* serif = "URW Bookman";
    const char* script = "Z003";
    const Rgb ink = Hex(0x3A2418), red = Hex(0x9E1616), green = Hex(0x2A5A30);
    auto up = CAIRO_FONT_SLANT_NORMAL, it = CAIRO_FONT_SLANT_ITALIC;
    auto norm = CAIRO_FONT_WEIGHT_NORMAL, bold = CAIRO_FONT_WEIGHT_BOLD;
    switch (k) {
    case 0:
        Centred(cr, script, it, norm, 25, 36, "Hearthplay", red);
        Hearth(cr, 52.5, 66);
        Centred(cr, serif, up, norm, 11, 100, "Vellicort", ink);
        Centred(cr, serif, up, norm, 11, 114, "Screen Saver", ink);
        Centred(cr, script, it, norm, 17, 138, "Happy Holidays!", green);
        break;
    case 1:
        Centred(cr, serif, up, norm, 11, 32, "Visit", ink);
        Centred(cr, script, it, norm, 25, 58, "Hearthplay", red);
        Centred(cr, serif, up, norm, 11, 78, "on the web", ink);
        Centred(cr, serif, up, bold, 10.5, 104, "www.", green);
        Centred(cr, serif, up, bold, 10.5, 118, "hearthplay", green);
        Centred(cr, serif, up, bold, 10.5, 132, ".example", green);
        break;
    case 2:
        Centred(cr, serif, up, norm, 11, 34, "More winter", ink);
        Centred(cr, serif, up, norm, 11, 48, "scenes and", ink);
        Centred(cr, serif, up, norm, 11, 62, "holiday trivia", ink);
        Centred(cr, script, it, norm, 19, 88, "are waiting", red);
        Centred(cr, serif, up, norm, 11, 110, "at", ink);
        Centred(cr, serif, up, bold, 10.5, 128, "hearthplay.example", green);
        break;
    default:
        Centred(cr, script, it, norm, 20, 38, "Coming soon", red);
        Centred(cr, serif, up, norm, 11, 62, "a fresh set of", ink);
        Centred(cr, serif, up, norm, 11, 76, "pages for the", ink);
        Centred(cr, serif, up, norm, 11, 90, "New Year", ink);
        Hearth(cr, 52.5, 111);
        Centred(cr, serif, up, bold, 10.5, 138, "hearthplay.example", green);
        break;
    }
    cairo_restore(cr);
}

// Throws when the lettering of a card comes into the margin inside its inner border: there the
// finished card must be its bare frame.
void CheckMargins(Surface& frame, Surface& card) {
    frame.Flush();
    card.Flush();
    for (int k = 0; k < NoticeCount; ++k)
        for (int y = InnerBorder + 1; y < NoticeHeight - InnerBorder - 1; ++y)
            for (int x = InnerBorder + 1; x < NoticeWidth - InnerBorder - 1; ++x) {
                if (x >= InkLeft && x < InkRight && y >= InkTop && y < InkBottom)
                    continue;
                int at = k * NoticeHeight + y;
                if (frame.Pixel(x, at) != card.Pixel(x, at))
                    throw std::runtime_error("notices: card " + std::to_string(k) +
                                             " letters within " + std::to_string(Margin) +
                                             " pixels of its inner border at (" +
                                             std::to_string(x) + ", " + std::to_string(y) + ")");
            }
}

} // namespace

ArtImage MakeNotices() {
    ArtImage img("notices", NoticeWidth, NoticeHeight * NoticeCount, false);
    Surface frame(img.W, img.H), card(img.W, img.H);
    for (int k = 0; k < NoticeCount; ++k) {
        Frame(frame.Cr, k);
        Frame(card.Cr, k);
        Lettering(card.Cr, k);
    }
    CheckMargins(frame, card);
    CopyOpaque(card, 0, 0, img.W, img.H, img, 0, 0);
    return img;
}
