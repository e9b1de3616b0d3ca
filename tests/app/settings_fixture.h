// The saver started as a settings box on the headless backend: preferences made here, a
// private application folder, and a stand-in opener on the PATH so no real one starts.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/Main.h"
#include "app/Paths.h"
#include "app/Prefs.h"
#include "platform/backend/headless/Headless.h"
#include "platform/forms/StdCtrls.h"
#include "platform/system/Shell.h"
#include "platform/system/Text.h"
#include "platform/system/WinUser.h"
#include "saverhost/saverhost_testenv.h"

class SettingsBox : public ::testing::Test {
protected:
    void SetUp() override {
        H = &ResetHeadless();
        ResetWindowSystem();
        InitForms();
        Application->SetTitle(u"Vellicort Screen Saver");
        ModeFlags = 0;
        Preferences = new TVellicortPrefs();
        Preferences->Loaded = true;
        AppPath = FromUtf8(Dirs.Root + "/app/");
        std::filesystem::create_directories(Dirs.Root + "/app");
        const std::string bin = Dirs.Root + "/bin";
        TTestFolders::WriteFile(bin + "/xdg-open", "#!/bin/sh\nexit 0\n");
        std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
        OldPath = getenv("PATH") ? getenv("PATH") : "";
        setenv("PATH", bin.c_str(), 1);
        ShellRequests().clear();
    }
    void TearDown() override {
        DoneApplication();
        DoneForms();
        FormSS = nullptr;
        ModeFlags = 0;
        SetArguments({});
        delete Preferences;
        Preferences = nullptr;
        AppPath.clear();
        setenv("PATH", OldPath.c_str(), 1);
        ShellRequests().clear();
    }
    // Starts the settings box with the preferences as they are now, and shows it.
    TFormSS& Start() {
        SetArguments({"/c"});
        Application->CreateForm(FormSS);
        // The creation's settings-mode steps, in their order.
        FormSS->InitScrollBars();
        FormSS->FillSettingsPanel();
        FormSS->Show();
        Native = H->NewestWindow();
        Application->ProcessMessages();
        return *FormSS;
    }
    // A point of Control (client coordinates) in the box's window.
    TPoint InBox(TControl* Control, int32_t X, int32_t Y) {
        const TPoint o = Control->ClientToScreen(TPoint{X, Y});
        const TPoint f = FormSS->ClientToScreen(TPoint{});
        return TPoint{o.X - f.X, o.Y - f.Y};
    }
    void ClickAt(TControl* Control, int32_t X, int32_t Y) {
        const TPoint p = InBox(Control, X, Y);
        H->MouseButton(Native, 0, true, p.X, p.Y);
        H->MouseButton(Native, 0, false, p.X, p.Y);
        Application->ProcessMessages();
    }
    void ClickItem(TRadioGroup* Group, int32_t Item) {
        const TRect r = Group->ItemRect(Item);
        ClickAt(Group, r.Left + 3, (r.Top + r.Bottom) / 2);
    }
    void Key(WORD K, uint32_t Shift = 0) {
        H->KeyDown(Native, K, Shift);
        Application->ProcessMessages();
    }
    // The focused control after each of Steps presses of Tab.
    std::vector<std::string> TabWalk(int Steps, uint32_t Shift = 0) {
        std::vector<std::string> names;
        for (int i = 0; i < Steps; ++i) {
            Key(VK_TAB, Shift);
            names.push_back(FocusName());
        }
        return names;
    }
    std::string FocusName() {
        TCustomControl* f = FocusedControl();
        return f != nullptr ? ToUtf8(f->Name) : "none";
    }
    static void SetCustom(uint16_t Interval, uint16_t Base, uint16_t Char) {
        Preferences->IntervalMode = 3;
        Preferences->ReadTimeMode = 3;
        Preferences->CustomIntervalSecs = Interval;
        Preferences->CustomBaseReadSecs = Base;
        Preferences->CustomCharReadMSecs = Char;
    }

    TTestFolders Dirs;
    THeadlessBackend* H = nullptr;
    NativeWindow Native = 0;
    std::string OldPath;
};
