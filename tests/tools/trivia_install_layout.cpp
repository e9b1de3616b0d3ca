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

    // XDG_DATA_HOME is set for this one command only, which keeps the script out of the user's
    // real data folder. The result is the raw status of std::system: 0 means success, other values
    // are not plain exit codes.
    int Run() {
        const std::string cmd = "XDG_DATA_HOME='" + (base / "data").string() + "' bash '" +
                                VLS_INSTALL_LAYOUT_SCRIPT + "' '" + (base / "prefix").string() +
                                "' >/dev/null";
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
