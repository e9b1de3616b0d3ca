// The seed and the local start time that screenshot comparisons fix through the environment:
// read at start-up, the clock running on from the fixed time, and values that do not read
// right leaving the run as it would be.
#include <filesystem>

#include <gtest/gtest.h>

#include "app/Main.h"
#include "app/UnitList.h"
#include "platform/backend/headless/Headless.h"
#include "platform/folders_testenv.h"
#include "platform/system/Clock.h"
#include "platform/system/Random.h"

namespace {

class FixedRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        H = &ResetHeadless();
        H->SetLocalTime(BackendLocalTime{2026, 12, 14, 14, 37, 0, 0, 1});
        std::filesystem::create_directories(Dirs.Data + "/Hearthplay/Vellicort Screen Saver");
    }
    void TearDown() override {
        if (Up)
            FinalizeUnits();
        SetLocalTimeStart(std::nullopt);
    }
    void StartWith(const char16_t* Seed, const char16_t* Start) {
        if (Up)
            FinalizeUnits();
        SetEnvironmentOverride(u"VLS_TEST_SEED", Seed ? std::optional<String>(Seed) : std::nullopt);
        SetEnvironmentOverride(u"VLS_TEST_START_TIME",
                               Start ? std::optional<String>(Start) : std::nullopt);
        RandSeed() = 7;
        InitializeUnits();
        Up = true;
    }
    static std::string NowText() {
        uint16_t y, mo, d, h, mi, s, ms;
        DecodeDate(Now(), y, mo, d);
        DecodeTime(Now(), h, mi, s, ms);
        char buf[64];
        std::snprintf(buf, sizeof buf, "%04u-%02u-%02u %02u:%02u:%02u", y, mo, d, h, mi, s);
        return buf;
    }

    TTestFolders Dirs;
    THeadlessBackend* H = nullptr;
    bool Up = false;
};

TEST_F(FixedRunTest, TheSeedAndTheStartTimeFixTheRunAndTheClockGoesOn) {
    StartWith(u"4294967295", u"2026-12-24 23:59:30");
    EXPECT_EQ(RandSeed(), 4294967295u);
    EXPECT_EQ(NowText(), "2026-12-24 23:59:30");
    H->AdvanceMs(45000);
    EXPECT_EQ(NowText(), "2026-12-25 00:00:15");
    // The next start without them takes the generator's seed from the clock and the
    // backend's local time again.
    StartWith(nullptr, nullptr);
    EXPECT_NE(RandSeed(), 4294967295u);
    EXPECT_EQ(NowText(), "2026-12-14 14:37:45");
}

TEST_F(FixedRunTest, ValuesThatDoNotReadRightAreLeftUnused) {
    struct {
        const char16_t* Seed;
        const char16_t* Start;
    } cases[] = {
        {u"", u""},
        {u"12a", u"2026-12-24T10:00:00"},
        {u"4294967296", u"2026-12-24 10:00"},
        {u"-1", u"2026-13-01 10:00:00"},
        {u" 5", u"2026-02-29 10:00:00"},
        {u"99999999999", u"2026-12-24 24:00:00"},
    };
    for (const auto& c : cases) {
        StartWith(c.Seed, c.Start);
        const uint32_t fromClock = static_cast<uint32_t>(ClockNowNs());
        EXPECT_EQ(RandSeed(), fromClock) << "seed \"" << ToUtf8(c.Seed) << "\"";
        EXPECT_EQ(NowText().substr(0, 10), "2026-12-14") << ToUtf8(c.Start);
    }
}

} // namespace
