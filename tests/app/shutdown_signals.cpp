// The whole run ended by the desktop's termination signal, as the program runs it: the form
// closes the orderly way, the settings box's choices and the music state reach the
// preferences file, no password is asked, and the status is 0.
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/Main.h"
#include "app/program_child.h"
#include "platform/backend/headless/Headless.h"
#include "platform/forms/StdCtrls.h"
#include "platform/system/WinUser.h"
#include "saverhost/saverhost_testenv.h"

namespace {

class SignalEnd : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(Root + "dat");
        std::filesystem::copy_file(std::string(VLS_TEST_DATA_DIR) + "/dat/quizinfo.dat",
                                   Root + "dat/quizinfo.dat");
        WritePrefs();
    }
    void WritePrefs() {
        TTestFolders::WriteFile(File, "[General]\r\nHomePath=" + std::string(VLS_TEST_DATA_DIR) +
                                          "/app\r\nPlayMusic=1\r\nSizeToScreen=0\r\n");
    }
    // Runs the program in a child process (its lock goes with it): Script puts the child's
    // actions on the virtual clock; MoreArgs and Check as for RunProgramInChild. Answers the
    // run's status, 99 when the run went on, or 100 + Check's failure.
    int RunChild(std::initializer_list<const char*> Args,
                 const std::function<void(THeadlessBackend&)>& Script,
                 const std::function<std::vector<std::string>(THeadlessBackend&)>& MoreArgs = {},
                 const std::function<int()>& Check = {}) {
        return RunProgramInChild(
                   Args, Dirs.Root,
                   [&Script](THeadlessBackend& H, std::string&) {
                       Script(H);
                       // A run the signal did not end ends here.
                       H.At(H.NowMs() + 20000, [] { _exit(99); });
                   },
                   MoreArgs, Check)
            .Status;
    }
    std::string Prefs() const { return TTestFolders::ReadFile(File); }

    TTestFolders Dirs;
    std::string Root = Dirs.Data + "/Hearthplay/Vellicort Screen Saver/";
    std::string File = Root + "Vellicort Screen Saver.ini";
};

TEST_F(SignalEnd, EverySignalEndsTheSettingsBoxWithItsChoicesStored) {
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        WritePrefs();
        const int status = RunChild({"/c"}, [sig](THeadlessBackend& H) {
            // A click on "Size to screen", then the signal.
            H.At(H.NowMs() + 300, [&H] {
                const TPoint box = FormSS->chkScaling->ClientToScreen(TPoint{5, 8});
                const TPoint form = FormSS->ClientToScreen(TPoint{});
                H.MouseButton(H.NewestWindow(), 0, true, box.X - form.X, box.Y - form.Y);
                H.MouseButton(H.NewestWindow(), 0, false, box.X - form.X, box.Y - form.Y);
            });
            H.At(H.NowMs() + 600, [sig] { raise(sig); });
        });
        EXPECT_EQ(status, 0) << sig;
        EXPECT_NE(Prefs().find("SizeToScreen=1\r\n"), std::string::npos) << sig << Prefs();
        EXPECT_NE(Prefs().find("PreferencesVersion=1\r\n"), std::string::npos) << sig;
    }
}

TEST_F(SignalEnd, TheSaverEndsWithoutThePasswordThatAKeyIsAsked) {
    TFakeSystem system(Dirs);
    TFakePasswordState* state = system.SetRefusingPassword();
    ASSERT_NE(state, nullptr);
    const int status = RunChild(
        {"/s"},
        [](THeadlessBackend& H) {
            // After the grace ticks a key asks for the password, which is refused; then the
            // signal.
            H.At(H.NowMs() + 1000, [&H] { H.KeyDown(H.NewestWindow(), VK_SPACE); });
            H.At(H.NowMs() + 1500, [] { raise(SIGTERM); });
        },
        {}, [state] { return state->Verifies == 1 ? 0 : 1; });
    EXPECT_EQ(status, 0);
    // No sound device: the music state stored at the close turns the music off.
    EXPECT_NE(Prefs().find("PlayMusic=0\r\n"), std::string::npos) << Prefs();
}

TEST_F(SignalEnd, ThePreviewEndsWithStatus0) {
    const int status = RunChild(
        {"/p"}, [](THeadlessBackend& H) { H.At(H.NowMs() + 500, [] { raise(SIGHUP); }); },
        [](THeadlessBackend& H) {
            return std::vector<std::string>{
                std::to_string(H.AddForeignWindow(u"preview", 152, 112))};
        });
    EXPECT_EQ(status, 0);
    EXPECT_NE(Prefs().find("PreferencesVersion=1\r\n"), std::string::npos);
}

} // namespace
