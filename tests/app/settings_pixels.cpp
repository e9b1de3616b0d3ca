// The settings box as drawn at 361 x 313: every control's outline found where the panel's
// table puts it, in the classic colours. On failure the picture is written next to the log.
#include <fstream>

#include "settings_fixture.h"

namespace {

constexpr uint32_t Face = 0xC0C0C0, Light = 0xFFFFFF, Shadow = 0x808080, Dark = 0x000000;

class SettingsPixels : public SettingsBox {
protected:
    uint32_t At(int32_t X, int32_t Y) { return H->ScreenPixel(Native, X, Y); }
    void WritePicture(const std::string& Name) {
        std::ofstream out(Name, std::ios::binary);
        out << "P6\n361 313\n255\n";
        for (int32_t y = 0; y < 313; ++y)
            for (int32_t x = 0; x < 361; ++x) {
                const uint32_t p = At(x, y);
                out.put(char(p >> 16)).put(char(p >> 8)).put(char(p));
            }
    }
    void TearDown() override {
        if (HasFailure())
            WritePicture("settings_pixels_actual.ppm");
        SettingsBox::TearDown();
    }
};

TEST_F(SettingsPixels, EveryControlsOutlineIsWhereThePanelsTableSaysInTheClassicLook) {
    SetCustom(60, 60, 125);
    TFormSS& f = Start();
    ASSERT_EQ(f.ClientWidth(), 361);
    ASSERT_EQ(f.ClientHeight(), 313);
    EXPECT_EQ(At(0, 0), Face);
    EXPECT_EQ(At(360, 312), Face);

    // Etched frames of the group boxes and of the radio groups (left, top, width, height on
    // the panel): shadow then highlight on every side; the face just outside.
    struct Frame {
        const char* Name;
        int32_t L, T, W, H;
    } frames[] = {{"gbTriviaInterval", 18, 8, 325, 93},
                  {"gbTriviaDuration", 18, 108, 325, 97},
                  {"rgIntervalPresets", 30, 32, 181, 57},
                  {"rgDurationPresets", 30, 136, 181, 57}};
    for (const Frame& r : frames) {
        const int32_t midY = r.T + r.H / 2, midX = r.L + r.W / 2, right = r.L + r.W;
        const int32_t bottom = r.T + r.H;
        EXPECT_EQ(At(r.L - 1, midY), Face) << r.Name;
        EXPECT_EQ(At(r.L, midY), Shadow) << r.Name;
        EXPECT_EQ(At(r.L + 1, midY), Light) << r.Name;
        EXPECT_EQ(At(right - 2, midY), Shadow) << r.Name;
        EXPECT_EQ(At(right - 1, midY), Light) << r.Name;
        EXPECT_EQ(At(right, midY), Face) << r.Name;
        EXPECT_EQ(At(midX, bottom - 2), Shadow) << r.Name;
        EXPECT_EQ(At(midX, bottom - 1), Light) << r.Name;
        EXPECT_EQ(At(midX, bottom), Face) << r.Name;
        // The top edge runs at the middle of the caption's line.
        EXPECT_EQ(At(r.L + r.W - 8, r.T + 6), Shadow) << r.Name;
        EXPECT_EQ(At(r.L + r.W - 8, r.T + 5), Face) << r.Name;
    }

    // Raised edges: buttons and both ends of every scroll bar; the default button wears a
    // black outline.
    struct Raised {
        const char* Name;
        int32_t L, T, W, H;
        uint32_t TopLeft;
    } raised[] = {
        {"cmdVisit", 94, 212, 173, 25, Light},    {"cmdReadMe", 240, 248, 99, 25, Light},
        {"cmdOK", 240, 279, 99, 25, Dark},        {"sbInterval", 222, 72, 109, 16, Light},
        {"sbBaseTime", 222, 136, 109, 16, Light}, {"sbCharTime", 222, 176, 109, 16, Light}};
    for (const Raised& r : raised) {
        const int32_t right = r.L + r.W, bottom = r.T + r.H;
        EXPECT_EQ(At(r.L, r.T), r.TopLeft) << r.Name;
        EXPECT_EQ(At(right - 1, bottom - 1), Dark) << r.Name;
        EXPECT_EQ(At(r.L - 1, r.T), Face) << r.Name;
        EXPECT_EQ(At(right, bottom - 1), Face) << r.Name;
        EXPECT_EQ(At(r.L, bottom), Face) << r.Name;
    }
    // The default button's raised edge sits inside its outline.
    EXPECT_EQ(At(241, 280), Light);

    // Check boxes: a sunken 13 x 13 white well at the left, centred in the 17 high box.
    for (int32_t top : {243, 258, 273, 288}) {
        EXPECT_EQ(At(18, top + 2), Shadow) << top;
        EXPECT_EQ(At(19, top + 3), Dark) << top;
        EXPECT_EQ(At(30, top + 14), Light) << top;
        EXPECT_EQ(At(20, top + 4), Light) << top; // the well
        EXPECT_EQ(At(17, top + 2), Face) << top;
        EXPECT_EQ(At(18, top + 1), Face) << top;
    }

    // The thumbs of the Custom sliders: at 60 of 1..120, and 125 of 0..250, mid-travel.
    for (TScrollBar* bar : {f.sbInterval, f.sbBaseTime, f.sbCharTime}) {
        const TRect thumb = bar->ThumbRect();
        EXPECT_NEAR((thumb.Left + thumb.Right) / 2, 109 / 2, 1) << ToUtf8(bar->Name);
        const TPoint at = InForm(bar, thumb.Left, 0);
        EXPECT_EQ(At(at.X, at.Y), Light) << ToUtf8(bar->Name);
        EXPECT_EQ(At(at.X + thumb.Right - thumb.Left - 1, at.Y + 15), Dark) << ToUtf8(bar->Name);
    }
}

TEST_F(SettingsPixels, APresetGreysItsSliderAndTakesItsThumbAway) {
    Preferences->IntervalMode = 0;
    SetCustom(60, 60, 125);
    Preferences->IntervalMode = 0;
    TFormSS& f = Start();
    const TPoint mid = InForm(f.sbInterval, 109 / 2, 8);
    // No thumb: the track's checker shows through the middle.
    const uint32_t a = At(mid.X, mid.Y), b = At(mid.X + 1, mid.Y);
    EXPECT_NE(a, b);
    EXPECT_TRUE((a == Light && b == Face) || (a == Face && b == Light));
    const TPoint thumb = InForm(f.sbBaseTime, f.sbBaseTime->ThumbRect().Left, 0);
    EXPECT_EQ(At(thumb.X, thumb.Y), Light);
}

TEST_F(SettingsPixels, TheBlackOutlineMovesToTheButtonThatHasTheFocusAndBack) {
    TFormSS& f = Start();
    struct Case {
        TCustomControl* Focus;
        uint32_t Ok, ReadMe, Visit;
    } cases[] = {{f.chkMusic, Dark, Light, Light},
                 {f.cmdReadMe, Light, Dark, Light},
                 {f.cmdVisit, Light, Light, Dark},
                 {f.rgIntervalPresets, Dark, Light, Light}};
    for (const Case& c : cases) {
        c.Focus->SetFocus();
        Application->ProcessMessages();
        EXPECT_EQ(At(240, 279), c.Ok) << ToUtf8(c.Focus->Name);
        EXPECT_EQ(At(240, 248), c.ReadMe) << ToUtf8(c.Focus->Name);
        EXPECT_EQ(At(94, 212), c.Visit) << ToUtf8(c.Focus->Name);
    }
}

} // namespace
