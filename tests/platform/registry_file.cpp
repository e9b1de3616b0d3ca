// TRegistry: the current user's registry file, read only, typed values.
#include <gtest/gtest.h>

#include "platform/folders_testenv.h"
#include "platform/system/Registry.h"

namespace {

// The tests write a registry text file and query it through TRegistry: OpenKeyReadOnly chooses a
// key below RootKey, then values are asked for by name until CloseKey. The file is looked up when
// a key is opened, so an object made before the file existed can still open a key later. Names
// match without regard to case.
class RegistryTest : public ::testing::Test {
protected:
    TTestFolders Dirs;
    void Write(const std::string& text) {
        TTestFolders::WriteFile(Dirs.Config + "/vlscrsav/user.reg", text);
    }
};

TEST_F(RegistryTest, ReadsTypedValuesOfTheFirstMatchingKey) {
    Write("[HKEY_CURRENT_USER\\Control Panel\\Desktop]\n"
          "\"ScreenSaveUsePassword\"=dword:00000001\r\n"
          "\"Wallpaper\"=\"C:\\\\pic.bmp\"\n"
          "\"Blob\"=hex:01,02\n"
          "\"Odd\"=dword:xyz\n"
          "\"Max\"=dword:ffffffff\n"
          "\"screensaveusepassword\"=dword:00000000\n"
          "[hkey_current_user\\control panel\\desktop]\n"
          "\"Later\"=dword:5\n");
    TRegistry reg;
    // The first match wins at both levels: the repeated value with 0 is ignored, and so is the
    // second section of the same key, which leaves Later unknown.
    ASSERT_TRUE(reg.OpenKeyReadOnly(u"control panel\\DESKTOP"));
    EXPECT_TRUE(reg.ValueExists(u"SCREENSAVEUSEPASSWORD"));
    EXPECT_EQ(reg.ReadInteger(u"ScreenSaveUsePassword"), 1);
    // A dword is read as a signed 32-bit number, so ffffffff becomes -1.
    EXPECT_EQ(reg.ReadInteger(u"Max"), -1);
    EXPECT_EQ(reg.GetDataType(u"Wallpaper"), rdString);
    EXPECT_EQ(reg.GetDataType(u"Blob"), rdBinary);
    // A malformed dword still exists as a value, but its type is unknown and reading it as an
    // integer throws.
    EXPECT_EQ(reg.GetDataType(u"Odd"), rdUnknown);
    EXPECT_THROW(reg.ReadInteger(u"Wallpaper"), ERegistryException);
    EXPECT_THROW(reg.ReadInteger(u"Odd"), ERegistryException);
    EXPECT_THROW(reg.ReadInteger(u"Missing"), ERegistryException);
    EXPECT_FALSE(reg.ValueExists(u"Later"));
    reg.CloseKey();
    EXPECT_FALSE(reg.ValueExists(u"ScreenSaveUsePassword"));
}

TEST_F(RegistryTest, MissingFileOrKeyCannotBeOpened) {
    TRegistry reg;
    EXPECT_FALSE(reg.OpenKeyReadOnly(u"Control Panel\\Desktop"));
    Write("[HKEY_CURRENT_USER\\Control Panel]\n\"A\"=dword:1\n");
    EXPECT_FALSE(reg.OpenKeyReadOnly(u"Control Panel\\Desktop"));
    EXPECT_TRUE(reg.OpenKeyReadOnly(u"Control Panel"));
    // The file's key lies under HKEY_CURRENT_USER, so the same path below another root is not
    // found.
    reg.RootKey = 0x80000002u;
    EXPECT_FALSE(reg.OpenKeyReadOnly(u"Control Panel"));
}

TEST_F(RegistryTest, NoConfigurationFolderMeansNoRegistry) {
    // Both must go, because HOME is the fallback for finding the configuration folder.
    SetEnvironmentOverride(u"XDG_CONFIG_HOME", std::nullopt);
    SetEnvironmentOverride(u"HOME", std::nullopt);
    EXPECT_EQ(TRegistry::FileName(), u"");
    TRegistry reg;
    EXPECT_FALSE(reg.OpenKeyReadOnly(u"Control Panel\\Desktop"));
}

} // namespace
