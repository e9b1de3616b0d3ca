// The damage list's containment-only merge rule, AddDamage's normalising, and the
// rectangles of a surface's segments.
#include <gtest/gtest.h>

#include "surface_helpers.h"

namespace {

// Checks which rectangles end up in a damage list, and in what order, after Add, AddDamage and
// DamageAll. Whole lists are compared as vectors, so a rectangle in the wrong position fails just
// as a missing one does.
std::vector<TRect> ListRects(const TDamageList& L) {
    std::vector<TRect> out;
    for (TVynNode* n = L.Head; n; n = n->Next)
        out.push_back(static_cast<TDamageNode*>(n)->Rect);
    return out;
}

} // namespace

TEST(Damage, MergeRuleStopsAtTheFirstNodeItCanMergeWith) {
    struct Case {
        std::vector<TRect> before;
        TRect add;
        std::vector<TRect> after;
    } cases[] = {
        {{{0, 0, 100, 100}}, {10, 10, 20, 20}, {{0, 0, 100, 100}}},
        {{{0, 0, 100, 100}}, {0, 0, 100, 100}, {{0, 0, 100, 100}}},
        {{{10, 10, 20, 20}, {30, 30, 40, 40}}, {0, 0, 50, 50}, {{0, 0, 50, 50}, {30, 30, 40, 40}}},
        {{{10, 10, 20, 20}}, {15, 15, 25, 25}, {{10, 10, 20, 20}, {15, 15, 25, 25}}},
        {{{10, 10, 20, 20}}, {30, 0, 40, 5}, {{10, 10, 20, 20}, {30, 0, 40, 5}}},
        {{{10, 10, 20, 20}}, {0, 0, 0, 0}, {{10, 10, 20, 20}, {0, 0, 0, 0}}},
        // Touching edges do not overlap.
        {{{0, 0, 10, 10}}, {10, 0, 20, 10}, {{0, 0, 10, 10}, {10, 0, 20, 10}}},
    };
    // AddLast appends the starting nodes without merging, so only the one Add applies the rule. In
    // the third case (0, 0, 50, 50) replaces the first node and the walk ends there, which leaves
    // (30, 30, 40, 40) listed although the new rectangle covers it.
    for (const Case& c : cases) {
        TDamageList list;
        for (const TRect& r : c.before)
            list.AddLast(new TDamageNode(r));
        list.Add(c.add);
        EXPECT_EQ(ListRects(list), c.after);
    }
}

TEST(Damage, RectsEqualComparesAllFourEdges) {
    EXPECT_TRUE(RectsEqual(TRect{1, 2, 3, 4}, TRect{1, 2, 3, 4}));
    EXPECT_FALSE(RectsEqual(TRect{1, 2, 3, 4}, TRect{1, 2, 3, 5}));
    EXPECT_FALSE(RectsEqual(TRect{0, 2, 3, 4}, TRect{1, 2, 3, 4}));
}

TEST(Damage, AddDamageNormalisesFirst) {
    TTestSurface s(100, 100);
    s->AddDamage(TRect{0, 0, 100, 100});
    // Cut to the 100 x 100 surface, this equals the rectangle already listed, so nothing is added.
    s->AddDamage(TRect{-5, 0, 200, 100});
    s->AddDamage(TRect{50, 60, 40, 30}); // reversed: (40, 30, 50, 60), inside
    EXPECT_EQ(DamageRects(*s.Data), (std::vector<TRect>{{0, 0, 100, 100}}));
    EXPECT_TRUE(s->HasDamage());
    s->ClearDamage();
    EXPECT_FALSE(s->HasDamage());
    s->DamageAll();
    EXPECT_EQ(DamageRects(*s.Data), (std::vector<TRect>{{0, 0, 100, 100}}));
}

TEST(Damage, SegmentRectsStackUpFromTheBottom) {
    TTestSurface s(640, 301);
    ASSERT_EQ(s->SegmentCount, 3);
    // The 301 rows split into 101, 101 and 99 from the bottom up. Index 3 is past the last segment
    // and gives an empty rectangle.
    EXPECT_EQ(s->SegmentRect(0), (TRect{0, 200, 640, 301}));
    EXPECT_EQ(s->SegmentRect(1), (TRect{0, 99, 640, 200}));
    EXPECT_EQ(s->SegmentRect(2), (TRect{0, 0, 640, 99}));
    EXPECT_EQ(s->SegmentRect(3), TRect{});
}
