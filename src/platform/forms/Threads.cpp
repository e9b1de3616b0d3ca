// Threads of the platform: start, suspension at the thread's own checks, termination,
// waiting, and calls handed to the main thread through the application window.
// Includes Threads.h and Forms.h.
#include "platform/forms/Threads.h"

#include "platform/forms/Forms.h"

namespace {

// Runs Execute on a std::thread and lets that thread pass calls to the application window. The
// flags are guarded by FLock, and FChanged wakes a thread held in Pause, which it enters only from
// its own calls of Terminated or Synchronize. Synchronize posts the address of a TMethodCall on
// its stack and sleeps until Run has set Done, so it returns only if the application's messages
// are being handled meanwhile.
class TMethodCall : public TSynchronizedCall {
public:
    explicit TMethodCall(TMethod<> M) : Method(M) {}
    void Run() override {
        try {
            Method();
        } catch (...) {
            Error = std::current_exception();
        }
        {
            std::lock_guard<std::mutex> lock(Lock);
            Done = true;
        }
        Signal.notify_all();
    }
    TMethod<> Method;
    std::exception_ptr Error;
    std::mutex Lock;
    std::condition_variable Signal;
    bool Done = false;
};

} // namespace

void RunSynchronizedCall(TSynchronizedCall* Call) {
    if (Call != nullptr)
        Call->Run();
}

TThread::TThread(bool CreateSuspended) : FSuspended(CreateSuspended) {
    if (!CreateSuspended)
        Start();
}

TThread::~TThread() {
    {
        std::lock_guard<std::mutex> lock(FLock);
        FTerminated = true;
        // A thread held in Pause has to be let go, or the join below would never return.
        FSuspended = false;
    }
    FChanged.notify_all();
    if (FThread.joinable())
        FThread.join();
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
        // Recorded before Execute, since Terminated, WaitFor and Synchronize compare it with the
        // caller's id.
        FThreadId = std::this_thread::get_id();
    }
    try {
        Execute();
    } catch (...) {
        // An exception leaving the thread function would end the whole process through
        // std::terminate.
        FatalException = std::current_exception();
    }
    {
        std::lock_guard<std::mutex> lock(FLock);
        FFinished = true;
    }
    FChanged.notify_all();
}

void TThread::Resume() {
    bool start = false;
    {
        std::lock_guard<std::mutex> lock(FLock);
        FSuspended = false;
        start = !FStarted;
    }
    FChanged.notify_all();
    // Called after the lock is released, because Start takes the same non-recursive mutex.
    if (start)
        Start();
}

void TThread::Suspend() {
    std::lock_guard<std::mutex> lock(FLock);
    FSuspended = true;
}

void TThread::Terminate() {
    std::lock_guard<std::mutex> lock(FLock);
    // Does not wake a suspended thread, which sees the flag only after Resume or the destructor
    // lets it go.
    FTerminated = true;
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
        // A thread that waited for itself would never finish, so it gets the current value. The
        // lock is dropped before the join because Body needs it to end.
        if (!FStarted || std::this_thread::get_id() == FThreadId)
            return ReturnValue;
    }
    if (FThread.joinable())
        FThread.join();
    return ReturnValue;
}

void TThread::Synchronize(TMethod<> Method) {
    {
        std::unique_lock<std::mutex> lock(FLock);
        // For a caller other than this thread, or without an application, Method runs directly in
        // the caller, with the lock released so that it may use this object.
        if (std::this_thread::get_id() != FThreadId || Application == nullptr) {
            lock.unlock();
            Method();
            return;
        }
        Pause(lock);
    }
    TMethodCall call(Method);
    PostMessage(Application->Handle(), WM_LAYER_SYNC, 0, reinterpret_cast<LPARAM>(&call));
    {
        std::unique_lock<std::mutex> lock(call.Lock);
        call.Signal.wait(lock, [&call] { return call.Done; });
    }
    // Brings an exception from Method back to the thread that asked for the call.
    if (call.Error)
        std::rethrow_exception(call.Error);
}
