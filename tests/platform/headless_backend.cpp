// The headless backend itself: the virtual clock with its scripted actions, local time that
// follows it, injected events in order, foreign windows, and a wait that nothing can end.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/backend/headless/Headless.h"

namespace {

// Time here is virtual: WaitEvent and AdvanceMs move it, so the tests can check waits to the exact
// millisecond. At schedules callbacks that WaitEvent runs when their time comes, and a callback
// may inject the very input that ends the wait. Foreign windows are found by caption and can
// become the parent of a window the backend creates. Each test builds its own backend, so no clock
// or queue state carries over.
TEST(HeadlessBackend, WaitRunsScriptedActionsAtTheirTimeAndAdvancesTheClock) {
    THeadlessBackend h;
    const uint64_t start = h.NowMs();
    std::vector<uint64_t> at;
    // Scheduled in reverse, to show that actions run by due time and not in the order they were
    // added.
    h.At(start + 30, [&] { at.push_back(h.NowMs()); });
    h.At(start + 10, [&] { at.push_back(h.NowMs()); });
    BackendEvent e;
    EXPECT_FALSE(h.WaitEvent(e, 5));
    EXPECT_EQ(h.NowMs(), start + 5);
    EXPECT_FALSE(h.WaitEvent(e, 100)); // returns after the first action
    EXPECT_EQ(at, std::vector<uint64_t>{start + 10});
    // KeyDown queues a press and a release. The wait stops at +12 with the press, the release
    // comes without waiting, and then a zero timeout finds nothing and leaves the clock alone.
    h.At(start + 12, [&] { h.KeyDown(7, 'X'); });
    ASSERT_TRUE(h.WaitEvent(e, 100));
    EXPECT_EQ(e.Kind, EventKind::KeyDown);
    EXPECT_EQ(h.NowMs(), start + 12);
    ASSERT_TRUE(h.WaitEvent(e, 0));
    EXPECT_EQ(e.Kind, EventKind::KeyUp);
    EXPECT_FALSE(h.WaitEvent(e, 0));
    EXPECT_EQ(h.NowMs(), start + 12);
}

TEST(HeadlessBackend, LocalTimeFollowsTheVirtualClockAcrossMidnightAndYears) {
    THeadlessBackend h;
    BackendLocalTime t;
    t.Year = 2026;
    t.Month = 12;
    t.Day = 31;
    t.Hour = 23;
    t.Minute = 59;
    t.Second = 59;
    t.Millisecond = 500;
    h.SetLocalTime(t);
    // 23:59:59.500 plus 700 ms is 00:00:00.200, so the carry has to run through every field up to
    // the year.
    h.AdvanceMs(700);
    const BackendLocalTime n = h.LocalTime();
    EXPECT_EQ(n.Year, 2027);
    EXPECT_EQ(n.Month, 1);
    EXPECT_EQ(n.Day, 1);
    EXPECT_EQ(n.Hour, 0);
    EXPECT_EQ(n.Second, 0);
    EXPECT_EQ(n.Millisecond, 200);
    EXPECT_EQ(n.DayOfWeek, 5); // 1 January 2027 is a Friday
}

TEST(HeadlessBackend, ForeignWindowsAndReparenting) {
    THeadlessBackend h;
    const ForeignWindow f = h.AddForeignWindow(u"Screen Saver Settings", 152, 112);
    EXPECT_EQ(h.FindForeignWindow(u"Screen Saver Settings"), f);
    EXPECT_EQ(h.FindForeignWindow(u"Display Properties"), 0u);
    int32_t w = 0, ht = 0;
    EXPECT_TRUE(h.ForeignClientSize(f, w, ht));
    EXPECT_EQ(w, 152);
    EXPECT_FALSE(h.ForeignClientSize(f + 1, w, ht));
    const NativeWindow n = h.CreateWindow(NativeWindowSpec{});
    // An unknown parent is refused; f + 1 stands for a handle that was never given out.
    EXPECT_FALSE(h.Reparent(n, f + 1, 10, 10));
    EXPECT_TRUE(h.Reparent(n, f, 152, 112));
    EXPECT_EQ(h.Find(n)->Parent, f);
}

TEST(HeadlessBackend, WaitingForeverWithNothingToComeIsReported) {
    THeadlessBackend h;
    h.StallLimitMs = 10;
    BackendEvent e;
    // A timeout of -1 sets no limit. With no event queued and no action scheduled nothing could
    // end the wait, so it throws instead of hanging the run.
    EXPECT_THROW(h.WaitEvent(e, -1), std::runtime_error);
}

} // namespace
