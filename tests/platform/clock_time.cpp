// The clocks over the headless backend's virtual time: the 32-bit millisecond counts and their
// wrap, the high-resolution counter, local date and time, date arithmetic and Sleep.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/backend/headless/Headless.h"
#include "platform/system/Clock.h"
#include "platform/system/Exceptions.h"

class ClockTest : public testing::Test {
protected:
    void SetUp() override { H = &ResetHeadless(); }
    THeadlessBackend* H = nullptr;
};

TEST_F(ClockTest, MillisecondCountsFollowTheClockAndWrapAt32Bits) {
    const uint32_t t0 = GetTickCount();
    EXPECT_EQ(timeGetTime(), t0);
    H->AdvanceMs(55);
    EXPECT_EQ(GetTickCount() - t0, 55u);
    // Just before the wrap, and across it: unsigned differences stay right.
    H->AdvanceMs(0x100000000ull - H->NowMs() - 10);
    const uint32_t before = timeGetTime();
    EXPECT_EQ(before, 0xFFFFFFF6u);
    H->AdvanceMs(25);
    EXPECT_EQ(timeGetTime(), 15u);
    EXPECT_EQ(GetTickCount(), 15u);
    EXPECT_EQ(timeGetTime() - before, 25u);
    EXPECT_EQ((timeGetTime() - before) / 50, 0u); // still inside the first 50 ms slot
}

TEST_F(ClockTest, HighResolutionCounterIsTheNanosecondClock) {
    int64_t f = 0, a = 0, b = 0;
    ASSERT_TRUE(QueryPerformanceFrequency(f));
    EXPECT_EQ(f, 1000000000);
    ASSERT_TRUE(QueryPerformanceCounter(a));
    H->AdvanceMs(3);
    ASSERT_TRUE(QueryPerformanceCounter(b));
    EXPECT_EQ(b - a, 3000000);
    EXPECT_EQ(static_cast<uint64_t>(b), H->NowNs());
}

TEST_F(ClockTest, LocalDateAndTime) {
    BackendLocalTime t;
    t.Year = 2000;
    t.Month = 12;
    t.Day = 31;
    t.Hour = 23;
    t.Minute = 59;
    t.Second = 59;
    t.Millisecond = 999;
    H->SetLocalTime(t);
    uint16_t y, mo, d, h, mi, s, ms;
    DecodeDate(Now(), y, mo, d);
    DecodeTime(Now(), h, mi, s, ms);
    EXPECT_EQ((std::array<uint16_t, 7>{y, mo, d, h, mi, s, ms}),
              (std::array<uint16_t, 7>{2000, 12, 31, 23, 59, 59, 999}));
    EXPECT_LT(Date(), EncodeDate(2001, 1, 1));
    H->AdvanceMs(1);
    EXPECT_EQ(Date(), EncodeDate(2001, 1, 1));
    DecodeTime(Now(), h, mi, s, ms);
    EXPECT_EQ(h + mi + s + ms, 0);
    H->AdvanceMs((14 * 60 + 37) * 60000);
    DecodeTime(Now(), h, mi, s, ms);
    EXPECT_EQ(h, 14);
    EXPECT_EQ(mi, 37);
}

TEST_F(ClockTest, DateArithmetic) {
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0.0);
    EXPECT_EQ(EncodeDate(2001, 1, 1), 36892.0);
    EXPECT_EQ(EncodeDate(2000, 2, 29), 36585.0);
    EXPECT_DOUBLE_EQ(EncodeTime(12, 0, 0, 0), 0.5);
    for (auto [y, m, d] : {std::tuple{1900, 2, 29},
                           {2001, 2, 29},
                           {2000, 13, 1},
                           {2000, 4, 31},
                           {2000, 1, 0},
                           {0, 1, 1}})
        EXPECT_THROW(EncodeDate(uint16_t(y), uint16_t(m), uint16_t(d)), EConvertError)
            << y << "-" << m << "-" << d;
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
    // Decoding rounds to the millisecond, so a time just below midnight stays on its day.
    uint16_t y, mo, d, h, mi, s, ms;
    const TDateTime t = EncodeDate(1999, 3, 14) + EncodeTime(23, 59, 59, 999);
    DecodeDate(t, y, mo, d);
    DecodeTime(t, h, mi, s, ms);
    EXPECT_EQ((std::array<uint16_t, 7>{y, mo, d, h, mi, s, ms}),
              (std::array<uint16_t, 7>{1999, 3, 14, 23, 59, 59, 999}));
}

TEST_F(ClockTest, SleepEndsWhenTheVirtualClockHasMovedOn) {
    const auto start = std::chrono::steady_clock::now();
    std::atomic<bool> done{false};
    std::thread sleeper([&] {
        Sleep(60000);
        done = true;
    });
    // The sleeper ends once the clock passes its deadline, long before a minute of real time;
    // the clock moves on in steps because the sleeper's own start is not observable.
    uint64_t advanced = 0;
    while (!done && std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
        H->AdvanceMs(1000);
        advanced += 1000;
        NotifyClockChanged();
        std::this_thread::yield();
    }
    sleeper.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_GE(advanced, 60000u);
    Sleep(0);
}
