// The settings panel: slider ranges, bringing the controls up to date from the preferences,
// hints, and the handlers of its controls. Includes Main.h, Prefs.h, Paths.h, MakerInfo.h,
// the base routines (the message box), the dialog controls and the shell.
#include "app/Main.h"
#include "app/MakerInfo.h"
#include "app/Paths.h"
#include "app/Prefs.h"
#include "foundation/VynLib.h"
#include "platform/forms/StdCtrls.h"
#include "platform/system/Shell.h"
#include "platform/system/SysUtils.h"

namespace {

constexpr uint8_t CustomMode = 3;

// Sets Slider's range without its change handler: moving the position into the new range
// is not a choice of the user's and must not reach the stored Custom value.
void SetRange(TScrollBar* Slider, int32_t Min, int32_t Max) {
    const TNotifyEvent change = Slider->OnChange;
    Slider->OnChange = nullptr;
    Slider->SetMin(Min);
    Slider->SetMax(Max);
    Slider->OnChange = change;
}

// Stores Value into Field; answers whether it changed.
template <class T, class V> bool Store(T& Field, V Value) {
    if (Field == static_cast<T>(Value))
        return false;
    Field = static_cast<T>(Value);
    return true;
}

// A preset chosen: stored, and the controls follow it.
void StorePreset(TFormSS* Form, uint8_t& Mode, TRadioGroup* Presets) {
    if (Store(Mode, Presets->ItemIndex()))
        Form->UpdateSettingsControls();
}

// A slider moved: its position is the Custom value only while Custom is chosen.
void StoreCustom(TFormSS* Form, uint8_t Mode, uint16_t& Custom, TScrollBar* Slider) {
    if (Mode == CustomMode && Store(Custom, Slider->Position()))
        Form->UpdateSettingsControls();
}

// The shell opens File with "open"; answers its result, above 32 on success.
intptr_t OpenDocument(const String& File) {
    return ShellExecute(0, u"open", File, u"", AppPath, SW_SHOW);
}

// Nothing on this machine opens Target.
void ReportNoOpener(const String& Caption, const String& Target) {
    MsgBox(Caption, Format(u"No program was found to open \"%s\".", {Target}));
}

} // namespace

void TFormSS::InitScrollBars() {
    SetRange(sbInterval, 1, 120);
    SetRange(sbBaseTime, 1, 120);
    SetRange(sbCharTime, 0, 250);
}

void TFormSS::FillSettingsPanel() {
    chkInfo->SetChecked(Preferences->ShowInfoBox);
    chkScaling->SetChecked(Preferences->SizeToScreen);
    chkMusic->SetChecked(Preferences->PlayMusic);
    chkNoMouse->SetChecked(!Preferences->ShowMouse);
    UpdateSettingsControls();
    SetHints();
}

void TFormSS::UpdateSettingsControls() {
    rgIntervalPresets->SetItemIndex(Preferences->IntervalMode);
    rgDurationPresets->SetItemIndex(Preferences->ReadTimeMode);
    sbInterval->SetPosition(IntervalSecs());
    sbBaseTime->SetPosition(BaseReadSecs());
    sbCharTime->SetPosition(CharReadMSecs());
    lblInterval->SetCaption(Format(u"Interval (%d secs)", {IntervalSecs()}));
    lblBaseTime->SetCaption(Format(u"Base time (%d secs)", {BaseReadSecs()}));
    lblCharTime->SetCaption(Format(u"Char time (%d msec)", {CharReadMSecs()}));
    sbInterval->SetEnabled(Preferences->IntervalMode == CustomMode);
    sbBaseTime->SetEnabled(Preferences->ReadTimeMode == CustomMode);
    sbCharTime->SetEnabled(sbBaseTime->Enabled());
}

void TFormSS::SetHints() {
    rgIntervalPresets->Hint = u"These options control the time in seconds between\r\n"
                              u"successive trivia information pages. Use the Custom\r\n"
                              u"option to set the time using the slider at right.";
    sbInterval->Hint = u"Set the interval in seconds between successive trivia\r\n"
                       u"information pages when using the Custom preset.";
    rgDurationPresets->Hint = u"These options control the display time for trivia pages.\r\n"
                              u"The pages are shown for a fixed number of seconds plus an\r\n"
                              u"extra number of milliseconds for each text character. Use\r\n"
                              u"the Custom option and the sliders at right if desired.";
    sbBaseTime->Hint = u"Set the minimum fixed time in seconds for\r\n"
                       u"displaying each trivia information page.";
    sbCharTime->Hint = u"Set the additional time for displaying each trivia\r\n"
                       u"information page, in milliseconds per text character.";
    chkMusic->Hint = u"Check this option to play MIDI carols\r\n"
                     u"while the screen saver is active.";
    chkScaling->Hint = u"When this option is set, the screen saver images are\r\n"
                       u"scaled to use the full display area of your monitor.";
    chkInfo->Hint = u"This option enables the display of information about\r\n"
                    u"Hearthplay. See the read-me file for more information.";
    chkNoMouse->Hint = u"There is a little mouse who appears on the scene and\r\n"
                       u"nibbles the cake. This option makes the mouse invisible.";
}

void TFormSS::chkMusicClick(TObject*) {
    Store(Preferences->PlayMusic, chkMusic->Checked());
}

void TFormSS::chkInfoClick(TObject*) {
    Store(Preferences->ShowInfoBox, chkInfo->Checked());
}

void TFormSS::chkScalingClick(TObject*) {
    Store(Preferences->SizeToScreen, chkScaling->Checked());
}

void TFormSS::chkNoMouseClick(TObject*) {
    Store(Preferences->ShowMouse, !chkNoMouse->Checked());
}

void TFormSS::rgIntervalPresetsClick(TObject*) {
    StorePreset(this, Preferences->IntervalMode, rgIntervalPresets);
}

void TFormSS::rgDurationPresetsClick(TObject*) {
    StorePreset(this, Preferences->ReadTimeMode, rgDurationPresets);
}

void TFormSS::sbIntervalChange(TObject*) {
    StoreCustom(this, Preferences->IntervalMode, Preferences->CustomIntervalSecs, sbInterval);
}

void TFormSS::sbBaseTimeChange(TObject*) {
    StoreCustom(this, Preferences->ReadTimeMode, Preferences->CustomBaseReadSecs, sbBaseTime);
}

void TFormSS::sbCharTimeChange(TObject*) {
    StoreCustom(this, Preferences->ReadTimeMode, Preferences->CustomCharReadMSecs, sbCharTime);
}

void TFormSS::cmdOKClick(TObject*) {
    RequestClose();
}

void TFormSS::cmdReadMeClick(TObject*) {
    // Without the application folder the names would be relative: the desktop would open a
    // file of that name from the current folder.
    if (!Preferences->HasAppPath()) {
        MsgBox(u"View ReadMe", Preferences->NoAppPathMessage());
        return;
    }
    const String pdf = AppPath + u"Vellicort Screen Saver ReadMe.pdf";
    const intptr_t first = OpenDocument(pdf);
    if (first > 32)
        return;
    const String text = AppPath + u"Vellicort Screen Saver ReadMe.txt";
    const intptr_t result = OpenDocument(text);
    if (result > 32)
        return;
    if (result == SE_ERR_NOASSOC || first == SE_ERR_NOASSOC)
        ReportNoOpener(u"View ReadMe", result == SE_ERR_NOASSOC ? text : pdf);
    else
        MsgBox(u"View ReadMe",
               Format(u"Opening \"%s\" returns %d", {text, static_cast<int64_t>(result)}));
}

void TFormSS::cmdVisitClick(TObject*) {
    if (ShellExecute(Handle(), u"open", MakerHomePage, u"", u"", SW_HIDE) == SE_ERR_NOASSOC)
        ReportNoOpener(u"Visit Hearthplay", MakerHomePage);
}
