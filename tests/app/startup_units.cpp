// The unit list: start-up order, teardown in reverse, a failing start-up finalizing what began.
#include <filesystem>

#include <gtest/gtest.h>

#include "app/Main.h"
#include "app/Paths.h"
#include "app/Prefs.h"
#include "app/UnitList.h"
#include "display/KX7Cursor.h"
#include "foundation/VynStd.h"
#include "platform/folders_testenv.h"
#include "platform/system/Random.h"

namespace {

TEST(StartupTest, UnitsInTheirOrder) {
    // Has to hold before the loop, which indexes the six expected names by the unit count; a
    // seventh unit would make it read past the array.
    ASSERT_EQ(ProgramUnitCount, 6u);
    const char16_t* expected[] = {u"KX7Lib", u"KX7Cursor", u"Paths", u"Music", u"Prefs", u"Main"};
    for (size_t i = 0; i < ProgramUnitCount; ++i)
        EXPECT_EQ(String(ProgramUnits[i].Name), expected[i]);
}

TEST(StartupTest, StartUpAndTearDownAgainAndAgain) {
    TTestFolders dirs;
    const std::string root = dirs.Data + "/Hearthplay/Vellicort Screen Saver/";
    std::filesystem::create_directories(root);
    TTestFolders::WriteFile(root + "Vellicort Screen Saver.ini",
                            "[General]\r\nHomePath=/opt/vls\r\nShowMouse=0\r\n");
    // The second pass starts from what the first left behind: the globals that teardown emptied
    // and the preferences file that the first run wrote back.
    for (int run = 0; run < 2; ++run) {
        // Filled by hand so that the emptiness check after FinalizeUnits has something to see
        // cleared.
        TriviaOrder = {3, 1, 2};
        InitializeUnits();
        ASSERT_NE(Preferences, nullptr);
        EXPECT_NE(CursorInfoList, nullptr);
        EXPECT_TRUE(Preferences->Loaded);
        EXPECT_FALSE(Preferences->ShowMouse);
        // HomePath stands in the file without a closing slash and the path gains one: "/opt/vls"
        // becomes "/opt/vls/".
        EXPECT_EQ(AppPath, u"/opt/vls/");
        EXPECT_EQ(GamePath, FromUtf8(root));
        FinalizeUnits();
        EXPECT_EQ(Preferences, nullptr);
        EXPECT_EQ(CursorInfoList, nullptr);
        EXPECT_TRUE(GamePath.empty() && AppPath.empty());
        EXPECT_TRUE(TriviaOrder.empty());
    }
    // The end of each run wrote the preferences, keeping the key the program never writes.
    std::string text = TTestFolders::ReadFile(root + "Vellicort Screen Saver.ini");
    EXPECT_NE(text.find("HomePath=/opt/vls\r\nShowMouse=0\r\nPreferencesVersion=1"),
              std::string::npos);
}

TEST(StartupTest, AFailedFolderLookupEndsTheStartUpBeforeThePreferences) {
    TTestFolders dirs;
    SetEnvironmentOverride(u"XDG_DATA_HOME", std::nullopt);
    SetEnvironmentOverride(u"HOME", std::nullopt);
    // Sets the generator and keeps the same value for the comparison below, which would show a
    // seed replaced during start-up.
    uint32_t seed = RandSeed() = 12345;
    try {
        InitializeUnits();
        FAIL() << "no exception";
    } catch (const VynException& e) {
        EXPECT_EQ(e.Message(), u"SetPaths: Unable to get public app data path");
    }
    // Paths is third in the unit order and Prefs fifth, so an exception from the folder lookup
    // leaves the preferences uncreated.
    EXPECT_EQ(Preferences, nullptr);
    EXPECT_EQ(RandSeed(), seed);      // the Main unit never started
    EXPECT_NO_THROW(FinalizeUnits()); // nothing left to finalize
}

} // namespace
