// The platform thread: created suspended or running, suspended and resumed, told to stop,
// waited for, and handing calls to the main thread (Synchronize: post and wait).
// Includes Classes.h and the standard library.
#pragma once

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "platform/forms/Classes.h"

// A call that another thread has the main thread run (the application window runs it).
class TSynchronizedCall {
public:
    virtual ~TSynchronizedCall() = default;
    virtual void Run() = 0;
};

class TThread : public TObject {
public:
    explicit TThread(bool CreateSuspended);
    // Asks the thread to stop, lets a suspended one run to see it, and waits for it.
    ~TThread() override;
    TThread(const TThread&) = delete;
    TThread& operator=(const TThread&) = delete;

    void Resume();
    // The thread stops at its next check of Terminated (or Synchronize) until resumed.
    void Suspend();
    void Terminate();
    bool Suspended() const;
    // Waits until Execute has returned; answers ReturnValue. A thread that never ran
    // answers at once.
    uint32_t WaitFor();
    bool Finished() const;
    // An exception that escaped Execute, kept here.
    std::exception_ptr FatalException;

protected:
    virtual void Execute() = 0;
    // Read by the thread itself: true once Terminate was called. A suspended thread waits
    // here.
    bool Terminated();
    // Runs Method on the main thread and waits until it has run; an exception it raises
    // comes back here.
    void Synchronize(TMethod<> Method);
    uint32_t ReturnValue = 0;

private:
    void Start();
    void Body();
    void Pause(std::unique_lock<std::mutex>& Lock);

    std::thread FThread;
    std::thread::id FThreadId;
    mutable std::mutex FLock;
    std::condition_variable FChanged;
    bool FStarted = false; // under FLock, like the flags below
    bool FSuspended = false;
    bool FTerminated = false;
    bool FFinished = false;
};

// Runs on the main thread: the application window calls it for WM_LAYER_SYNC.
void RunSynchronizedCall(TSynchronizedCall* Call);
