// Hints: the pause before one shows, how long it stays, multi-line texts, and what ends it.
#include "platform/forms/Hints.h"
#include "stdctrls_fixture.h"

namespace {

class Hints : public DialogControls {
protected:
    void SetUp() override {
        DialogControls::SetUp();
        Application->HintHidePause = 7500;
        Form->ShowHint = true;
        Check->Hint = u"First line\r\nsecond line";
    }
    void Wait(uint64_t Ms) {
        H->AdvanceMs(Ms);
        Application->ProcessMessages();
    }
};

TEST_F(Hints, AHintShowsAfterThePauseAndStaysForTheHidePause) {
    MoveTo(Check, 20, 8);
    Wait(Application->HintPause - 1);
    EXPECT_EQ(HintWindow(), 0u);
    Wait(1);
    ASSERT_NE(HintWindow(), 0u);
    EXPECT_EQ(HintText(), u"First line\r\nsecond line");
    EXPECT_TRUE(TextShown(u"First line\r\nsecond line"));
    // Two lines make a window taller than one line of the font.
    const auto* w = H->Find(H->NewestWindow());
    ASSERT_NE(w, nullptr);
    EXPECT_GT(w->Height, 2 * 11);
    Wait(7499);
    EXPECT_NE(HintWindow(), 0u);
    Wait(1);
    EXPECT_EQ(HintWindow(), 0u);
}

TEST_F(Hints, NoHintWithoutTextOrWhereHintsAreOffAndNoneAfterAPress) {
    MoveTo(Other, 5, 5); // no hint text
    Wait(1000);
    EXPECT_EQ(HintWindow(), 0u);
    Check->ParentShowHint = false; // its own ShowHint is off
    MoveTo(Check, 20, 8);
    Wait(1000);
    EXPECT_EQ(HintWindow(), 0u);
    Check->ParentShowHint = true;
    MoveTo(Other, 5, 5);
    MoveTo(Check, 20, 8);
    Press(Check, 20, 8);
    Release(Check, 20, 8);
    MoveTo(Check, 21, 8);
    Wait(1000);
    EXPECT_EQ(HintWindow(), 0u);
}

TEST_F(Hints, LeavingTheControlOrPressingAKeyTakesTheHintAway) {
    MoveTo(Check, 20, 8);
    Wait(500);
    ASSERT_NE(HintWindow(), 0u);
    MoveTo(Other, 5, 5);
    EXPECT_EQ(HintWindow(), 0u);
    MoveTo(Check, 20, 8);
    Wait(500);
    ASSERT_NE(HintWindow(), 0u);
    // The hint leaves the activation with the form.
    EXPECT_EQ(GetForegroundWindow(), Form->Handle());
    Check->Free();
    Check = nullptr;
    Application->ProcessMessages();
    EXPECT_EQ(HintWindow(), 0u);
}

TEST_F(Hints, AKeyThatReachesTheHintGoesToTheFormUnderIt) {
    Check->SetFocus();
    MoveTo(Check, 20, 8);
    Wait(500);
    ASSERT_NE(HintWindow(), 0u);
    const NativeWindow hint = H->NewestWindow();
    ASSERT_NE(hint, Native);
    H->KeyDown(hint, VK_SPACE);
    Application->ProcessMessages();
    EXPECT_EQ(HintWindow(), 0u);
    EXPECT_TRUE(Check->Checked());
}

} // namespace
