// The dialog controls under the mouse: radio items, check boxes, buttons, greyed controls and
// the scroll bar's arrows, track and thumb, with the events a user relies on.
#include "platform/system/Exceptions.h"
#include "stdctrls_fixture.h"

namespace {

TPoint Centre(const TRect& R) {
    return TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2};
}

TEST_F(DialogControls, RadioItemsGoDownTheColumnsAndAClickSelectsOneWithOneClick) {
    // Two columns of two: the third item heads the second column.
    EXPECT_EQ(Radio->ItemRect(0).Left, Radio->ItemRect(1).Left);
    EXPECT_EQ(Radio->ItemRect(2).Top, Radio->ItemRect(0).Top);
    EXPECT_GT(Radio->ItemRect(2).Left, Radio->ItemRect(0).Left);
    const TPoint third = Centre(Radio->ItemRect(2));
    ClickAt(Radio, third.X, third.Y);
    EXPECT_EQ(Radio->ItemIndex(), 2);
    EXPECT_EQ(Events.Log, std::vector<std::string>{"radio"});
    EXPECT_EQ(FocusName(), "radio");
    // The selected item again: nothing changes, nothing is raised.
    ClickAt(Radio, third.X, third.Y);
    EXPECT_EQ(Events.Log.size(), 1u);
}

TEST_F(DialogControls, ACheckBoxClickTogglesItAndSettingItRaisesTheSameEvent) {
    ClickAt(Check, 5, 8);
    EXPECT_TRUE(Check->Checked());
    ClickAt(Check, 60, 8);
    EXPECT_FALSE(Check->Checked());
    Check->SetChecked(true);
    Check->SetChecked(true);
    EXPECT_EQ(Events.Log, (std::vector<std::string>{"check", "check", "check"}));
}

TEST_F(DialogControls, AButtonClicksOnlyWhenReleasedOverIt) {
    Press(Other, 10, 10);
    Release(Other, 200, 10); // dragged off before release
    EXPECT_TRUE(Events.Log.empty());
    ClickAt(Other, 10, 10);
    EXPECT_EQ(Events.Log, std::vector<std::string>{"other"});
}

TEST_F(DialogControls, AGreyedControlTakesNoClickAndNoFocus) {
    Check->SetEnabled(false);
    Radio->SetEnabled(false);
    Bar->SetEnabled(false);
    ClickAt(Check, 5, 8);
    const TPoint item = Centre(Radio->ItemRect(1));
    ClickAt(Radio, item.X, item.Y);
    ClickAt(Bar, 3, 8);
    EXPECT_FALSE(Check->Checked());
    EXPECT_EQ(Radio->ItemIndex(), -1);
    EXPECT_EQ(Bar->Position(), 50);
    EXPECT_TRUE(Events.Log.empty());
    EXPECT_NE(FocusName(), "check");
    EXPECT_TRUE(IsRectEmpty(Bar->ThumbRect())); // a greyed bar shows no thumb
}

TEST_F(DialogControls, ScrollBarArrowsAndTrackStepAndStopAtTheEnds) {
    enum Where { LeftArrow, RightArrow, TrackLeft, TrackRight };
    struct Case {
        int32_t Start;
        Where At;
        int32_t Want;
    } cases[] = {
        {50, LeftArrow, 49}, {50, RightArrow, 51},   {50, TrackLeft, 40},   {50, TrackRight, 60},
        {0, LeftArrow, 0},   {100, RightArrow, 100}, {95, TrackRight, 100}, {4, TrackLeft, 0},
    };
    for (const Case& c : cases) {
        Bar->SetPosition(c.Start);
        Events.Log.clear();
        const TRect thumb = Bar->ThumbRect();
        const int32_t x = c.At == LeftArrow    ? 3
                          : c.At == RightArrow ? Bar->Width() - 3
                          : c.At == TrackLeft  ? thumb.Left - 1
                                               : thumb.Right;
        ClickAt(Bar, x, 8);
        EXPECT_EQ(Bar->Position(), c.Want) << c.Start << " at " << x;
        EXPECT_EQ(Events.Log.size(), c.Start == c.Want ? 0u : 1u) << c.Start << " at " << x;
    }
}

TEST_F(DialogControls, AHeldArrowRepeatsAndAHeldTrackStopsAtTheMouse) {
    Bar->SetPosition(50);
    Press(Bar, Bar->Width() - 3, 8);
    EXPECT_EQ(Bar->Position(), 51);
    H->AdvanceMs(TScrollBar::RepeatDelay - 1);
    Application->ProcessMessages();
    EXPECT_EQ(Bar->Position(), 51);
    for (int step = 0; step < 3; ++step) {
        H->AdvanceMs(step == 0 ? 1 : TScrollBar::RepeatInterval);
        Application->ProcessMessages();
    }
    EXPECT_EQ(Bar->Position(), 54);
    Release(Bar, Bar->Width() - 3, 8);
    H->AdvanceMs(1000);
    Application->ProcessMessages();
    EXPECT_EQ(Bar->Position(), 54);

    // Held on the track right of the thumb: pages until the thumb is under the mouse.
    Bar->SetPosition(0);
    const int32_t x = Bar->Width() - 16 - 10;
    Press(Bar, x, 8);
    for (int step = 0; step < 40; ++step) {
        H->AdvanceMs(TScrollBar::RepeatDelay);
        Application->ProcessMessages();
    }
    const TRect thumb = Bar->ThumbRect();
    EXPECT_TRUE(x >= thumb.Left && x < thumb.Right + 1) << thumb.Left << ".." << thumb.Right;
    EXPECT_LT(Bar->Position(), 100);
    Release(Bar, x, 8);
}

// A handler that greys the bar it came from must not leave the mouse held by a window that
// takes no input.
TEST_F(DialogControls, AControlGreyedWhileItHoldsTheMouseLetsTheOthersHaveIt) {
    struct TGreyer : TObject {
        TScrollBar* Bar = nullptr;
        void Change(TObject*) { Bar->SetEnabled(false); }
    } greyer;
    greyer.Bar = Bar;
    Bar->OnChange = TNotifyEvent(&greyer, &TGreyer::Change);
    Press(Bar, 3, 8);
    EXPECT_FALSE(Bar->Enabled());
    Release(Bar, 3, 8);
    ClickAt(Check, 5, 8);
    EXPECT_TRUE(Check->Checked());
}

TEST_F(DialogControls, TheThumbFollowsTheDragClampedToTheRangeEvenOffTheBar) {
    Bar->SetPosition(0);
    Events.Log.clear();
    TRect thumb = Bar->ThumbRect();
    const int32_t grab = thumb.Left + 4;
    Press(Bar, grab, 8);
    MoveTo(Bar, grab + Bar->Width() * 3, 60); // far right and below: the bar keeps the mouse
    EXPECT_EQ(Bar->Position(), 100);
    MoveTo(Bar, grab - Bar->Width() * 3, 8);
    EXPECT_EQ(Bar->Position(), 0);
    // Half-way along the travel is the middle of the range.
    const int32_t travel = Bar->Width() - 2 * 16 - (thumb.Right - thumb.Left);
    MoveTo(Bar, grab + travel / 2, 8);
    EXPECT_NEAR(Bar->Position(), 50, 1);
    Release(Bar, grab + travel / 2, 8);
    MoveTo(Bar, 3, 8); // released: moving does nothing
    EXPECT_NEAR(Bar->Position(), 50, 1);
    EXPECT_EQ(Events.Log.size(), 3u);
}

TEST_F(DialogControls, ARangeChangeThatMovesThePositionRaisesTheChangeOnce) {
    Bar->SetPosition(0);
    Events.Log.clear();
    Bar->SetMin(1);
    EXPECT_EQ(Bar->Position(), 1);
    Bar->SetMax(120);
    EXPECT_EQ(Events.Log.size(), 1u);
    Bar->SetPosition(80);
    Bar->SetMax(50);
    EXPECT_EQ(Bar->Position(), 50);
    Bar->SetPosition(50);
    EXPECT_EQ(Events.Log.size(), 3u);
    EXPECT_THROW(Bar->SetParams(5, 10, 9), EInvalidOperation);
    EXPECT_EQ(Bar->Min(), 1);
    EXPECT_EQ(Bar->Max(), 50);
}

} // namespace
