// The saver started as the program starts it, on the headless backend with the real built
// image library and trivia file: private folders, a preferences file naming the built data as
// the application folder, the units, the main form in a chosen mode, and a loop driven by the
// virtual clock. Helpers read the scene control's image and the window's framebuffer.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>

#include "app/Main.h"
#include "app/Paths.h"
#include "app/Prefs.h"
#include "app/UnitList.h"
#include "display/Hotimage.h"
#include "imaging/KX7Lib.h"
#include "platform/backend/headless/Headless.h"
#include "platform/folders_testenv.h"
#include "platform/system/Framebuffer.h"
#include "platform/system/WinTypes.h"
#include "platform/system/WinUser.h"
#include "saverhost/saverhost_testenv.h"

namespace scenetest {

// The data the build made: app/VLScrSav.kx7, dat/quizinfo.dat, mid/*.mid.
inline std::string BuiltData() {
    return VLS_TEST_DATA_DIR;
}

class SaverTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWindowSystem();
        std::unique_ptr<THeadlessBackend> backend = MakeBackend();
        H = backend.get();
        SetBackend(std::move(backend));
        H->SetScreenSize(1024, 768);
        // A day long after the notice of phase 7 stopped showing.
        H->SetLocalTime(BackendLocalTime{2026, 12, 14, 14, 37, 0, 0, 1});
        InitForms();
        Application->SetTitle(u"Vellicort Screen Saver");
        ResetSceneGlobals();
        Root = Dirs.Data + "/Hearthplay/Vellicort Screen Saver/";
        std::filesystem::create_directories(Root + "dat");
        std::filesystem::create_directories(Root + "mid");
        std::filesystem::copy_file(BuiltData() + "/dat/quizinfo.dat", Root + "dat/quizinfo.dat",
                                   std::filesystem::copy_options::overwrite_existing);
        WritePrefs("");
    }
    void TearDown() override {
        DoneApplication();
        FormSS = nullptr;
        if (UnitsUp)
            FinalizeUnits();
        UnitsUp = false;
        DoneForms();
        ResetSceneGlobals();
        SetArguments({});
        SetPaletteDevice(false);
        ResetWindowSystem();
    }
    // The backend the saver runs on; a test may give one of its own.
    virtual std::unique_ptr<THeadlessBackend> MakeBackend() {
        return std::make_unique<THeadlessBackend>();
    }
    static void ResetSceneGlobals() {
        ModeFlags = 0;
        IdleSeen = false;
        LastSlot = 0;
        SceneScaled = false;
        ExitStatus = 0;
        ImageLibrary = nullptr;
        FadeMeasured = false;
        SlowFades = false;
        FadeStart = 0;
    }
    // The preferences file: HomePath names the built data, then the given lines.
    void WritePrefs(const std::string& Lines) {
        TTestFolders::WriteFile(Root + "Vellicort Screen Saver.ini",
                                "[General]\r\nHomePath=" + BuiltData() + "/app\r\n" + Lines);
    }
    // The units, then the main form for the command line, as the main block makes it.
    TFormSS& Start(std::initializer_list<const char*> Args) {
        InitializeUnits();
        UnitsUp = true;
        SetArguments(Args);
        Application->CreateForm(FormSS);
        return *FormSS;
    }
    // Shows the form as the message loop's start does; Window is then its native window.
    void Show() {
        FormSS->Show();
        Window = H->NewestWindow();
        Application->ProcessMessages();
    }
    // Runs the message loop until the virtual clock has moved on Ms, or the run ended.
    void RunFor(uint64_t Ms) {
        const uint64_t end = H->NowMs() + Ms;
        H->At(end, [] {});
        while (H->NowMs() < end && !Application->Terminated())
            Application->HandleMessage();
    }
    // Runs until the next working tick has run (at most Limit ms).
    void RunTicks(int N, uint64_t LimitMs = 10000) {
        const int32_t target = FormSS->GetGraceTicks() + N;
        const uint64_t end = H->NowMs() + LimitMs;
        H->At(end, [] {});
        while (FormSS->GetGraceTicks() < target && H->NowMs() < end && !Application->Terminated())
            Application->HandleMessage();
    }
    // Runs until Done says so (at most Limit ms).
    template <class F> void RunUntil(F Done, uint64_t LimitMs = 10000) {
        const uint64_t end = H->NowMs() + LimitMs;
        H->At(end, [] {});
        while (!Done() && H->NowMs() < end && !Application->Terminated())
            Application->HandleMessage();
    }
    TKX7ImageData* Screen() { return FormSS->gfxaScene->GetImage(); }
    // The caption of the saver's error boxes.
    static constexpr const char16_t* BoxCaption = u"Vellicort Screen Saver";
    // Error boxes of the saver, open or answered (a box's window stays in the record).
    int ErrorBoxes() const {
        int n = 0;
        for (const auto& [id, w] : H->Windows())
            n += w.Caption == BoxCaption;
        return n;
    }
    // Answers every error box that is up, each quarter second until EndMs, as a user would.
    void AnswerBoxesUntil(uint64_t EndMs) {
        for (uint64_t t = H->NowMs() + 250; t <= EndMs; t += 250)
            H->At(t, [this] {
                const NativeWindow w = H->NewestWindow();
                const THeadlessBackend::Window* rec = H->Find(w);
                if (rec != nullptr && rec->Caption == BoxCaption)
                    H->KeyDown(w, VK_RETURN);
            });
    }
    // The open library loses an image, as a damaged file would: acquiring it fails from now on.
    static void DamageLibrary(const char* Image) {
        int32_t index = 0;
        ASSERT_TRUE(ImageLibrary->Directory->Find(LowerKX7NameString(TKX7Name(Image)), index));
        ImageLibrary->Directory->Delete(index);
    }

    THeadlessBackend* H = nullptr;
    TTestFolders Dirs;
    std::string Root;
    bool UnitsUp = false;
    NativeWindow Window = 0;
};

} // namespace scenetest
