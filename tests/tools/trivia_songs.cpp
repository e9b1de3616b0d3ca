// The pages and the songs together: every carol the saver plays has a page that names it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "SongCheck.h"
#include "app/ObfText.h"
#include "platform/system/Text.h"

// Joins the text of all pages into one string and looks up the title of each score in it, so a
// title must appear in some page exactly as the score spells it.
TEST(TriviaSongs, EveryCarolThatPlaysHasAPageThatNamesIt) {
    namespace fs = std::filesystem;
    const auto lines = TObfText::LoadLines(FromUtf8(VLS_TRIVIA_FILE));
    String pages;
    // Lines come in pairs, header then text, so the texts have the odd indices.
    for (int32_t i = 1; i < lines->Count(); i += 2)
        pages += lines->Strings(i) + u"\n";
    size_t songs = 0;
    for (const auto& e : fs::directory_iterator(VLS_SONG_SOURCE_DIR)) {
        if (e.path().extension() != ".score")
            continue;
        std::ifstream in(e.path(), std::ios::binary);
        const TScore score =
            ParseScore({std::istreambuf_iterator<char>(in), {}}, e.path().string());
        ++songs;
        EXPECT_NE(pages.find(FromUtf8(score.Title)), String::npos)
            << e.path().filename() << ": no page names " << score.Title;
    }
    EXPECT_GE(songs, 8u);
}
