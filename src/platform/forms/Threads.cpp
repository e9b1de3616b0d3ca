// Threads of the platform: start, suspension at the thread's own checks, termination,
// waiting, and calls handed to the main thread through a queue that the application window
// and WaitFor empty. Includes Threads.h, WinUser.h and the standard library.
#include "platform/forms/Threads.h"

#include <atomic>
#include <deque>

#include "platform/system/WinUser.h"

namespace {

const std::thread::id MainThread = std::this_thread::get_id();

bool OnTheMainThread() {
    return std::this_thread::get_id() == MainThread;
}

struct TSyncCall {
    TMethod<> Method;
    std::exception_ptr Error;
    bool Done = false; // under the queue's lock
};

// The calls handed over and not yet taken. Changed wakes the callers waiting for their call
// and a WaitFor on the main thread waiting for a call or for its thread's end.
struct TSyncQueue {
    std::mutex Lock;
    std::condition_variable Changed;
    std::deque<TSyncCall*> Calls;
    std::atomic<HWND> Window{0};
};

TSyncQueue& Sync() {
    static TSyncQueue queue;
    return queue;
}

} // namespace

bool CheckSynchronize() {
    if (!OnTheMainThread())
        return false;
    TSyncQueue& s = Sync();
    bool ran = false;
    std::unique_lock<std::mutex> lock(s.Lock);
    while (!s.Calls.empty()) {
        TSyncCall* call = s.Calls.front();
        s.Calls.pop_front();
        lock.unlock();
        try {
            call->Method();
        } catch (...) {
            call->Error = std::current_exception();
        }
        ran = true;
        lock.lock();
        call->Done = true;
        s.Changed.notify_all();
    }
    return ran;
}

void SetSyncWindow(HWND Window) {
    Sync().Window = Window;
}

TThread::TThread(bool CreateSuspended) : FSuspended(CreateSuspended) {
    if (!CreateSuspended)
        Start();
}

TThread::~TThread() {
    {
        std::lock_guard<std::mutex> lock(FLock);
        FTerminated = true;
        FSuspended = false;
    }
    FChanged.notify_all();
    Join();
}

void TThread::Start() {
    // The new thread takes the lock first thing, so it sees FThread assigned.
    std::lock_guard<std::mutex> lock(FLock);
    FStarted = true;
    FThread = std::thread([this] { Body(); });
}

void TThread::Body() {
    {
        std::lock_guard<std::mutex> lock(FLock);
        FThreadId = std::this_thread::get_id();
    }
    try {
        Execute();
    } catch (...) {
        FatalException = std::current_exception();
    }
    {
        std::lock_guard<std::mutex> lock(FLock);
        FFinished = true;
    }
    FChanged.notify_all();
    // A WaitFor on the main thread waits on the queue's signal, not on FChanged.
    std::lock_guard<std::mutex> lock(Sync().Lock);
    Sync().Changed.notify_all();
}

void TThread::Join() {
    if (OnTheMainThread()) {
        // The thread may be waiting in Synchronize for this very thread: run its calls until
        // it has ended. The queue's lock is held from the test to the wait, and Body signals
        // under it, so its end cannot slip past.
        TSyncQueue& s = Sync();
        std::unique_lock<std::mutex> lock(s.Lock);
        for (;;) {
            if (!s.Calls.empty()) {
                lock.unlock();
                CheckSynchronize();
                lock.lock();
                continue;
            }
            {
                std::lock_guard<std::mutex> own(FLock);
                if (!FStarted || FFinished)
                    break;
            }
            s.Changed.wait(lock);
        }
    }
    if (FThread.joinable())
        FThread.join();
}

void TThread::Resume() {
    bool start = false;
    {
        std::lock_guard<std::mutex> lock(FLock);
        FSuspended = false;
        FWoken = true;
        start = !FStarted;
    }
    FChanged.notify_all();
    if (start)
        Start();
}

void TThread::Suspend() {
    std::lock_guard<std::mutex> lock(FLock);
    FSuspended = true;
}

void TThread::Terminate() {
    {
        std::lock_guard<std::mutex> lock(FLock);
        FTerminated = true;
    }
    FChanged.notify_all();
}

void TThread::Wake() {
    {
        std::lock_guard<std::mutex> lock(FLock);
        FWoken = true;
    }
    FChanged.notify_all();
}

void TThread::WaitForWake() {
    std::unique_lock<std::mutex> lock(FLock);
    FChanged.wait(lock, [this] { return FWoken || FTerminated; });
    FWoken = false;
}

bool TThread::Suspended() const {
    std::lock_guard<std::mutex> lock(FLock);
    return FSuspended;
}

bool TThread::Finished() const {
    std::lock_guard<std::mutex> lock(FLock);
    return FFinished;
}

void TThread::Pause(std::unique_lock<std::mutex>& Lock) {
    // The caller must hold FLock through Lock. The wait releases it while sleeping, so Resume can
    // change the flag.
    FChanged.wait(Lock, [this] { return !FSuspended; });
}

bool TThread::Terminated() {
    std::unique_lock<std::mutex> lock(FLock);
    if (std::this_thread::get_id() == FThreadId)
        Pause(lock);
    return FTerminated;
}

uint32_t TThread::WaitFor() {
    {
        std::lock_guard<std::mutex> lock(FLock);
        if (!FStarted || std::this_thread::get_id() == FThreadId)
            return ReturnValue;
    }
    Join();
    return ReturnValue;
}

void TThread::Synchronize(TMethod<> Method) {
    if (OnTheMainThread()) {
        Method();
        return;
    }
    {
        std::unique_lock<std::mutex> lock(FLock);
        if (std::this_thread::get_id() == FThreadId)
            Pause(lock);
    }
    TSyncQueue& s = Sync();
    TSyncCall call{Method, nullptr, false};
    {
        std::lock_guard<std::mutex> lock(s.Lock);
        s.Calls.push_back(&call);
    }
    s.Changed.notify_all();
    if (const HWND window = s.Window.load())
        PostMessage(window, WM_LAYER_SYNC, 0, 0);
    {
        std::unique_lock<std::mutex> lock(s.Lock);
        s.Changed.wait(lock, [&call] { return call.Done; });
    }
    if (call.Error)
        std::rethrow_exception(call.Error);
}
