// Node lists: linking at both ends, removal, insertion, walks, searches, priority order,
// id case rules and freeing through the nodes' own destructors.
#include <gtest/gtest.h>

#include <vector>

#include "foundation/IDList.h"
#include "foundation/PriList.h"
#include "foundation/VYNList.h"

namespace {

// Checks every invariant the lists promise and returns the nodes head to tail.
std::vector<TVynNode*> CheckedNodes(const TVynList& list) {
    // Next(nullptr) gives the head and null after the tail, so a single loop walks the whole list.
    // At each step prev holds the node just visited, which the current node's Prev must name;
    // after the loop it must equal Tail. On an empty list it is still null, as Tail must then be.
    std::vector<TVynNode*> nodes;
    TVynNode* prev = nullptr;
    for (TVynNode* n = list.Next(nullptr); n; n = list.Next(n)) {
        EXPECT_EQ(n->Prev, prev);
        nodes.push_back(n);
        prev = n;
    }
    EXPECT_EQ(static_cast<int32_t>(nodes.size()), list.Count);
    EXPECT_EQ(list.Tail, prev);
    EXPECT_EQ(list.IsEmpty(), list.Head == nullptr);
    EXPECT_EQ(list.Head == nullptr, list.Tail == nullptr);
    std::vector<TVynNode*> backward;
    // The way back starts at the tail through Prev(nullptr). Each node goes in at the front, so an
    // intact list gives the same head to tail order as the forward walk.
    for (TVynNode* n = list.Prev(nullptr); n; n = list.Prev(n))
        backward.insert(backward.begin(), n);
    EXPECT_EQ(backward, nodes);
    return nodes;
}

// Counts destructor runs through the overridden destructor, so a delete through a TVynNode pointer
// is counted as well. The counter is borrowed and must outlive the node.
struct CountingNode : TVynNode {
    explicit CountingNode(int* counter) : counter_(counter) {}
    ~CountingNode() override { ++*counter_; }
    int* counter_;
};

// Unlinks everything without freeing, for lists of stack nodes.
void Unlink(TVynList& list) {
    // RemoveFirst returns null once the list is empty, which ends the loop. Tests with stack nodes
    // need this before the list goes out of scope, because the list's destructor deletes whatever
    // is still linked.
    while (list.RemoveFirst()) {
    }
}

} // namespace

TEST(NodeList, NilArgumentsChangeNothing) {
    TVynList list;
    TVynNode a;
    list.AddLast(&a);
    EXPECT_EQ(list.AddFirst(nullptr), nullptr);
    EXPECT_EQ(list.AddLast(nullptr), nullptr);
    list.InsertAfter(&a, nullptr);
    list.Remove(nullptr);
    EXPECT_FALSE(list.Contains(nullptr));
    EXPECT_EQ(CheckedNodes(list), std::vector<TVynNode*>{&a});
    Unlink(list);

    TVynList empty;
    EXPECT_EQ(empty.RemoveFirst(), nullptr);
    EXPECT_EQ(empty.RemoveLast(), nullptr);
    empty.Remove(nullptr);
    EXPECT_EQ(empty.Next(nullptr), nullptr);
    EXPECT_EQ(empty.Prev(nullptr), nullptr);
    EXPECT_EQ(empty.Count, 0);
}

TEST(NodeList, SingleNodeIsHeadAndTailAndLeavesUnlinked) {
    // One round for each way out: from the head, from the tail and by node. Every round must leave
    // the list empty and both links of the node null.
    for (int way = 0; way < 3; ++way) {
        TVynList list;
        TVynNode a;
        EXPECT_EQ(list.AddFirst(&a), &a);
        EXPECT_EQ(list.Head, &a);
        EXPECT_EQ(list.Tail, &a);
        if (way == 0)
            EXPECT_EQ(list.RemoveFirst(), &a);
        else if (way == 1)
            EXPECT_EQ(list.RemoveLast(), &a);
        else
            list.Remove(&a);
        EXPECT_TRUE(CheckedNodes(list).empty());
        EXPECT_EQ(a.Next, nullptr);
        EXPECT_EQ(a.Prev, nullptr);
    }
}

TEST(NodeList, InsertAndRemoveKeepOrder) {
    TVynList list;
    TVynNode a, b, c, d, e;
    list.AddLast(&b);
    list.AddFirst(&a);
    // From b, the calls give a b, then a b d, then a b c d, and at last e a b c d.
    list.InsertAfter(list.Tail, &d); // after the tail: goes to the tail
    list.InsertAfter(&b, &c);        // in the middle
    list.InsertAfter(nullptr, &e);   // no anchor: goes to the head
    EXPECT_EQ(CheckedNodes(list), (std::vector<TVynNode*>{&e, &a, &b, &c, &d}));
    EXPECT_TRUE(list.Contains(&c));

    list.Remove(&b); // middle
    list.Remove(&d); // tail
    list.Remove(&e); // head
    EXPECT_EQ(CheckedNodes(list), (std::vector<TVynNode*>{&a, &c}));
    EXPECT_FALSE(list.Contains(&b));
    EXPECT_EQ(b.Next, nullptr);
    EXPECT_EQ(b.Prev, nullptr);
    Unlink(list);
}

TEST(NodeList, ClearAndDestructionFreeThroughNodeDestructor) {
    // Declared outside the inner block, because the list's destructor still increments it when
    // that block ends.
    int freed = 0;
    {
        TVynList list;
        list.Clear();
        EXPECT_EQ(list.Count, 0);
        for (int i = 0; i < 3; ++i)
            list.AddLast(new CountingNode(&freed));
        list.Clear();
        EXPECT_EQ(freed, 3);
        EXPECT_TRUE(CheckedNodes(list).empty());
        list.AddLast(new CountingNode(&freed));
        list.AddLast(new CountingNode(&freed));
        // Removal only unlinks: the caller owns the node afterwards.
        TVynNode* kept = list.RemoveFirst();
        // Still 3 after the removal. The delete makes it 4, and the list's destructor frees the
        // one node left inside, which gives the 5 checked below.
        EXPECT_EQ(freed, 3);
        delete kept;
    }
    EXPECT_EQ(freed, 5);
}

TEST(NodeList, DataSearchFindsNodeNearestHead) {
    TDataList list;
    int x = 0, y = 0, z = 0;
    // &x is stored in the first and the third node, so the search has to choose between two
    // matches.
    auto* first = static_cast<TDataNode*>(list.AddLast(new TDataNode(&x)));
    list.AddLast(new TDataNode(&y));
    list.AddLast(new TDataNode(&x));
    auto* nil = static_cast<TDataNode*>(list.AddLast(new TDataNode(nullptr)));
    EXPECT_EQ(list.FindData(&x), first);
    // Null is data like any other to the search: it finds the node that carries null, not the end
    // of the list.
    EXPECT_EQ(list.FindData(nullptr), nil);
    EXPECT_EQ(list.FindData(&z), nullptr);
}

TEST(PriorityList, AscendingUnsignedWithInsertionOrderAmongEquals) {
    TPriDataList list;
    int tags[6] = {};
    // 65535 would sort first as a signed 16-bit number (-1) but has to come last. The two fives,
    // at indexes 0 and 2, show the order among equals.
    const uint16_t priorities[6] = {5, 3, 5, 1, 65535, 0};
    for (int i = 0; i < 6; ++i)
        list.InsertByPriority(new TPriDataNode(priorities[i], &tags[i]));
    std::vector<void*> order;
    for (TVynNode* n = list.Next(nullptr); n; n = list.Next(n))
        order.push_back(static_cast<TPriDataNode*>(n)->Data);
    // In ascending order the priorities are 0, 1, 3, 5, 5, 65535, which are tags 5, 3, 1, 0, 2, 4.
    // Tag 0 was inserted before tag 2 and stays ahead of it.
    EXPECT_EQ(order,
              (std::vector<void*>{&tags[5], &tags[3], &tags[1], &tags[0], &tags[2], &tags[4]}));
    CheckedNodes(list);

    EXPECT_EQ(list.FindData(&tags[2])->Priority, 5);
    EXPECT_EQ(list.FindDataPriority(&tags[2], 5)->Data, &tags[2]);
    // Data and priority must both match: tag 2 is in the list, but with priority 5.
    EXPECT_EQ(list.FindDataPriority(&tags[2], 3), nullptr);
}

TEST(IdList, AsciiOnlyUpperCasing) {
    TIDList list;
    auto* abc = static_cast<TIDNode*>(list.AddLast(new TIDNode(u"Abc")));
    auto* accent = static_cast<TIDNode*>(list.AddLast(new TIDNode(u"caf\u00e9")));
    // The id is upper-cased when the node is built, and only the letters a to z change; the
    // accented letter stays as it was.
    EXPECT_EQ(abc->ID, u"ABC");
    EXPECT_EQ(accent->ID, u"CAF\u00e9");
    for (const char16_t* key : {u"abc", u"ABC", u"aBc"})
        EXPECT_EQ(list.Find(key), abc);
    EXPECT_EQ(list.Find(u"caf\u00e9"), accent);
    // The stored id ends in the small accented letter and the key in the capital one. Neither is
    // folded, so they differ.
    EXPECT_EQ(list.Find(u"CAF\u00c9"), nullptr);
    // The whole id must match; a leading part is not enough.
    EXPECT_EQ(list.Find(u"ab"), nullptr);
}
