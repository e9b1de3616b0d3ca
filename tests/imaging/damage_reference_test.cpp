// The damage list's indexed Add against a plain walk of the merge rule, over random runs of
// adds, removals, clears and nodes put in by hand, also through the base list.
#include <gtest/gtest.h>

#include <random>
#include <type_traits>

#include "surface_helpers.h"

namespace {

// The merge rule as a plain walk over a vector.
void ReferenceAdd(std::vector<TRect>& List, const TRect& R) {
    for (TRect& node : List) {
        TRect I;
        if (!IntersectRect(I, R, node))
            continue;
        if (RectsEqual(I, R))
            return;
        if (RectsEqual(I, node)) {
            node = R;
            return;
        }
    }
    List.push_back(R);
}

std::vector<TRect> ListRects(const TDamageList& L) {
    std::vector<TRect> out;
    for (TVynNode* n = L.Head; n; n = n->Next)
        out.push_back(static_cast<TDamageNode*>(n)->Rect);
    return out;
}

TVynNode* NodeAt(const TDamageList& L, size_t K) {
    TVynNode* n = L.Head;
    while (K--)
        n = n->Next;
    return n;
}

// Mostly small rectangles on a small field, so that nodes meet, hold and contain each other;
// now and then an empty or reversed one, or a wide one that swallows many.
TRect RandomRect(std::mt19937& Rng, int32_t Field) {
    std::uniform_int_distribution<int32_t> pos(-2, Field), size(0, Field / 4), pick(0, 19);
    const int32_t kind = pick(Rng);
    const int32_t l = pos(Rng), t = pos(Rng);
    if (kind == 0)
        return TRect{l, t, l - size(Rng), t + size(Rng)};
    if (kind == 1)
        return TRect{l, t, l, t + size(Rng)};
    if (kind == 2)
        return TRect{l / 2, t / 2, l / 2 + Field, t / 2 + Field / 2};
    return TRect{l, t, l + 1 + size(Rng), t + 1 + size(Rng)};
}

} // namespace

TEST(DamageReference, IndexedAddFollowsThePlainWalk) {
    std::mt19937 rng(20261219);
    for (int run = 0; run < 300; ++run) {
        const int32_t field = run % 3 == 0 ? 16 : 200;
        TDamageList list;
        std::vector<TRect> model;
        std::uniform_int_distribution<int> op(0, 99);
        for (int step = 0; step < 400; ++step) {
            const int o = op(rng);
            if (o < 75) {
                const TRect r = RandomRect(rng, field);
                list.Add(r);
                ReferenceAdd(model, r);
            } else if (o < 83 && !model.empty()) {
                const size_t k = std::uniform_int_distribution<size_t>(0, model.size() - 1)(rng);
                TVynNode* n = NodeAt(list, k);
                list.Remove(n);
                delete n;
                model.erase(model.begin() + static_cast<std::ptrdiff_t>(k));
            } else if (o < 86 && !model.empty()) {
                delete list.RemoveFirst();
                model.erase(model.begin());
            } else if (o < 88 && !model.empty()) {
                delete list.RemoveLast();
                model.pop_back();
            } else if (o < 90) {
                list.Clear();
                model.clear();
            } else if (o < 93) {
                const TRect r = RandomRect(rng, field);
                list.AddFirst(new TDamageNode(r));
                model.insert(model.begin(), r);
            } else if (o < 95 && !model.empty()) {
                const size_t k = std::uniform_int_distribution<size_t>(0, model.size() - 1)(rng);
                const TRect r = RandomRect(rng, field);
                list.InsertAfter(NodeAt(list, k), new TDamageNode(r));
                model.insert(model.begin() + static_cast<std::ptrdiff_t>(k) + 1, r);
            } else {
                // A change by hand right before an Add.
                const TRect r = RandomRect(rng, field);
                if (o < 97 || model.empty()) {
                    list.AddLast(new TDamageNode(r));
                    model.push_back(r);
                } else if (o < 99) {
                    delete list.RemoveFirst();
                    model.erase(model.begin());
                } else {
                    list.Clear();
                    model.clear();
                }
                const TRect a = RandomRect(rng, field);
                list.Add(a);
                ReferenceAdd(model, a);
            }
            ASSERT_EQ(ListRects(list), model) << "run " << run << ", step " << step;
            ASSERT_EQ(list.Count, static_cast<int32_t>(model.size()));
        }
    }
}

// The base list's mutators would change the list behind the index's back; they are out of
// reach, and a removal in the middle followed by an insertion, which keeps Count, Head and
// Tail, still leaves Add with a true index.
TEST(DamageReference, BaseListIsOutOfReach) {
    EXPECT_FALSE((std::is_convertible_v<TDamageList*, TVynList*>));
    TDamageList list;
    std::vector<TRect> model;
    for (int32_t k = 0; k < 40; ++k) {
        const TRect r{k * 10, 0, k * 10 + 5, 5};
        list.Add(r);
        ReferenceAdd(model, r);
    }
    TVynNode* middle = NodeAt(list, 20);
    list.Remove(middle);
    delete middle;
    model.erase(model.begin() + 20);
    list.InsertAfter(NodeAt(list, 3), new TDamageNode(TRect{500, 50, 510, 60}));
    model.insert(model.begin() + 4, TRect{500, 50, 510, 60});
    for (const TRect& r : {TRect{200, 0, 206, 5}, TRect{499, 49, 511, 61}}) {
        list.Add(r);
        ReferenceAdd(model, r);
    }
    EXPECT_EQ(ListRects(list), model);
}

// A page of glyph cells, line by line, then the same cells again: each lies in its own node.
TEST(DamageReference, GlyphCellsOfAPage) {
    TDamageList list;
    std::vector<TRect> model;
    for (int pass = 0; pass < 2; ++pass)
        for (int32_t y = 30; y + 18 <= 450; y += 18)
            for (int32_t x = 40; x + 9 <= 600; x += 9) {
                const TRect r{x, y, x + 9, y + 18};
                list.Add(r);
                ReferenceAdd(model, r);
            }
    EXPECT_EQ(ListRects(list), model);
    EXPECT_EQ(model.size(), 23u * 62u);
    list.Add(TRect{0, 0, 640, 480});
    ReferenceAdd(model, TRect{0, 0, 640, 480});
    EXPECT_EQ(ListRects(list), model);
}
