// The main form as its resource builds it, and the mode flags its handlers record.
#include <gtest/gtest.h>

#include "app/Main.h"
#include "app/scene_fixture.h"
#include "platform/backend/headless/Headless.h"
#include "platform/system/WinUser.h"
#include "saverhost/saverhost_testenv.h"

namespace {

// The units are up, with the built data as the application folder, as in a real start.
class MainFormTest : public scenetest::SaverTest {
protected:
    void SetUp() override {
        SaverTest::SetUp();
        InitializeUnits();
        UnitsUp = true;
    }
    // The arguments go in before the form is created, because the saver component reads the
    // command line while the form loads; set afterwards, they would come too late to choose the
    // mode.
    TFormSS& Start(std::initializer_list<const char*> Args) {
        SetArguments(Args);
        Application->CreateForm(FormSS);
        return *FormSS;
    }
};

TEST_F(MainFormTest, TheResourceBuildsTheFormAndItsComponents) {
    // A preview start leaves the settings panel as the resource has it. With "/c" the panel would
    // be shown and the visibility check below would fail.
    TFormSS& f = Start({"/p", "0"});
    EXPECT_EQ(f.Caption(), u"Hearthplay Vellicort Screen Saver");
    // A colour keeps red in its lowest byte, so this is red 232, green 226, blue 196, or 0xC4E2E8
    // as one number.
    EXPECT_EQ(f.Color(), TColor(232 | 226 << 8 | 196 << 16));
    EXPECT_TRUE(f.KeyPreview);
    // Fatal on purpose: the lines below go through these pointers, and a null one must end the
    // test here.
    ASSERT_TRUE(f.pnlSettings && f.pnlScene && f.ScrSav);
    EXPECT_EQ(f.pnlSettings->Width(), 361);
    EXPECT_EQ(f.pnlSettings->Height(), 313);
    EXPECT_EQ(f.pnlSettings->BevelOuter(), bvNone);
    EXPECT_FALSE(f.pnlSettings->Visible());
    EXPECT_TRUE(f.pnlSettings->ShowHint);
    EXPECT_TRUE(f.pnlScene->AutoSize());
    EXPECT_EQ(f.pnlScene->BevelInner(), bvNone);
    EXPECT_EQ(f.pnlScene->BevelOuter(), bvNone);
    EXPECT_EQ(f.pnlScene->Color(), clTeal);
    EXPECT_FALSE(f.pnlScene->FullRepaint);
    EXPECT_EQ(f.ScrSav->ConfigurationBoxStyle, cbsPanel);
    EXPECT_EQ(f.ScrSav->ConfigurationBoxPanel, f.pnlSettings);
    EXPECT_FALSE(f.ScrSav->ConfigurationBoxMessage.empty());
    EXPECT_EQ(f.ScrSav->Owner(), &f);
    ASSERT_TRUE(f.gfxaScene && f.tmrScene);
    EXPECT_EQ(f.gfxaScene->Parent(), f.pnlScene);
    EXPECT_EQ(f.gfxaScene->Align(), alClient);
    EXPECT_EQ(f.gfxaScene->Cursor(), crNone);
    EXPECT_EQ(f.gfxaScene->BorderWidth(), 0);
    EXPECT_EQ(f.gfxaScene->InnerBevelWidth(), 1);
    EXPECT_EQ(f.gfxaScene->OuterBevelWidth(), 1);
    EXPECT_EQ(f.gfxaScene->BevelInner(), bvNone);
    EXPECT_EQ(f.gfxaScene->BevelOuter(), bvNone);
    EXPECT_FALSE(f.gfxaScene->FreezeDisplay());
    EXPECT_FALSE(f.gfxaScene->RelayOOBMouseInfo);
    EXPECT_TRUE(f.gfxaScene->UpdateInactive);
    // The same 55 ms that separate two dissolve steps in the page cycle.
    EXPECT_EQ(f.tmrScene->Interval(), 55u);
}

TEST_F(MainFormTest, EachStartRecordsItsMode) {
    // The mode hangs on the second character of the first argument: "/c" gives "C" and no argument
    // gives an empty string, and both fall through to the settings box. "/a" starts the password
    // change, which records no flag.
    struct {
        std::vector<const char*> args;
        uint8_t flags;
    } cases[] = {{{"/c"}, mfSettings},
                 {{}, mfSettings},
                 {{"/p", "0"}, mfPreview},
                 {{"/s"}, mfSaver},
                 {{"/a"}, 0}};
    for (const auto& c : cases) {
        // The program's name takes index 0, so the case without arguments still passes a count of
        // 1.
        std::vector<const char*> argv{"vlscrsav"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        SetCommandLine(static_cast<int>(argv.size()), argv.data());
        ModeFlags = 0;
        // Built directly and not through Start, so that each pass owns its form and can free it
        // before the next command line is set.
        TFormSS* form = Construct<TFormSS>(Application);
        EXPECT_EQ(ModeFlags, c.flags) << (c.args.empty() ? "(none)" : c.args[0]);
        form->Free();
    }
}

TEST_F(MainFormTest, ASettingsStartShowsOnlyTheSettingsPanel) {
    TFormSS& f = Start({"/c"});
    EXPECT_EQ(f.Caption(), u"Hearthplay Vellicort Screen Saver");
    EXPECT_TRUE(f.pnlSettings->Visible());
    EXPECT_FALSE(f.pnlScene->Visible());
    // The client area, without the border, takes the panel's resource size of 361 by 313.
    EXPECT_EQ(f.ClientWidth(), 361);
    EXPECT_EQ(f.ClientHeight(), 313);
    EXPECT_EQ(f.BorderStyle(), bsDialog);
    EXPECT_EQ(f.Position(), poScreenCenter);
}

TEST_F(MainFormTest, APreviewStartTakesThePreviewWindowsSize) {
    ForeignWindow parent = Headless().AddForeignWindow(u"preview", 152, 112);
    // The handle travels as decimal text. The string is a named local because Start receives only
    // a pointer into it, which must stay valid while the form loads.
    std::string id = std::to_string(parent);
    TFormSS& f = Start({"/p", id.c_str()});
    EXPECT_EQ(ModeFlags, mfPreview);
    // The width is the preview rectangle's right minus left, so 152 here shows that the parent
    // window was found and measured.
    EXPECT_EQ(f.ScrSav->PreviewWidth(), 152);
    EXPECT_EQ(f.ScrSav->PreviewHeight(), 112);
    EXPECT_EQ(f.Width(), 152);
    EXPECT_EQ(f.ParentWindow(), static_cast<HWND>(parent));
}

} // namespace
