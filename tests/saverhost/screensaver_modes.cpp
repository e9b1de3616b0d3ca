// TScreenSaver: the command-line dispatch, the four set-ups, the filter and the destruction.
#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include "platform/backend/headless/Headless.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/system/WinUser.h"
#include "saverhost/ScreenSaver.h"
#include "saverhost/saverhost_testenv.h"

namespace {

// A form with two panels and the component, set up by Configure before it loads.
class TTestForm : public TForm {
public:
    // Configure comes last, when both panels and Saver exist. The component has not acted on the
    // command line yet, so flags set there, such as AutoEnable or MainScreenSaver, still decide
    // what the start does.
    explicit TTestForm(TComponent* AOwner) : TForm(AOwner) {
        SetBounds(10, 20, 400, 300);
        pnlA = new TPanel(this);
        pnlA->Name = u"pnlA";
        pnlA->SetParent(this);
        pnlA->SetBounds(30, 40, 200, 120);
        pnlB = new TPanel(this);
        pnlB->Name = u"pnlB";
        pnlB->SetParent(this);
        Saver = new TScreenSaver(this);
        if (Configure)
            Configure(*this);
    }
    // Sees the system commands that get past the saver's filter. The answer 77 tells a test that
    // the form was reached, as the filter itself answers 0. The command is not handed on to TForm,
    // so SC_CLOSE is recorded without closing the form.
    void WndProc(TMessage& Message) override {
        if (Message.Msg == WM_SYSCOMMAND) {
            SysCommands.push_back(Message.WParam);
            Message.Result = 77;
            return;
        }
        TForm::WndProc(Message);
    }
    void Record(const char* What) { Events.push_back(What); }
    void BeforePreview(TObject*) { Record("BeforePreview"); }
    void Preview(TObject*) { Record("Preview"); }
    void BeforeSaver(TObject*) { Record("BeforeSaver"); }
    void Saver_(TObject*) { Record("Saver"); }
    void BeforeConfig(TObject*) { Record("BeforeConfig"); }
    void Config(TObject*) { Record("Config"); }
    void BeforePassword(TObject*) { Record("BeforePassword"); }
    void Password(TObject*) { Record("Password"); }
    // All eight events append to the same list, so Events shows their order as well as an event
    // that is raised twice or not at all.
    void WireAll() {
        Saver->OnBeforePreviewActive = TNotifyEvent(this, &TTestForm::BeforePreview);
        Saver->OnPreviewActive = TNotifyEvent(this, &TTestForm::Preview);
        Saver->OnBeforeMainSaverActive = TNotifyEvent(this, &TTestForm::BeforeSaver);
        Saver->OnMainSaverActive = TNotifyEvent(this, &TTestForm::Saver_);
        Saver->OnBeforeConfigBoxActive = TNotifyEvent(this, &TTestForm::BeforeConfig);
        Saver->OnConfigBoxActive = TNotifyEvent(this, &TTestForm::Config);
        Saver->OnBeforePasswordSet = TNotifyEvent(this, &TTestForm::BeforePassword);
        Saver->OnPasswordSet = TNotifyEvent(this, &TTestForm::Password);
    }

    // Static because the constructor reads it, before a test has a form to set up. It stays in
    // force for later forms until it is replaced, and TearDown clears it because a test's function
    // may capture that test's locals.
    static inline std::function<void(TTestForm&)> Configure;
    TPanel* pnlA = nullptr;
    TPanel* pnlB = nullptr;
    TScreenSaver* Saver = nullptr;
    std::vector<std::string> Events;
    std::vector<WPARAM> SysCommands;
};

using Events = std::vector<std::string>;

// Whether the application was told to terminate: the loop takes the request.
bool QuitRequested() {
    Application->ProcessMessages();
    return Application->Terminated();
}

class ScreenSaverTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetHeadless();
        ResetWindowSystem();
        InitForms();
        Application->SetTitle(u"Vellicort Screen Saver");
        // The panel style is the default for these tests because a new component starts with
        // cbsMessageDlg, and its box has to be closed by a key before a settings start can go on.
        // A test that sets its own Configure replaces this one entirely, the event wiring
        // included.
        TTestForm::Configure = [](TTestForm& f) {
            f.WireAll();
            f.Saver->ConfigurationBoxStyle = cbsPanel;
            f.Saver->ConfigurationBoxPanel = f.pnlA;
        };
    }
    void TearDown() override {
        // The form is freed while Application, its owner, still exists. Destroy leaves Form null,
        // so a form that a test has already destroyed is not freed twice.
        if (Form)
            Form->Free();
        TTestForm::Configure = nullptr;
        DoneApplication();
        DoneForms();
        SetArguments({});
    }
    // The arguments must be in place before the form is constructed, because the component acts on
    // them during Construct. Form holds a single form, so a test that starts another one calls
    // Destroy in between.
    TTestForm& Start(std::initializer_list<const char*> Args) {
        SetArguments(Args);
        Form = Construct<TTestForm>(Application);
        return *Form;
    }
    void Destroy() {
        Form->Free();
        Form = nullptr;
    }

    TTestFolders Dirs;
    TFakeSystem System{Dirs};
    TTestForm* Form = nullptr;
};

TEST_F(ScreenSaverTest, CreationValues) {
    // Without an owning form the component does not act, although AutoEnable is true:
    // SaverOwnerForm stays null and no window procedure is hooked.
    TScreenSaver s(nullptr);
    for (bool flag : {s.AutoEnable, s.AutoMaximize, s.AutoBorderLess, s.AutoOnTop, s.PreviewWindow,
                      s.MainScreenSaver, s.ConfigurationBox, s.SystemKeysDisabled,
                      s.PasswordSetting, s.AutoMouseHide, s.AutoPanelHide})
        EXPECT_TRUE(flag);
    EXPECT_EQ(s.ConfigurationBoxStyle, cbsMessageDlg);
    EXPECT_EQ(s.ConfigurationBoxPanel, nullptr);
    EXPECT_FALSE(s.ConfigurationBoxMessage.empty());
    EXPECT_EQ(s.PreviewRect, TRect{});
    EXPECT_EQ(s.SavedWndProc, nullptr);
    EXPECT_EQ(s.HookedWndProc, nullptr);
    EXPECT_EQ(SaverOwnerForm, nullptr);
}

// SwitchLetter takes the second character in upper case and does not look at the first, so xs
// selects like /s, and what follows the letter is ignored, as in /S:1. A lone c has no second
// character and gives an empty letter. Both that and an unknown letter such as X end in the
// settings events.
TEST_F(ScreenSaverTest, TheSecondCharacterOfTheFirstArgumentSelects) {
    struct {
        std::vector<const char*> args;
        Events events;
        const char16_t* letter;
    } cases[] = {
        {{}, {"BeforeConfig", "Config"}, u""},
        {{"c"}, {"BeforeConfig", "Config"}, u""},
        {{"/s"}, {"BeforeSaver", "Saver"}, u"S"},
        {{"-S"}, {"BeforeSaver", "Saver"}, u"S"},
        {{"xs"}, {"BeforeSaver", "Saver"}, u"S"},
        {{"/S:1"}, {"BeforeSaver", "Saver"}, u"S"},
        {{"/c:1234"}, {"BeforeConfig", "Config"}, u"C"},
        {{"/x"}, {"BeforeConfig", "Config"}, u"X"},
        {{"/p", "1234"}, {"BeforePreview", "Preview"}, u"P"},
        {{"/p:1234"}, {"BeforePreview", "Preview"}, u"P"},
        {{"/a", "5678"}, {"BeforePassword", "Password"}, u"A"},
    };
    for (const auto& c : cases) {
        std::vector<const char*> argv{"vlscrsav"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        SetCommandLine(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(SwitchLetter(), c.letter);
        Form = Construct<TTestForm>(Application);
        EXPECT_EQ(Form->Events, c.events) << (c.args.empty() ? "(none)" : c.args[0]);
        EXPECT_EQ(SaverOwnerForm, Form);
        Destroy();
    }
}

TEST_F(ScreenSaverTest, PreviewBecomesAChildOfTheGivenWindow) {
    ForeignWindow parent = Headless().AddForeignWindow(u"preview", 152, 112);
    // The parent window comes as decimal text in the second argument. Its size of 152 by 112
    // replaces the form's own 400 by 300.
    std::string id = std::to_string(parent);
    TTestForm& f = Start({"/p", id.c_str()});
    EXPECT_EQ(f.Saver->PreviewWidth(), 152);
    EXPECT_EQ(f.Saver->PreviewHeight(), 112);
    EXPECT_EQ(f.Width(), 152);
    EXPECT_EQ(f.Height(), 112);
    EXPECT_EQ(f.ParentWindow(), static_cast<HWND>(parent));
    EXPECT_EQ(GetWindowLong(Application->Handle(), GWL_EXSTYLE), 0x88);
    EXPECT_FALSE(IsWindowVisibleFlag(Application->Handle()));
    EXPECT_EQ(f.Saver->SavedWndProc, nullptr); // no filter outside saver mode
}

TEST_F(ScreenSaverTest, APreviewWindowWithoutHeightIsNoDivisionByZero) {
    // Only the height is zero, so the window still serves as parent and its width is read; just
    // the scaling of the panels is left out.
    ForeignWindow parent = Headless().AddForeignWindow(u"preview", 152, 0);
    std::string id = std::to_string(parent);
    TTestForm& f = Start({"/p", id.c_str()});
    EXPECT_EQ(f.Saver->PreviewWidth(), 152);
    EXPECT_EQ(f.Saver->PreviewHeight(), 0);
    EXPECT_EQ(f.ParentWindow(), static_cast<HWND>(parent));
    EXPECT_EQ(f.pnlA->Width(), 200); // not scaled
}

// The four ways to have no window: a number attached to the switch is not read, 0 is no handle,
// 99999 belongs to no window and x is no number. The events are still raised, and the form keeps
// the width of 400 from its constructor.
TEST_F(ScreenSaverTest, PreviewWithoutAUsableWindowIsNeitherSizedNorParented) {
    for (auto args :
         {std::vector<const char*>{"/p:1234"}, std::vector<const char*>{"/p", "0"},
          std::vector<const char*>{"/p", "99999"}, std::vector<const char*>{"/p", "x"}}) {
        std::vector<const char*> argv{"vlscrsav"};
        argv.insert(argv.end(), args.begin(), args.end());
        SetCommandLine(static_cast<int>(argv.size()), argv.data());
        Form = Construct<TTestForm>(Application);
        EXPECT_EQ(Form->Events, (Events{"BeforePreview", "Preview"}));
        EXPECT_EQ(Form->Width(), 400);
        EXPECT_EQ(Form->ParentWindow(), 0u);
        EXPECT_EQ(Form->Saver->PreviewWidth(), 0);
        EXPECT_EQ(GetWindowLong(Application->Handle(), GWL_EXSTYLE), 0x88);
        Destroy();
    }
}

TEST_F(ScreenSaverTest, SaverModeTakesTheScreenAndSwallowsTheSaverCommand) {
    TTestForm& f = Start({"/s"});
    EXPECT_EQ(f.WindowState(), wsMaximized);
    EXPECT_EQ(f.BorderStyle(), bsNone);
    EXPECT_EQ(f.FormStyle(), fsStayOnTop);
    EXPECT_EQ(CursorShowCount(), -1);
    EXPECT_TRUE(ScreenSaverRunningFlag());
    EXPECT_EQ(f.Saver->PreviewWidth(), 0);
    ASSERT_NE(f.Saver->SavedWndProc, nullptr);

    // The filter answers 0 and the form does not see the message. It compares the whole WParam:
    // SC_SCREENSAVE + 1 is not masked down to the command and reaches the form like SC_CLOSE.
    EXPECT_EQ(SendMessage(f.Handle(), WM_SYSCOMMAND, SC_SCREENSAVE, 0), 0);
    EXPECT_TRUE(f.SysCommands.empty());
    EXPECT_EQ(SendMessage(f.Handle(), WM_SYSCOMMAND, SC_CLOSE, 0), 77);
    EXPECT_EQ(SendMessage(f.Handle(), WM_SYSCOMMAND, SC_SCREENSAVE + 1, 0), 77);
    EXPECT_EQ(f.SysCommands, (std::vector<WPARAM>{SC_CLOSE, SC_SCREENSAVE + 1}));

    // Freed on its own, the component puts the form's procedure back.
    WNDPROC saved = f.Saver->SavedWndProc;
    // The saved procedure is read out first because f.Saver must not be used after this. Besides
    // unhooking, the destruction brings the cursor count from -1 back to 0 and clears the running
    // flag, and the saver command then reaches the form and gets its 77.
    f.Saver->Free();
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtr(f.Handle(), GWLP_WNDPROC)), saved);
    EXPECT_EQ(CursorShowCount(), 0);
    EXPECT_FALSE(ScreenSaverRunningFlag());
    EXPECT_EQ(SendMessage(f.Handle(), WM_SYSCOMMAND, SC_SCREENSAVE, 0), 77);
}

// The hook and the events do not depend on MainScreenSaver. The flag governs the window changes,
// the hiding of the cursor and the running flag.
TEST_F(ScreenSaverTest, SaverModeWithoutMainScreenSaverOnlyHooks) {
    TTestForm::Configure = [](TTestForm& f) {
        f.WireAll();
        f.Saver->MainScreenSaver = false;
    };
    TTestForm& f = Start({"/s"});
    EXPECT_EQ(f.Events, (Events{"BeforeSaver", "Saver"}));
    EXPECT_EQ(f.WindowState(), wsNormal);
    EXPECT_EQ(f.BorderStyle(), bsSizeable);
    EXPECT_EQ(f.FormStyle(), fsNormal);
    EXPECT_EQ(CursorShowCount(), 0);
    EXPECT_FALSE(ScreenSaverRunningFlag());
    EXPECT_EQ(SendMessage(f.Handle(), WM_SYSCOMMAND, SC_SCREENSAVE, 0), 0);
    Destroy();
    EXPECT_EQ(CursorShowCount(), 1); // destruction raises it as its flag says
}

// The panel turns into the whole dialog: pnlA moves from 30, 40 to 0, 0, the client area takes its
// 200 by 120, and pnlB is hidden. The foreign settings window stays disabled for as long as the
// form lives and is enabled again when the form goes.
TEST_F(ScreenSaverTest, SettingsPanelBecomesTheDialog) {
    ForeignWindow dialog = Headless().AddForeignWindow(u"Display Properties", 400, 400);
    TTestForm& f = Start({"/c"});
    EXPECT_EQ(f.Events, (Events{"BeforeConfig", "Config"}));
    EXPECT_TRUE(f.pnlA->Visible());
    EXPECT_FALSE(f.pnlB->Visible());
    EXPECT_EQ(f.pnlA->Left(), 0);
    EXPECT_EQ(f.pnlA->Top(), 0);
    EXPECT_EQ(f.WindowState(), wsNormal);
    EXPECT_EQ(f.BorderStyle(), bsDialog);
    EXPECT_EQ(f.ClientWidth(), 200);
    EXPECT_EQ(f.ClientHeight(), 120);
    EXPECT_EQ(f.Position(), poScreenCenter);
    EXPECT_FALSE(QuitRequested());
    EXPECT_FALSE(Headless().FindForeign(dialog)->Enabled);
    EXPECT_EQ(Headless().FindForeign(dialog)->RaiseCount, 1);
    Destroy();
    EXPECT_TRUE(Headless().FindForeign(dialog)->Enabled);
}

// A start without arguments opens the settings as well, but leaves the foreign window alone in
// both directions: it is not enabled at the end either. With the letter C the destruction enables
// it, even though it was already disabled before the start.
TEST_F(ScreenSaverTest, TheSettingsDialogIsTouchedOnlyForTheLetterC) {
    ForeignWindow dialog = Headless().AddForeignWindow(u"Screen Saver Settings", 400, 400);
    EnableWindow(static_cast<HWND>(dialog), FALSE); // as someone else left it
    Start({});
    EXPECT_FALSE(Headless().FindForeign(dialog)->Enabled);
    Destroy();
    EXPECT_FALSE(Headless().FindForeign(dialog)->Enabled);
    Start({"/c:1234"});
    Destroy();
    EXPECT_TRUE(Headless().FindForeign(dialog)->Enabled);
}

TEST_F(ScreenSaverTest, TheMessageStyleShowsTheCreditAndEnds) {
    ForeignWindow dialog = Headless().AddForeignWindow(u"Display Properties", 400, 400);
    TTestForm::Configure = [](TTestForm& f) {
        f.WireAll();
        f.Saver->ConfigurationBoxMessage = u"Credit line";
    };
    bool disabledMeanwhile = false;
    // Start does not return until the message box is closed, so the key press is scheduled
    // beforehand, 50 ms ahead on the headless clock. The same moment is used to look at the
    // foreign window, because it is enabled again by the time Start returns.
    Headless().At(Headless().NowMs() + 50, [&] {
        disabledMeanwhile = !Headless().FindForeign(dialog)->Enabled;
        Headless().KeyDown(Headless().NewestWindow(), VK_RETURN);
    });
    TTestForm& f = Start({"/c"});
    EXPECT_TRUE(disabledMeanwhile);
    EXPECT_NE(std::find(Headless().DrawnTexts.begin(), Headless().DrawnTexts.end(), u"Credit line"),
              Headless().DrawnTexts.end());
    EXPECT_EQ(f.Events, (Events{"BeforeConfig", "Config"})); // raised once
    // For a form 400 wide this is -500, which puts its right edge 100 to the left of the screen's
    // origin.
    EXPECT_EQ(f.Left(), -f.Width() - 100);
    EXPECT_TRUE(Headless().FindForeign(dialog)->Enabled);
    EXPECT_EQ(Headless().FindForeign(dialog)->RaiseCount, 1);
    EXPECT_TRUE(QuitRequested());
}

// The panel style is fully set up, so ConfigurationBox alone keeps the dialog from being built.
// The panels end up the other way round from the dialog case: pnlA hidden and pnlB shown.
TEST_F(ScreenSaverTest, ConfigurationBoxOffRaisesOnlyTheEvents) {
    TTestForm::Configure = [](TTestForm& f) {
        f.WireAll();
        f.Saver->ConfigurationBoxStyle = cbsPanel;
        f.Saver->ConfigurationBoxPanel = f.pnlA;
        f.Saver->ConfigurationBox = false;
    };
    TTestForm& f = Start({"/c"});
    EXPECT_EQ(f.Events, (Events{"BeforeConfig", "Config"}));
    EXPECT_EQ(f.BorderStyle(), bsSizeable);
    EXPECT_FALSE(f.pnlA->Visible()); // hidden by the loading step
    EXPECT_TRUE(f.pnlB->Visible());
    EXPECT_FALSE(QuitRequested());
}

TEST_F(ScreenSaverTest, APanelThatIsNotTheFormsFallsBackToTheMessageStyle) {
    // No owner and no parent, so this panel does not belong to the form. The test has to free it
    // itself.
    TPanel* foreign = new TPanel(nullptr);
    TTestForm::Configure = [foreign](TTestForm& f) {
        f.Saver->ConfigurationBoxStyle = cbsPanel;
        f.Saver->ConfigurationBoxPanel = foreign;
        // The fallback is the message style, whose box would wait for a key in this settings
        // start. With AutoEnable off only the loading step runs, and that is where the style and
        // the panel are corrected.
        f.Saver->AutoEnable = false;
    };
    TTestForm& f = Start({"/c"});
    EXPECT_EQ(f.Saver->ConfigurationBoxStyle, cbsMessageDlg);
    EXPECT_EQ(f.Saver->ConfigurationBoxPanel, nullptr);
    EXPECT_TRUE(f.pnlA->Visible());
    foreign->Free();

    // The earlier function still holds the pointer to the freed panel, so it must be replaced
    // before the next Start. This half shows that a panel of the form is kept as chosen, and stays
    // visible when AutoPanelHide is off.
    TTestForm::Configure = [](TTestForm& f) {
        f.Saver->ConfigurationBoxStyle = cbsPanel;
        f.Saver->ConfigurationBoxPanel = f.pnlA;
        f.Saver->AutoPanelHide = false;
        f.Saver->AutoEnable = false;
    };
    Destroy();
    TTestForm& g = Start({"/c"});
    EXPECT_EQ(g.Saver->ConfigurationBoxStyle, cbsPanel);
    EXPECT_TRUE(g.pnlA->Visible());
}

TEST_F(ScreenSaverTest, PasswordChangeAsksTheProviderAndEnds) {
    TFakePasswordState* state = System.Install(VLS_FAKE_MPR_LIB, "MPR.DLL");
    ASSERT_NE(state, nullptr);
    TTestForm& f = Start({"/a", "5678"});
    EXPECT_EQ(f.Events, (Events{"BeforePassword", "Password"}));
    EXPECT_EQ(state->Changes, 1);
    EXPECT_EQ(state->Parent, 5678u);
    EXPECT_EQ(f.WindowState(), wsMinimized);
    EXPECT_EQ(GetWindowLong(Application->Handle(), GWL_EXSTYLE), 0x88);
    EXPECT_TRUE(QuitRequested());
    Destroy();

    // System keeps the library loaded, so its counter runs on from the first start and goes from 1
    // to 2.
    Start({"/a"});
    EXPECT_EQ(state->Changes, 2);
    EXPECT_EQ(state->Parent, 0u); // no second argument
}

TEST_F(ScreenSaverTest, PasswordSettingOffRaisesOnlyTheEvents) {
    TFakePasswordState* state = System.Install(VLS_FAKE_MPR_LIB, "MPR.DLL");
    TTestForm::Configure = [](TTestForm& f) {
        f.WireAll();
        f.Saver->PasswordSetting = false;
    };
    TTestForm& f = Start({"/a", "5678"});
    EXPECT_EQ(f.Events, (Events{"BeforePassword", "Password"}));
    EXPECT_EQ(state->Changes, 0);
    EXPECT_EQ(f.WindowState(), wsNormal);
    EXPECT_FALSE(QuitRequested());
}

// In a saver start the cursor count goes down by one and comes back on destruction. The preview
// and settings starts do not lower it, yet destruction still raises it, so they end one higher,
// and before is read anew in each round.
TEST_F(ScreenSaverTest, DestructionUndoesTheMarksInEveryMode) {
    for (auto args : {std::vector<const char*>{"/s"}, std::vector<const char*>{"/p", "0"},
                      std::vector<const char*>{"/c"}}) {
        std::vector<const char*> argv{"vlscrsav"};
        argv.insert(argv.end(), args.begin(), args.end());
        SetCommandLine(static_cast<int>(argv.size()), argv.data());
        int before = CursorShowCount();
        Form = Construct<TTestForm>(Application);
        bool saver = std::string(args[0]) == "/s";
        EXPECT_EQ(CursorShowCount(), before - (saver ? 1 : 0));
        Destroy();
        EXPECT_EQ(CursorShowCount(), before + (saver ? 0 : 1)) << args[0];
        EXPECT_FALSE(ScreenSaverRunningFlag());
    }
}

TEST_F(ScreenSaverTest, AutoEnableOffDispatchesNothing) {
    TTestForm::Configure = [](TTestForm& f) {
        f.WireAll();
        f.Saver->AutoEnable = false;
    };
    TTestForm& f = Start({"/s"});
    EXPECT_TRUE(f.Events.empty());
    EXPECT_EQ(f.WindowState(), wsNormal);
    // Nothing was dispatched, so the running flag is set by hand here. The destruction clears it
    // without regard to who set it, and raises the cursor count from 0 to 1.
    SystemParametersInfo(SPI_SETSCREENSAVERRUNNING, 1, nullptr, 0);
    Destroy();
    EXPECT_EQ(CursorShowCount(), 1);
    EXPECT_FALSE(ScreenSaverRunningFlag());
}

} // namespace
