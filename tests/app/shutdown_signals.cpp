// The whole run ended by the desktop's termination signal, as the program runs it: the form
// closes the orderly way, the settings box's choices and the music state reach the
// preferences file, no password is asked, and the status is 0.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/Main.h"
#include "platform/backend/headless/Headless.h"
#include "platform/forms/StdCtrls.h"
#include "platform/system/SysUtils.h"
#include "platform/system/WinUser.h"
#include "saverhost/saverhost_testenv.h"

namespace {

class SignalEnd : public ::testing::Test {
protected:
    using TScript = std::function<void(THeadlessBackend&, std::vector<std::string>&)>;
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
    // actions on the virtual clock and may add to its arguments; Check, after the run, answers
    // 0 when the child's own checks hold. Answers the run's status, 99 when the run went on,
    // or 100 + Check's failure.
    int RunChild(
        std::vector<std::string> Args, TScript Script,
        std::function<int()> Check = [] { return 0; }) {
        const pid_t pid = fork();
        if (pid == 0) {
            THeadlessBackend& h = ResetHeadless();
            ResetWindowSystem();
            Script(h, Args);
            // A run the signal did not end ends here.
            h.At(h.NowMs() + 20000, [] { _exit(99); });
            Args.insert(Args.begin(), "vlscrsav");
            std::vector<const char*> argv;
            for (const std::string& a : Args)
                argv.push_back(a.c_str());
            SetCommandLine(static_cast<int>(argv.size()), argv.data());
            const int status = RunProgram();
            const int failed = Check();
            _exit(failed != 0 ? 100 + failed : status);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Prefs() const { return TTestFolders::ReadFile(File); }

    TTestFolders Dirs;
    std::string Root = Dirs.Data + "/Hearthplay/Vellicort Screen Saver/";
    std::string File = Root + "Vellicort Screen Saver.ini";
};

TEST_F(SignalEnd, EverySignalEndsTheSettingsBoxWithItsChoicesStored) {
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        WritePrefs();
        const int status = RunChild({"/c"}, [sig](THeadlessBackend& H, std::vector<std::string>&) {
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
        [](THeadlessBackend& H, std::vector<std::string>&) {
            // After the grace ticks a key asks for the password, which is refused; then the
            // signal.
            H.At(H.NowMs() + 1000, [&H] { H.KeyDown(H.NewestWindow(), VK_SPACE); });
            H.At(H.NowMs() + 1500, [] { raise(SIGTERM); });
        },
        [state] { return state->Verifies == 1 ? 0 : 1; });
    EXPECT_EQ(status, 0);
    // No sound device: the music state stored at the close turns the music off.
    EXPECT_NE(Prefs().find("PlayMusic=0\r\n"), std::string::npos) << Prefs();
}

TEST_F(SignalEnd, ThePreviewEndsWithStatus0) {
    const int status = RunChild({"/p"}, [](THeadlessBackend& H, std::vector<std::string>& Args) {
        Args.push_back(std::to_string(H.AddForeignWindow(u"preview", 152, 112)));
        H.At(H.NowMs() + 500, [] { raise(SIGHUP); });
    });
    EXPECT_EQ(status, 0);
    EXPECT_NE(Prefs().find("PreferencesVersion=1\r\n"), std::string::npos);
}

} // namespace
