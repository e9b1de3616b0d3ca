// The main block: a second instance ends at once in every mode and still writes its
// preferences; a first instance runs the loop; the lock goes with the process.
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "app/Main.h"
#include "app/program_child.h"
#include "platform/backend/headless/Headless.h"
#include "platform/system/Mutex.h"
#include "platform/system/WinUser.h"
#include "saverhost/saverhost_testenv.h"

namespace {

// Runs the whole program in a child process (its lock must go with it) and answers the
// child's exit status; 100 + n reports that check n failed in the child.
int RunChild(std::initializer_list<const char*> Args, bool ExpectNoForm) {
    pid_t pid = fork();
    if (pid == 0) {
        // The forked child starts with a copy of the parent's memory, so the headless backend and
        // the window system are reset before the program runs, or windows left by earlier code
        // would be counted below.
        ResetHeadless();
        ResetWindowSystem();
        SetArguments(Args);
        int status = RunProgram();
        // Any window whose style is not Hidden counts as a form and ends the child with 101.
        if (ExpectNoForm)
            for (const auto& [id, window] : Headless().Windows())
                if (window.Spec.Style != NativeStyle::Hidden)
                    _exit(101);
        // Registering the same text again must give the id the program already holds. This is
        // compared only after status 0, so a start-up that failed reports its own status instead
        // of 102.
        if (status == 0 && RegisterWindowMessage(u"Check for Vellicort Screen Saver instance") !=
                               InstanceCheckMessage)
            _exit(102);
        // _exit leaves without running static destructors or exit handlers, and keeps the child
        // from returning into the test body as a second test runner.
        _exit(status);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // WEXITSTATUS lies in 0 to 255, so -1 cannot be confused with a real status; it stands for a
    // child ended by a signal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class InstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(Root);
        WritePrefs();
    }
    void WritePrefs() {
        // Neither string that PrefsWritten looks for is in this text, so finding both proves that
        // the child saved the file.
        TTestFolders::WriteFile(File, "[General]\r\nHomePath=/opt/vls\r\nPlayMusic=2\r\n");
    }
    bool PrefsWritten() {
        std::string text = TTestFolders::ReadFile(File);
        return text.find("PlayMusic=1\r\n") != std::string::npos &&
               text.find("PreferencesVersion=1\r\n") != std::string::npos;
    }
    TTestFolders Dirs;
    // Root is built from Dirs and File from Root, so the three members must stay declared in this
    // order.
    std::string Root = Dirs.Data + "/Hearthplay/Vellicort Screen Saver/";
    std::string File = Root + "Vellicort Screen Saver.ini";
};

TEST_F(InstanceTest, ASecondInstanceEndsAtOnceInEveryModeAndWritesItsPreferences) {
    // The parent holds the named lock until CloseHandle, which makes each child below a second
    // instance.
    THandle first = CreateMutex(nullptr, false, u"VLScrSav");
    ASSERT_NE(first, 0u);
    for (auto args : {std::vector<const char*>{"/s"}, std::vector<const char*>{"/c"},
                      std::vector<const char*>{"/p", "1234"},
                      std::vector<const char*>{"/a", "5678"}, std::vector<const char*>{}}) {
        // Without a fresh file, the one saved in the previous round would satisfy PrefsWritten.
        WritePrefs();
        int status = 0;
        // An initializer_list cannot be made from a vector, so each argument count gets its own
        // call.
        switch (args.size()) {
        case 0:
            status = RunChild({}, true);
            break;
        case 1:
            status = RunChild({args[0]}, true);
            break;
        default:
            status = RunChild({args[0], args[1]}, true);
        }
        EXPECT_EQ(status, 0) << (args.empty() ? "(none)" : args[0]);
        EXPECT_TRUE(PrefsWritten()) << (args.empty() ? "(none)" : args[0]);
    }
    CloseHandle(first);
}

TEST_F(InstanceTest, ASecondInstanceAnnouncesItselfToEveryTopLevelWindow) {
    THandle first = CreateMutex(nullptr, false, u"VLScrSav");
    ASSERT_NE(first, 0u);
    pid_t pid = fork();
    if (pid == 0) {
        ResetHeadless();
        ResetWindowSystem();
        SetArguments({"/s"});
        // This child calls RunMainBlock directly, so it prepares the forms itself and has a
        // foreign window in place before the announcement.
        InitForms();
        TWindowParams params;
        params.Caption = u"someone";
        params.WndProc = DefWindowProc;
        HWND other = CreateLayerWindow(params);
        RunMainBlock();
        bool toOther = false;
        MSG msg;
        while (TakeMessage(msg))
            if (msg.message == InstanceCheckMessage && msg.hwnd == other && msg.wParam == 0 &&
                msg.lParam == 0)
                toOther = true;
        // Registered window messages start at 0xC000. A null FormSS shows that the second instance
        // made no main form.
        _exit(InstanceCheckMessage >= 0xC000 && toOther && FormSS == nullptr ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    CloseHandle(first);
}

TEST_F(InstanceTest, AFirstInstanceRunsAndEndsThroughItsFinalizations) {
    // The password change ends its own run; the preferences are written at the end.
    EXPECT_EQ(RunChild({"/a", "5678"}, false), 0);
    EXPECT_TRUE(PrefsWritten());
    // The child's lock went with it.
    THandle again = CreateMutex(nullptr, false, u"VLScrSav");
    EXPECT_NE(again, 0u);
    CloseHandle(again);
}

TEST_F(InstanceTest, AFailedStartUpEndsBeforeAnyWindow) {
    SetEnvironmentOverride(u"XDG_DATA_HOME", std::nullopt);
    SetEnvironmentOverride(u"HOME", std::nullopt);
    // The child inherits both cleared variables through fork, and its status 1 also skips the
    // message check in RunChild.
    EXPECT_EQ(RunChild({"/s"}, true), 1);
    EXPECT_EQ(TTestFolders::ReadFile(File), "[General]\r\nHomePath=/opt/vls\r\nPlayMusic=2\r\n");
}

TEST_F(InstanceTest, ALockThatCannotBeTakenEndsTheRunWithStatus1AndSaysWhy) {
    // A session without its runtime folder: that is no second instance, and keeping quiet
    // about it would leave the user without a saver and without a word.
    const std::string lock = Dirs.Root + "/gone/VLScrSav.lock";
    SetEnvironmentOverride(u"XDG_RUNTIME_DIR", FromUtf8(Dirs.Root + "/gone"));
    for (const char* mode : {"/s", "/c"}) {
        const bool settings = std::string(mode) == "/c";
        const TChildRun run =
            RunProgramInChild({mode}, Dirs.Root, [](THeadlessBackend& H, std::string& Captions) {
                AnswerBoxAt(H, 100, Captions);
            });
        EXPECT_EQ(run.Status, 1) << mode;
        EXPECT_EQ(std::count(run.Stderr.begin(), run.Stderr.end(), '\n'), 1) << run.Stderr;
        EXPECT_NE(run.Stderr.find("Cannot take the lock file \"" + lock + "\": "),
                  std::string::npos)
            << run.Stderr;
        // The settings box's user gets the error box; a saver has nobody to show it to.
        EXPECT_EQ(run.Captions, settings ? "Vellicort Screen Saver\n" : "") << mode;
        EXPECT_EQ(run.Drawn.find(lock) != std::string::npos, settings) << run.Drawn;
    }
}

} // namespace
