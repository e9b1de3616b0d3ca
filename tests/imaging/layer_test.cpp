// Layers: stacking by priority, showing and hiding, removal and the host list, propagation
// one level up, the update lock on every way out, and the failures before anything changes.
#include <functional>

#include <gtest/gtest.h>

#include "imaging/KX7Types.h"
#include "layer_helpers.h"
#include "platform/system/MemBlock.h"

namespace {

// One value per source lets a single host pixel tell which layer is on top.
void Fill(TTestSurface& S, uint8_t V) {
    for (int32_t y = 0; y < S->Height; ++y)
        for (int32_t x = 0; x < S->Width; ++x)
            S.Set(x, y, V);
}

// A host with its own-content copy and solid sources, for tests that compare with the
// reference compositor.
struct THostFixture : ::testing::Test {
    // own stays without layers and is not drawn on after SetUp, so ExpectComposed holds only while
    // a test draws nothing plain on the host. c is taller than the host, and the tests show parts
    // of it.
    TTestSurface host{30, 24}, own{30, 24};
    TTestSurface a{10, 10}, b{10, 10}, c{6, 40};
    void SetUp() override {
        host.Pattern(2);
        own.Pattern(2);
        Fill(a, 201);
        Fill(b, 202);
        c.Pattern(50);
        // Comes last so that a test sees only the damage it causes itself.
        host->ClearDamage();
    }
    // The surfaces are destroyed after this, sources before the host, so the layers are dropped
    // while all of them still exist.
    void TearDown() override { host->ClearLayers(); }
    // Composes the host's current layers over own and expects the same pixels; 30 is the row
    // width. It also expects the lock to be back at zero after the operations before it.
    void ExpectComposed() {
        EXPECT_EQ(FirstDifference(host.Pixels(), Compose(own, *host.Data), 30), "");
        EXPECT_EQ(host->UpdateLock, 0);
    }
};

} // namespace

TEST_F(THostFixture, EqualPrioritiesStackInOrderOfAdding) {
    TKX7LayerNode* first = host->AddLayer(a.Data, TPoint{0, 0}, 10, a->GetBounds());
    TKX7LayerNode* second = host->AddLayer(b.Data, TPoint{5, 5}, 10, b->GetBounds());
    EXPECT_EQ(host.Get(7, 7), 202);
    // Added last but with the lowest priority, so it goes to the head of the list, which is the
    // bottom of the stack. At (7, 7) all three overlap and b wins; at (4, 4) only this layer and a
    // overlap, and a stays on top.
    TKX7LayerNode* low = host->AddLayer(c.Data, TPoint{4, 4}, 9, TRect{0, 0, 6, 6});
    EXPECT_EQ(host->Layers.Head, low);
    EXPECT_EQ(low->Next, first);
    EXPECT_EQ(first->Next, second);
    EXPECT_EQ(host.Get(7, 7), 202);
    EXPECT_EQ(host.Get(4, 4), 201);
    ExpectComposed();
}

TEST(Layer, ParkedLayerShowsNothing) {
    TTestSurface host(640, 480), src(16, 16);
    Fill(src, 7);
    host->AddParkedLayer(src.Data, 1);
    TKX7LayerNode* n = host->FindLayer(src.Data);
    ASSERT_NE(n, nullptr);
    // The layer stands directly under the last row, so it is visible by its flag yet covers no
    // pixel. If it reached one row higher, pixel (0, 479) would be 7.
    EXPECT_EQ(n->Position, (TPoint{0, 480}));
    EXPECT_TRUE(n->Visible);
    for (const TRect& r : DamageRects(*host.Data))
        EXPECT_TRUE(IsRectEmpty(r));
    EXPECT_EQ(host.Get(0, 479), 0);
    host->ClearLayers();
}

// b is already a layer of a, so making a a layer of b would close a circle. Both ways of adding
// must refuse before linking: b's own layer list stays empty, a gets no host entry, and b keeps
// the one it had.
TEST(Layer, SourceThatShowsTheHostCannotBecomeItsLayer) {
    TTestSurface a(8, 8), b(8, 8);
    a->AddLayer(b.Data, TPoint{0, 0}, 1, b->GetBounds());
    b->ClearDamage();
    ExpectMessage(
        [&] {
            b->AddLayer(a.Data, TPoint{0, 0}, 1, a->GetBounds());
        },
        "AddLayer: can't make parent a layer");
    TKX7LayerInfo info;
    ExpectMessage([&] { b->AddLayerFromInfo(a.Data, info); },
                  "AddLayer: can't make parent a layer");
    EXPECT_TRUE(b->Layers.IsEmpty());
    EXPECT_TRUE(b->Hosts.FindData(a.Data) != nullptr);
    EXPECT_EQ(a->Hosts.Count, 0);
    EXPECT_EQ(b->UpdateLock, 0);
    a->ClearLayers();
}

// Setting the state a layer already has must leave no damage, for showing by node and for hiding
// by source. The hide in between is a real change, so its damage is cleared before the second
// hide.
TEST_F(THostFixture, ShowingAVisibleLayerAgainDoesNothing) {
    TKX7LayerNode* n = host->AddLayer(a.Data, TPoint{2, 2}, 1, a->GetBounds());
    host->ClearDamage();
    host->SetLayerNodeVisible(n, true);
    EXPECT_FALSE(host->HasDamage());
    host->SetLayerNodeVisible(n, false);
    host->ClearDamage();
    host->SetLayerVisible(a.Data, false);
    EXPECT_FALSE(host->HasDamage());
    ExpectComposed();
}

TEST_F(THostFixture, HidingLowAndMiddleLayersRestoresWhatLayBelow) {
    host->AddLayer(a.Data, TPoint{0, 0}, 1, a->GetBounds());
    // This layer covers parts of a and is itself partly covered by b. Hiding it has to bring back
    // a beneath b as well; a stale background kept for b would show once b is hidden at the end.
    TKX7LayerNode* mid = host->AddLayer(c.Data, TPoint{3, 3}, 2, TRect{0, 0, 6, 12});
    host->AddLayer(b.Data, TPoint{6, 6}, 3, b->GetBounds());
    host->SetLayerNodeVisible(mid, false);
    ExpectComposed();
    host->SetLayerVisible(a.Data, false);
    ExpectComposed();
    host->SetLayerVisible(b.Data, false);
    EXPECT_EQ(host.Pixels(), own.Pixels());
}

// A source keeps one entry per host, not one per layer, so two layers still give a count of 1.
// Dropping the entry with the first layer would cut the second off from changes of its source.
TEST_F(THostFixture, RemovalKeepsTheHostEntryUntilTheLastLayerOfTheSourceGoes) {
    TKX7LayerNode* one = host->AddLayer(a.Data, TPoint{0, 0}, 1, a->GetBounds());
    host->AddLayer(a.Data, TPoint{12, 8}, 1, TRect{0, 0, 4, 4});
    ASSERT_EQ(a->Hosts.Count, 1);
    host->RemoveLayerNode(one);
    EXPECT_EQ(a->Hosts.Count, 1);
    EXPECT_TRUE(host->HasLayer(a.Data));
    host->RemoveLayer(a.Data);
    EXPECT_EQ(a->Hosts.Count, 0);
    EXPECT_FALSE(host->HasLayer(a.Data));
    EXPECT_EQ(host.Pixels(), own.Pixels());
}

// a was never added, so each call must fail in its lookup. The texts are compared exactly and name
// the node operation; GetLayerInfo reports under SetLayerNodeSourceRect.
TEST_F(THostFixture, UnknownLayersRaiseTheOperationsMessage) {
    TKX7LayerInfo info;
    struct Case {
        std::function<void()> call;
        const char* message;
    } cases[] = {
        {[&] { host->SetLayerVisible(a.Data, true); }, "SetLayerNodeVisible: Unknown layer"},
        {[&] { host->RemoveLayer(a.Data); }, "RemoveLayerNode: Unknown layer"},
        {[&] { host->GetLayerInfo(a.Data, info); }, "SetLayerNodeSourceRect: Unknown layer"},
        {[&] { host->ReviseLayer(a.Data, info); }, "ReviseLayerNode: Unknown layer"},
        {[&] { host->SetLayerPosition(a.Data, TPoint{}); }, "SetLayerNodePosition: Unknown layer"},
        {[&] { host->SetLayerFrame(a.Data, 1); }, "SetLayerNodeFrame: Unknown layer"},
        {[&] { host->SetLayerFrameAtPriority(a.Data, 3, 1); }, "SetLayerNodeFrame: Unknown layer"},
    };
    for (const Case& c : cases) {
        ExpectMessage(c.call, c.message);
        EXPECT_EQ(host->UpdateLock, 0);
    }
    EXPECT_FALSE(host->HasDamage());
}

TEST_F(THostFixture, FailingBlitLowersTheLockAndGivesTheHostItsTransparency) {
    host->SetTransparency(33, true);
    TKX7LayerNode* n = host->AddLayer(a.Data, TPoint{0, 0}, 1, a->GetBounds());
    // The layer must be hidden first, since showing a visible layer does nothing and would not
    // reach the blit. Freeing the source's buffer then makes the next show fail midway, after
    // which the lock and the host's transparent index 33 must be back.
    host->SetLayerNodeVisible(n, false);
    a.Image->Segments[0]->FreeBuffer();
    EXPECT_THROW(host->SetLayerNodeVisible(n, true), KX7Exception);
    EXPECT_EQ(host->UpdateLock, 0);
    EXPECT_EQ(host->TransparentIndex(), 33);
}

TEST(Layer, BufferThatCannotBeAllocatedLinksNothing) {
    TTestSurface host(40, 40), src(30, 30);
    // The failure is armed after both surfaces are built, so the exception comes from AddLayer,
    // and it is switched off before the checks.
    MemBlockFailAfter(1);
    EXPECT_THROW(host->AddLayer(src.Data, TPoint{0, 0}, 1, src->GetBounds()), KX7Exception);
    MemBlockFailAfter(0);
    EXPECT_TRUE(host->Layers.IsEmpty());
    EXPECT_TRUE(src->Hosts.IsEmpty());
    EXPECT_EQ(host->UpdateLock, 0);
    EXPECT_FALSE(host->HasDamage());
}

TEST(Layer, PropagationMapsTheChangeOntoScaledAndFramedLayers) {
    TTestSurface host(64, 64), src(20, 80);
    TKX7LayerInfo info;
    info.ScaleX = 3;
    info.ScaleY = 3;
    info.ScaleDen = 2;
    info.SourceRect = TRect{0, 0, 20, 20};
    info.HasSourceRect = true;
    info.Position = TPoint{1, 2};
    host->AddLayerFromInfo(src.Data, info);
    host->ClearDamage();
    // At scale 3/2 the columns 10 to 13 become 15 to 19.5, rounded outward to 15 to 20, and
    // position 1 makes that 16 to 21. Rows 4 to 5 become 6 to 7.5, then 6 to 8, and 8 to 10 at
    // position 2.
    src->FillRect(TRect{10, 4, 13, 5}, 9);
    EXPECT_EQ(DamageRects(*host.Data), (std::vector<TRect>{{16, 8, 21, 10}}));
    host->ClearLayers();

    src->SetFrameHeight(20);
    host->AddFrameLayer(src.Data, TPoint{5, 5}, 1, 2);
    host->ClearDamage();
    // Frame 2 of height 20 starts at source row 40, so these five rows land on host rows 5 to 9.
    // Row 10 shows a source row that was not filled and stays 0.
    src->FillRect(TRect{0, 40, 20, 45}, 8);
    EXPECT_EQ(DamageRects(*host.Data), (std::vector<TRect>{{5, 5, 25, 10}}));
    EXPECT_EQ(host.Get(5, 9), 8);
    EXPECT_EQ(host.Get(5, 10), 0);
    host->ClearLayers();
}

// The leaf is shown by mid and mid by top. A change in the leaf redraws mid but stops there: top
// keeps its old pixel at (3, 3), where mid's (2, 2) lies, and records no damage.
TEST(Layer, PropagationReachesDirectHostsOnly) {
    TTestSurface top(30, 30), mid(20, 20), leaf(6, 6);
    mid->AddLayer(leaf.Data, TPoint{2, 2}, 1, leaf->GetBounds());
    top->AddLayer(mid.Data, TPoint{1, 1}, 1, mid->GetBounds());
    top->ClearDamage();
    mid->ClearDamage();
    leaf->FillRect(TRect{0, 0, 2, 2}, 77);
    EXPECT_EQ(mid.Get(2, 2), 77);
    EXPECT_EQ(DamageRects(*mid.Data), (std::vector<TRect>{{2, 2, 4, 4}}));
    EXPECT_FALSE(top->HasDamage());
    EXPECT_EQ(top.Get(3, 3), 0);
    top->ClearLayers();
    mid->ClearLayers();
}

TEST_F(THostFixture, TransparentSourceShowsTheHostWherePixelsBecameTransparent) {
    a->SetTransparency(5, true);
    host->AddLayer(a.Data, TPoint{3, 3}, 1, a->GetBounds());
    host->AddLayer(b.Data, TPoint{8, 8}, 2, b->GetBounds());
    // The fill turns host pixels 3 to 10 transparent in both directions, so the host's own content
    // must appear there, except from 8 on, where b lies above and must stay.
    a->FillRect(TRect{0, 0, 8, 8}, 5);
    ExpectComposed();
    EXPECT_EQ(host.Get(4, 4), own.Get(4, 4));
}

// With an empty layer list there is nothing to draw, but the rectangle is still recorded as given,
// and a null source is accepted.
TEST_F(THostFixture, RedrawWithoutLayersOnlyRecordsDamage) {
    const auto before = host.Pixels();
    host->RedrawLayers(nullptr, TRect{1, 2, 3, 4});
    EXPECT_EQ(host.Pixels(), before);
    EXPECT_EQ(DamageRects(*host.Data), (std::vector<TRect>{{1, 2, 3, 4}}));
}

TEST(Layer, DestroyingASourceRemovesItsLayersFromEveryHost) {
    TTestSurface h1(20, 20), h2(20, 20);
    h1.Pattern(1);
    h2.Pattern(2);
    const auto p1 = h1.Pixels(), p2 = h2.Pixels();
    {
        TTestSurface src(5, 5);
        Fill(src, 99);
        h1->AddLayer(src.Data, TPoint{1, 1}, 1, src->GetBounds());
        h1->AddLayer(src.Data, TPoint{9, 9}, 1, src->GetBounds());
        h2->AddLayer(src.Data, TPoint{4, 4}, 1, src->GetBounds());
        EXPECT_EQ(h2.Get(4, 4), 99);
    }
    EXPECT_TRUE(h1->Layers.IsEmpty());
    EXPECT_TRUE(h2->Layers.IsEmpty());
    EXPECT_EQ(h1.Pixels(), p1);
    EXPECT_EQ(h2.Pixels(), p2);
}

// The opposite order: the host goes first with its layer still in place. An entry left in the
// source would point to a destroyed host.
TEST(Layer, DestroyingAHostLeavesItsSourcesWithoutTheEntry) {
    TTestSurface src(5, 5);
    {
        TTestSurface host(20, 20);
        host->AddLayer(src.Data, TPoint{1, 1}, 1, src->GetBounds());
        EXPECT_EQ(src->Hosts.Count, 1);
    }
    EXPECT_EQ(src->Hosts.Count, 0);
}

TEST(Layer, InfoBoundsRoundTheScaledSizeUp) {
    TKX7LayerInfo info;
    info.Position = TPoint{2, 3};
    info.ScaleX = 3;
    info.ScaleY = 3;
    info.ScaleDen = 4;
    // 13 * 3 / 4 is 9.75 and rounds up to 10, so the right edge is 12; 4 * 3 / 4 is exactly 3 and
    // gets nothing added.
    EXPECT_EQ(TKX7ImageData::LayerInfoBounds(info, 13, 4), (TRect{2, 3, 12, 6}));
    info.ScaleX = info.ScaleY = 1728;
    info.ScaleDen = 640;
    // An exact ratio must not gain a pixel: 640 * 1728 / 640 is 1728 and 480 * 1728 / 640 is 1296.
    // The products need more than 16 bits.
    EXPECT_EQ(TKX7ImageData::LayerInfoBounds(info, 640, 480), (TRect{2, 3, 1730, 1299}));
    info.ScaleX = info.ScaleY = 3;
    info.ScaleDen = 2;
    EXPECT_EQ(TKX7ImageData::LayerInfoBounds(info, 25, 17), (TRect{2, 3, 40, 29}));
}

TEST_F(THostFixture, ScaleOfEqualTermsIsNotScaled) {
    TKX7LayerInfo info;
    // 2/2 changes no size, so the node must count as unscaled and its box must keep the 6 by 9 of
    // the source rectangle.
    info.ScaleX = info.ScaleY = info.ScaleDen = 2;
    info.SourceRect = TRect{0, 0, 6, 9};
    info.HasSourceRect = true;
    info.Position = TPoint{4, 4};
    host->AddLayerFromInfo(c.Data, info);
    TKX7LayerNode* n = host->FindLayer(c.Data);
    EXPECT_FALSE(n->IsScaled());
    EXPECT_EQ(n->Box(), (TRect{4, 4, 10, 13}));
    ExpectComposed();
}

TEST(Layer, SourceGoingAwayLeavesNoLayerEvenWhenItsHostCannotBeDrawn) {
    TTestSurface host(20, 20);
    {
        TTestSurface src(5, 5);
        host->AddLayer(src.Data, TPoint{1, 1}, 1, src->GetBounds());
        // With the host's buffer gone, the layer cannot be lifted when src is destroyed at the end
        // of the block. The destructor must let no exception out, which would end the program, and
        // must still unlink the layer and lower the lock.
        host.Image->Segments[0]->FreeBuffer();
    }
    EXPECT_TRUE(host->Layers.IsEmpty());
    EXPECT_EQ(host->UpdateLock, 0);
}

TEST_F(THostFixture, DrawingUnderTheUpdateLockLiftsNoLayer) {
    host->AddLayer(a.Data, TPoint{2, 2}, 1, a->GetBounds());
    host->ClearDamage();
    // While the lock is above zero, plain drawing writes straight over the layer's pixels and
    // records no damage. It goes back to zero before the layer is hidden.
    host->UpdateLock = 1;
    host->FillRect(TRect{0, 0, 6, 6}, 9);
    host->Draw(TPoint{20, 20}, b.Data, b->GetBounds());
    host->UpdateLock = 0;
    EXPECT_EQ(host.Get(3, 3), 9);
    EXPECT_EQ(host.Get(0, 0), 9);
    EXPECT_EQ(host.Get(25, 21), 202);
    EXPECT_FALSE(host->HasDamage());
    // The layer's saved background was not touched: hiding it gives back what lay under it
    // before the fill.
    host->SetLayerVisible(a.Data, false);
    EXPECT_EQ(host.Get(3, 3), own.Get(3, 3));
}
