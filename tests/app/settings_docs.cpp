// The settings box's documents and its end: the read-me (.pdf, then .txt, then the box that
// names the .txt), the maker's page, the boxes when there is no application folder or nothing
// to open them with, and OK or the frame closing with every change kept.
#include "settings_fixture.h"

namespace {

// Bare file names: the tests append them straight to AppPath, which therefore has to end with a
// separator.
const String Pdf = u"Vellicort Screen Saver ReadMe.pdf";
const String Txt = u"Vellicort Screen Saver ReadMe.txt";

TEST_F(SettingsBox, TheReadMeOpensThePdfWhenItIsThere) {
    // Both documents exist, so the single request expected below shows that the text is not tried
    // once the .pdf has opened.
    TTestFolders::WriteFile(ToUtf8(AppPath + Pdf), "%PDF");
    TTestFolders::WriteFile(ToUtf8(AppPath + Txt), "text");
    TFormSS& f = Start();
    ClickAt(f.cmdReadMe, 10, 10);
    ASSERT_EQ(ShellRequests().size(), 1u);
    const TShellRequest& r = ShellRequests()[0];
    EXPECT_EQ(r.Operation, u"open");
    EXPECT_EQ(r.File, AppPath + Pdf);
    EXPECT_EQ(r.Parameters, u"");
    EXPECT_EQ(r.Directory, AppPath);
    EXPECT_EQ(r.Window, 0u);
    EXPECT_EQ(r.ShowCmd, SW_SHOW);
    // As with ShellExecute, a result above 32 means success and anything up to 32 is an error.
    EXPECT_GT(r.Result, 32);
}

TEST_F(SettingsBox, WithoutThePdfTheReadMeOpensTheText) {
    TTestFolders::WriteFile(ToUtf8(AppPath + Txt), "text");
    TFormSS& f = Start();
    ClickAt(f.cmdReadMe, 10, 10);
    // The .pdf is requested even though it is absent; its failing result is what leads to the
    // second request.
    ASSERT_EQ(ShellRequests().size(), 2u);
    EXPECT_EQ(ShellRequests()[0].File, AppPath + Pdf);
    EXPECT_LE(ShellRequests()[0].Result, 32);
    EXPECT_EQ(ShellRequests()[1].File, AppPath + Txt);
    EXPECT_GT(ShellRequests()[1].Result, 32);
    EXPECT_EQ(H->WindowByCaption(u"View ReadMe"), 0u);
}

TEST_F(SettingsBox, WithNeitherDocumentTheBoxNamesTheTextAndTheShellsNumber) {
    TFormSS& f = Start();
    EXPECT_TRUE(ClickAnswered(f.cmdReadMe, u"View ReadMe"));
    ASSERT_EQ(ShellRequests().size(), 2u);
    // The 2 is the result for a file that was not found, and the box names the text because that
    // was tried last.
    const String text = u"Opening \"" + AppPath + Txt + u"\" returns 2";
    EXPECT_TRUE(H->TextDrawn(text));
    EXPECT_FALSE(f.Closing);
}

TEST_F(SettingsBox, WithoutAnApplicationFolderTheReadMeOpensNothingAndSaysSo) {
    TTestFolders::WriteFile(Dirs.Root + "/app/" + ToUtf8(Pdf), "%PDF");
    // An empty folder and a relative one count alike as no application folder: neither may lead to
    // a request.
    for (const String folder : {u"", u"app/"}) {
        AppPath = folder;
        TFormSS& f = Start();
        EXPECT_TRUE(ClickAnswered(f.cmdReadMe, u"View ReadMe")) << ToUtf8(folder);
        EXPECT_TRUE(ShellRequests().empty()) << ToUtf8(folder);
        EXPECT_TRUE(H->TextDrawn(Preferences->NoAppPathMessage())) << ToUtf8(folder);
        TearDown();
        // Each round needs a fresh fixture, and ending on SetUp leaves one for the framework's own
        // TearDown after the body.
        SetUp();
    }
}

TEST_F(SettingsBox, WithNothingToOpenThemTheBoxesSayItInWordsAndNameTheTarget) {
    std::filesystem::remove(Dirs.Root + "/bin/xdg-open");
    struct {
        bool Pdf, Txt;
        // The document the box must name: the text wherever it exists, even beside the .pdf, and
        // the .pdf only when it stands alone.
        const String* Named;
    } cases[] = {{false, true, &Txt}, {true, false, &Pdf}, {true, true, &Txt}};
    for (const auto& c : cases) {
        // Emptied first, so that no document of an earlier round can change which one is named.
        std::filesystem::remove_all(Dirs.Root + "/app");
        std::filesystem::create_directories(Dirs.Root + "/app");
        if (c.Pdf)
            TTestFolders::WriteFile(ToUtf8(AppPath + Pdf), "%PDF");
        if (c.Txt)
            TTestFolders::WriteFile(ToUtf8(AppPath + Txt), "text");
        TFormSS& f = Start();
        EXPECT_TRUE(ClickAnswered(f.cmdReadMe, u"View ReadMe"));
        EXPECT_TRUE(H->TextDrawn(u"No program was found to open \"" + AppPath + *c.Named + u"\"."))
            << c.Pdf << c.Txt;
        TearDown();
        SetUp();
        // Removed again for the fixture just set up; after the last round this also serves the
        // visit below.
        std::filesystem::remove(Dirs.Root + "/bin/xdg-open");
    }
    TFormSS& f = Start();
    EXPECT_TRUE(ClickAnswered(f.cmdVisit, u"Visit Hearthplay"));
    EXPECT_TRUE(H->TextDrawn(
        u"No program was found to open \"https://www.hearthplay.example/index.html\"."));
}

TEST_F(SettingsBox, VisitOpensTheMakersPageOverHttpsHidden) {
    TFormSS& f = Start();
    ClickAt(f.cmdVisit, 10, 10);
    ASSERT_EQ(ShellRequests().size(), 1u);
    const TShellRequest& r = ShellRequests()[0];
    EXPECT_EQ(r.File, u"https://www.hearthplay.example/index.html");
    // Unlike the read-me, which passes window 0, the page is requested with the form's own window.
    EXPECT_EQ(r.Window, f.Handle());
    EXPECT_EQ(r.Directory, u"");
    EXPECT_EQ(r.ShowCmd, SW_HIDE);
}

TEST_F(SettingsBox, OkAndTheFrameBothCloseTheBoxKeepingEveryChange) {
    for (bool frame : {false, true}) {
        // Both values start different from those expected, so only the clicks can account for
        // music off and mode 2.
        Preferences->PlayMusic = true;
        Preferences->IntervalMode = 1;
        TFormSS& f = Start();
        ClickAt(f.chkMusic, 5, 8);
        ClickItem(f.rgIntervalPresets, 2);
        if (frame) {
            BackendEvent e;
            e.Kind = EventKind::CloseRequest;
            e.Window = Native;
            // The injected request takes effect only when the messages are processed.
            H->Inject(e);
            Application->ProcessMessages();
        } else
            ClickAt(f.cmdOK, 10, 10);
        EXPECT_TRUE(Application->Terminated()) << frame;
        // The preferences are read before TearDown, while this round's changes still stand.
        EXPECT_FALSE(Preferences->PlayMusic) << frame;
        EXPECT_EQ(Preferences->IntervalMode, 2) << frame;
        TearDown();
        SetUp();
    }
}

} // namespace
