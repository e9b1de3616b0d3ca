// The old-style saver password: the check before closing, and the change request.
#include <gtest/gtest.h>

#include "platform/backend/headless/Headless.h"
#include "platform/system/WinUser.h"
#include "saverhost/ScreenSaver.h"
#include "saverhost/saverhost_testenv.h"

namespace {

class PasswordTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetHeadless();
        ResetWindowSystem();
        // Among the starts tried in these tests only the saver start asks for the password, so it
        // is the default and a test that needs another sets its own.
        SetArguments({"/s"});
    }
    void TearDown() override { SetArguments({}); }

    // The order of these members matters: System keeps a reference to Dirs, so Dirs is built first
    // and destroyed last, after System has closed its libraries.
    TTestFolders Dirs;
    TFakeSystem System{Dirs};
    TScreenSaver Saver{nullptr};
};

// The registry turns the password on and the library would refuse, so a true answer means the
// entry was not asked, which the Verifies count confirms. The argument "s" is no saver start
// because the letter is looked for in second place.
TEST_F(PasswordTest, OnlyASaverStartAsks) {
    TFakePasswordState* state = System.Install(VLS_FAKE_PASSWORD_LIB, "PASSWORD.CPL");
    ASSERT_NE(state, nullptr);
    state->Answer = 0;
    System.WriteRegistry("\"ScreenSaveUsePassword\"=dword:00000001\n");
    for (const char* arg : {"/c", "/p", "/a", "s", ""}) {
        SetArguments({arg});
        // Each accepted check leaves the cursor shown one step higher, so the count is read anew
        // in each round.
        int before = CursorShowCount();
        EXPECT_TRUE(Saver.VerifyPassword()) << arg;
        EXPECT_EQ(CursorShowCount(), before + 1) << arg;
    }
    EXPECT_EQ(state->Verifies, 0);
}

// Each row breaks one link of the chain: the registry value, the library, its entry or the call
// itself. Wherever there is a fake state its answer is 0, so a chain that held would return false
// and fail the row.
TEST_F(PasswordTest, EveryAbsenceOrFailureCountsAsNoPassword) {
    struct {
        const char* name;
        const char* registry; // nullptr: no registry file
        const char* library;  // fixture to install as PASSWORD.CPL, nullptr: none
        bool raise;
    } cases[] = {
        {"no registry", nullptr, VLS_FAKE_PASSWORD_LIB, false},
        {"no value", "\"Other\"=dword:1\n", VLS_FAKE_PASSWORD_LIB, false},
        {"value 0", "\"ScreenSaveUsePassword\"=dword:0\n", VLS_FAKE_PASSWORD_LIB, false},
        {"wrong type", "\"ScreenSaveUsePassword\"=\"1\"\n", VLS_FAKE_PASSWORD_LIB, false},
        {"no library", "\"ScreenSaveUsePassword\"=dword:1\n", nullptr, false},
        {"no entry", "\"ScreenSaveUsePassword\"=dword:1\n", VLS_EMPTY_LIB, false},
        {"entry raises", "\"ScreenSaveUsePassword\"=dword:1\n", VLS_FAKE_PASSWORD_LIB, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        // A row without a registry must not find the file an earlier row wrote.
        std::filesystem::remove(Dirs.Config + "/vlscrsav/user.reg");
        // System holds its library handles until it is destroyed. With one folder for all rows, a
        // later PASSWORD.CPL would be answered by the library already loaded from that path.
        System.UseFolder("sys" + std::to_string(n++));
        if (c.registry)
            System.WriteRegistry(c.registry);
        TFakePasswordState* state = c.library ? System.Install(c.library, "PASSWORD.CPL") : nullptr;
        if (state) {
            state->Answer = 0;
            state->Raise = c.raise;
        }
        int before = CursorShowCount();
        EXPECT_TRUE(Saver.VerifyPassword()) << c.name;
        EXPECT_EQ(CursorShowCount(), before + 1) << c.name;
    }
    // A library file that is not a library at all.
    System.UseFolder("garbage");
    TTestFolders::WriteFile(System.Folder() + "/PASSWORD.CPL", "not a library");
    EXPECT_TRUE(Saver.VerifyPassword());
}

// The library and the registry value are in order in the usual folder, so Verifies staying 0 shows
// that the check does not fall back to it once the override points elsewhere.
TEST_F(PasswordTest, ASystemDirectoryThatIsMissingCountsAsAbsent) {
    TFakePasswordState* state = System.Install(VLS_FAKE_PASSWORD_LIB, "PASSWORD.CPL");
    state->Answer = 0;
    System.WriteRegistry("\"ScreenSaveUsePassword\"=dword:1\n");
    SetEnvironmentOverride(u"VLSCRSAV_SYSTEM_DIR", FromUtf8(Dirs.Root + "/gone"));
    EXPECT_TRUE(Saver.VerifyPassword());
    // A slash and MAX_PATH letters make a path one character longer than MAX_PATH; such a folder
    // counts as absent too.
    SetEnvironmentOverride(u"VLSCRSAV_SYSTEM_DIR", u"/" + String(MAX_PATH, u'x'));
    EXPECT_TRUE(Saver.VerifyPassword());
    EXPECT_EQ(state->Verifies, 0);
}

TEST_F(PasswordTest, TheEntryDecidesAndSeesTheForegroundWindow) {
    TFakePasswordState* state = System.Install(VLS_FAKE_PASSWORD_LIB, "PASSWORD.CPL");
    ASSERT_NE(state, nullptr);
    System.WriteRegistry("\"ScreenSaveUsePassword\"=dword:00000001\n");
    TWindowParams params;
    params.Caption = u"front";
    HWND front = CreateLayerWindow(params);
    SetForegroundWindow(front);

    state->Answer = 0;
    int before = CursorShowCount();
    EXPECT_FALSE(Saver.VerifyPassword());
    EXPECT_EQ(CursorShowCount(), before); // shown for the question, hidden again
    EXPECT_EQ(state->VerifyWindow, front);
    EXPECT_FALSE(Saver.VerifyPassword()); // asked again
    EXPECT_EQ(state->Verifies, 2);

    state->Answer = 1;
    EXPECT_TRUE(Saver.VerifyPassword());
    EXPECT_EQ(CursorShowCount(), before + 1);

    Saver.AutoMouseHide = false;
    state->Answer = 0;
    EXPECT_FALSE(Saver.VerifyPassword());
    // With AutoMouseHide off, a refusal leaves the count where the accepted check before it had
    // put it.
    EXPECT_EQ(CursorShowCount(), before + 1);
}

TEST_F(PasswordTest, TheChangeRequestCallsTheProvider) {
    RequestPasswordChange(5678); // nothing installed: nothing happens
    TFakePasswordState* state = System.Install(VLS_FAKE_MPR_LIB, "MPR.DLL");
    ASSERT_NE(state, nullptr);
    RequestPasswordChange(5678);
    EXPECT_EQ(state->Changes, 1);
    EXPECT_STREQ(state->Provider, "SCRSAVE");
    EXPECT_EQ(state->Parent, 5678u);
    EXPECT_EQ(state->Reserved1, 0u);
    EXPECT_EQ(state->Reserved2, 0u);
    // MPR.DLL is already loaded from the earlier folder, so the library without the entry needs a
    // folder of its own to be the one found.
    System.UseFolder("empty");
    System.Install(VLS_EMPTY_LIB, "MPR.DLL");
    EXPECT_NO_THROW(RequestPasswordChange(1));
}

} // namespace
