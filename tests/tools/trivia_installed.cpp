// The installed layout end to end: `cmake --install` into a fresh prefix, then the install
// script into a fresh data root; the saver's reader then finds every page in the trivia folder,
// the music folder holds every song as a good MIDI file, and the preferences name the
// application folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "SongCheck.h"
#include "TriviaCheck.h"
#include "app/ObfText.h"
#include "platform/system/Text.h"

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The column rules of the page header, as the reader applies them.
int Column(const String& header, const TObfHeaderColumn& c) {
    const std::string s = ToUtf8(header.substr(size_t(c.First - 1), size_t(c.Width)));
    const int v = std::stoi(s);
    return v < c.Low ? c.Low : v > c.High ? c.High : v;
}

} // namespace

TEST(TriviaInstalled, InstallAndLayoutGiveTheSaverItsData) {
    const fs::path base =
        fs::path(::testing::TempDir()) / ("vls_installed_" + std::to_string(getpid()));
    fs::remove_all(base);
    const fs::path prefix = base / "prefix";
    const std::string install = std::string("'") + VLS_CMAKE_COMMAND + "' --install '" +
                                VLS_BUILD_DIR + "' --prefix '" + prefix.string() + "' >/dev/null";
    ASSERT_EQ(std::system(install.c_str()), 0);
    const std::string layout = "XDG_DATA_HOME='" + (base / "data").string() + "' bash '" +
                               VLS_INSTALL_LAYOUT_SCRIPT + "' '" + prefix.string() + "' >/dev/null";
    ASSERT_EQ(std::system(layout.c_str()), 0);

    const fs::path app = prefix / VLS_APP_INSTALL_DIR;
    const fs::path root = base / "data/Hearthplay/Vellicort Screen Saver";
    EXPECT_TRUE(fs::exists(app / "Vellicort Screen Saver ReadMe.txt"));

    std::ifstream ini(root / "Vellicort Screen Saver.ini");
    const std::string prefs{std::istreambuf_iterator<char>(ini), {}};
    EXPECT_EQ(prefs, "[General]\nHomePath=" + app.string() + "/\n");

    const auto lines = TObfText::LoadLines(FromUtf8((root / "dat/quizinfo.dat").string()));
    ASSERT_GE(lines->Count(), 120);
    ASSERT_EQ(lines->Count() % 2, 0);
    for (int32_t i = 0; i < lines->Count(); i += 2) {
        SCOPED_TRACE(ToUtf8(lines->Strings(i + 1).substr(0, 40)));
        const String& header = lines->Strings(i);
        ASSERT_EQ(header.size(), size_t(ObfHeaderLength));
        TTriviaLayout l;
        int* fields[hfCount] = {&l.FontSet, &l.LineSpacing, &l.SideMargin, &l.TopMargin,
                                &l.Shift,   &l.Ornament,    &l.OrnamentX,  &l.OrnamentY};
        for (int f = 0; f < hfCount; ++f)
            *fields[f] = Column(header, ObfHeaderColumns[f]) - ObfHeaderColumns[f].Offset;
        const TPageFit fit = EstimatePageFit(l, lines->Strings(i + 1));
        EXPECT_TRUE(fit.Problems.empty()) << fit.Problems.at(0);
    }

    size_t songs = 0;
    for (const auto& e : fs::directory_iterator(root / "mid")) {
        SCOPED_TRACE(e.path().filename().string());
        ++songs;
        EXPECT_EQ(e.path().extension(), ".mid");
        EXPECT_TRUE(IsValidSongName(e.path().stem().string()));
        const TSmfInfo info = ReadSmf(Bytes(e.path()));
        EXPECT_EQ(info.Format, 1);
        EXPECT_GE(info.Seconds, SongMinSeconds);
        EXPECT_LE(info.Seconds, SongMaxSeconds);
    }
    EXPECT_GE(songs, 8u);
    fs::remove_all(base);
}
