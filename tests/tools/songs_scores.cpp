// The song tool: the score format, the MIDI files it writes, the strict reader that checks
// them, and every song the build made.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "SongCheck.h"

namespace {

// Runs short scores through the parser, the MIDI writer, the strict reader and the song check,
// then reads the built files from disk. The score below is the base of many expected numbers: a
// quarter is 480 ticks, its 2/4 bar 960, and section a lasts two bars, 1920. Some cases append
// lines to it, which take effect after the first play and before the next one. Faults come out in
// two ways: ParseScore and ReadSmf throw, while CheckSong returns a list of texts.
const char* const TwoVoices = R"(
title Test
tempo 60
meter 2 4
voice tune celesta vel=90
voice low 33
section a
tune: | c4q d4 | e4+g4h |
low:  | c3h~ | c3h |
play a
)";

// Binary mode keeps the bytes exactly as stored. A file that cannot be opened gives an empty
// vector instead of an error, so the caller checks that it exists first.
std::vector<uint8_t> ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

} // namespace

TEST(SongScore, NotesDurationsChordsAndTies) {
    const TScore s = ParseScore(TwoVoices, "test");
    ASSERT_EQ(s.Voices.size(), 2u);
    EXPECT_EQ(s.Voices[0].Program, 8); // celesta, GM 9
    // The score counts programs from 1 and Program counts from 0, so the 33 of voice low becomes
    // 32.
    EXPECT_EQ(s.Voices[1].Program, 32);
    const auto& tune = s.Sections[0].Notes[0];
    ASSERT_EQ(tune.size(), 3u);
    EXPECT_EQ(tune[1].Pitches, std::vector<int>{62});
    EXPECT_EQ(tune[1].Ticks, 480) << "a note without a duration keeps the one before";
    EXPECT_EQ(tune[2].Pitches, (std::vector<int>{64, 67}));
    const auto& low = s.Sections[0].Notes[1];
    ASSERT_EQ(low.size(), 1u) << "a tie joins the two notes";
    // The tie crosses the bar line: 960 + 960.
    EXPECT_EQ(low[0].Ticks, 1920);

    // Covers the remaining duration marks. A dot adds half (480 + 240 = 720), t is a third of a
    // quarter (160), and an underscore adds two lengths (h_q is 960 + 480 = 1440). The rest stays
    // in the list as a note without pitches, so it takes index 6 and the sixteenth after it is
    // n[7].
    const TScore d = ParseScore("title x\nmeter 4 4\nvoice v piano\nsection a\n"
                                "v: bb3q. f#4e c4t c4t c4t d4h_q r e4s\nplay a\n",
                                "d");
    const auto& n = d.Sections[0].Notes[0];
    EXPECT_EQ(n[0].Pitches[0], 58);
    EXPECT_EQ(n[0].Ticks, 720);
    EXPECT_EQ(n[1].Pitches[0], 66);
    EXPECT_EQ(n[2].Ticks, 160);
    EXPECT_EQ(n[5].Ticks, 1440);
    EXPECT_TRUE(n[6].Pitches.empty());
    EXPECT_EQ(n[7].Ticks, 120);
}

TEST(SongScore, MistakesAreReportedWithTheirLine) {
    // Message is only a fragment of the expected text, so the wording around it may change. In the
    // first case the leading bar line rules out a pick-up, which makes two quarters a faulty bar:
    // 960 ticks where 3/4 needs 1440.
    const struct {
        const char* Score;
        const char* Message;
    } cases[] = {
        {"title x\nmeter 3 4\nvoice v piano\nsection a\nv: | c4q d4 | e4h. |\nplay a\n",
         "test:5: voice v: a bar of 960 ticks"},
        {"title x\nvoice v kazoo\n", "test:2: unknown instrument"},
        {"title x\nvoice v piano\nvoice w piano\nsection a\nv: c4q\nw: c4h\nplay a\n",
         "section a: voice v lasts 480 ticks"},
        {"title x\nvoice v piano\nsection a\nv: c4q~ d4q\nplay a\n", "a tie must join"},
        {"title x\nvoice v piano\nsection a\nv: c4q\nsection b\nv: c4q\nplay a\n",
         "section b is never played"},
        {"title x\nvoice v piano\nsection a\nv: h4q\nplay a\n", "cannot read token"},
        {"title x\nvoice v piano\nsection a\nv: c4qz\nplay a\n", "cannot read token"},
        // A pick-up borrows its time from the last bar; otherwise each repeat gains a beat.
        {"title x\nmeter 3 4\nvoice v piano\nsection a\nv: d4q | g4h. | g4h. |\nplay a a\n",
         "the pick-up of 480 ticks and the last bar of 0 do not make one bar of 1440"},
        {"title x\nmeter 3 4\nvoice v piano\nsection a\nv: d4q | g4h. | g4q\nplay a a\n",
         "the pick-up of 480 ticks and the last bar of 480"},
        {"title x\nmeter 3 4\nvoice v piano\nsection a\nv: | g4h. | g4h\nplay a\n",
         "the pick-up of 0 ticks and the last bar of 960"},
        {"title x\nmeter 3 4\nvoice v piano\nsection a\nv: | g4h. | g4w\nplay a\n",
         "a last bar of 1920 ticks, longer than a bar"},
    };
    for (const auto& c : cases) {
        try {
            ParseScore(c.Score, "test");
            ADD_FAILURE() << "accepted: " << c.Score;
        } catch (const ScoreError& e) {
            EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << e.what();
        }
    }
}

TEST(SongScore, APickUpAndAShortLastBarMakeOneBar) {
    // In 3/4 the pick-up and the last bar together fill 1440 ticks: 480 + 960, then three eighths
    // and a dotted quarter, 720 + 720. Without a pick-up the last bar is full, or empty when the
    // line ends in a bar line. The last entry has no bar lines and passes although its 2400 ticks
    // are no whole number of bars.
    for (const char* notes : {"d4q | g4h. | g4h", "d4e e4e f4e | g4h. | g4q.", "| g4h. | g4h.",
                              "| g4h. | g4h. |", "g4q g4h. c4q"}) {
        SCOPED_TRACE(notes);
        const std::string score = std::string("title x\nmeter 3 4\nvoice v piano\nsection a\n") +
                                  "v: " + notes + "\nplay a a\n";
        EXPECT_NO_THROW(ParseScore(score, "test"));
    }
}

TEST(SongCheck, EveryNoteLiesInTheRangeOfTheInstrumentPlayingIt) {
    int low = 0, high = 0;
    ASSERT_TRUE(ProgramRange(ProgramByName("glockenspiel"), low, high));
    EXPECT_EQ(low, 79);
    EXPECT_FALSE(ProgramRange(32, low, high)) << "a bare program number names no instrument";
    // The same part is fine on the celesta and too low for the glockenspiel it changes to.
    const TScore s =
        ParseScore(std::string(TwoVoices) + "program tune glockenspiel\nplay a\n", "test");
    // Section a is played twice, first on the celesta and then, after the program line, on the
    // glockenspiel, so the range has to be judged per play. The list may hold other faults too,
    // such as the short length, hence the search for one exact text.
    const auto faults = CheckSong("test", s, WriteSmf(s));
    bool found = false;
    for (const auto& f : faults)
        found = found || f == "section a: voice tune plays key 60, outside its instrument's 79 "
                              "to 108";
    EXPECT_TRUE(found);
    const TScore fine = ParseScore(TwoVoices, "test");
    for (const auto& f : CheckSong("test", fine, WriteSmf(fine)))
        EXPECT_EQ(f.find("outside"), std::string::npos) << f;
}

TEST(SongMidi, AWrittenFileReadsBackWithItsTracksAndTime) {
    TScore s = ParseScore(std::string(TwoVoices) + "retempo 120\nplay a\n", "test");
    const auto file = WriteSmf(s);
    const TSmfInfo info = ReadSmf(file);
    EXPECT_EQ(info.Format, 1);
    EXPECT_EQ(info.Division, ScoreTicksPerQuarter);
    // Track 0 carries the title and each voice follows in a track of its own, so voice i is track
    // i + 1.
    ASSERT_EQ(info.Tracks.size(), 3u);
    EXPECT_EQ(info.Tracks[0].Name, "Test");
    EXPECT_EQ(info.Tracks[1].Name, "tune");
    EXPECT_EQ(info.Tracks[1].Program, 8);
    EXPECT_EQ(info.Tracks[1].NoteOns, 8) << "two plays of three notes, one a chord of two";
    EXPECT_EQ(info.Tracks[1].NoteOffs, 8);
    EXPECT_EQ(info.Tracks[2].Channel, 1);
    // 4 quarters at 60, then 4 at 120 and a quarter of ring-out: 4 + 2 + 0.5 s.
    EXPECT_DOUBLE_EQ(info.Seconds, 6.5);
    EXPECT_FALSE(CheckSong("test", s, file).empty()) << "6.5 s is too short for a song";
}

TEST(SongMidi, TheReaderRefusesDamagedFiles) {
    const auto good = WriteSmf(ParseScore(TwoVoices, "test"));
    auto cut = good;
    cut.resize(cut.size() - 3); // the last end-of-track event, and the chunk now overruns
    EXPECT_THROW(ReadSmf(cut), SmfError);

    // A track of one note-on that ends without its end-of-track event.
    std::vector<uint8_t> noEnd{'M',  'T', 'h', 'd', 0,   0, 0, 6, 0, 0, 0,    1,  1,
                               0xE0, 'M', 'T', 'r', 'k', 0, 0, 0, 4, 0, 0x90, 60, 100};
    // The chunk length of 4 matches the four bytes that follow, so the reader cannot refuse this
    // one for an overrun.
    EXPECT_THROW(ReadSmf(noEnd), SmfError);
    // Running status with no status before it.
    std::vector<uint8_t> running{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0,  0,   1, 1,    0xE0,
                                 'M', 'T', 'r', 'k', 0, 0, 0, 6, 0, 60, 100, 0, 0xFF, 0x2F};
    EXPECT_THROW(ReadSmf(running), SmfError);
    // An event after the end of the track.
    std::vector<uint8_t> after{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0,    0,    0, 1, 1,    0xE0, 'M',
                               'T', 'r', 'k', 0,   0, 0, 8, 0, 0xFF, 0x2F, 0, 0, 0x90, 60,   100};
    // The end-of-track event and its delta time fill the first four of the chunk's eight bytes;
    // the note-on after it still lies inside the chunk.
    EXPECT_THROW(ReadSmf(after), SmfError);
    // The header promises two tracks.
    auto count = good;
    // Byte 11 is the low byte of the header's track count. It now claims 5 tracks while the file
    // holds three.
    count[11] = 5;
    EXPECT_THROW(ReadSmf(count), SmfError);
}

TEST(SongNames, TheNameMustSurviveThePlayersCut) {
    // Eight characters pass and nine do not; capitals, hyphens and the empty name are refused as
    // well.
    EXPECT_TRUE(IsValidSongName("silentng"));
    EXPECT_TRUE(IsValidSongName("noel2"));
    EXPECT_FALSE(IsValidSongName("silentnig"));
    EXPECT_FALSE(IsValidSongName("Silent"));
    EXPECT_FALSE(IsValidSongName("deck-hal"));
    EXPECT_FALSE(IsValidSongName(""));
}

TEST(SongFiles, EverySongTheBuildMadeIsAGoodMidiFile) {
    namespace fs = std::filesystem;
    size_t scores = 0;
    for (const auto& e : fs::directory_iterator(VLS_SONG_SOURCE_DIR)) {
        if (e.path().extension() != ".score")
            continue;
        ++scores;
        const std::string name = e.path().stem().string();
        SCOPED_TRACE(name);
        const fs::path mid = fs::path(VLS_SONG_BUILD_DIR) / (name + ".mid");
        // Fatal, because the reader below needs a file to read.
        ASSERT_TRUE(fs::exists(mid));
        EXPECT_TRUE(IsValidSongName(name));
        const TSmfInfo info = ReadSmf(ReadFile(mid));
        EXPECT_EQ(info.Format, 1);
        // The title track plus two or three voices.
        EXPECT_GE(info.Tracks.size(), 3u);
        EXPECT_LE(info.Tracks.size(), 4u);
        EXPECT_GE(info.Seconds, 60.0);
        EXPECT_LE(info.Seconds, 240.0);
    }
    // Without this a wrong or empty source folder would pass, as the loop would check nothing.
    EXPECT_GE(scores, 16u);
}
