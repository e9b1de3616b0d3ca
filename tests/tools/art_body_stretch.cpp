// The stretch of the script set's small letters: a body fills its slot but for the margins,
// within the bounds that keep it in shape, and never reaches past the slot's edges. The
// standard library checks its algorithms' preconditions here, so bounds that cross would abort.
#define _GLIBCXX_ASSERTIONS 1

#include <gtest/gtest.h>

#include "BodyStretch.h"

TEST(ArtBodyStretch, FillsTheSlotWithinBoundsAndNeverPastItsEdges) {
    struct Case {
        double Slot, Body, Stretch;
    };
    const Case cases[] = {
        {8, 5, (8 - 2 * BodyMargin) / 5}, // the margins decide
        {8, 3, StretchMax},               // a narrow body keeps its shape
        {8, 9, StretchMin},               // a wide body is squeezed no further than the bound
        {8, 8 / StretchMin, StretchMin},  // just fills the slot at the bound
        {8, 12, 8.0 / 12},                // too wide even then: the slot's edges win
        {2, 1, StretchMin},               // a slot narrower than its margins
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "slot " << c.Slot << ", body " << c.Body);
        const double s = BodyStretch(c.Slot, c.Body);
        EXPECT_DOUBLE_EQ(s, c.Stretch);
        EXPECT_LE(c.Body * s, c.Slot + 1e-9);
    }
}
