// Every carol the build ships plays to its end through the saver's own player, with sound and
// one end-of-song notice.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "music_testenv.h"

namespace {

// Names the songs for a parameterized test that plays each through the disk driver until its
// notice arrives, then measures the samples written. The list is built before any test runs, so
// the scan takes an error code: a missing folder gives an empty list instead of an exception, and
// the count test then fails.
std::vector<std::string> ShippedSongs() {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e :
         std::filesystem::directory_iterator(std::string(VLS_TEST_DATA_DIR) + "/mid", ec))
        if (e.path().extension() == ".mid")
            names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

class ShippedSong : public MusicTest, public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override { Begin("disk"); }
};

TEST_P(ShippedSong, PlaysToItsEndWithSound) {
    const std::string name = GetParam();
    std::filesystem::copy_file(std::string(VLS_TEST_DATA_DIR) + "/mid/" + name + ".mid",
                               SongDir + name + ".mid");
    TMidiPlayer* p = MakePlayer();
    p->Play(FromUtf8(name), 1);
    ASSERT_EQ(p->MediaPlayer()->Mode(), mpPlaying);
    PumpNoticesUntil(1);
    // The wait ends at one notice or more, so this also catches a second one handled in the same
    // round of messages.
    ASSERT_EQ(Log.Count(), 1u);
    EXPECT_EQ(Log.Entries[0].Value, nvSuccessful);
    const std::vector<int16_t> samples = DiskSamples();
    int peak = 0;
    // Widened to int because the magnitude of -32768 does not fit in 16 bits.
    for (int16_t s : samples)
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_GT(peak, 3000);
    // A carol lasts at least a minute at 44.1 kHz in stereo.
    EXPECT_GT(static_cast<int64_t>(samples.size()), int64_t(44100) * 2 * 60);
}

TEST(ShippedSongs, SixteenCarolsAreShipped) {
    EXPECT_EQ(ShippedSongs().size(), 16u);
}

// The song name becomes part of the test name, so file names must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Carols, ShippedSong, ::testing::ValuesIn(ShippedSongs()),
                         [](const auto& Info) { return Info.param; });

} // namespace
