// Base routines: integer helpers, substring test, point and rectangle arithmetic, the disjoint
// rectangle union (table and a pixel-grid property) and the exact draws of the shuffles.
#include <gtest/gtest.h>

#include <vector>

#include "foundation/VynLib.h"
#include "foundation/VynRand.h"
#include "platform/system/Exceptions.h"
#include "platform/system/Random.h"

TEST(BaseRoutines, IntegerHelpers) {
    EXPECT_EQ(IntMax(3, 3), 3);
    EXPECT_EQ(IntMax(-1, 2), 2);
    // With the bounds reversed the order of the tests shows: 5 is below Low 10 and gives 10, while
    // 15 passes that test, exceeds High 0 and gives 0.
    EXPECT_EQ(Clamp(5, 10, 0), 10); // Low is tested first
    EXPECT_EQ(Clamp(15, 10, 0), 0);
    EXPECT_EQ(Clamp(7, 0, 10), 7);
    EXPECT_EQ(Clamp(-3, 0, 10), 0);
    EXPECT_EQ(Clamp(11, 0, 10), 10);
}

// The text sought comes first, the text searched second. An empty text counts as not contained,
// even in another empty one, unlike the usual find functions.
TEST(BaseRoutines, StrContains) {
    EXPECT_FALSE(StrContains(u"", u""));
    EXPECT_FALSE(StrContains(u"", u"abc"));
    EXPECT_TRUE(StrContains(u"dev", u"/home/dev/qorn"));
    EXPECT_FALSE(StrContains(u"DEV", u"/home/dev/qorn")); // case-sensitive
}

TEST(BaseRoutines, PointsAndRectangles) {
    EXPECT_EQ(AddPoints({1, 2}, {10, 20}), (TPoint{11, 22}));
    // The second point is taken from the first: 1 - 10 = -9 and 2 - 20 = -18.
    EXPECT_EQ(SubtractPoints({1, 2}, {10, 20}), (TPoint{-9, -18}));
    const TRect r{1, 2, 5, 10};
    EXPECT_EQ(RectAddPoint(r, {3, 4}), (TRect{4, 6, 8, 14}));
    EXPECT_EQ(RectSubtractPoint(r, {3, 4}), (TRect{-2, -2, 2, 6}));
    // Moves the top left corner to the point and keeps the size, here 4 x 8.
    EXPECT_EQ(RectAtPoint(r, {100, 200}), (TRect{100, 200, 104, 208}));
    // The width is plain Right - Left, so a reversed rectangle gives a negative number rather than
    // 0.
    EXPECT_EQ(RectWidth(TRect{5, 0, 2, 0}), -3);
    EXPECT_EQ(RectHeight(r), 8);
}

namespace {

// Expected lists the pieces in the exact order the function must write them, since they are
// compared index by index.
struct UnionCase {
    TRect A, B;
    std::vector<TRect> Expected;
};

} // namespace

TEST(DisjointRectUnion, ListedCases) {
    // Pairs whose union is itself a rectangle must come back as one piece, whichever argument
    // comes first. Touching at a corner alone does not merge. Split results are listed by Left,
    // then by Top; the cross gives the full five pieces, whose areas 50 + 50 + 100 + 50 + 50 equal
    // 200 + 200 less the shared 100.
    const UnionCase cases[] = {
        {{0, 0, 10, 10}, {10, 0, 20, 10}, {{0, 0, 20, 10}}},
        {{10, 0, 20, 10}, {0, 0, 10, 10}, {{0, 0, 20, 10}}},
        {{0, 0, 10, 10}, {0, 10, 10, 20}, {{0, 0, 10, 20}}},
        {{0, 10, 10, 20}, {0, 0, 10, 10}, {{0, 0, 10, 20}}},
        {{0, 0, 10, 10}, {10, 10, 20, 20}, {{0, 0, 10, 10}, {10, 10, 20, 20}}},
        {{0, 0, 10, 10}, {0, 0, 10, 10}, {{0, 0, 10, 10}}},
        {{0, 0, 10, 10}, {0, 5, 10, 15}, {{0, 0, 10, 15}}},
        {{0, 5, 10, 15}, {0, 0, 10, 10}, {{0, 0, 10, 15}}},
        {{0, 0, 10, 10}, {5, 0, 15, 10}, {{0, 0, 15, 10}}},
        {{5, 0, 15, 10}, {0, 0, 10, 10}, {{0, 0, 15, 10}}},
        {{2, 2, 4, 4}, {0, 0, 10, 10}, {{0, 0, 10, 10}}},
        {{0, 0, 10, 10}, {2, 2, 4, 4}, {{0, 0, 10, 10}}},
        {{0, 5, 20, 15},
         {5, 0, 15, 20},
         {{0, 5, 5, 15}, {5, 0, 15, 5}, {5, 5, 15, 15}, {5, 15, 15, 20}, {15, 5, 20, 15}}},
        {{0, 0, 10, 10},
         {5, 5, 15, 15},
         {{0, 0, 5, 10}, {5, 0, 10, 5}, {5, 5, 10, 10}, {5, 10, 10, 15}, {10, 5, 15, 15}}},
        {{0, 0, 10, 10},
         {0, 5, 20, 15},
         {{0, 0, 10, 5}, {0, 5, 10, 10}, {0, 10, 10, 15}, {10, 5, 20, 15}}},
        {{0, 5, 10, 5}, {0, 0, 10, 5}, {{0, 0, 10, 5}}}, // empty rectangle merged by an edge
        {{3, 3, 3, 8}, {20, 20, 30, 30}, {{3, 3, 3, 8}, {20, 20, 30, 30}}},
    };
    for (const UnionCase& c : cases) {
        TRect out[5];
        int n = DisjointRectUnion(out, c.A, c.B);
        // Has to stop the test on a mismatch, because the loop below indexes Expected with n.
        ASSERT_EQ(n, static_cast<int>(c.Expected.size()))
            << c.A.Left << "," << c.A.Top << " / " << c.B.Left << "," << c.B.Top;
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(out[i], c.Expected[static_cast<size_t>(i)]) << "piece " << i;
    }
}

// Checks the union against a plain pixel count, which does not depend on how the area is cut up or
// in which order the pieces come.
TEST(DisjointRectUnion, PiecesNeverOverlapAndCoverExactlyTheUnion) {
    constexpr int kGrid = 12;
    // A fixed seed makes each run try the same rectangles, so a reported trial number can be
    // reproduced.
    RandSeed() = 20261218;
    auto randomRect = [] {
        auto a = static_cast<int32_t>(Random(kGrid)), b = static_cast<int32_t>(Random(kGrid));
        auto c = static_cast<int32_t>(Random(kGrid)), d = static_cast<int32_t>(Random(kGrid));
        // Draws lie in 0 to 11. Adding 1 to the larger one keeps the rectangle from being empty
        // and lets its edge reach 12: draws 4 and 4 give a span from 4 to 5.
        return TRect{std::min(a, b), std::min(c, d), std::max(a, b) + 1, std::max(c, d) + 1};
    };
    for (int trial = 0; trial < 20000; ++trial) {
        const TRect A = randomRect(), B = randomRect();
        TRect out[5];
        const int n = DisjointRectUnion(out, A, B);
        // Both bounds are checked before out is read, as it has room for five pieces.
        ASSERT_GE(n, 1);
        ASSERT_LE(n, 5);
        // Runs up to and including kGrid. No rectangle covers row or column 12, so a piece that
        // sticks out there is caught.
        for (int y = 0; y <= kGrid; ++y) {
            for (int x = 0; x <= kGrid; ++x) {
                // Right and Bottom are exclusive, so rectangles that share an edge have no pixel
                // in common.
                auto inside = [x, y](const TRect& r) {
                    return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
                };
                // Counts pieces instead of noting a hit: 2 would reveal an overlap, and 0 inside A
                // or B a gap.
                int covered = 0;
                for (int i = 0; i < n; ++i)
                    covered += inside(out[i]) ? 1 : 0;
                ASSERT_EQ(covered, inside(A) || inside(B) ? 1 : 0)
                    << "pixel " << x << "," << y << " trial " << trial;
            }
        }
    }
}

// The generator and the shuffles are pinned to exact values, so that a given seed always
// gives the same page and song order.
TEST(RandomGenerator, BitExactDraws) {
    RandSeed() = 0;
    EXPECT_EQ(Random(100), 0u); // state 1: (100 * 1) >> 32
    EXPECT_EQ(RandSeed(), 1u);
    EXPECT_EQ(Random(0x80000000u), 134775814u / 2); // state 134775814
    // The largest seed makes the step overflow. The expected value is computed in 64 bits and cut
    // to the low 32, so the state must wrap in the same way.
    RandSeed() = 0xFFFFFFFFu;
    // A range of 1 can only yield 0, yet the state still advances.
    Random(1);
    EXPECT_EQ(RandSeed(), static_cast<uint32_t>(0xFFFFFFFFull * 134775813ull + 1));
}

TEST(Shuffles, ShuffleIntArrayMakesExactDrawsIntoOneCycle) {
    RandSeed() = 12345;
    std::vector<int32_t> v{0, 1, 2, 3};
    // The second argument is the last index, not the count: 3 covers all four entries and costs
    // three draws. The result runs 0, 3, 1, 2 and back to 0.
    ShuffleIntArray(v, 3);
    EXPECT_EQ(v, (std::vector<int32_t>{3, 2, 0, 1}));
    EXPECT_EQ(RandSeed(), 342459380u); // exactly three draws

    // Single cycle: no fixed point and following the permutation visits every entry.
    for (uint32_t seed = 1; seed < 200; ++seed) {
        RandSeed() = seed;
        std::vector<int32_t> w{0, 1, 2, 3, 4, 5, 6};
        ShuffleIntArray(w, 6);
        int steps = 0;
        int32_t at = 0;
        // Follows the entries from 0 until they lead back there. A shorter cycle would return
        // early, so seven steps for seven entries prove there is just one cycle. The test comes
        // last because the walk starts at 0.
        do {
            at = w[static_cast<size_t>(at)];
            ++steps;
        } while (at != 0);
        EXPECT_EQ(steps, 7) << "seed " << seed;
    }
}

TEST(Shuffles, VectorFillAndBounds) {
    RandSeed() = 777;
    std::vector<int32_t> v(8, -1);
    // Writes the values 10 to 15 into indexes 0 to 5; the last two entries lie beyond the given
    // index and keep their -1.
    MakeShuffledVector(v, 10, 5);
    EXPECT_EQ(v, (std::vector<int32_t>{14, 13, 15, 10, 12, 11, -1, -1}));

    std::vector<int32_t> one{42};
    RandSeed() = 5;
    // Takes the range from the vector's size. One entry leaves nothing to shuffle, so it just
    // receives the start value.
    MakeShuffledVectorAll(one, 7);
    EXPECT_EQ(one, std::vector<int32_t>{7});
    EXPECT_EQ(RandSeed(), 5u); // no draw

    std::vector<int32_t> empty;
    try {
        MakeShuffledVectorAll(empty, 0);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        // The message names MakeShuffledVector although the call went to MakeShuffledVectorAll.
        EXPECT_EQ(e.Message(), u"Subscript expression out of bounds in MakeShuffledVector");
    }
    std::vector<int32_t> three{9, 9, 9};
    // Index 3 is one past the end of three entries. The bound must be checked before the first
    // write, which the untouched nines confirm.
    EXPECT_THROW(MakeShuffledVector(three, 0, 3), Exception);
    EXPECT_EQ(three, (std::vector<int32_t>{9, 9, 9})); // nothing written
    try {
        ShuffleIntArray(three, 3);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"Subscript expression out of bounds in ShuffleIntArray");
    }
    ShuffleIntArray(three, 0); // no draw, no change
    EXPECT_EQ(three, (std::vector<int32_t>{9, 9, 9}));
}

TEST(Shuffles, ShuffleStringsMovesObjectsWithStrings) {
    TStringList list;
    TObject objects[5];
    const char16_t* names[5] = {u"a", u"b", u"c", u"d", u"e"};
    for (int i = 0; i < 5; ++i)
        list.AddObject(names[i], &objects[i]);
    RandSeed() = 12345;
    // The same seed as in the ShuffleIntArray test, but this result is no single cycle: a and c
    // simply trade places.
    ShuffleStrings(list);
    const String expected[5] = {u"c", u"d", u"a", u"e", u"b"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(list.Strings(i), expected[i]);
        // The letter gives the original index, c being 2, so this checks that each object's
        // address moved along with its string.
        EXPECT_EQ(list.Objects(i), &objects[expected[i][0] - u'a']);
    }
    EXPECT_EQ(RandSeed(), 2377737157u); // four draws

    // A list of one string must leave the seed as it was.
    TStringList single;
    single.Add(u"x");
    RandSeed() = 9;
    ShuffleStrings(single);
    EXPECT_EQ(RandSeed(), 9u);
}
