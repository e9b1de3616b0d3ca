// A fresh headless backend, window system and application for each test of the main form,
// with private user folders; the form and the mode flags are cleared afterwards.
#pragma once

#include <gtest/gtest.h>

#include "app/Main.h"
#include "platform/backend/headless/Headless.h"
#include "platform/system/WinUser.h"
#include "saverhost/saverhost_testenv.h"

class MainFormFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ResetHeadless();
        ResetWindowSystem();
        InitForms();
        Application->SetTitle(u"Vellicort Screen Saver");
        ModeFlags = 0;
    }
    void TearDown() override {
        DoneApplication();
        DoneForms();
        FormSS = nullptr;
        ModeFlags = 0;
        SetArguments({});
    }
    TTestFolders Dirs;
};
