// The install script: the trivia file and the songs reach the data root's folders, and the
// preferences file gets "HomePath" while every other value of an existing file stays.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A missing file reads as an empty string, so a comparison with the expected text fails without a
// separate check.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces the whole file and adds no newline, so a test can also set up a file whose last line is
// not ended.
void Put(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

class InstallLayout : public ::testing::Test {
protected:
    void SetUp() override {
        // CTest runs the cases as parallel processes: each needs a folder of its own.
        base = fs::path(::testing::TempDir()) /
               ("vls_install_layout_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process numbers come round again, so a folder left by an earlier run may have the same
        // name.
        fs::remove_all(base);
        app = base / "prefix/share/vlscrsav";
        root = base / "data/Hearthplay/Vellicort Screen Saver";
        ini = root / "Vellicort Screen Saver.ini";
        Put(app / "dat/quizinfo.dat", "trivia");
        Put(app / "mid/carol.mid", "song");
    }
    void TearDown() override { fs::remove_all(base); }

    // The script with the prefix as given, run from Folder (the test's own folder by default).
    int Run(const std::string& prefix = "", const fs::path& folder = {}) {
        const std::string cmd =
            "cd '" + (folder.empty() ? base : folder).string() + "' && XDG_DATA_HOME='" +
            (base / "data").string() + "' bash '" + VLS_INSTALL_LAYOUT_SCRIPT + "' '" +
            (prefix.empty() ? (base / "prefix").string() : prefix) + "' >/dev/null 2>&1";
        return std::system(cmd.c_str());
    }

    fs::path base, app, root, ini;
};

} // namespace

TEST_F(InstallLayout, CopiesTheDataAndWritesANewPreferencesFile) {
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(Slurp(root / "dat/quizinfo.dat"), "trivia");
    EXPECT_EQ(Slurp(root / "mid/carol.mid"), "song");
    EXPECT_EQ(Slurp(ini), "[General]\nHomePath=" + app.string() + "/\n");
}

TEST_F(InstallLayout, AnExistingFileKeepsEveryValueButHomePath) {
    Put(root / "mid/mine.mid", "my own song");
    // The section is found despite its spaces and small letters, and so is the key. The new line
    // takes the old one's place, while HomePath under [Other] must stay.
    Put(ini, "; kept\n[Other]\nHomePath=other\n\n[ general ]\nPlayMusic=0\n homepath = old\n"
             "IntervalMode=3\n\n[Z]\nk=v\n");
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(Slurp(ini), "; kept\n[Other]\nHomePath=other\n\n[ general ]\nPlayMusic=0\nHomePath=" +
                              app.string() + "/\nIntervalMode=3\n\n[Z]\nk=v\n");
    EXPECT_EQ(Slurp(root / "mid/mine.mid"), "my own song");

    // Here the section has no HomePath and the file no final newline. The key goes after the
    // section's last value, before the blank line, and the last line gets its newline.
    Put(ini, "[General]\nShowMouse=0\n\n[Z]\nk=v");
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(Slurp(ini), "[General]\nShowMouse=0\nHomePath=" + app.string() + "/\n\n[Z]\nk=v\n");

    // With no [General] at all, the section is added at the end after a blank line.
    Put(ini, "[Z]\nk=v\n");
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(Slurp(ini), "[Z]\nk=v\n\n[General]\nHomePath=" + app.string() + "/\n");
}

TEST_F(InstallLayout, RefusesAnApplicationFolderWithoutItsData) {
    fs::remove(app / "dat/quizinfo.dat");
    EXPECT_NE(Run(), 0);
    // The refusal must come before the preferences are written, so that they never name a folder
    // without data.
    EXPECT_FALSE(fs::exists(ini));
}

TEST_F(InstallLayout, ARelativePrefixGivesAnAbsoluteHomePath) {
    fs::create_directories(base / "elsewhere");
    ASSERT_EQ(Run("../prefix", base / "elsewhere"), 0);
    EXPECT_EQ(Slurp(ini), "[General]\nHomePath=" + fs::canonical(app).string() + "/\n");
}

TEST_F(InstallLayout, AReadOnlyPreferencesFileIsNeverReplaced) {
    const std::string mine = "[General]\nHomePath=/my/own/\nPlayMusic=0\n";
    Put(ini, mine);
    fs::permissions(ini, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(Slurp(ini), mine);
    EXPECT_EQ(fs::status(ini).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(Slurp(root / "dat/quizinfo.dat"), "trivia") << "the data is laid out all the same";
}

TEST_F(InstallLayout, AUsersOwnSongIsNeverOverwritten) {
    // A song of the user's that happens to have one of our names, there before the first run.
    Put(root / "mid/carol.mid", "my carol");
    Put(app / "mid/noel.mid", "noel 1");
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(Slurp(root / "mid/carol.mid"), "my carol");
    EXPECT_EQ(Slurp(root / "mid/noel.mid"), "noel 1");

    // A song the script put there is brought up to date ...
    Put(app / "mid/noel.mid", "noel 2");
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(Slurp(root / "mid/noel.mid"), "noel 2");
    // ... until the user writes over it: then it is theirs.
    Put(root / "mid/noel.mid", "my noel");
    Put(app / "mid/noel.mid", "noel 3");
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(Slurp(root / "mid/noel.mid"), "my noel");
    EXPECT_EQ(Slurp(root / "mid/carol.mid"), "my carol");
}
