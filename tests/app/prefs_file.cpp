// The preferences: defaults, clamping, versions, the folders they move, what a save keeps.
#include <sys/stat.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "app/Paths.h"
#include "app/Prefs.h"
#include "foundation/VynStd.h"
#include "platform/folders_testenv.h"

namespace {

// Writes preference files, loads them and compares the saved text byte for byte, so that key order
// and line endings count too. Each test gets a fresh data folder, with the paths initialised
// before any preferences load, since the file's location comes from them. Loading also sets
// globals: HomePath feeds AppPath, and UserDataFolder moves the data folders. A test that plays
// several runs in one process therefore has to reset those itself.
class PrefsTest : public ::testing::Test {
protected:
    TTestFolders Dirs;
    // Built from Dirs, as File is from Root, so the members must stay in this order.
    std::string Root = Dirs.Data + "/Hearthplay/Vellicort Screen Saver/";
    std::string File = Root + "Vellicort Screen Saver.ini";
    TVellicortPrefs Prefs;

    void SetUp() override {
        std::filesystem::create_directories(Root);
        InitializePaths();
    }
    void TearDown() override { FinalizePaths(); }
    void Write(const std::string& body) { TTestFolders::WriteFile(File, body); }
    std::string Text() { return TTestFolders::ReadFile(File); }
};

// What a save writes when nothing was changed, in the order the keys are written. Other tests put
// it after existing lines or replace single values in it.
const std::string SavedDefaults = "PreferencesVersion=1\r\nPlayMusic=1\r\nShowInfoBox=1\r\n"
                                  "ShowMouse=1\r\nSizeToScreen=1\r\nIntervalMode=1\r\n"
                                  "ReadTimeMode=1\r\nCustomIntervalSecs=30\r\n"
                                  "CustomBaseReadSecs=15\r\nCustomCharReadMSecs=15\r\n";

TEST_F(PrefsTest, WithoutAFileTheDefaultsApplyAndASaveCreatesIt) {
    // Saving before loading is refused, so untouched defaults cannot overwrite a file that was
    // never read.
    EXPECT_THROW(Prefs.Save(), VynException); // not loaded yet
    Prefs.Load();
    EXPECT_TRUE(Prefs.Loaded);
    EXPECT_TRUE(Prefs.PlayMusic && Prefs.ShowInfoBox && Prefs.ShowMouse && Prefs.SizeToScreen);
    EXPECT_EQ(Prefs.IntervalMode, 1);
    EXPECT_EQ(Prefs.CustomIntervalSecs, 30);
    // With no HomePath to read, the application folder stays empty.
    EXPECT_EQ(AppPath, u"");
    EXPECT_EQ(Prefs.IniFileName(), FromUtf8(File));
    Prefs.Save();
    EXPECT_EQ(Text(), "[General]\r\n" + SavedDefaults);
}

TEST_F(PrefsTest, ValuesAreClampedAndWrittenBackNormalised) {
    // The lower-case section name and bare line feeds are deliberate: both must survive the save.
    Write("[general]\n"
          "PlayMusic=2\nShowInfoBox=0\nShowMouse=x\nSizeToScreen=0x0\n"
          "IntervalMode=7\nReadTimeMode=-5\nCustomIntervalSecs=0\n"
          "CustomBaseReadSecs=0x10\nCustomCharReadMSecs=999\n");
    Prefs.Load();
    // A number other than 0 counts as true, so 2 is saved as 1.
    EXPECT_TRUE(Prefs.PlayMusic);
    EXPECT_FALSE(Prefs.ShowInfoBox);
    EXPECT_TRUE(Prefs.ShowMouse); // not a number: the default
    EXPECT_FALSE(Prefs.SizeToScreen);
    // Numbers out of range move to the nearest limit: 7 becomes 3, -5 becomes 0, an interval of 0
    // becomes 1 and 999 becomes 250. Hexadecimal 0x10 is read as 16.
    EXPECT_EQ(Prefs.IntervalMode, 3);
    EXPECT_EQ(Prefs.ReadTimeMode, 0);
    EXPECT_EQ(Prefs.CustomIntervalSecs, 1);
    EXPECT_EQ(Prefs.CustomBaseReadSecs, 16);
    EXPECT_EQ(Prefs.CustomCharReadMSecs, 250);
    Prefs.Save();
    // Existing keys are rewritten where they stand, and the version, which was missing, goes to
    // the end.
    EXPECT_EQ(Text(), "[general]\nPlayMusic=1\nShowInfoBox=0\nShowMouse=1\nSizeToScreen=0\n"
                      "IntervalMode=3\nReadTimeMode=0\nCustomIntervalSecs=1\n"
                      "CustomBaseReadSecs=16\nCustomCharReadMSecs=250\nPreferencesVersion=1\n");
}

TEST_F(PrefsTest, ANewerVersionIsReadButNeverWritten) {
    struct {
        const char* version;
        bool newer;
    } cases[] = {{"2", true}, {"-1", true}, {"0", false}, {nullptr, false}, {"1", false}};
    for (const auto& c : cases) {
        std::string body = "[General]\r\n";
        if (c.version)
            body += std::string("PreferencesVersion=") + c.version + "\r\n";
        body += "ShowMouse=0\r\n";
        Write(body);
        // Fresh preferences for each case, so NewerVersion cannot carry over from the one before.
        TVellicortPrefs prefs;
        prefs.Load();
        EXPECT_FALSE(prefs.ShowMouse);
        EXPECT_EQ(prefs.NewerVersion, c.newer) << (c.version ? c.version : "missing");
        prefs.Save();
        // A newer file must stay identical to the last byte, while the others end up with version
        // 1.
        if (c.newer)
            EXPECT_EQ(Text(), body);
        else
            EXPECT_NE(Text().find("PreferencesVersion=1\r\n"), std::string::npos);
    }
}

TEST_F(PrefsTest, KeysTheProgramDoesNotWriteSurvive) {
    Write("[Other]\r\nX=1\r\n[General]\r\nHomePath=/opt/vls\r\nUserDataFolder=/no/such\r\n"
          "Extra=kept\r\n");
    Prefs.Load();
    Prefs.ShowMouse = false;
    Prefs.Save();
    // The lines already in the section keep their place and the program's own keys follow them.
    // The replacement covers the 11 characters of "ShowMouse=1".
    EXPECT_EQ(Text(), "[Other]\r\nX=1\r\n[General]\r\nHomePath=/opt/vls\r\n"
                      "UserDataFolder=/no/such\r\nExtra=kept\r\n" +
                          std::string(SavedDefaults)
                              .replace(SavedDefaults.find("ShowMouse=1"), 11, "ShowMouse=0"));
    EXPECT_EQ(Prefs.UserDataFolder, u""); // missing folder: ignored for this run
}

TEST_F(PrefsTest, AReadOnlyFileIsLeftAlone) {
    Write("[General]\nPlayMusic=0\n");
    chmod(File.c_str(), 0444);
    Prefs.Load();
    // The value has to differ from the file, or an unwanted write would go unnoticed.
    Prefs.PlayMusic = true;
    Prefs.Save();
    EXPECT_EQ(Text(), "[General]\nPlayMusic=0\n");
}

TEST_F(PrefsTest, HomePathGivesTheApplicationFolderOnlyWhenAbsolute) {
    struct {
        const char* home;
        // An absolute path gets one closing slash. Empty, relative and quoted empty values all
        // leave the folder empty.
        const char16_t* app;
    } cases[] = {{"/opt/vls", u"/opt/vls/"},
                 {"/opt/vls/", u"/opt/vls/"},
                 {"", u""},
                 {"vls", u""},
                 {"\"\"", u""}};
    for (const auto& c : cases) {
        Write(std::string("[General]\nHomePath=") + c.home + "\n");
        // AppPath is global, so the folder of an earlier case would otherwise hide a rejected one.
        AppPath.clear();
        TVellicortPrefs prefs;
        prefs.Load();
        EXPECT_EQ(AppPath, c.app) << c.home;
        if (AppPath.empty()) {
            try {
                prefs.CheckAppPath();
                // Reached only when CheckAppPath did not throw for an empty folder.
                ADD_FAILURE() << "no exception for " << c.home;
            } catch (const VynException& e) {
                // The message has to name both the key and the file, so that the user knows what
                // to edit and where.
                EXPECT_NE(e.Message().find(u"\"HomePath\""), String::npos);
                EXPECT_NE(e.Message().find(FromUtf8(File)), String::npos);
            }
        } else {
            EXPECT_NO_THROW(prefs.CheckAppPath());
        }
    }
}

TEST_F(PrefsTest, AUserDataFolderMovesTheDataButNotThePreferences) {
    const std::string user = Dirs.Root + "/mine";
    // The folder must exist, because a missing one is ignored.
    std::filesystem::create_directories(user);
    Write("[General]\nUserDataFolder=" + user + "\nPlayMusic=1\n");
    Prefs.Load();
    EXPECT_EQ(Prefs.UserDataFolder, FromUtf8(user));
    EXPECT_EQ(GamePath, FromUtf8(user + "/"));
    EXPECT_EQ(DatPath, FromUtf8(user + "/dat/"));
    EXPECT_EQ(MidPath, FromUtf8(user + "/mid/"));
    Prefs.PlayMusic = false;
    Prefs.Save();
    // Read from the data root, so written there: the next run reads the change again.
    EXPECT_NE(Text().find("PlayMusic=0"), std::string::npos);
    // No second copy of the preferences may appear in the folder the data moved to.
    EXPECT_FALSE(std::filesystem::exists(user + "/Vellicort Screen Saver.ini"));
    TVellicortPrefs next;
    // Stands for a new start: the folders still point to the user's folder, and forcing with an
    // empty name returns them to the default root, where the file is.
    InitPaths(true, u"");
    next.Load();
    EXPECT_FALSE(next.PlayMusic);
}

TEST_F(PrefsTest, TheUnitCreatesLoadsSavesAndFrees) {
    Write("[General]\nIntervalMode=2\n");
    InitializePrefs();
    ASSERT_NE(Preferences, nullptr);
    EXPECT_EQ(Preferences->IntervalMode, 2);
    // Changed only in memory; the value found in the file below shows that FinalizePrefs saves
    // before it frees.
    Preferences->IntervalMode = 0;
    FinalizePrefs();
    EXPECT_EQ(Preferences, nullptr);
    EXPECT_NE(Text().find("IntervalMode=0"), std::string::npos);

    // A folder that vanished by the end: the save fails quietly, nothing is left behind.
    std::filesystem::remove_all(Root);
    // Without file or folder the load falls back to defaults, and the save at the end must not
    // create the folder again.
    InitializePrefs();
    EXPECT_NO_THROW(FinalizePrefs());
    EXPECT_FALSE(std::filesystem::exists(Root));
}

} // namespace
