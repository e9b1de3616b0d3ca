// The platform thread: created suspended or running, suspended and resumed, told to stop,
// waited for, and handing calls to the main thread (Synchronize: post and wait).
// Includes Classes.h, WinTypes.h and the standard library.
#pragma once

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "platform/forms/Classes.h"
#include "platform/system/WinTypes.h"

// A thread created running starts inside this constructor, before a derived class's part
// exists, and could run Execute on a half-made object: derived classes construct it
// suspended and Resume at the end of their own constructor, and end it (Terminate, WaitFor)
// in their own destructor.
class TThread : public TObject {
public:
    explicit TThread(bool CreateSuspended);
    // Asks the thread to stop, lets a suspended one run to see it, and waits for it.
    ~TThread() override;
    TThread(const TThread&) = delete;
    TThread& operator=(const TThread&) = delete;

    // Also ends a WaitForWake of the thread.
    void Resume();
    // The thread stops at its next check of Terminated (or Synchronize) until resumed.
    void Suspend();
    // Also ends a WaitForWake of the thread.
    void Terminate();
    bool Suspended() const;
    // Waits until Execute has returned; answers ReturnValue. A thread that never ran
    // answers at once. On the main thread it runs the calls handed over meanwhile, so that
    // a thread waiting in Synchronize can finish.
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
    // comes back here. Called on the main thread, it runs Method at once.
    void Synchronize(TMethod<> Method);
    // Read by the thread itself: blocks without waking until Wake, Resume or Terminate is
    // called. One of them that came since the last wait ends it at once, so a wake given
    // between the thread's last look at its work and this wait is not lost.
    void WaitForWake();
    // Any thread: ends the thread's WaitForWake, or the next one.
    void Wake();
    uint32_t ReturnValue = 0;

private:
    void Start();
    void Body();
    void Pause(std::unique_lock<std::mutex>& Lock);
    void Join();

    std::thread FThread;
    std::thread::id FThreadId;
    mutable std::mutex FLock;
    std::condition_variable FChanged;
    bool FStarted = false; // under FLock, like the flags below
    bool FSuspended = false;
    bool FTerminated = false;
    bool FFinished = false;
    bool FWoken = false;
};

// Main thread only: runs every call that threads handed over and that has not run yet;
// answers whether there was one. The application window calls it for WM_LAYER_SYNC.
bool CheckSynchronize();
// The window that WM_LAYER_SYNC is posted to when a call is handed over (the application's);
// 0 for none: the calls then wait for CheckSynchronize or WaitFor.
void SetSyncWindow(HWND Window);
