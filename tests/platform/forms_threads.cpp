// Threads: Synchronize runs on the main thread through the loop, suspension holds the thread
// at its own checks, and destruction stops a suspended thread too. Also the palette
// announcement from a realization that changed the system palette.
#include "forms_fixture.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/forms/Threads.h"

namespace {

class TWorker : public TThread {
public:
    // Started once this object is whole: a thread started by the base would run Execute
    // before the derived part exists.
    explicit TWorker(bool Suspended) : TThread(true) {
        if (!Suspended)
            Resume();
    }
    // Ended while this part still exists.
    ~TWorker() override {
        Terminate();
        if (Suspended())
            Resume();
        WaitFor();
    }
    std::atomic<int> Passes{0};
    int Bumps = 0; // main thread only
    std::thread::id BumpThread;
    void Bump() {
        ++Bumps;
        BumpThread = std::this_thread::get_id();
    }

protected:
    void Execute() override {
        while (!Terminated()) {
            ++Passes;
            if (UseSync && Passes <= 3)
                Synchronize(TMethod<>(this, &TWorker::Bump));
            if (UseSync && Passes > 3)
                return;
            std::this_thread::yield();
        }
    }

public:
    bool UseSync = true;
};

using Threads = FormsTest;

TEST_F(Threads, SynchronizeRunsOnTheMainThreadThroughTheLoop) {
    TWorker w(false);
    // The worker wakes the loop with every call it hands over.
    while (w.Bumps < 3) {
        Application->ProcessMessages();
        if (w.Bumps < 3)
            WaitMessage();
    }
    w.WaitFor();
    EXPECT_EQ(w.Bumps, 3);
    EXPECT_EQ(w.BumpThread, std::this_thread::get_id());
}

TEST_F(Threads, SuspendedThreadWaitsAndDestructionStillEndsIt) {
    auto* w = new TWorker(true);
    w->UseSync = false;
    EXPECT_EQ(w->Passes, 0);
    w->Resume();
    while (w->Passes < 2)
        std::this_thread::yield();
    w->Suspend();
    w->Terminate();
    delete w; // lets it see the request and waits for it
    SUCCEED();
}

// Ends the test program when a wait that must end does not, so that a hang shows as a
// failure with its reason instead of a time-out.
class THangGuard {
public:
    explicit THangGuard(const char* What)
        : FWatch([this, What] {
              std::unique_lock<std::mutex> lock(FLock);
              if (!FDone.wait_for(lock, std::chrono::seconds(20), [this] { return FOver; })) {
                  std::fprintf(stderr, "hang: %s\n", What);
                  std::abort();
              }
          }) {}
    ~THangGuard() {
        {
            std::lock_guard<std::mutex> lock(FLock);
            FOver = true;
        }
        FDone.notify_all();
        FWatch.join();
    }

private:
    std::mutex FLock;
    std::condition_variable FDone;
    bool FOver = false;
    std::thread FWatch;
};

// Hands one call over as soon as it runs, then waits to be told to stop.
class TSyncOnce : public TThread {
public:
    TSyncOnce() : TThread(true) { Resume(); }
    ~TSyncOnce() override { WaitFor(); }
    std::atomic<bool> Entered{false};
    std::thread::id CallThread;
    int Calls = 0;
    void Call() {
        ++Calls;
        CallThread = std::this_thread::get_id();
    }

protected:
    void Execute() override {
        Entered = true;
        Synchronize(TMethod<>(this, &TSyncOnce::Call));
        while (!Terminated())
            std::this_thread::yield();
    }
};

TEST_F(Threads, DestroyingAThreadThatWaitsInSynchronizeRunsItsCall) {
    THangGuard guard("destroying a thread that waits in Synchronize");
    auto* w = new TSyncOnce;
    while (!w->Entered)
        std::this_thread::yield();
    // The main thread handles no message here: only the wait itself can run the call.
    w->Terminate();
    w->WaitFor();
    EXPECT_EQ(w->Calls, 1);
    EXPECT_EQ(w->CallThread, std::this_thread::get_id());
    delete w;
}

TEST_F(Threads, WithoutAnApplicationTheCallStillRunsOnTheMainThread) {
    THangGuard guard("a call handed over without an application");
    DoneForms();
    auto* w = new TSyncOnce;
    while (!w->Entered)
        std::this_thread::yield();
    w->Terminate();
    w->WaitFor(); // the wait runs the call
    EXPECT_EQ(w->Calls, 1);
    EXPECT_EQ(w->CallThread, std::this_thread::get_id());
    delete w;
}

TEST_F(Threads, NeverStartedThreadAnswersWaitForAtOnce) {
    TWorker w(true);
    EXPECT_EQ(w.WaitFor(), 0u);
}

class TPaletteForm : public TForm {
public:
    explicit TPaletteForm(TComponent* AOwner) : TForm(AOwner) {}
    void WMPaletteChanged(TMessage& Message) override { Changers.push_back(Message.WParam); }
    void WMQueryNewPalette(TMessage&) override { ++Offers; }
    std::vector<WPARAM> Changers;
    int Offers = 0;
};

TEST_F(Threads, RealizingANewPaletteTellsEveryWindowWhoChangedIt) {
    SetPaletteDevice(true);
    TPaletteForm* a = nullptr;
    TPaletteForm* b = nullptr;
    Application->CreateForm(a);
    Application->CreateForm(b);
    b->Handle(); // only forms with a window hear it
    constexpr int n = 256;
    auto* lp =
        static_cast<LOGPALETTE*>(std::calloc(1, sizeof(LOGPALETTE) + n * sizeof(PALETTEENTRY)));
    lp->palVersion = 0x300;
    lp->palNumEntries = n;
    for (int i = 0; i < n; ++i)
        lp->palPalEntry[i] = PALETTEENTRY{BYTE(i), BYTE(255 - i), BYTE(i / 2), 0};
    HPALETTE pal = CreatePalette(lp);
    std::free(lp);
    HDC dc = a->Canvas()->Handle();
    SelectPalette(dc, pal, FALSE);
    EXPECT_GT(RealizePalette(dc), 0u);
    EXPECT_EQ(a->Changers, std::vector<WPARAM>{a->Handle()});
    EXPECT_EQ(b->Changers, std::vector<WPARAM>{a->Handle()});
    FreeDeviceContexts();
    DeleteObject(pal);
    SetPaletteDevice(false);
    // Activation offers the palette to the window that takes the focus.
    b->Show();
    EXPECT_EQ(b->Offers, 1);
    EXPECT_EQ(a->Offers, 0);
}

} // namespace
