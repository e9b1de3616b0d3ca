// The saver started as a settings box on the headless backend: preferences made here, a
// private application folder, and a stand-in opener on the PATH so no real one starts.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/Main.h"
#include "app/Paths.h"
#include "app/Prefs.h"
#include "platform/dialog_driver.h"
#include "platform/system/Shell.h"
#include "platform/system/WinUser.h"
#include "saverhost/saverhost_testenv.h"

class SettingsBox : public ::testing::Test, public TDialogDriver {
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
        FormSS->Show();
        Native = H->NewestWindow();
        Driven = FormSS;
        DrivenWindow = Native;
        Application->ProcessMessages();
        return *FormSS;
    }
    TPoint InBox(TControl* Control, int32_t X, int32_t Y) { return InForm(Control, X, Y); }
    // Clicks Button and answers the box with Caption that comes up; whether it came.
    bool ClickAnswered(TButton* Button, const String& Caption) {
        NativeWindow box = 0;
        H->At(H->NowMs() + 10, [&] {
            box = H->WindowByCaption(Caption);
            H->KeyDown(H->NewestWindow(), VK_RETURN);
        });
        ClickAt(Button, 10, 10);
        return box != 0;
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
