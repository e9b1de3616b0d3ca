// Layers at their limits: a source change outside the part a layer shows leaves the host
// alone, and a layer whose on-host size does not fit 16 bits is refused before it changes.
#include <gtest/gtest.h>

#include "imaging/KX7Types.h"
#include "layer_helpers.h"

namespace {

TKX7LayerInfo Scaled(uint16_t ScaleX, uint16_t ScaleY, uint16_t Den) {
    TKX7LayerInfo info;
    info.ScaleX = ScaleX;
    info.ScaleY = ScaleY;
    info.ScaleDen = Den;
    return info;
}

} // namespace

TEST(LayerLimits, ChangeOutsideTheShownPartLeavesTheHostAlone) {
    for (const uint16_t scale : {1, 3}) {
        TTestSurface host(60, 60), src(40, 40);
        src.Pattern(3);
        TKX7LayerInfo info = Scaled(scale, scale, 2);
        info.HasSourceRect = true;
        info.SourceRect = TRect{10, 10, 20, 20};
        info.Position = TPoint{5, 5};
        host->AddLayerFromInfo(src.Data, info);
        host->ClearDamage();
        const std::vector<uint8_t> before = host.Pixels();
        src->FillRect(TRect{25, 25, 35, 35}, 9); // below and right of the shown part
        src->FillRect(TRect{0, 0, 10, 40}, 9);   // left of it, touching its edge
        EXPECT_FALSE(host->HasDamage()) << "scale " << scale << "/2";
        EXPECT_EQ(host.Pixels(), before);

        // A change that reaches into the shown part is shown, and only that part counts.
        src->FillRect(TRect{15, 15, 35, 35}, 9);
        const std::vector<TRect> damage = DamageRects(*host.Data);
        ASSERT_FALSE(damage.empty());
        for (const TRect& r : damage) {
            TRect inBox;
            EXPECT_TRUE(IntersectRect(inBox, r, host->FindLayer(src.Data)->Box()));
        }
        EXPECT_EQ(host.Get(5 + 10 * scale / 2 - 1, 5 + 10 * scale / 2 - 1), 9);
        host->ClearLayers();
    }
}

TEST(LayerLimits, LayerWiderThanSixteenBitsIsRefused) {
    TTestSurface host(50, 50), src(40000, 1);
    // Added: refused before the layer exists.
    TKX7LayerInfo info = Scaled(2, 1, 1);
    EXPECT_THROW(host->AddLayerFromInfo(src.Data, info), KX7Exception);
    EXPECT_TRUE(host->Layers.IsEmpty());
    EXPECT_TRUE(src->Hosts.IsEmpty());

    // Revised: the layer keeps its size, place and pixels.
    host->AddLayerFromInfo(src.Data, Scaled(1, 1, 1));
    TKX7LayerNode* n = host->FindLayer(src.Data);
    ASSERT_NE(n, nullptr);
    const std::vector<uint8_t> before = host.Pixels();
    for (const bool hidden : {false, true}) {
        info.Hidden = hidden;
        EXPECT_THROW(host->ReviseLayerNode(n, info), KX7Exception);
        EXPECT_EQ(n->ScaleX, 1);
        EXPECT_EQ(n->Buffer->Width, 40000);
        EXPECT_EQ(host.Pixels(), before);
        EXPECT_EQ(host->UpdateLock, 0);
    }
    // Shrunk, it is taken.
    host->ReviseLayerNode(n, Scaled(1, 1, 2));
    EXPECT_EQ(n->Buffer->Width, 20000);
    host->ClearLayers();
}

TEST(LayerLimits, FrameHeightTooTallForAScaledLayerChangesNothing) {
    TTestSurface host(50, 50), src(4, 40000);
    src->SetFrameHeight(100);
    host->AddLayerFromInfo(src.Data, Scaled(1, 2, 1));
    TKX7LayerNode* n = host->FindLayer(src.Data);
    EXPECT_THROW(src->SetFrameHeight(40000), KX7Exception);
    EXPECT_EQ(src->FrameHeight, 100);
    EXPECT_EQ(n->Buffer->Height, 200);
    EXPECT_EQ(n->SourceRect, (TRect{0, 0, 4, 100}));
    host->ClearLayers();
}

TEST(LayerLimits, OnHostSizeRoundsUpAndRefusesAboveSixteenBits) {
    EXPECT_EQ(LayerSizeOnHost(13, 13, 3, 3, 4), (TPoint{10, 10}));
    EXPECT_EQ(LayerSizeOnHost(640, 480, 1728, 1728, 640), (TPoint{1728, 1296}));
    EXPECT_EQ(LayerSizeOnHost(65535, 65535, 65535, 65535, 65535), (TPoint{65535, 65535}));
    EXPECT_THROW(LayerSizeOnHost(65535, 1, 65535, 1, 65534), KX7Exception);
    EXPECT_THROW(LayerSizeOnHost(1, 32768, 1, 2, 1), KX7Exception);
}
