// Layer operations: moves over the disjoint pieces of the two boxes, revisions with buffer
// reuse, frames, the frame height of a source, and copying layers to another surface.
#include <gtest/gtest.h>

#include "layer_helpers.h"

namespace {

// Runs layer operations on a small host surface and compares its pixels with a picture composed
// independently from the layer list. The surface called own gets the same pattern as the host but
// no layers, so it supplies the background for that picture and shows what must reappear once
// layers are removed. Many tests clear the damage just before the operation they examine, so that
// the list describes that operation alone. TearDown removes the host's layers while their sources
// still exist, since sprite and strip are declared after host and are therefore destroyed before
// it.
struct TOpsFixture : ::testing::Test {
    TTestSurface host{40, 40}, own{40, 40};
    TTestSurface sprite{10, 10}, strip{8, 60};
    void SetUp() override {
        host.Pattern(4);
        own.Pattern(4);
        sprite.Pattern(100);
        strip.Pattern(150);
        host->ClearDamage();
    }
    void TearDown() override { host->ClearLayers(); }
    void ExpectComposed() {
        EXPECT_EQ(FirstDifference(host.Pixels(), Compose(own, *host.Data), 40), "");
        // Each operation must leave the update lock balanced, back at zero.
        EXPECT_EQ(host->UpdateLock, 0);
    }
};

} // namespace

TEST_F(TOpsFixture, MovingAHiddenLayerOnlyTakesThePosition) {
    TKX7LayerNode* n = host->AddLayer(sprite.Data, TPoint{0, 0}, 1, sprite->GetBounds());
    host->SetLayerNodeVisible(n, false);
    // Hiding the layer changes the picture, so its damage is dropped here and the final check sees
    // only the move.
    host->ClearDamage();
    const auto before = host.Pixels();
    host->SetLayerPosition(sprite.Data, TPoint{7, 7});
    EXPECT_EQ(n->Position, (TPoint{7, 7}));
    EXPECT_EQ(host.Pixels(), before);
    EXPECT_FALSE(host->HasDamage());
}

TEST_F(TOpsFixture, MovesWorkOnTheDisjointPiecesOfBothBoxes) {
    struct Case {
        TPoint to;
        std::vector<TRect> damage;
    } cases[] = {
        {{3, 0}, {{0, 0, 13, 10}}},
        {{3, 3}, {{0, 0, 3, 10}, {3, 0, 10, 3}, {3, 3, 10, 10}, {3, 10, 10, 13}, {10, 3, 13, 13}}},
        {{20, 20}, {{0, 0, 10, 10}, {20, 20, 30, 30}}},
    };
    // The sideways move leaves a union that is itself a rectangle, hence one entry. The diagonal
    // move to (3, 3) gives five pieces that do not overlap: 30 + 21 + 49 + 21 + 30 = 151 pixels,
    // which is two boxes of 100 less the shared 49. Boxes that do not meet are listed whole.
    for (const Case& c : cases) {
        TKX7LayerNode* n = host->AddLayer(sprite.Data, TPoint{0, 0}, 1, sprite->GetBounds());
        host->ClearDamage();
        host->SetLayerNodePosition(n, c.to);
        EXPECT_EQ(DamageRects(*host.Data), c.damage);
        ExpectComposed();
        // Removing the layer must bring back the host's own pixels, and it lets the next case
        // start from a host without layers.
        host->RemoveLayerNode(n);
        EXPECT_EQ(host.Pixels(), own.Pixels());
    }
}

TEST_F(TOpsFixture, RevisingWithTheSameDescriptionKeepsThePicture) {
    // The 8 x 8 source rectangle at (5, 6) makes the box (5, 6, 13, 14). The second layer overlaps
    // it from (9, 9), so redrawing the lower layer must also restore the higher one.
    host->AddLayer(sprite.Data, TPoint{5, 6}, 1, TRect{1, 1, 9, 9});
    host->AddLayer(strip.Data, TPoint{9, 9}, 2, TRect{0, 0, 8, 8});
    TKX7LayerInfo info;
    host->GetLayerInfo(sprite.Data, info);
    const TKX7ImageData* buffer = host->FindLayer(sprite.Data)->Buffer;
    const auto before = host.Pixels();
    host->ClearDamage();
    host->ReviseLayer(sprite.Data, info);
    EXPECT_EQ(host.Pixels(), before);
    // An unchanged box size keeps the same buffer object, so the pointer stays valid across the
    // revision.
    EXPECT_EQ(host->FindLayer(sprite.Data)->Buffer, buffer);
    EXPECT_EQ(DamageRects(*host.Data), (std::vector<TRect>{{5, 6, 13, 14}}));
}

TEST_F(TOpsFixture, RevisingAHiddenLayerThatStaysHiddenDrawsNothing) {
    TKX7LayerNode* n = host->AddLayer(sprite.Data, TPoint{5, 6}, 1, sprite->GetBounds());
    host->SetLayerNodeVisible(n, false);
    TKX7LayerInfo info;
    host->GetLayerNodeInfo(n, info);
    info.Position = TPoint{20, 20};
    const auto before = host.Pixels();
    // The description still says hidden, so the revision stores the new position without touching
    // a pixel.
    host->ReviseLayerNode(n, info);
    EXPECT_EQ(host.Pixels(), before);
    EXPECT_EQ(n->Position, (TPoint{20, 20}));
}

TEST_F(TOpsFixture, ShowingALowerLayerByRevisionKeepsTheHigherOnTop) {
    TKX7LayerNode* low = host->AddLayer(sprite.Data, TPoint{5, 5}, 1, sprite->GetBounds());
    host->SetLayerNodeVisible(low, false);
    host->AddLayer(strip.Data, TPoint{8, 8}, 5, TRect{0, 0, 8, 8});
    TKX7LayerInfo info;
    host->GetLayerNodeInfo(low, info);
    info.Hidden = false;
    host->ReviseLayerNode(low, info);
    // Host pixel (9, 9) lies in both boxes. The strip starts at (8, 8), so its pixel (1, 1) must
    // show there even though the lower layer was drawn later.
    EXPECT_EQ(host.Get(9, 9), strip.Get(1, 1));
    ExpectComposed();
    host->SetLayerNodeVisible(low, false);
    ExpectComposed();
}

TEST_F(TOpsFixture, RevisionByFrameShowsTheFrameRows) {
    strip->SetFrameHeight(10);
    TKX7LayerNode* n = host->AddLayer(strip.Data, TPoint{2, 2}, 1, TRect{0, 0, 8, 10});
    TKX7LayerInfo info;
    host->GetLayerNodeInfo(n, info);
    // The description read from the layer carries an explicit source rectangle. Clearing this flag
    // lets the frame number choose the rows instead: frame 2 at height 10 gives rows 20-29.
    info.HasSourceRect = false;
    info.Frame = 2;
    host->ReviseLayerNode(n, info);
    EXPECT_EQ(n->SourceRect, (TRect{0, 20, 8, 30}));
    EXPECT_EQ(host.Get(2, 2), strip.Get(0, 20));
    ExpectComposed();
}

TEST_F(TOpsFixture, ScaleChangeMakesANewBufferOnlyWhenTheSizeChanges) {
    TTestSurface wide(40, 4);
    wide.Pattern(9);
    TKX7LayerNode* n = host->AddLayer(wide.Data, TPoint{0, 0}, 1, wide->GetBounds());
    TKX7LayerInfo info;
    host->GetLayerNodeInfo(n, info);
    // Doubling 40 columns gives a buffer 80 wide, twice the host's width, so the composed picture
    // also checks the clipping at the right edge.
    info.ScaleX = 2;
    host->ReviseLayerNode(n, info);
    EXPECT_EQ(n->Buffer->Width, 80);
    ExpectComposed();
    const TKX7ImageData* buffer = n->Buffer;
    // This rectangle is still 40 columns wide, so the scaled size stays 80 and the buffer is kept.
    // Its last column, 40, lies just past the source, and the layer has no pixel to show for it.
    info.SourceRect = TRect{1, 0, 41, 4};
    host->ReviseLayerNode(n, info);
    EXPECT_EQ(n->Buffer, buffer);
    ExpectComposed();
    host->RemoveLayerNode(n);
    EXPECT_EQ(host.Pixels(), own.Pixels());
}

TEST_F(TOpsFixture, FrameOfAHiddenLayerChangesOnlyTheNumber) {
    strip->SetFrameHeight(10);
    host->AddFrameLayer(strip.Data, TPoint{3, 3}, 1, 1);
    TKX7LayerNode* n = host->FindLayer(strip.Data);
    EXPECT_EQ(n->Frame, 1);
    host->SetLayerNodeVisible(n, false);
    // While the layer is hidden only the number is stored; the source rectangle still covers frame
    // 1, rows 10-19.
    host->SetLayerFrame(strip.Data, 4);
    EXPECT_EQ(n->Frame, 4);
    EXPECT_EQ(n->SourceRect, (TRect{0, 10, 8, 20}));
    host->SetLayerNodeVisible(n, true);
    // Showing the layer draws the stored rectangle, not the stored number, so row 10 appears and
    // not row 40.
    EXPECT_EQ(host.Get(3, 3), strip.Get(0, 10));
    host->ClearDamage();
    // On a visible layer the same call moves the rectangle to row 30 and redraws the whole 8 x 10
    // box.
    host->SetLayerFrame(strip.Data, 3);
    EXPECT_EQ(host.Get(3, 3), strip.Get(0, 30));
    EXPECT_EQ(DamageRects(*host.Data), (std::vector<TRect>{{3, 3, 11, 13}}));
    ExpectComposed();
}

TEST_F(TOpsFixture, FrameAtPriorityFindsTheLayerOfThatPriority) {
    strip->SetFrameHeight(10);
    TKX7LayerNode* low = host->AddLayer(strip.Data, TPoint{0, 0}, 1, TRect{0, 0, 8, 10});
    TKX7LayerNode* high = host->AddLayer(strip.Data, TPoint{20, 0}, 4, TRect{0, 0, 8, 10});
    // Both layers share one source, so the source alone would not tell them apart; priority 4
    // picks the second and the first keeps frame 0.
    host->SetLayerFrameAtPriority(strip.Data, 4, 2);
    EXPECT_EQ(high->Frame, 2);
    EXPECT_EQ(low->Frame, 0);
    ExpectComposed();
}

TEST_F(TOpsFixture, FrameHeightResetsEveryLayerOfTheSource) {
    TTestSurface other(20, 20);
    TKX7LayerNode* n = host->AddLayer(strip.Data, TPoint{2, 2}, 1, strip->GetBounds());
    host->AddLayer(sprite.Data, TPoint{4, 20}, 2, sprite->GetBounds());
    other->AddLayer(strip.Data, TPoint{0, 0}, 1, strip->GetBounds());
    // A height of 0 is stored as 1, so a frame always has at least one row.
    strip->SetFrameHeight(0);
    EXPECT_EQ(strip->FrameHeight, 1);
    host->ClearDamage();
    // Setting the height already in force redraws nothing, which the empty damage list shows.
    strip->SetFrameHeight(1);
    EXPECT_FALSE(host->HasDamage());
    // The change is made on the source, yet it reaches its layers on both hosts and resizes their
    // buffers to 12 rows.
    strip->SetFrameHeight(12);
    EXPECT_EQ(n->SourceRect, (TRect{0, 0, 8, 12}));
    EXPECT_EQ(n->Buffer->Height, 12);
    EXPECT_EQ(other->FindLayer(strip.Data)->Buffer->Height, 12);
    ExpectComposed();
    // Shrinking records the part of the old box outside the new one as damage.
    host->ClearDamage();
    strip->SetFrameHeight(5);
    ExpectComposed();
    bool covered = false;
    // The box shrinks from (2, 2, 10, 14) to (2, 2, 10, 7), so a single damage rectangle has to
    // cover the freed part, (2, 7, 10, 14).
    for (const TRect& r : DamageRects(*host.Data))
        covered = covered || (r.Left <= 2 && r.Top <= 7 && r.Right >= 10 && r.Bottom >= 14);
    EXPECT_TRUE(covered);
    other->ClearLayers();
}

TEST_F(TOpsFixture, CopyLayersRepeatsEveryLayerInOrder) {
    strip->SetFrameHeight(10);
    host->AddLayer(sprite.Data, TPoint{1, 1}, 3, TRect{0, 0, 5, 5});
    host->AddFrameLayer(strip.Data, TPoint{6, 6}, 1, 2);
    TKX7LayerNode* hidden = host->AddLayer(sprite.Data, TPoint{9, 9}, 7, sprite->GetBounds());
    host->SetLayerNodeVisible(hidden, false);
    TTestSurface copy(40, 40), copyOwn(40, 40);
    copy.Pattern(4);
    copyOwn.Pattern(4);
    copy->CopyLayers(host.Data);
    // The equal count is asserted first because the loop below steps through both lists together
    // and tests only the copy's node for the end.
    ASSERT_EQ(copy->Layers.Count, 3);
    TVynNode* a = host->Layers.Head;
    for (TVynNode* b = copy->Layers.Head; b; b = b->Next, a = a->Next) {
        auto* x = static_cast<TKX7LayerNode*>(a);
        auto* y = static_cast<TKX7LayerNode*>(b);
        EXPECT_EQ(y->Source(), x->Source());
        EXPECT_EQ(y->Priority, x->Priority);
        EXPECT_EQ(y->Position, x->Position);
        EXPECT_EQ(y->Frame, x->Frame);
        EXPECT_EQ(y->SourceRect, x->SourceRect);
        EXPECT_EQ(y->Visible, x->Visible);
    }
    EXPECT_EQ(copy.Pixels(), host.Pixels());
    EXPECT_EQ(FirstDifference(copy.Pixels(), Compose(copyOwn, *copy.Data), 40), "");
    // Copying a surface's layers onto itself doubles them and ends.
    copy->CopyLayers(copy.Data);
    EXPECT_EQ(copy->Layers.Count, 6);
    copy->ClearLayers();
}
