// The play list: the folder scan, one new shuffled order per pass, and the unit's start and
// end. Only file names matter here, so the songs are empty files.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "foundation/VynRand.h"
#include "music/Music.h"
#include "platform/folders_testenv.h"
#include "platform/system/Random.h"
#include "platform/system/Text.h"

namespace {

// Each test gets a private folder and a freshly made list, then either scans with FillPlayList or
// asks for songs one at a time through Next. The list, its index, the folder and the random seed
// are globals shared with the music unit, so SetUp puts the unit in a known state and TearDown
// frees the list again. A test that finalizes the unit midway must initialize it again before it
// uses the list.
class PlayListTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitializeMusic();
        Folder = Dirs.Root + "/mid/";
        std::filesystem::create_directories(Folder);
        PlayListFolder = FromUtf8(Folder);
        // A fixed seed gives the same shuffles on every run, so a failure that depends on order
        // can be repeated.
        RandSeed() = 2024;
    }
    void TearDown() override {
        FinalizeMusic();
        PlayListFolder.clear();
    }
    void Touch(const std::string& Name) { TTestFolders::WriteFile(Folder + Name, "MThd"); }
    std::string Next() {
        String name;
        NextPlayListSong(name);
        return ToUtf8(name);
    }
    TTestFolders Dirs;
    std::string Folder;
};

TEST_F(PlayListTest, OnlyPlainMidiFilesAreListedUnderTheirNamesAsSpelled) {
    for (const char* n : {"b.mid", "Carol.MID", "a.mid", "notes.txt", ".hidden.mid", "mid"})
        Touch(n);
    std::filesystem::create_directories(Folder + "dir.mid");
    FillPlayList();
    std::vector<std::string> names;
    for (int32_t i = 0; i < PlayList->Count(); ++i)
        names.push_back(ToUtf8(PlayList->Strings(i)));
    // The scan's order is not under test, so the names are sorted; byte order puts the capital of
    // "Carol" before "a".
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Carol", "a", "b"}));
}

TEST_F(PlayListTest, NamesThatAreNotUtf8AreListedAsTheirOwnBytes) {
    // 0xEB opens a three-byte UTF-8 sequence, but "l" cannot continue it, so the byte has to
    // survive the trip to String and back unchanged.
    Touch("No\xEBl.mid");
    EXPECT_EQ(Next(), "No\xEBl");
}

TEST_F(PlayListTest, ARefusedSongLeavesTheListAndEveryLaterScan) {
    for (const char* n : {"one.mid", "two.mid", "three.mid"})
        Touch(n);
    const std::string first = Next();
    RefusePlayListSong(FromUtf8(first));
    std::set<std::string> dealt;
    // Six requests make three passes over the two songs left, so a refused song that came back
    // with a reshuffle would show up.
    for (int i = 0; i < 6; ++i)
        dealt.insert(Next());
    EXPECT_EQ(dealt.size(), 2u);
    EXPECT_EQ(dealt.count(first), 0u);
    // Refused all, the list is empty; a scan finds none of them again.
    for (const std::string& n : dealt)
        RefusePlayListSong(FromUtf8(n));
    EXPECT_EQ(PlayList->Count(), 0);
    EXPECT_EQ(Next(), "");
    EXPECT_EQ(PlayList->Count(), 0);
    // A new run takes them all again.
    FinalizeMusic();
    InitializeMusic();
    PlayListFolder = FromUtf8(Folder);
    EXPECT_NE(Next(), "");
    EXPECT_EQ(PlayList->Count(), 3);
}

TEST_F(PlayListTest, EachPassPlaysEverySongOnceInTheOrderOfItsOwnShuffle) {
    for (const char* n : {"one.mid", "two.mid", "three.mid", "four.mid", "five.mid"})
        Touch(n);
    // The same draws on a copy of the scan give the order every pass must follow.
    TStringList expected;
    FillPlayList();
    for (int32_t i = 0; i < PlayList->Count(); ++i)
        expected.Add(PlayList->Strings(i));
    // Emptied so that the first Next scans anew; the expected orders hold only if that scan finds
    // the files in the same order as this one.
    PlayList->Clear();
    const uint32_t seed = RandSeed();

    RandSeed() = seed;
    std::vector<std::vector<std::string>> passes(4);
    for (auto& pass : passes)
        for (int i = 0; i < 5; ++i)
            pass.push_back(Next());
    RandSeed() = seed;
    std::set<std::vector<std::string>> orders;
    for (const auto& pass : passes) {
        // Shuffles in place, so each pass starts from the order the last one left; resetting the
        // seed once, before the loop, replays all four shuffles in sequence.
        ShuffleStrings(expected);
        std::vector<std::string> want;
        for (int32_t i = 0; i < expected.Count(); ++i)
            want.push_back(ToUtf8(expected.Strings(i)));
        EXPECT_EQ(pass, want);
        orders.insert(pass);
    }
    EXPECT_GT(orders.size(), 1u);
}

TEST_F(PlayListTest, ASingleSongPlaysAgainAndAgain) {
    Touch("only.mid");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Next(), "only");
}

TEST_F(PlayListTest, SongsAddedAfterTheFirstScanAreNotPlayed) {
    Touch("first.mid");
    EXPECT_EQ(Next(), "first");
    Touch("later.mid");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Next(), "first");
}

TEST_F(PlayListTest, AnEmptyFolderIsScannedAgainAtEveryRequest) {
    EXPECT_EQ(Next(), "");
    EXPECT_EQ(Next(), "");
    Touch("late.mid");
    EXPECT_EQ(Next(), "late");
    // The index already points past "late", the one name dealt from slot 0.
    EXPECT_EQ(PlayListIndex, 1);
}

TEST_F(PlayListTest, TheUnitMakesAnEmptyListAndFreesIt) {
    FinalizeMusic();
    EXPECT_EQ(PlayList, nullptr);
    InitializeMusic();
    ASSERT_NE(PlayList, nullptr);
    EXPECT_EQ(PlayList->Count(), 0);
    EXPECT_EQ(PlayListIndex, 0);
    EXPECT_EQ(String(SongNames[0]), u"theme");
    EXPECT_EQ(String(SongNames[1]), u"");
}

} // namespace
