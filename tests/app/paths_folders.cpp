// The folders of unit Paths in the installed and the developer layout.
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "app/Paths.h"
#include "foundation/VynStd.h"
#include "platform/folders_testenv.h"

namespace {

// Checks the global folder strings that the Paths unit derives from the user's data folder, from a
// folder passed in, or from where the executable lies. The fixture supplies temporary folders and
// clears the globals after each test with FinalizePaths. The developer layout needs a second
// process: one test copies the running program to a marked folder and starts it there, and
// PathsChild writes the folders it finds to a file that the parent compares.
class PathsTest : public ::testing::Test {
protected:
    TTestFolders Dirs;
    String Data = FromUtf8(Dirs.Data);
    void TearDown() override { FinalizePaths(); }
};

TEST_F(PathsTest, InstalledLayoutBelowTheUserDataFolder) {
    // Set beforehand to show that this layout leaves the application folder as it was, while
    // FinalizePaths below clears it with the rest.
    AppPath = u"/kept/";
    InitializePaths();
    EXPECT_EQ(PublicAppDataPath, Data + u"/");
    const String root = Data + u"/Hearthplay/Vellicort Screen Saver/";
    EXPECT_EQ(GamePath, root);
    EXPECT_EQ(DatPath, root + u"dat/");
    EXPECT_EQ(MidPath, root + u"mid/");
    EXPECT_EQ(AppPath, u"/kept/");

    // Not forced, with the folders known: nothing changes.
    InitPaths(false, u"/elsewhere");
    EXPECT_EQ(GamePath, root);

    FinalizePaths();
    for (const String* s : {&AppPath, &GamePath, &DatPath, &MidPath, &PublicAppDataPath})
        EXPECT_TRUE(s->empty());
}

TEST_F(PathsTest, AUserDataFolderGetsItsSeparator) {
    // With or without its own slash, the folder ends in exactly one. Being forced, the second
    // round computes the paths again although they are already known.
    for (const String folder : {u"/d/Data", u"/d/Data/"}) {
        InitPaths(true, folder);
        EXPECT_EQ(GamePath, u"/d/Data/");
        EXPECT_EQ(DatPath, u"/d/Data/dat/");
        EXPECT_EQ(MidPath, u"/d/Data/mid/");
    }
}

TEST_F(PathsTest, NoUserDataFolderFailsTheLookup) {
    // With both variables removed there is nothing to derive a data folder from.
    SetEnvironmentOverride(u"XDG_DATA_HOME", std::nullopt);
    SetEnvironmentOverride(u"HOME", std::nullopt);
    // The exception is caught by hand because its text is checked, not only its type.
    try {
        InitializePaths();
        FAIL() << "no exception";
    } catch (const VynException& e) {
        EXPECT_EQ(e.Message(), u"SetPaths: Unable to get public app data path");
    }
    // The failed lookup leaves no half-set folder behind.
    EXPECT_TRUE(GamePath.empty());
}

// The developer layout depends on the executable's own folder, so this program copies itself
// below a folder with the marker and runs the child test below there.
TEST_F(PathsTest, DeveloperLayoutBelowTheExecutableFolder) {
    const std::string bin = Dirs.Root + "/Work/Dev/QORN/bin/";
    std::filesystem::create_directories(bin);
    // /proc/self/exe is the running test program, so the copy contains the child test as well.
    std::filesystem::copy_file("/proc/self/exe", bin + "test_app");
    std::filesystem::permissions(bin + "test_app", std::filesystem::perms::owner_all);
    const std::string out = Dirs.Root + "/child.txt";
    // The filter limits the copy to the one child test, which its DISABLED_ name would skip
    // without the extra flag. The output path and the data folder reach it through the
    // environment.
    const std::string command = "VLS_PATHS_OUT='" + out + "' XDG_DATA_HOME='" + Dirs.Data + "' '" +
                                bin + "test_app' --gtest_also_run_disabled_tests " +
                                "--gtest_filter=PathsChild.DISABLED_Report > /dev/null 2>&1";
    // A failed assertion in the child gives a non-zero exit status, so the report is read only
    // after a successful run.
    ASSERT_EQ(std::system(command.c_str()), 0);
    // In this layout the mid folder lies below game, while dat sits beside it.
    EXPECT_EQ(TTestFolders::ReadFile(out), "app " + bin + "app/\n" + "game " + bin + "game/\n" +
                                               "dat " + bin + "dat/\n" + "mid " + bin +
                                               "game/mid/\n" + "public " + Dirs.Data + "/\n");
}

TEST(PathsChild, DISABLED_Report) {
    const char* out = std::getenv("VLS_PATHS_OUT");
    // The variable is set only by the parent test, so running this one directly fails here.
    ASSERT_NE(out, nullptr);
    // A user data folder is ignored in this layout.
    InitPaths(true, u"/d/Data");
    // One line a folder, its name and then its path, in the order the parent expects.
    std::string report = "app " + ToUtf8(AppPath) + "\ngame " + ToUtf8(GamePath) + "\ndat " +
                         ToUtf8(DatPath) + "\nmid " + ToUtf8(MidPath) + "\npublic " +
                         ToUtf8(PublicAppDataPath) + "\n";
    TTestFolders::WriteFile(out, report);
}

} // namespace
