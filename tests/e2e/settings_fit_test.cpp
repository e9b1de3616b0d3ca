// The settings box's captions measured with the real backend's face: each fits in its control
// at the panel's positions and sizes, the labels at their longest values too.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/Main.h"
#include "app/Paths.h"
#include "app/Prefs.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/folders_testenv.h"
#include "platform/forms/StdCtrls.h"
#include "platform/system/SysUtils.h"
#include "platform/system/WinUser.h"

namespace {

class SettingsFit : public ::testing::Test {
protected:
    void SetUp() override {
        auto real = std::make_unique<SdlBackend>();
        ASSERT_TRUE(real->Ok()) << real->Error();
        SetBackend(std::move(real));
        ResetWindowSystem();
        InitForms();
        Preferences = new TVellicortPrefs();
        Preferences->Loaded = true;
        // The longest values the sliders reach.
        Preferences->IntervalMode = 3;
        Preferences->ReadTimeMode = 3;
        Preferences->CustomIntervalSecs = 120;
        Preferences->CustomBaseReadSecs = 120;
        Preferences->CustomCharReadMSecs = 250;
        AppPath = FromUtf8(Dirs.Root + "/app/");
        std::filesystem::create_directories(Dirs.Root + "/app");
        const char* argv[] = {"vlscrsav", "/c"};
        SetCommandLine(2, argv);
        Application->CreateForm(FormSS);
    }
    void TearDown() override {
        DoneApplication();
        DoneForms();
        FormSS = nullptr;
        delete Preferences;
        Preferences = nullptr;
        AppPath.clear();
    }
    static int32_t Measure(const TControl* C, const String& Caption) {
        TCanvas c;
        c.SetFont(C->EffectiveFont());
        return c.TextWidth(StripAccel(Caption));
    }
    TTestFolders Dirs;
};

TEST_F(SettingsFit, EveryCaptionFitsInItsControl) {
    TFormSS& f = *FormSS;
    // A group box's caption stands over its frame, from 8 pixels in.
    for (TGroupBox* g : {static_cast<TGroupBox*>(f.gbTriviaInterval),
                         static_cast<TGroupBox*>(f.gbTriviaDuration)}) {
        const int32_t w = Measure(g, g->Caption());
        EXPECT_LE(8 + w, g->Width() - 2) << ToUtf8(g->Caption()) << " is " << w << " wide";
    }
    // Radio items stop at the next column and inside the frame.
    for (TRadioGroup* r : {f.rgIntervalPresets, f.rgDurationPresets})
        for (int32_t i = 0; i < static_cast<int32_t>(r->Items().size()); ++i) {
            const TRect item = r->ItemRect(i);
            const int32_t w = Measure(r, r->Items()[i]);
            EXPECT_LE(item.Left + TRadioGroup::CaptionLeft + w,
                      std::min(item.Right, r->Width() - 2))
                << ToUtf8(r->Items()[i]) << " is " << w << " wide";
        }
    for (TCheckBox* b : {f.chkMusic, f.chkInfo, f.chkScaling, f.chkNoMouse}) {
        const int32_t w = Measure(b, b->Caption());
        EXPECT_LE(TCheckBox::CaptionLeft + w, b->Width()) << ToUtf8(b->Caption()) << " is " << w;
    }
    // A button's caption stays inside the focus outline, 4 pixels in from each side.
    for (TButton* b : {f.cmdVisit, f.cmdReadMe, f.cmdOK}) {
        const int32_t w = Measure(b, b->Caption());
        EXPECT_LE(w, b->Width() - 8) << ToUtf8(b->Caption()) << " is " << w << " wide";
    }
    // Labels size themselves to the text and must stay inside their group's frame.
    struct {
        TLabel* Label;
        const char16_t* Longest;
    } labels[] = {
        {f.lblInterval, u"Interval (120 secs)"},
        {f.lblBaseTime, u"Base time (120 secs)"},
        {f.lblCharTime, u"Char time (250 msec)"},
    };
    for (const auto& l : labels) {
        EXPECT_EQ(l.Label->Caption(), l.Longest);
        EXPECT_EQ(l.Label->Width(), Measure(l.Label, l.Longest));
        EXPECT_LE(l.Label->Left() + l.Label->Width(), l.Label->Parent()->Width() - 2)
            << ToUtf8(l.Longest) << " is " << l.Label->Width() << " wide";
    }
}

} // namespace
