// The end of the settings box: its choices are written while it is still up, into a data
// folder made for them when there is none, and a save that fails is shown there and ends the
// run with status 1.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "app/Prefs.h"
#include "app/program_child.h"

namespace {

// At 100 ms the user unchecks "show the mouse" and ends the box: with OK or the frame.
void ChooseAndClose(THeadlessBackend& H, bool Frame) {
    H.At(100, [Frame] {
        Preferences->ShowMouse = false;
        if (Frame)
            PostMessage(FormSS->Handle(), WM_CLOSE, 0, 0);
        else
            FormSS->cmdOKClick(nullptr);
    });
}

class SettingsSave : public ::testing::Test {
protected:
    TTestFolders Dirs;
    // The layout step never ran: no data folder, no preferences file.
    std::string Maker = Dirs.Data + "/Hearthplay";
    std::string File = Maker + "/Vellicort Screen Saver/Vellicort Screen Saver.ini";
};

TEST_F(SettingsSave, AMissingDataFolderIsMadeForTheChoicesPrivateToTheUser) {
    for (bool frame : {false, true}) {
        std::filesystem::remove_all(Maker);
        const TChildRun run =
            RunProgramInChild({"/c"}, Dirs.Root, [frame](THeadlessBackend& H, std::string&) {
                ChooseAndClose(H, frame);
            });
        EXPECT_EQ(run.Status, 0) << run.Stderr;
        EXPECT_NE(TTestFolders::ReadFile(File).find("ShowMouse=0\r\n"), std::string::npos)
            << (frame ? "frame" : "OK");
        for (const std::string& folder : {Maker, Maker + "/Vellicort Screen Saver"}) {
            struct stat st {};
            ASSERT_EQ(stat(folder.c_str(), &st), 0) << folder;
            EXPECT_EQ(st.st_mode & 0777, 0700u) << folder;
        }
    }
}

TEST_F(SettingsSave, AnExistingDataFolderKeepsItsMode) {
    const std::string folder = Maker + "/Vellicort Screen Saver";
    std::filesystem::create_directories(folder);
    ASSERT_EQ(chmod(folder.c_str(), 0750), 0);
    const TChildRun run = RunProgramInChild(
        {"/c"}, Dirs.Root, [](THeadlessBackend& H, std::string&) { ChooseAndClose(H, false); });
    EXPECT_EQ(run.Status, 0) << run.Stderr;
    EXPECT_NE(TTestFolders::ReadFile(File).find("ShowMouse=0\r\n"), std::string::npos);
    struct stat st {};
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0750u);
}

TEST_F(SettingsSave, ASaveThatFailsIsShownBeforeTheBoxGoesAndEndsWithStatus1) {
    // The data folder cannot be made: a file stands where a folder above it belongs.
    TTestFolders::WriteFile(Maker, "not a folder");
    const TChildRun run =
        RunProgramInChild({"/c"}, Dirs.Root, [](THeadlessBackend& H, std::string& Captions) {
            ChooseAndClose(H, false);
            H.At(150, [&Captions] {
                if (FormSS && FormSS->Visible())
                    Captions += "box still up\n";
            });
            AnswerBoxAt(H, 200, Captions);
        });
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Captions, "box still up\nVellicort Screen Saver\n");
    const std::string said =
        "Your settings were not saved. Unable to write to " + File + ": Not a directory";
    EXPECT_EQ(std::count(run.Stderr.begin(), run.Stderr.end(), '\n'), 1) << run.Stderr;
    EXPECT_NE(run.Stderr.find(said), std::string::npos) << run.Stderr;
    // The box names the file and the reason, however it breaks the text into lines.
    std::string drawn = run.Drawn;
    std::replace(drawn.begin(), drawn.end(), '\n', ' ');
    EXPECT_NE(drawn.find("Vellicort Screen Saver.ini"), std::string::npos) << run.Drawn;
    EXPECT_NE(drawn.find("Not a directory"), std::string::npos) << run.Drawn;
}

} // namespace
