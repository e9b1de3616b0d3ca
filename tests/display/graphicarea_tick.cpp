// The scene control on the game timer: the flush comes before the form's handler, so what a
// tick draws shows one tick later; inactive forms, freezing, and a control without a timer.
#include "graphicarea_fixture.h"

namespace scenetest {
namespace {

using SceneTick = SceneTest;

// Each tick n draws colour 40 + n into one pixel of the image and looks at the window before and
// after drawing. That shows on which tick a colour arrives.
TEST_F(SceneTick, WhatATickDrawsReachesTheWindowAtTheNextTick) {
    ShowForm();
    std::vector<uint64_t> shownAt;
    std::vector<bool> shownEarly;
    Form->OnTick = [&] {
        const int n = Form->Ticks;
        // Tick 2 looks for 41, the colour drawn by tick 1. The first tick has no earlier colour to
        // find and is left out.
        if (n > 1 && AtImage(0, 0) == Colour(static_cast<uint8_t>(40 + n - 1)))
            shownAt.push_back(H->NowMs());
        Area->GetImage()->FillRect(TRect{0, 0, 1, 1}, static_cast<uint8_t>(40 + n));
        // The flush of this tick has already run, so the colour just drawn must not be in the
        // window yet.
        shownEarly.push_back(AtImage(0, 0) == Colour(static_cast<uint8_t>(40 + n)));
    };
    // 230 ms hold four ticks of 55 ms, the last at 220. The spare 10 ms stay well short of a fifth
    // at 275.
    RunFor(55 * 4 + 10);
    ASSERT_EQ(Form->Ticks, 4);
    EXPECT_EQ(shownEarly, (std::vector<bool>{false, false, false, false}));
    // Ticks 2, 3 and 4 each found the colour of the tick before.
    ASSERT_EQ(shownAt.size(), 3u);
    EXPECT_EQ(shownAt[1] - shownAt[0], 55u);
    EXPECT_EQ(Timer->Interval(), 55u);
}

TEST_F(SceneTick, InactiveFormGathersDamageUntilItIsActiveAgain) {
    ShowForm();
    Area->GetImage()->FillRect(TRect{0, 0, 2, 2}, 77);
    Timer->Timer();
    ASSERT_EQ(AtImage(1, 1), Colour(77));
    const HWND other = H->AddForeignWindow(u"Other", 10, 10);
    // A foreign window in front makes the form inactive, and from then on ticks leave the damage
    // in the image.
    SetForegroundWindow(other);
    ASSERT_FALSE(Form->Active());
    Area->GetImage()->FillRect(TRect{0, 0, 2, 2}, 78);
    Timer->Timer();
    Timer->Timer();
    EXPECT_EQ(AtImage(1, 1), Colour(77));
    EXPECT_TRUE(Area->Image->HasDamage());
    SetForegroundWindow(Form->Handle());
    Timer->Timer();
    EXPECT_EQ(AtImage(1, 1), Colour(78));

    // With this set, the same steps show the new colour although the form is inactive.
    Area->UpdateInactive = true;
    SetForegroundWindow(other);
    Area->GetImage()->FillRect(TRect{0, 0, 2, 2}, 79);
    Timer->Timer();
    EXPECT_EQ(AtImage(1, 1), Colour(79));
}

TEST_F(SceneTick, FreezingFlushesFirstAndHoldsEverythingBackUntilUnfrozen) {
    ShowForm();
    // Rules out an inactive form as the reason why nothing is shown below.
    Area->UpdateInactive = true;
    Area->GetImage()->FillRect(TRect{0, 0, 3, 3}, 60);
    Area->SetFreezeDisplay(true);
    // No tick has run since the fill, so it was SetFreezeDisplay that flushed the image.
    EXPECT_EQ(AtImage(2, 2), Colour(60));
    Area->GetImage()->FillRect(TRect{0, 0, 3, 3}, 61);
    Timer->Timer();
    EXPECT_EQ(AtImage(2, 2), Colour(60));
    // A paint adds its clip to the damage but shows nothing of the image.
    Area->Invalidate();
    Application->ProcessMessages();
    EXPECT_NE(AtImage(2, 2), Colour(61));
    // (10, 10) was never filled and holds 0 in the image. Not seeing Colour(0) here shows that the
    // paint left the image out.
    EXPECT_NE(AtImage(10, 10), Colour(0));
    Area->SetFreezeDisplay(false);
    EXPECT_EQ(AtImage(2, 2), Colour(61));
    // This pixel lies outside the 3 x 3 fill. It comes back because the paint during the freeze
    // added its area to the damage.
    EXPECT_EQ(AtImage(10, 10), Colour(0));
    EXPECT_FALSE(Area->Image->HasDamage());
}

TEST_F(SceneTick, InvisibleControlDoesNotFlush) {
    ShowForm();
    Area->UpdateInactive = true;
    Area->GetImage()->FillRect(TRect{0, 0, 2, 2}, 90);
    Area->SetVisible(false);
    Timer->Timer();
    // Neither the tick nor a direct call flushes a hidden control, and its damage is kept.
    Area->FlushDisplay();
    EXPECT_TRUE(Area->Image->HasDamage());
}

TEST_F(SceneTick, ControlWhoseOwnerHasNoTimerShowsDamageOnPaintAndOnUnfreezing) {
    // The area's parent is the form, which has a timer, but its owner has none. The timer is
    // looked for through the owner, so the area gets none.
    TComponent owner(nullptr);
    auto* area = new TGraphicArea(&owner);
    area->SetParent(Form);
    area->SetBounds(50, 0, 20, 20);
    TKX7ImageData* image = area->GetImage();
    ASSERT_NE(image, nullptr);
    ShowForm();
    EXPECT_EQ(area->GameTimer, nullptr);
    image->FillRect(TRect{0, 0, 4, 4}, 33);
    RunFor(55 * 3);
    // The area starts at (50, 0), so row 1, column 51 is its own pixel (1, 1), inside the 4 x 4
    // fill.
    EXPECT_NE(Fb()->Row(1)[51], Colour(33));
    area->Invalidate();
    Application->ProcessMessages();
    EXPECT_EQ(Fb()->Row(1)[51], Colour(33));

    area->SetFreezeDisplay(true);
    image->FillRect(TRect{0, 0, 4, 4}, 34);
    // Unfreezing flushes by itself, with no paint or tick needed.
    area->SetFreezeDisplay(false);
    EXPECT_EQ(Fb()->Row(1)[51], Colour(34));
    // Deleted while its owner and its parent both still exist.
    delete area;
}

TEST_F(SceneTick, ControlWithoutALibraryDoesNothing) {
    TGraphicArea::SetGlobalImageLibrary(nullptr);
    ShowForm();
    EXPECT_EQ(Area->GetImage(), nullptr);
    EXPECT_EQ(Area->GetLibrary(), nullptr);
    // Ticks, flushes and paints must all cope with a null image.
    Timer->Timer();
    Area->FlushDisplay();
    // The fallback paints the paint box's own way: nothing of an image, no exception.
    Area->Invalidate();
    Application->ProcessMessages();
    EXPECT_EQ(Area->Image, nullptr);
}

} // namespace
} // namespace scenetest
