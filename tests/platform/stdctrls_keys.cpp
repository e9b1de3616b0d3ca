// The dialog controls from the keyboard: tab order across group boxes, arrows in a radio
// group and on a scroll bar, Space (acting on its release) and a held Space or Enter, Enter for
// the default button, Alt plus an access key.
#include "stdctrls_fixture.h"

namespace {

TEST_F(DialogControls, TheShownFormFocusesTheFirstControlOfItsTabOrder) {
    EXPECT_EQ(FocusName(), "radio");
}

TEST_F(DialogControls, TabWalksTheTabOrderIntoGroupBoxesAndShiftTabWalksBack) {
    std::vector<std::string> forward, back;
    for (int i = 0; i < 5; ++i) {
        Key(VK_TAB);
        forward.push_back(FocusName());
    }
    EXPECT_EQ(forward, (std::vector<std::string>{"bar", "check", "other", "ok", "radio"}));
    for (int i = 0; i < 5; ++i) {
        Key(VK_TAB, 1);
        back.push_back(FocusName());
    }
    EXPECT_EQ(back, (std::vector<std::string>{"ok", "other", "check", "bar", "radio"}));
    // A greyed control is passed over.
    Bar->SetEnabled(false);
    Key(VK_TAB);
    EXPECT_EQ(FocusName(), "check");
}

TEST_F(DialogControls, ArrowsMoveTheRadioSelectionRoundTheItems) {
    Radio->SetItemIndex(0);
    Events.Log.clear();
    Key(VK_DOWN);
    Key(VK_RIGHT);
    EXPECT_EQ(Radio->ItemIndex(), 2);
    Key(VK_UP);
    Key(VK_LEFT);
    Key(VK_LEFT);
    EXPECT_EQ(Radio->ItemIndex(), 3);
    EXPECT_EQ(Events.Log.size(), 5u);
}

TEST_F(DialogControls, ScrollBarKeysStepPageAndJumpToTheEnds) {
    Bar->SetFocus();
    struct Case {
        WORD Key;
        int32_t Want;
    } cases[] = {{VK_RIGHT, 51}, {VK_DOWN, 52}, {VK_LEFT, 51},  {VK_UP, 50},  {VK_NEXT, 60},
                 {VK_PRIOR, 50}, {VK_END, 100}, {VK_NEXT, 100}, {VK_HOME, 0}, {VK_LEFT, 0}};
    for (const Case& c : cases) {
        Key(c.Key);
        EXPECT_EQ(Bar->Position(), c.Want) << c.Key;
    }
    EXPECT_EQ(Events.Log.size(), 8u);
}

TEST_F(DialogControls, SpaceTogglesTheFocusedCheckBoxAndPressesTheFocusedButton) {
    Check->SetFocus();
    Key(VK_SPACE);
    EXPECT_TRUE(Check->Checked());
    Other->SetFocus();
    Key(VK_SPACE);
    EXPECT_EQ(Events.Log, (std::vector<std::string>{"check", "other"}));
}

TEST_F(DialogControls, AHeldSpaceActsOnceWhenReleased) {
    for (TCustomControl* c : std::vector<TCustomControl*>{Check, Other}) {
        c->SetFocus();
        Events.Log.clear();
        HoldKey(VK_SPACE, 30);
        EXPECT_TRUE(Events.Log.empty()) << ToUtf8(c->Name);
        ReleaseKey(VK_SPACE);
        EXPECT_EQ(Events.Log, std::vector<std::string>{ToUtf8(c->Name)});
    }
    EXPECT_TRUE(Check->Checked());
}

TEST_F(DialogControls, SpaceActsOnlyOnTheControlItWentDownOn) {
    Check->SetFocus();
    HoldKey(VK_SPACE);
    Key(VK_TAB); // to the button, Space still held: the repeats and the release reach it
    EXPECT_EQ(FocusName(), "other");
    Headless().KeyEvent(DrivenWindow, VK_SPACE, true, true);
    ReleaseKey(VK_SPACE);
    // A release whose press the box never saw (it went down in another window).
    ReleaseKey(VK_SPACE);
    // Back on the check box with a fresh press, Space acts again.
    Check->SetFocus();
    Key(VK_SPACE);
    EXPECT_EQ(Events.Log, std::vector<std::string>{"check"});
}

TEST_F(DialogControls, SpaceLetGoInAWindowThatHasGoneIsLetGoInTheActiveForm) {
    Check->SetFocus();
    HoldKey(VK_SPACE);
    Headless().KeyEvent(Native + 100, VK_SPACE, false); // a window no longer there
    Application->ProcessMessages();
    EXPECT_TRUE(Check->Checked());
}

TEST_F(DialogControls, AHeldEnterPressesTheButtonOnce) {
    Other->SetFocus();
    HoldKey(VK_RETURN, 30);
    ReleaseKey(VK_RETURN);
    EXPECT_EQ(Events.Log, std::vector<std::string>{"other"});
}

TEST_F(DialogControls, EnterPressesTheDefaultButtonUnlessAnotherButtonHasTheFocus) {
    for (TCustomControl* c : std::vector<TCustomControl*>{Radio, Bar, Check, OK}) {
        c->SetFocus();
        Events.Log.clear();
        Key(VK_RETURN);
        EXPECT_EQ(Events.Log, std::vector<std::string>{"ok"}) << ToUtf8(c->Name);
    }
    Other->SetFocus();
    Events.Log.clear();
    Key(VK_RETURN);
    EXPECT_EQ(Events.Log, std::vector<std::string>{"other"});
}

TEST_F(DialogControls, AltAndAGroupBoxsAccessKeyFocusItsFirstControl) {
    Check->SetFocus();
    Key('G', 4);
    EXPECT_EQ(FocusName(), "radio");
    // Without Alt the letter is no access key; a key no caption has does nothing.
    Check->SetFocus();
    Key('G');
    Key('Q', 4);
    EXPECT_EQ(FocusName(), "check");
    // A greyed first control: the next one inside takes the focus.
    Radio->SetEnabled(false);
    Key('G', 4);
    EXPECT_EQ(FocusName(), "bar");
}

TEST_F(DialogControls, KeyPreviewShowsTheFormEveryKeyFirstAndCanSwallowIt) {
    struct TSwallow : TObject {
        int Seen = 0;
        void Down(TObject*, WORD& Key, TShiftState) {
            ++Seen;
            if (Key == VK_SPACE)
                Key = 0;
        }
    } swallow;
    Form->OnKeyDown = TKeyEvent(&swallow, &TSwallow::Down);
    Check->SetFocus();
    Key(VK_SPACE);
    EXPECT_EQ(swallow.Seen, 0); // no key preview: the focused control has the key
    EXPECT_TRUE(Check->Checked());
    Form->KeyPreview = true;
    Key(VK_SPACE);
    Key(VK_TAB);
    EXPECT_EQ(swallow.Seen, 2);
    EXPECT_TRUE(Check->Checked());
    EXPECT_EQ(FocusName(), "other");
}

} // namespace
