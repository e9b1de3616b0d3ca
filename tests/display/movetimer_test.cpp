// The worker thread: with no callback it waits without waking and stops when told; with one,
// set before or after the start, the main thread runs it; destroying a running or a
// never-started worker joins it.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "../support/ThreadSwitches.h"
#include "display/MoveTimer.h"
#include "platform/backend/headless/Headless.h"
#include "platform/forms/Forms.h"

namespace {

class MoveTimer : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWindowSystem();
        H = &ResetHeadless();
        InitForms();
    }
    void TearDown() override {
        DoneForms();
        ResetWindowSystem();
    }
    THeadlessBackend* H = nullptr;
};

class TMoveCounter : public TObject {
public:
    int Calls = 0;
    std::thread::id Thread;
    void Move() {
        ++Calls;
        Thread = std::this_thread::get_id();
    }
};

TEST_F(MoveTimer, WithoutACallbackItOnlySleepsAndStopsWhenTold) {
    auto* worker = new TMoveTimer(true);
    worker->Resume();
    EXPECT_FALSE(worker->Finished());
    worker->Terminate();
    worker->WaitFor();
    EXPECT_TRUE(worker->Finished());
    EXPECT_FALSE(worker->FatalException);
    delete worker;
}

TEST_F(MoveTimer, WithoutACallbackItDoesNotWakeUp) {
    const std::set<std::string> before = Tasks();
    auto* worker = new TMoveTimer(false);
    std::string task;
    for (const std::string& id : Tasks())
        if (before.count(id) == 0)
            task = id;
    ASSERT_FALSE(task.empty());
    // What is left of its start at the most; a pass every 2 ms would make 40.
    SpinFor(std::chrono::milliseconds(20));
    const long settled = VoluntarySwitches(task);
    SpinFor(std::chrono::milliseconds(80));
    EXPECT_LE(VoluntarySwitches(task) - settled, 2);
    EXPECT_FALSE(worker->Finished());
    delete worker;
}

TEST_F(MoveTimer, ACallbackSetWhileItWaitsWakesIt) {
    TMoveCounter counter;
    auto* worker = new TMoveTimer(false);
    SpinFor(std::chrono::milliseconds(10));
    worker->SetOnMove(TMethod<>(&counter, &TMoveCounter::Move));
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (counter.Calls == 0 && std::chrono::steady_clock::now() < giveUp) {
        Application->ProcessMessages();
        H->AdvanceMs(1);
    }
    EXPECT_GE(counter.Calls, 1);
    worker->SetOnMove(nullptr);
    delete worker;
}

TEST_F(MoveTimer, TheCallbackRunsOnTheMainThread) {
    TMoveCounter counter;
    auto* worker = new TMoveTimer(true);
    worker->SetOnMove(TMethod<>(&counter, &TMoveCounter::Move));
    worker->Resume();
    // The worker sleeps on the virtual clock; moving it on wakes the worker at once.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (counter.Calls < 3 && std::chrono::steady_clock::now() < giveUp) {
        Application->ProcessMessages();
        H->AdvanceMs(1);
    }
    EXPECT_GE(counter.Calls, 3);
    EXPECT_EQ(counter.Thread, std::this_thread::get_id());
    worker->Terminate();
    // At most one more callback comes before it sees the flag.
    while (!worker->Finished())
        Application->ProcessMessages();
    delete worker;
}

TEST_F(MoveTimer, DestroyingAWorkerThatWaitsForItsCallbackRunsTheCallback) {
    TMoveCounter counter;
    auto* worker = new TMoveTimer(true);
    worker->SetOnMove(TMethod<>(&counter, &TMoveCounter::Move));
    worker->Resume();
    while (counter.Calls == 0) {
        Application->ProcessMessages();
        H->AdvanceMs(1);
    }
    // Its 2 ms sleep ends on the real clock too; then it waits for the main thread, which
    // handles no message from here on.
    const auto blocked = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
    while (std::chrono::steady_clock::now() < blocked)
        std::this_thread::yield();
    delete worker;
    EXPECT_LE(counter.Calls, 2); // the waiting one ran, and no pass came after the stop
    EXPECT_EQ(counter.Thread, std::this_thread::get_id());
}

TEST_F(MoveTimer, DestroyingJoinsRunningAndUnstartedWorkers) {
    delete new TMoveTimer(false);
    delete new TMoveTimer(true);
    auto* suspended = new TMoveTimer(false);
    suspended->Suspend();
    delete suspended;
}

} // namespace
