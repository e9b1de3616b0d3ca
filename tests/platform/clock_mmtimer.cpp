// One-shot multimedia timers against the virtual clock: firing on the timer thread, order,
// kills before, during and from inside a callback, and refusals.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "../support/ThreadSwitches.h"
#include "platform/backend/headless/Headless.h"
#include "platform/system/Clock.h"
#include "platform/system/MMTimer.h"

namespace {

// What the callbacks saw; tests wait on it with a real-time bound so a fault cannot hang.
struct Record {
    std::mutex Lock;
    std::condition_variable Changed;
    std::vector<std::pair<UINT, DWORD_PTR>> Fired;
    std::thread::id Thread;
    bool Entered = false, Release = false, Finished = false;

    bool WaitFor(size_t n) {
        std::unique_lock<std::mutex> lock(Lock);
        return Changed.wait_for(lock, std::chrono::seconds(5), [&] { return Fired.size() >= n; });
    }
};
Record* Current = nullptr;

void Note(UINT id, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
    std::lock_guard<std::mutex> lock(Current->Lock);
    Current->Fired.emplace_back(id, user);
    Current->Thread = std::this_thread::get_id();
    Current->Changed.notify_all();
}

// Holds the timer thread until the test releases it.
void Blocking(UINT id, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
    std::unique_lock<std::mutex> lock(Current->Lock);
    Current->Entered = true;
    Current->Changed.notify_all();
    Current->Changed.wait(lock, [] { return Current->Release; });
    Current->Finished = true;
    Current->Fired.emplace_back(id, user);
}

UINT KillResultInside = 99;
void KillsItself(UINT id, UINT u, DWORD_PTR user, DWORD_PTR a, DWORD_PTR b) {
    KillResultInside = timeKillEvent(id);
    Note(id, u, user, a, b);
}

} // namespace

class MMTimerTest : public testing::Test {
protected:
    void SetUp() override {
        H = &Headless();
        Current = &R;
    }
    void Advance(uint64_t Ms) {
        H->AdvanceMs(Ms);
        NotifyClockChanged();
    }
    THeadlessBackend* H = nullptr;
    Record R;
};

TEST_F(MMTimerTest, OneShotFiresOnceInDeadlineOrderOnTheTimerThread) {
    const UINT late = timeSetEvent(1000, 1000, Note, 7, TIME_ONESHOT);
    const UINT early = timeSetEvent(500, 1000, Note, 8, TIME_ONESHOT);
    ASSERT_NE(late, 0u);
    ASSERT_NE(early, 0u);
    EXPECT_NE(late, early);
    Advance(600);
    ASSERT_TRUE(R.WaitFor(1));
    {
        std::lock_guard<std::mutex> lock(R.Lock);
        EXPECT_EQ(R.Fired, (std::vector<std::pair<UINT, DWORD_PTR>>{{early, 8}}));
        EXPECT_NE(R.Thread, std::this_thread::get_id());
    }
    Advance(400);
    ASSERT_TRUE(R.WaitFor(2));
    std::lock_guard<std::mutex> lock(R.Lock);
    EXPECT_EQ(R.Fired[1], (std::pair<UINT, DWORD_PTR>{late, 7}));
    EXPECT_EQ(R.Fired.size(), 2u);
}

// A timer due long from now is waited for in one wait: the timer thread does not wake to look
// at the clock meanwhile (ten times a second would make three or four here).
TEST_F(MMTimerTest, ATimerDueLaterIsAwaitedWithoutWakingUp) {
    const std::set<std::string> before = Tasks();
    const UINT id = timeSetEvent(60000, 1000, Note, 1, TIME_ONESHOT);
    ASSERT_NE(id, 0u);
    // The timer thread is made at the first timer of the process; should an earlier test have
    // made it, every thread but this one is watched.
    std::set<std::string> watched;
    for (const std::string& task : Tasks())
        if (before.count(task) == 0)
            watched.insert(task);
    if (watched.empty()) {
        watched = Tasks();
        watched.erase(std::to_string(gettid()));
    }
    const auto switches = [&] {
        long n = 0;
        for (const std::string& task : watched)
            n += VoluntarySwitches(task);
        return n;
    };
    SpinFor(std::chrono::milliseconds(20));
    const long settled = switches();
    SpinFor(std::chrono::milliseconds(350));
    EXPECT_LE(switches() - settled, 1);
    EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
}

TEST_F(MMTimerTest, KilledTimerNeverFires) {
    const UINT killed = timeSetEvent(100, 1000, Note, 1, TIME_ONESHOT);
    const UINT kept = timeSetEvent(200, 1000, Note, 2, TIME_ONESHOT);
    EXPECT_EQ(timeKillEvent(killed), TIMERR_NOERROR);
    EXPECT_EQ(timeKillEvent(killed), MMSYSERR_INVALPARAM);
    Advance(300);
    // The kept timer fires after the killed one's deadline, so the killed one had its chance.
    ASSERT_TRUE(R.WaitFor(1));
    {
        std::lock_guard<std::mutex> lock(R.Lock);
        EXPECT_EQ(R.Fired, (std::vector<std::pair<UINT, DWORD_PTR>>{{kept, 2}}));
    }
    // Fired one-shots are gone once their callback has returned, which a kill waits for.
    timeKillEvent(kept);
    EXPECT_EQ(timeKillEvent(kept), MMSYSERR_INVALPARAM);
    EXPECT_EQ(timeKillEvent(0), MMSYSERR_INVALPARAM);
}

TEST_F(MMTimerTest, KillWaitsForARunningCallback) {
    const UINT id = timeSetEvent(10, 1000, Blocking, 3, TIME_ONESHOT);
    Advance(10);
    {
        std::unique_lock<std::mutex> lock(R.Lock);
        ASSERT_TRUE(R.Changed.wait_for(lock, std::chrono::seconds(5), [&] { return R.Entered; }));
    }
    // Whenever the kill returns, the callback must have returned first. The kill usually
    // starts while the callback is held; if it comes late it finds the timer gone.
    bool finishedWhenKilled = false;
    std::atomic<bool> killing{false};
    UINT result = 99;
    std::thread killer([&] {
        killing = true;
        result = timeKillEvent(id);
        std::lock_guard<std::mutex> lock(R.Lock);
        finishedWhenKilled = R.Finished;
    });
    while (!killing)
        std::this_thread::yield();
    for (int i = 0; i < 100; ++i)
        std::this_thread::yield();
    {
        std::lock_guard<std::mutex> lock(R.Lock);
        R.Release = true;
    }
    R.Changed.notify_all();
    killer.join();
    EXPECT_TRUE(result == TIMERR_NOERROR || result == MMSYSERR_INVALPARAM) << result;
    EXPECT_TRUE(finishedWhenKilled);
}

TEST_F(MMTimerTest, CallbackMayKillItsOwnTimer) {
    timeSetEvent(5, 1000, KillsItself, 4, TIME_ONESHOT);
    Advance(5);
    ASSERT_TRUE(R.WaitFor(1));
    EXPECT_EQ(KillResultInside, TIMERR_NOERROR);
}

TEST_F(MMTimerTest, Refusals) {
    EXPECT_EQ(timeSetEvent(10, 1000, nullptr, 0, TIME_ONESHOT), 0u);
    EXPECT_EQ(timeSetEvent(10, 1000, Note, 0, TIME_PERIODIC), 0u);
}
