// The settings box from the keyboard: the tab order of the panel's table across its group
// boxes, Enter for OK, Space, and Alt+I and Alt+D.
#include "settings_fixture.h"

namespace {

TEST_F(SettingsBox, TabFollowsThePanelsTabOrderAcrossItsGroupBoxes) {
    SetCustom(30, 15, 15);
    Start();
    EXPECT_EQ(FocusName(), "rgIntervalPresets");
    const std::vector<std::string> order{"sbInterval", "sbCharTime", "rgDurationPresets",
                                         "sbBaseTime", "chkMusic",   "chkInfo",
                                         "chkScaling", "chkNoMouse", "cmdReadMe",
                                         "cmdOK",      "cmdVisit",   "rgIntervalPresets"};
    EXPECT_EQ(TabWalk(12), order);
    std::vector<std::string> back(order.rbegin() + 1, order.rend());
    back.push_back("rgIntervalPresets");
    EXPECT_EQ(TabWalk(12, 1), back);
}

TEST_F(SettingsBox, TabPassesOverTheSlidersOfAPreset) {
    Preferences->IntervalMode = 1;
    Preferences->ReadTimeMode = 1;
    Start();
    EXPECT_EQ(TabWalk(3), (std::vector<std::string>{"rgDurationPresets", "chkMusic", "chkInfo"}));
}

TEST_F(SettingsBox, EnterPressesOkFromEveryControlButTheOtherButtons) {
    for (int n = 0; n < 10; ++n) {
        SetCustom(30, 15, 15);
        TFormSS& f = Start();
        const std::vector<TCustomControl*> controls{
            f.rgIntervalPresets, f.sbInterval, f.sbCharTime, f.rgDurationPresets, f.sbBaseTime,
            f.chkMusic,          f.chkInfo,    f.chkScaling, f.chkNoMouse,        f.cmdOK};
        controls[n]->SetFocus();
        Key(VK_RETURN);
        EXPECT_TRUE(f.Closing) << ToUtf8(controls[n]->Name);
        EXPECT_TRUE(Application->Terminated()) << ToUtf8(controls[n]->Name);
        TearDown();
        SetUp();
    }
}

TEST_F(SettingsBox, EnterOnAnotherFocusedButtonPressesThatButton) {
    TFormSS& f = Start();
    f.cmdVisit->SetFocus();
    Key(VK_RETURN);
    EXPECT_FALSE(f.Closing);
    ASSERT_EQ(ShellRequests().size(), 1u);
}

TEST_F(SettingsBox, SpaceTogglesTheFocusedCheckBoxIntoThePreferences) {
    Preferences->SizeToScreen = false;
    TFormSS& f = Start();
    f.chkScaling->SetFocus();
    Key(VK_SPACE);
    EXPECT_TRUE(Preferences->SizeToScreen);
    Key(VK_TAB);
    Key(VK_SPACE);
    EXPECT_FALSE(Preferences->ShowMouse);
}

TEST_F(SettingsBox, AHeldSpaceVisitsOnceAndTogglesACheckBoxOnce) {
    Preferences->SizeToScreen = false;
    TFormSS& f = Start();
    f.cmdVisit->SetFocus();
    HoldKey(VK_SPACE, 23);
    EXPECT_TRUE(ShellRequests().empty());
    ReleaseKey(VK_SPACE);
    EXPECT_EQ(ShellRequests().size(), 1u);
    f.chkScaling->SetFocus();
    HoldKey(VK_SPACE, 24);
    ReleaseKey(VK_SPACE);
    EXPECT_TRUE(Preferences->SizeToScreen);
}

TEST_F(SettingsBox, AltIAndAltDMoveTheFocusIntoTheirGroupBoxes) {
    SetCustom(30, 15, 15);
    TFormSS& f = Start();
    f.chkInfo->SetFocus();
    Key('D', 4);
    EXPECT_EQ(FocusName(), "sbCharTime"); // first of the box's own tab order
    Key('I', 4);
    EXPECT_EQ(FocusName(), "rgIntervalPresets");
    // With a preset the duration sliders are greyed: the presets take the focus.
    Key(VK_DOWN); // interval: Custom (3) round to Short (0)
    ClickItem(f.rgDurationPresets, 0);
    Key('I', 4);
    Key('D', 4);
    EXPECT_EQ(FocusName(), "rgDurationPresets");
    // Arrow keys in a radio group go through the presets and store them.
    Key(VK_RIGHT);
    EXPECT_EQ(Preferences->ReadTimeMode, 1);
    EXPECT_EQ(Preferences->IntervalMode, 0);
}

} // namespace
