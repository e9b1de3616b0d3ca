// Unit MoveTimer: the form's worker thread, which has the main thread run its callback every
// 2 ms and sleeps without waking while it has none, and the routine that realizes the library
// palette for the form. Includes the platform's thread and forms; the library by declaration.
#pragma once

#include <cstdint>
#include <mutex>

#include "platform/forms/Forms.h"
#include "platform/forms/Threads.h"

class TKX7Library;

// Made with the platform thread's constructor, suspended or running. It stops at its
// terminate flag, tested before each pass; whoever ends it terminates it and waits for it.
class TMoveTimer : public TThread {
public:
    // Created running, it starts at the end of this constructor, once the whole object exists.
    explicit TMoveTimer(bool CreateSuspended);
    ~TMoveTimer() override;

    // Run on the main thread once per pass of 2 ms. Without it the worker waits until it is
    // set, resumed or terminated: passes that would hand nothing over cost a wake-up each.
    TMethod<> OnMove() const;
    void SetOnMove(TMethod<> Value);

protected:
    void Execute() override;

private:
    mutable std::mutex FMoveLock;
    TMethod<> FOnMove;
};

// Realizes the library palette in the form's canvas; the system's count of changed entries,
// 0 when there is no library or it has no palette. The form is invalidated (no erase) when
// the low 16 bits of the count are not 0.
int32_t RealizeFormPalette(TForm* Form, TKX7Library* Library);
