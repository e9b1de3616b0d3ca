// Unit MoveTimer: the form's worker thread, which wakes every 2 ms and would have the main
// thread run its callback, and the routine that realizes the library palette for the form.
// Includes the platform's thread and forms; the library by declaration.
#pragma once

#include <cstdint>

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

    // Run on the main thread once per pass. Set it before the thread starts: the worker
    // reads it without a lock.
    TMethod<> OnMove;

protected:
    void Execute() override;
};

// Realizes the library palette in the form's canvas; the system's count of changed entries,
// 0 when there is no library or it has no palette. The form is invalidated (no erase) when
// the low 16 bits of the count are not 0.
int32_t RealizeFormPalette(TForm* Form, TKX7Library* Library);
