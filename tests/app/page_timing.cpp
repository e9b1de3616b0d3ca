// The page timing presets: the seconds between pages and the display time of one page, by the
// preferences' modes, with the reading time that can neither wrap nor go below the base.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "app/Main.h"
#include "app/Prefs.h"

namespace {

// Drives the page timing functions through the global Preferences pointer, which the fixture aims
// at an object of its own for each test. The tests put modes and custom numbers straight into that
// object, so no file is read and no clamping steps in. They then compare the interval, the two
// reading presets and the page time worked out from them.
class PageTimingTest : public ::testing::Test {
protected:
    void SetUp() override { Preferences = prefs.get(); }
    // The fixture still owns the object here; clearing the pointer first keeps the global from
    // dangling once prefs is destroyed.
    void TearDown() override { Preferences = nullptr; }
    void Custom(uint16_t Interval, uint16_t Base, uint16_t PerChar) {
        prefs->IntervalMode = 3;
        prefs->ReadTimeMode = 3;
        prefs->CustomIntervalSecs = Interval;
        prefs->CustomBaseReadSecs = Base;
        prefs->CustomCharReadMSecs = PerChar;
    }
    std::unique_ptr<TVellicortPrefs> prefs = std::make_unique<TVellicortPrefs>();
};

TEST_F(PageTimingTest, EachModeGivesItsPreset) {
    // These values match no preset, so modes 7 and 255 show that anything above 2 takes the custom
    // numbers.
    Custom(42, 33, 77);
    struct {
        uint8_t mode;
        uint16_t interval, base, perChar;
    } cases[] = {{0, 5, 5, 5},    {1, 15, 10, 10}, {2, 60, 20, 20},
                 {3, 42, 33, 77}, {7, 42, 33, 77}, {255, 42, 33, 77}};
    for (const auto& c : cases) {
        prefs->IntervalMode = c.mode;
        prefs->ReadTimeMode = c.mode;
        EXPECT_EQ(IntervalSecs(), c.interval) << int(c.mode);
        EXPECT_EQ(BaseReadSecs(), c.base) << int(c.mode);
        EXPECT_EQ(CharReadMSecs(), c.perChar) << int(c.mode);
    }
}

TEST_F(PageTimingTest, TheIntervalAndTheReadingTimeHaveTheirOwnModes) {
    prefs->IntervalMode = 2;
    prefs->ReadTimeMode = 0;
    EXPECT_EQ(IntervalSecs(), 60);
    EXPECT_EQ(BaseReadSecs(), 5);
}

TEST_F(PageTimingTest, TheCharactersAddTheirTimeRoundedToTheNearestSecond) {
    prefs->ReadTimeMode = 1;
    EXPECT_EQ(PageDisplaySecs(400), 14); // 10 + (4000 + 500) div 1000
    prefs->ReadTimeMode = 0;
    // One character at 5 ms gives (5 + 500) div 1000 = 0 extra seconds.
    EXPECT_EQ(PageDisplaySecs(1), 5);
    EXPECT_EQ(PageDisplaySecs(0), 5);
    Custom(30, 120, 250);
    EXPECT_EQ(PageDisplaySecs(1000), 370);
    Custom(30, 120, 0);
    EXPECT_EQ(PageDisplaySecs(1000), 120);
    Custom(30, 7, 1);
    EXPECT_EQ(PageDisplaySecs(499), 7);
    EXPECT_EQ(PageDisplaySecs(500), 8); // a half second goes upward
}

TEST_F(PageTimingTest, AHugeReadingTimeSaturatesInsteadOfWrapping) {
    // In 16 bits 65535 + 1 would wrap to 0; in 32 bits the product would overflow.
    Custom(30, 65535, 65535);
    EXPECT_EQ(PageDisplaySecs(1), 65535);
    EXPECT_EQ(PageDisplaySecs(INT32_MAX), 65535);
    Custom(30, 65000, 1000);
    // 65000 + 535 lands exactly on the 16-bit maximum; one character more would give 65536 and is
    // held there.
    EXPECT_EQ(PageDisplaySecs(535), 65535);
    EXPECT_EQ(PageDisplaySecs(536), 65535);
    Custom(30, 1, 250);
    // 40000 * 250 ms is 10000 s, plus the base of 1.
    EXPECT_EQ(PageDisplaySecs(40000), 10001);
}

TEST_F(PageTimingTest, ANegativeLengthNeverShortensTheBaseTime) {
    Custom(30, 20, 250);
    EXPECT_EQ(PageDisplaySecs(-1000), 20);
    EXPECT_EQ(PageDisplaySecs(INT32_MIN), 20);
}

} // namespace
