// A fresh window system, headless backend and application object for each forms test, and
// small helpers to answer the layer's modal boxes from the virtual clock's script.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend/headless/Headless.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"

class FormsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWindowSystem();
        H = &ResetHeadless();
        InitForms();
        Application->SetTitle(u"Test App");
    }
    void TearDown() override {
        DoneForms();
        ResetWindowSystem();
    }
    // Presses Key in the newest visible window (a box, when one is up) AfterMs from now.
    void PressLater(uint64_t AfterMs, WORD Key = VK_RETURN) {
        H->KeyToNewestAt(H->NowMs() + AfterMs, Key);
    }
    bool TextShown(const String& Text) const { return H->TextDrawn(Text); }
    THeadlessBackend* H = nullptr;
};

// An object whose methods the tests hang on events.
class TProbeHandlers : public TObject {
public:
    std::vector<std::string> Log;
    int Idles = 0;
    void Idle(TObject*, bool& Done) {
        ++Idles;
        Log.push_back("idle");
        (void)Done;
    }
    void Tick(TObject*) { Log.push_back("tick"); }
};
