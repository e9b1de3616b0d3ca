// Two properties over random sequences of layer operations and plain drawing on small
// surfaces: the host always equals its own content with its visible layers composed over
// it (and exactly its own content once every layer is hidden), and every pixel that changed
// since the last ClearDamage lies in a recorded damage rectangle.
#include <algorithm>
#include <memory>
#include <random>

#include <gtest/gtest.h>

#include "layer_helpers.h"

namespace {

// At 24 by 20 pixels, random layers and rectangles overlap often, and comparing every pixel after
// each step stays cheap.
constexpr uint16_t HostW = 24, HostH = 20;

// Keeps two surfaces in step: plain drawing goes to both host_ and own_, while layers are added to
// host_ only. own_ is therefore the content the host must have beneath its layers, and each test
// calls Step and then compares. All choices come from rng_, so a seed fixes the sequence for one
// build; function arguments may be evaluated in another order by another compiler.
class TScenario {
public:
    // Both surfaces must start from the same pattern, because from here on they are only compared,
    // never copied. Only the host's damage is cleared, as own_'s damage is not read.
    explicit TScenario(uint32_t Seed) : rng_(Seed), host_(HostW, HostH), own_(HostW, HostH) {
        host_.Pattern(3);
        own_.Pattern(3);
        host_->ClearDamage();
        // Sources: opaque, transparent with several frames, a tiny one, and a pattern
        // surface that plain drawing copies from.
        sources_.push_back(std::make_unique<TTestSurface>(6, 5));
        sources_.push_back(std::make_unique<TTestSurface>(7, 12, 55));
        sources_.push_back(std::make_unique<TTestSurface>(3, 2));
        // The seeds are 11, 51 and 91. The second source gets values 51 to 67, so some of its
        // pixels have the index 55 it was constructed with.
        for (size_t k = 0; k < sources_.size(); ++k)
            Paint(*sources_[k], static_cast<uint8_t>(40 * k + 11));
        // Twelve rows of frame height 4 give frames 0 to 2, while Step asks for frames 0 to 3, so
        // a frame past the end is tried too.
        sources_[1]->Data->SetFrameHeight(4);
        paint_ = std::make_unique<TTestSurface>(10, 9, 105);
        Paint(*paint_, 100);
    }

    TTestSurface& Host() { return host_; }
    TTestSurface& Own() { return own_; }

    // One random operation; plain drawing goes to the host and to its own-content copy.
    void Step() {
        // Adding and moving a layer each have two of the fourteen values and so come up twice as
        // often. Operations on an existing layer do nothing while the host has none.
        const int op = Pick(0, 13);
        TKX7ImageData* h = host_.Data;
        TKX7LayerNode* n = RandomLayer();
        switch (op) {
        case 0:
        case 1: {
            TKX7ImageData* s = RandomSource();
            // Only four priorities exist, so equal ones are frequent and the order among equals is
            // tested as well.
            h->AddLayer(s, RandomPoint(), static_cast<uint16_t>(Pick(0, 3)), RandomRectIn(*s));
            break;
        }
        case 2: {
            TKX7ImageData* s = RandomSource();
            h->AddFrameLayer(s, RandomPoint(), static_cast<uint16_t>(Pick(0, 3)),
                             static_cast<uint16_t>(Pick(0, 3)));
            break;
        }
        case 3:
        case 4:
            if (n)
                h->SetLayerNodePosition(n, RandomPoint());
            break;
        case 5:
            if (n) {
                TKX7LayerInfo info;
                // The info starts from the node's present state, so whatever is not overwritten
                // below stays as it was.
                h->GetLayerNodeInfo(n, info);
                info.Position = RandomPoint();
                info.Hidden = Pick(0, 4) == 0;
                info.HasSourceRect = Pick(0, 1) == 0;
                info.Frame = static_cast<uint16_t>(Pick(0, 3));
                info.SourceRect = RandomRectIn(*n->Source());
                // Each row is ScaleX, ScaleY, ScaleDen: {3, 2, 2} is 1.5 times the width at equal
                // height, {1, 1, 2} is half size, and {2, 2, 2} is a scale of equal terms.
                static const uint16_t scales[][3] = {{1, 1, 1}, {2, 2, 1}, {3, 2, 2},
                                                     {1, 1, 2}, {2, 2, 2}, {3, 1, 2}};
                const auto& sc = scales[Pick(0, 5)];
                info.ScaleX = sc[0];
                info.ScaleY = sc[1];
                info.ScaleDen = sc[2];
                h->ReviseLayerNode(n, info);
            }
            break;
        case 6:
            if (n)
                h->SetLayerNodeFrame(n, static_cast<uint16_t>(Pick(0, 3)));
            break;
        case 7:
            if (n)
                h->SetLayerNodeVisible(n, !n->Visible);
            break;
        case 8:
            // A removal needs this further one-in-three draw, so adding outpaces removing and
            // layers pile up.
            if (n && Pick(0, 2) == 0)
                h->RemoveLayerNode(n);
            break;
        case 9: {
            // The random values are drawn once into locals and used for both surfaces. Drawing
            // them again for own_ would give it different content and break the comparison.
            const TRect r = RandomHostRect();
            const auto c = static_cast<uint8_t>(Pick(0, 255));
            h->FillRect(r, c);
            own_->FillRect(r, c);
            break;
        }
        case 10: {
            const TPoint p = RandomPoint();
            const TRect r = RandomRectIn(*paint_);
            h->Draw(p, paint_->Data, r);
            own_->Draw(p, paint_->Data, r);
            break;
        }
        case 11: {
            const TRect d = RandomHostRect();
            const TRect r = RandomRectIn(*paint_);
            h->StretchDraw(d, paint_->Data, r);
            own_->StretchDraw(d, paint_->Data, r);
            break;
        }
        case 12: {
            // A source changes: every host that shows it is drawn again there.
            // Half of the fills of a transparent source make its pixels transparent.
            TKX7ImageData* s = RandomSource();
            const int colour = s->Transparent && Pick(0, 1) ? s->TransIndex : Pick(0, 255);
            // own_ gets nothing here, because a source's pixels are not the host's own content.
            // The host has to pick up the change through its layers.
            s->FillRect(RandomRectIn(*s), static_cast<uint8_t>(colour));
            break;
        }
        case 13:
            // No host call follows, so the comparison after this step tests what a new frame
            // height alone does to the layers shown. Zero is among the heights.
            sources_[static_cast<size_t>(Pick(0, 2))]->Data->SetFrameHeight(
                static_cast<uint16_t>(Pick(0, 6)));
            break;
        }
    }

    // The most layers visible at once so far: the sequence must really stack layers.
    int MaxVisible() const { return maxVisible_; }
    // Counts by the Visible flag, so a layer lying wholly outside the host counts too. It must be
    // called after each Step, or the maximum misses states in between.
    void Count() {
        int visible = 0;
        for (TVynNode* v = host_->Layers.Head; v; v = v->Next)
            visible += static_cast<TKX7LayerNode*>(v)->Visible;
        maxVisible_ = std::max(maxVisible_, visible);
    }

    // The walk reads Next from the node just hidden, so it relies on hiding leaving the node in
    // the list.
    void HideAll() {
        for (TVynNode* v = host_->Layers.Head; v; v = v->Next)
            host_->SetLayerNodeVisible(static_cast<TKX7LayerNode*>(v), false);
    }

    // Members are destroyed in reverse order of declaration, so without this body the sources
    // would go while the host still had layers of them.
    ~TScenario() {
        // The host goes first so that its layers are freed without being lifted.
        host_->ClearLayers();
    }

private:
    std::mt19937 rng_;
    TTestSurface host_, own_;
    std::vector<std::unique_ptr<TTestSurface>> sources_;
    std::unique_ptr<TTestSurface> paint_;
    int maxVisible_ = 0;

    // Both ends are included, and Low must not exceed High; RandomLayer returns early on an empty
    // list to avoid asking for 0 to -1.
    int Pick(int Low, int High) { return std::uniform_int_distribution<int>(Low, High)(rng_); }
    static void Paint(TTestSurface& S, uint8_t Seed) {
        for (int32_t y = 0; y < S->Height; ++y)
            for (int32_t x = 0; x < S->Width; ++x)
                S.Set(x, y, static_cast<uint8_t>(Seed + (x * 5 + y * 3) % 17));
    }
    TKX7ImageData* RandomSource() { return sources_[static_cast<size_t>(Pick(0, 2))]->Data; }
    TKX7LayerNode* RandomLayer() {
        const int count = host_->Layers.Count;
        if (count == 0)
            return nullptr;
        TVynNode* v = host_->Layers.Head;
        for (int k = Pick(0, count - 1); k > 0; --k)
            v = v->Next;
        return static_cast<TKX7LayerNode*>(v);
    }
    // Points run from 8 pixels before the host to 2 past its far edges, so layers may be cut at
    // any side or miss the host.
    TPoint RandomPoint() { return TPoint{Pick(-8, HostW + 2), Pick(-8, HostH + 2)}; }
    // The rectangle may be empty, start outside, or run past the edge: x = 24 with width 14 ends
    // at 38.
    TRect RandomHostRect() {
        const int32_t x = Pick(-4, HostW), y = Pick(-4, HostH);
        return TRect{x, y, x + Pick(0, 14), y + Pick(0, 12)};
    }
    TRect RandomRectIn(const TTestSurface& S) { return RandomRectIn(*S.Data); }
    // Always inside the surface and never empty: at x = 5 in a source 6 wide, the right edge can
    // only be 6.
    TRect RandomRectIn(const TKX7ImageData& S) {
        const int32_t x = Pick(0, S.Width - 1), y = Pick(0, S.Height - 1);
        return TRect{x, y, Pick(x + 1, S.Width), Pick(y + 1, S.Height)};
    }
};

} // namespace

TEST(LayerProperty, LayersAreInvisibleWhenHidden) {
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        TScenario sc(seed);
        for (int step = 0; step < 400; ++step) {
            sc.Step();
            sc.Count();
            ASSERT_EQ(sc.Host()->UpdateLock, 0);
            const std::string diff =
                FirstDifference(sc.Host().Pixels(), Compose(sc.Own(), *sc.Host().Data), HostW);
            ASSERT_EQ(diff, "") << "seed " << seed << " step " << step;
        }
        // Without this floor the property could pass on sequences that hardly stack layers.
        EXPECT_GE(sc.MaxVisible(), 4) << "seed " << seed;
        sc.HideAll();
        ASSERT_EQ(FirstDifference(sc.Host().Pixels(), sc.Own().Pixels(), HostW), "")
            << "seed " << seed;
    }
}

TEST(LayerProperty, DamageCoversEveryChange) {
    for (uint32_t seed : {11u, 12u, 13u, 14u}) {
        TScenario sc(seed);
        // The state at the last ClearDamage, not at the last step; damage adds up between clears,
        // so both sides must span the same steps.
        std::vector<uint8_t> shown = sc.Host().Pixels();
        for (int step = 0; step < 400; ++step) {
            sc.Step();
            const std::vector<uint8_t> now = sc.Host().Pixels();
            const std::vector<TRect> damage = DamageRects(*sc.Host().Data);
            for (int32_t y = 0; y < HostH; ++y)
                for (int32_t x = 0; x < HostW; ++x) {
                    const size_t k = static_cast<size_t>(y * HostW + x);
                    if (now[k] == shown[k])
                        continue;
                    bool covered = false;
                    // Right and Bottom are exclusive, so a pixel at x == r.Right is not covered.
                    for (const TRect& r : damage)
                        covered =
                            covered || (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom);
                    ASSERT_TRUE(covered)
                        << "seed " << seed << " step " << step << " pixel " << x << "," << y;
                }
            // Clears at steps 0, 7, 14 and so on, so up to seven steps accumulate. The snapshot
            // must move together with the clear: an old snapshot would report changes whose damage
            // is already gone.
            if (step % 7 == 0) {
                sc.Host()->ClearDamage();
                shown = now;
            }
        }
    }
}
