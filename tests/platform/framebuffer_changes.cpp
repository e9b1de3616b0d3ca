// The changed rectangles of a framebuffer as a present sends them, each one request to the
// display: what one drawing marked in several parts goes as one, close neighbours join,
// rectangles far apart stay apart.
#include <gtest/gtest.h>

#include <vector>

#include "platform/system/Framebuffer.h"

namespace {

// One row of the table: Marked is fed to MarkChanged in the order given, and Changed must match
// the joined list exactly, order included, since whole vectors are compared.
struct TChangeCase {
    const char* Name;
    std::vector<TRect> Marked;
    std::vector<TRect> Changed;
};

TEST(FramebufferChanges, JoinWhereTheRequestCostsMoreThanThePixelsItSaves) {
    // Joining trades extra pixels for fewer requests. The near lights cover 1600 pixels each and
    // their union 84 x 46 = 3864, so 664 unneeded pixels are accepted; the far pair would need 340
    // x 240 = 81600 for the same 3200, so it stays two.
    const TChangeCase cases[] = {
        {"the two segment parts of one transfer",
         {{100, 60, 140, 100}, {100, 20, 140, 60}},
         {{100, 20, 140, 100}}},
        {"one inside another", {{0, 0, 50, 50}, {10, 10, 20, 20}}, {{0, 0, 50, 50}}},
        {"one around another", {{10, 10, 20, 20}, {0, 0, 50, 50}}, {{0, 0, 50, 50}}},
        {"a grown one that reaches one passed over",
         {{200, 0, 240, 40}, {0, 0, 40, 40}, {40, 0, 80, 40}, {80, 0, 120, 40}, {120, 0, 200, 40}},
         {{0, 0, 240, 40}}},
        {"two lights a few pixels apart", {{0, 0, 40, 40}, {44, 6, 84, 46}}, {{0, 0, 84, 46}}},
        {"two lights across the tree",
         {{0, 0, 40, 40}, {300, 200, 340, 240}},
         {{0, 0, 40, 40}, {300, 200, 340, 240}}},
        {"a third that brings two together",
         {{0, 0, 40, 40}, {80, 0, 120, 40}, {40, 0, 80, 40}},
         {{0, 0, 120, 40}}},
        {"cut to the buffer, nothing for what lies outside",
         {{-20, -20, 10, 10}, {500, 500, 600, 600}, {5, 5, 5, 30}},
         {{0, 0, 10, 10}}},
    };
    for (const TChangeCase& c : cases) {
        TFramebuffer fb;
        fb.Resize(400, 300);
        // Resize marks the whole buffer, and that rectangle would swallow every case's own.
        fb.Changed.clear();
        for (const TRect& r : c.Marked)
            fb.MarkChanged(r);
        fb.JoinChanged();
        EXPECT_EQ(fb.Changed, c.Changed) << c.Name;
    }
}

TEST(FramebufferChanges, AResizeMarksTheWholeBuffer) {
    TFramebuffer fb;
    fb.Resize(40, 30);
    // Lies inside the area the resize already marked, so it must add no second rectangle.
    fb.MarkChanged(TRect{1, 1, 5, 5});
    fb.JoinChanged();
    EXPECT_EQ(fb.Changed, (std::vector<TRect>{{0, 0, 40, 30}}));
}

} // namespace
