// The environment overrides and the folder lookups.
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/folders_testenv.h"

namespace {

// Each test puts environment overrides in place, calls a lookup and compares the outcome with a
// fixed value or with a folder it made. The folder tests start with a TTestFolders, whose
// constructor sets the overrides and whose destructor clears them; the environment test has no
// such object and clears its own. An override of nullopt is not the same as no override: it makes
// the variable look unset even while the process has a value for it.
TEST(EnvironmentTest, OverridesTakeThePlaceOfTheProcessEnvironment) {
    setenv("VLS_TEST_VAR", "real", 1);
    EXPECT_EQ(GetEnvironmentVariable(u"VLS_TEST_VAR"), u"real");
    SetEnvironmentOverride(u"VLS_TEST_VAR", u"fake");
    EXPECT_EQ(GetEnvironmentVariable(u"VLS_TEST_VAR"), u"fake");
    SetEnvironmentOverride(u"VLS_TEST_VAR", std::nullopt);
    EXPECT_EQ(GetEnvironmentVariable(u"VLS_TEST_VAR"), std::nullopt);
    ClearEnvironmentOverrides();
    EXPECT_EQ(GetEnvironmentVariable(u"VLS_TEST_VAR"), u"real");
    unsetenv("VLS_TEST_VAR");
}

TEST(FoldersTest, CommonAppDataIsTheUserDataFolder) {
    TTestFolders dirs;
    String path;
    struct {
        std::optional<String> data, home;
        int32_t result;
        String expected;
    } cases[] = {
        {u"/x/data/", u"/h", S_OK, u"/x/data"},
        {u"relative", u"/h/", S_OK, u"/h/.local/share"},
        {u"", u"/h", S_OK, u"/h/.local/share"},
        {std::nullopt, u"/h", S_OK, u"/h/.local/share"},
        {std::nullopt, std::nullopt, E_FAIL, u""},
        {u"", u"", E_FAIL, u""},
        {u"/" + String(MAX_PATH, u'a'), std::nullopt, E_FAIL, u""},
    };
    for (const auto& c : cases) {
        SetEnvironmentOverride(u"XDG_DATA_HOME", c.data);
        SetEnvironmentOverride(u"HOME", c.home);
        EXPECT_EQ(SHGetFolderPath(CSIDL_COMMON_APPDATA, path), c.result);
        // path is shared by the rows, so the failing ones also show that a failure empties it: the
        // row before them left /h/.local/share there.
        EXPECT_EQ(path, c.expected);
    }
    EXPECT_EQ(SHGetFolderPath(26, path), E_FAIL);
}

TEST(FoldersTest, ConfigurationAndRuntimeFolders) {
    TTestFolders dirs;
    EXPECT_EQ(UserConfigFolder(), FromUtf8(dirs.Config));
    SetEnvironmentOverride(u"XDG_CONFIG_HOME", std::nullopt);
    EXPECT_EQ(UserConfigFolder(), FromUtf8(dirs.Home + "/.config"));
    // Starts as true so that the false below must have been written by the call.
    bool shared = true;
    EXPECT_EQ(UserRuntimeFolder(&shared), FromUtf8(dirs.Runtime));
    EXPECT_FALSE(shared);
    SetEnvironmentOverride(u"XDG_RUNTIME_DIR", std::nullopt);
    SetEnvironmentOverride(u"TMPDIR", u"/var/tmp/");
    EXPECT_EQ(UserRuntimeFolder(&shared), u"/var/tmp");
    EXPECT_TRUE(shared);
    SetEnvironmentOverride(u"TMPDIR", std::nullopt);
    EXPECT_EQ(UserRuntimeFolder(), u"/tmp");
}

TEST(FoldersTest, SystemDirectoryIsConfiguredAndMustExist) {
    TTestFolders dirs;
    char16_t buffer[MAX_PATH];
    uint32_t length = GetSystemDirectory(buffer, MAX_PATH);
    EXPECT_EQ(String(buffer, length), FromUtf8(dirs.System));
    // The length leaves out the terminator, so a buffer of exactly that many characters is one
    // short, and the call returns the size it needs instead.
    EXPECT_EQ(GetSystemDirectory(buffer, length), length + 1); // no room for the terminator

    SetEnvironmentOverride(u"VLSCRSAV_SYSTEM_DIR", FromUtf8(dirs.Root + "/none"));
    EXPECT_EQ(GetSystemDirectory(buffer, MAX_PATH), 0u);
    SetEnvironmentOverride(u"VLSCRSAV_SYSTEM_DIR", u"");
    EXPECT_EQ(GetSystemDirectory(buffer, MAX_PATH), 0u);

    // A relative folder counts as none, even where it exists below the current folder.
    const std::filesystem::path was = std::filesystem::current_path();
    // The current folder belongs to the whole process, so it is put back before dirs removes this
    // one. Root does contain a folder named system, so the relative name exists from here.
    std::filesystem::current_path(dirs.Root);
    SetEnvironmentOverride(u"VLSCRSAV_SYSTEM_DIR", u"system");
    length = GetSystemDirectory(buffer, MAX_PATH);
    std::filesystem::current_path(was);
    EXPECT_TRUE(length == 0 || buffer[0] == u'/') << ToUtf8(String(buffer, length));
}

} // namespace
