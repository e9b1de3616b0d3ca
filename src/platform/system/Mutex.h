// Named mutexes between processes, as the single-instance check uses them: an exclusive
// flock on a lock file named after the mutex. Includes Types.h and the standard library.
#pragma once

#include <cstdint>

#include "platform/system/Types.h"

using THandle = uintptr_t;

constexpr uint32_t ERROR_SUCCESS = 0;
constexpr uint32_t ERROR_ACCESS_DENIED = 5;
constexpr uint32_t ERROR_ALREADY_EXISTS = 183;

// The error code of this thread's last failed system call of this unit.
uint32_t GetLastError();
// What kept this thread's last CreateMutex from answering: the lock file and the reason;
// empty after a success or a lock held elsewhere.
String LastMutexFailure();

// Takes the lock file "<Name>@<display>.lock" in the user's runtime folder (see
// UserRuntimeFolder; "<Name>-<user id>@<display>.lock" when that is the shared temporary
// folder), the display as $DISPLAY gives it with every character a file name may not hold
// everywhere made "_" (no "@<display>" without one). The lock goes with the process, and no
// child process inherits it. Answers a handle and sets ERROR_SUCCESS when this call now holds
// it; answers 0 and sets ERROR_ALREADY_EXISTS when another holder has it. Any other failure
// (the folder or file cannot be opened, the name gives no regular file, in the shared folder
// a file of another user) answers 0 with ERROR_ACCESS_DENIED and LastMutexFailure telling
// why. Attributes must be null and InitialOwner is ignored: nobody waits on these mutexes.
THandle CreateMutex(const void* Attributes, bool InitialOwner, const String& Name);
// Releases the lock of a handle CreateMutex gave.
bool CloseHandle(THandle Handle);
