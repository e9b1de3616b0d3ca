// A headless form with a game timer and a scene control over a library written to a
// temporary file: an 8 x 6 picture "pic" whose pixel (x, y) is index 10 + x + 8 y and a
// 2 x 2 "longname", and
// helpers that read what reached the window's framebuffer and the display.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "display/GameTimer.h"
#include "display/GraphicArea.h"
#include "display/Hotimage.h"
#include "imaging/KX7ImageData.h"
#include "imaging/KX7Lib.h"
#include "imaging/KX7Writer.h"
#include "platform/backend/headless/Headless.h"
#include "platform/forms/Forms.h"
#include "platform/system/WinUser.h"

namespace scenetest {

constexpr uint16_t PicW = 8, PicH = 6;

inline uint8_t PicIndex(int32_t X, int32_t Y) {
    return static_cast<uint8_t>(10 + X + 8 * Y);
}

// Writes the library once per process and answers its path.
inline const std::string& LibraryFile() {
    static const std::string path = [] {
        const auto dir =
            std::filesystem::temp_directory_path() / ("vls_scene_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        TKX7Writer writer;
        for (int i = 0; i < 256; ++i)
            writer.SetColor(static_cast<uint8_t>(i), static_cast<uint8_t>(i),
                            static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i / 2));
        std::vector<uint8_t> pixels(PicW * PicH);
        for (int y = 0; y < PicH; ++y)
            for (int x = 0; x < PicW; ++x)
                pixels[static_cast<size_t>(y * PicW + x)] = PicIndex(x, y);
        TKX7Image image;
        EncodeImage(image, TKX7Name("pic"), PicW, PicH, pixels.data());
        writer.AddImage(image);
        const uint8_t small[4] = {1, 2, 3, 4};
        TKX7Image other;
        EncodeImage(other, TKX7Name("longname"), 2, 2, small);
        writer.AddImage(other);
        const std::string file = (dir / "scene.kx7").string();
        writer.SaveToFile(String(file.begin(), file.end()));
        return file;
    }();
    return path;
}

// Counts the calls of a form's tick handler and can draw into the control in it.
class TSceneForm : public TForm {
public:
    explicit TSceneForm(TComponent* AOwner) : TForm(AOwner) {}
    std::function<void()> OnTick;
    int Ticks = 0;
    void tmrSceneTimer(TObject*) {
        ++Ticks;
        if (OnTick)
            OnTick();
    }
};

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWindowSystem();
        H = &ResetHeadless();
        InitForms();
        KX7LibInitialization();
        // One flag for the whole process; the test of the first paint clears it itself.
        FirstPaintDone = true;
        Library = new TKX7Library(nullptr);
        const std::string& file = LibraryFile();
        Library->Open(String(file.begin(), file.end()), true);
        TGraphicArea::SetGlobalImageLibrary(Library);
        THotImage::SetGlobalImageLibrary(Library);
        Application->CreateForm(Form);
        Form->SetBounds(0, 0, 80, 60);
        Timer = new TGameTimer(Form);
        Timer->SetOnTimer(TNotifyEvent(Form, &TSceneForm::tmrSceneTimer));
        Area = new TGraphicArea(Form);
        Area->SetParent(Form);
        Area->SetBounds(4, 3, 40, 30);
    }
    void TearDown() override {
        DoneForms();
        delete Library;
        TGraphicArea::SetGlobalImageLibrary(nullptr);
        THotImage::SetGlobalImageLibrary(nullptr);
        SetPaletteDevice(false);
        ResetWindowSystem();
    }
    // Shows the form and handles everything that follows (first paint included).
    void ShowForm() {
        Form->Show();
        Application->ProcessMessages();
    }
    void RunFor(uint64_t Ms) {
        H->At(H->NowMs() + Ms, [] { Application->Terminate(); });
        Application->Run();
    }
    TFramebuffer* Fb() { return WindowFramebuffer(Form->Handle()); }
    // What the window's framebuffer holds at image pixel (X, Y) of the control.
    uint32_t AtImage(int32_t X, int32_t Y) {
        const TRect inner = Area->GetInnerRect();
        return Fb()->Row(Area->Top() + inner.Top + Y)[Area->Left() + inner.Left + X];
    }
    uint32_t Colour(uint8_t Index) {
        PALETTEENTRY e{};
        GetPaletteEntries(Library->GetHPal(), Index, 1, &e);
        return DisplayColour(e);
    }
    static uint32_t DisplayColour(const PALETTEENTRY& E) {
        return (uint32_t(E.peRed) << 16) | (uint32_t(E.peGreen) << 8) | E.peBlue;
    }
    // Sets every framebuffer pixel to a colour no palette entry has.
    void WipeFramebuffer() {
        std::fill(Fb()->Pixels.begin(), Fb()->Pixels.end(), Wiped);
        Fb()->Changed.clear();
    }
    static constexpr uint32_t Wiped = 0x00123457;

    THeadlessBackend* H = nullptr;
    TKX7Library* Library = nullptr;
    TSceneForm* Form = nullptr;
    TGameTimer* Timer = nullptr;
    TGraphicArea* Area = nullptr;
};

} // namespace scenetest
