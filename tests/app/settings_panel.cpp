// The settings panel's controls as the resource lays them out, filled from the preferences,
// and every change stored at once: presets, sliders, labels and check boxes.
#include "settings_fixture.h"

namespace {

// Nothing is clicked here: the controls are read back just after creation. Tab numbers count
// within one parent, so both group boxes start again at 0, and sbCharTime comes before the presets
// of its own box.
TEST_F(SettingsBox, TheResourceLaysOutEveryControlAsItsTableSays) {
    TFormSS& f = Start();
    // Bounds is left, top, right, bottom inside Parent, not on the panel. rgIntervalPresets at 12,
    // 24 in a box at 18, 8 therefore stands at 30, 32 on the panel, and is 193 - 12 = 181 wide.
    struct Row {
        TWinControl* Control;
        TWinControl* Parent;
        TRect Bounds;
        const char16_t* Caption;
        int32_t Tab;
    } rows[] = {
        {f.gbTriviaInterval, f.pnlSettings, {18, 8, 343, 101}, u"&Interval between trivia", 0},
        {f.rgIntervalPresets, f.gbTriviaInterval, {12, 24, 193, 81}, u"", 0},
        {f.sbInterval, f.gbTriviaInterval, {204, 64, 313, 80}, u"", 1},
        {f.gbTriviaDuration, f.pnlSettings, {18, 108, 343, 205}, u"&Duration of trivia", 1},
        {f.rgDurationPresets, f.gbTriviaDuration, {12, 28, 193, 85}, u"", 1},
        {f.sbBaseTime, f.gbTriviaDuration, {204, 28, 313, 44}, u"", 2},
        {f.sbCharTime, f.gbTriviaDuration, {204, 68, 313, 84}, u"", 0},
        {f.cmdVisit, f.pnlSettings, {94, 212, 267, 237}, u"Visit Hearthplay", 8},
        {f.chkMusic, f.pnlSettings, {18, 243, 179, 260}, u"Play music", 2},
        {f.chkInfo, f.pnlSettings, {18, 258, 179, 275}, u"Show Hearthplay info", 3},
        {f.chkScaling, f.pnlSettings, {18, 273, 179, 290}, u"Size to screen", 4},
        {f.chkNoMouse, f.pnlSettings, {18, 288, 179, 305}, u"Hide the little mouse!", 5},
        {f.cmdReadMe, f.pnlSettings, {240, 248, 339, 273}, u"Show read-me", 6},
        {f.cmdOK, f.pnlSettings, {240, 279, 339, 304}, u"OK", 7},
    };
    for (const Row& r : rows) {
        // An assertion, because the lines below dereference the control; a null one ends the test
        // instead of crashing it.
        ASSERT_NE(r.Control, nullptr);
        const std::string name = ToUtf8(r.Control->Name);
        EXPECT_EQ(r.Control->Parent(), r.Parent) << name;
        EXPECT_EQ(r.Control->BoundsRect(), r.Bounds) << name;
        EXPECT_EQ(r.Control->Caption(), r.Caption) << name;
        EXPECT_EQ(r.Control->TabOrder, r.Tab) << name;
    }
    // The order matters as much as the words: an item's index is the number stored as the mode, so
    // Custom must stay at 3.
    EXPECT_EQ(f.rgIntervalPresets->Items(),
              (std::vector<String>{u"Short (5s)", u"Medium (15s)", u"Long (60s)", u"Custom"}));
    EXPECT_EQ(f.rgDurationPresets->Items(),
              (std::vector<String>{u"Short", u"Medium", u"Long", u"Custom"}));
    EXPECT_EQ(f.rgIntervalPresets->Columns(), 2);
    EXPECT_EQ(f.rgDurationPresets->Columns(), 2);
    // LargeChange is the step of Page Up and Page Down. With a page size of 0 the thumb takes
    // nothing off the range, so the position can reach Max itself.
    for (auto [bar, large] :
         {std::pair{f.sbInterval, 10}, {f.sbBaseTime, 10}, {f.sbCharTime, 20}}) {
        EXPECT_EQ(bar->LargeChange, large);
        EXPECT_EQ(bar->PageSize(), 0);
    }
    // Enter goes to the default button when no other button has the focus, so just one of the
    // three may be the default.
    EXPECT_TRUE(f.cmdOK->Default);
    EXPECT_FALSE(f.cmdReadMe->Default || f.cmdVisit->Default);
    // The labels are checked by their top left corner alone. Each stands 16 pixels above its
    // slider, for instance 48 over 64.
    EXPECT_EQ((TPoint{f.lblInterval->Left(), f.lblInterval->Top()}), (TPoint{204, 48}));
    EXPECT_EQ((TPoint{f.lblBaseTime->Left(), f.lblBaseTime->Top()}), (TPoint{204, 12}));
    EXPECT_EQ((TPoint{f.lblCharTime->Left(), f.lblCharTime->Top()}), (TPoint{204, 52}));
    EXPECT_EQ(f.lblCharTime->Parent(), f.gbTriviaDuration);
}

// A negative font height measures the characters without the leading, so -11 gives 11 pixel text
// while a label line is 13 high. The two controls asked lie at different depths, one on the panel
// and one inside a group box.
TEST_F(SettingsBox, TheFormsFontIsTheUiFontAtElevenPixelsForEveryControl) {
    TFormSS& f = Start();
    EXPECT_EQ(f.Font.Name, u"MS Sans Serif");
    EXPECT_EQ(f.Font.Height, -11);
    EXPECT_EQ(f.chkMusic->EffectiveFont().PixelSize(), 11);
    EXPECT_EQ(f.rgDurationPresets->EffectiveFont().PixelSize(), 11);
    EXPECT_EQ(f.lblInterval->Height(), 13);
}

// The preferences are set before Start because the form is filled as it is created. The starting
// values are mixed, so a box that ignored them would show. OK is not pressed: each click must
// reach the preferences by itself.
TEST_F(SettingsBox, TheCheckBoxesShowThePreferencesAndStoreEveryClick) {
    Preferences->PlayMusic = false;
    Preferences->ShowInfoBox = true;
    Preferences->SizeToScreen = false;
    Preferences->ShowMouse = true;
    TFormSS& f = Start();
    EXPECT_FALSE(f.chkMusic->Checked());
    EXPECT_TRUE(f.chkInfo->Checked());
    EXPECT_FALSE(f.chkScaling->Checked());
    EXPECT_FALSE(f.chkNoMouse->Checked()); // the mouse shows: "Hide" is off
    ClickAt(f.chkNoMouse, 5, 8);
    EXPECT_FALSE(Preferences->ShowMouse);
    ClickAt(f.chkMusic, 5, 8);
    ClickAt(f.chkInfo, 5, 8);
    ClickAt(f.chkScaling, 5, 8);
    EXPECT_TRUE(Preferences->PlayMusic);
    EXPECT_FALSE(Preferences->ShowInfoBox);
    EXPECT_TRUE(Preferences->SizeToScreen);
    // A second click has to bring the value back, with the box still the inverse of ShowMouse.
    ClickAt(f.chkNoMouse, 5, 8);
    EXPECT_TRUE(Preferences->ShowMouse);
}

// The slider shows the seconds of whichever mode is chosen, but only Custom lets the user move it.
// The 42 lives in the preferences while the slider shows 5 or 60.
TEST_F(SettingsBox, CustomIntervalEnablesItsSliderAtTheCustomValueAndLongMovesItTo60) {
    Preferences->CustomIntervalSecs = 42;
    Preferences->IntervalMode = 0;
    TFormSS& f = Start();
    EXPECT_EQ(f.sbInterval->Position(), 5);
    EXPECT_FALSE(f.sbInterval->Enabled());
    EXPECT_EQ(f.lblInterval->Caption(), u"Interval (5 secs)");
    ClickItem(f.rgIntervalPresets, 3);
    EXPECT_EQ(Preferences->IntervalMode, 3);
    EXPECT_TRUE(f.sbInterval->Enabled());
    EXPECT_EQ(f.sbInterval->Position(), 42);
    EXPECT_EQ(f.lblInterval->Caption(), u"Interval (42 secs)");
    ClickItem(f.rgIntervalPresets, 2);
    EXPECT_EQ(Preferences->IntervalMode, 2);
    EXPECT_FALSE(f.sbInterval->Enabled());
    EXPECT_EQ(f.sbInterval->Position(), 60);
    EXPECT_EQ(f.lblInterval->Caption(), u"Interval (60 secs)");
    // The 60 that Long put on the slider must not have been stored over the 42.
    EXPECT_EQ(Preferences->CustomIntervalSecs, 42);
}

TEST_F(SettingsBox, TheDurationPresetTurnsBothSlidersOnAndOffTogether) {
    Preferences->ReadTimeMode = 1;
    Preferences->CustomBaseReadSecs = 7;
    Preferences->CustomCharReadMSecs = 200;
    TFormSS& f = Start();
    // The cases run in order on one form that starts at Medium. The last repeats the first, to
    // show that 7 and 200 come back after the presets moved the sliders to 5 and 20.
    struct Case {
        int32_t Item;
        bool On;
        int32_t Base, Char;
    } cases[] = {{3, true, 7, 200}, {0, false, 5, 5}, {2, false, 20, 20}, {3, true, 7, 200}};
    for (const Case& c : cases) {
        ClickItem(f.rgDurationPresets, c.Item);
        EXPECT_EQ(f.sbBaseTime->Enabled(), c.On) << c.Item;
        EXPECT_EQ(f.sbCharTime->Enabled(), c.On) << c.Item;
        EXPECT_EQ(f.sbBaseTime->Position(), c.Base) << c.Item;
        EXPECT_EQ(f.sbCharTime->Position(), c.Char) << c.Item;
        EXPECT_EQ(f.lblBaseTime->Caption(), Format(u"Base time (%d secs)", {c.Base}));
        EXPECT_EQ(f.lblCharTime->Caption(), Format(u"Char time (%d msec)", {c.Char}));
    }
    EXPECT_EQ(Preferences->CustomBaseReadSecs, 7);
    EXPECT_EQ(Preferences->CustomCharReadMSecs, 200);
}

TEST_F(SettingsBox, SlidersStoreTheirPositionOnlyInCustom) {
    SetCustom(30, 15, 15);
    TFormSS& f = Start();
    // The bar is 109 wide, so x is 106, inside the arrow at its right end; one click adds 1 to the
    // 30.
    ClickAt(f.sbInterval, f.sbInterval->Width() - 3, 8); // right arrow
    EXPECT_EQ(Preferences->CustomIntervalSecs, 31);
    EXPECT_EQ(f.lblInterval->Caption(), u"Interval (31 secs)");
    f.sbBaseTime->SetFocus();
    // Page Down adds the LargeChange of 10 to the 15.
    Key(VK_NEXT);
    EXPECT_EQ(Preferences->CustomBaseReadSecs, 25);
    f.sbCharTime->SetFocus();
    // End goes to the top of the range, 250.
    Key(VK_END);
    EXPECT_EQ(Preferences->CustomCharReadMSecs, 250);
    EXPECT_EQ(f.lblCharTime->Caption(), u"Char time (250 msec)");
    // In a preset a moved slider stores nothing, and shows the preset again.
    ClickItem(f.rgIntervalPresets, 1);
    // The position is set from code because the slider is disabled in a preset and would not take
    // a click.
    f.sbInterval->SetPosition(90);
    EXPECT_EQ(Preferences->CustomIntervalSecs, 31);
}

// Setting the ranges moves the positions into them; that must not reach a stored Custom
// value, whatever it is.
TEST_F(SettingsBox, SettingTheSliderRangesNeverChangesAStoredCustomValue) {
    // The second case sits at the top of all three ranges, and the third has the char time at its
    // lowest, 0. The 140 of the first fits only the char slider, whose range is wider.
    struct Case {
        uint16_t Interval, Base, Char;
    } cases[] = {{77, 33, 140}, {120, 120, 250}, {2, 2, 0}};
    for (const Case& c : cases) {
        SetCustom(c.Interval, c.Base, c.Char);
        TFormSS& f = Start();
        // Preferences and positions are both checked: a stored value could survive while the
        // slider shows a clamped one, or the other way round.
        EXPECT_EQ(Preferences->CustomIntervalSecs, c.Interval);
        EXPECT_EQ(Preferences->CustomBaseReadSecs, c.Base);
        EXPECT_EQ(Preferences->CustomCharReadMSecs, c.Char);
        EXPECT_EQ(f.sbInterval->Position(), c.Interval);
        EXPECT_EQ(f.sbBaseTime->Position(), c.Base);
        EXPECT_EQ(f.sbCharTime->Position(), c.Char);
        EXPECT_EQ(f.sbInterval->Min(), 1);
        EXPECT_EQ(f.sbInterval->Max(), 120);
        EXPECT_EQ(f.sbBaseTime->Min(), 1);
        EXPECT_EQ(f.sbBaseTime->Max(), 120);
        EXPECT_EQ(f.sbCharTime->Min(), 0);
        EXPECT_EQ(f.sbCharTime->Max(), 250);
        // Again on a form already set: still nothing stored.
        f.InitScrollBars();
        EXPECT_EQ(Preferences->CustomIntervalSecs, c.Interval);
        // Start creates a new form on each pass, so the old one goes first and FormSS is cleared,
        // leaving no pointer to a freed form. The reference f is dead from here on.
        FormSS->Free();
        FormSS = nullptr;
    }
}

// Three hints are compared in full, with the line breaks as part of the text; the others need only
// be present.
TEST_F(SettingsBox, TheHintsAreSetWithTheirLineBreaksAndShowOnThePanel) {
    TFormSS& f = Start();
    EXPECT_EQ(f.chkMusic->Hint,
              u"Check this option to play MIDI carols\r\nwhile the screen saver is active.");
    EXPECT_EQ(f.rgDurationPresets->Hint,
              u"These options control the display time for trivia pages.\r\n"
              u"The pages are shown for a fixed number of seconds plus an\r\n"
              u"extra number of milliseconds for each text character. Use\r\n"
              u"the Custom option and the sliders at right if desired.");
    EXPECT_EQ(f.chkNoMouse->Hint, u"There is a little mouse who appears on the scene and\r\n"
                                  u"nibbles the cake. This option makes the mouse invisible.");
    for (TControl* c : std::vector<TControl*>{f.rgIntervalPresets, f.sbInterval,
                                              f.rgDurationPresets, f.sbBaseTime, f.sbCharTime,
                                              f.chkMusic, f.chkScaling, f.chkInfo, f.chkNoMouse}) {
        EXPECT_FALSE(c->Hint.empty()) << ToUtf8(c->Name);
        // A hint's text alone is not enough, since showing hints is a separate setting.
        EXPECT_TRUE(c->HintsShown()) << ToUtf8(c->Name);
    }
    EXPECT_TRUE(f.cmdOK->Hint.empty());
}

} // namespace
