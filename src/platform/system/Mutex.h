// Named mutexes between processes, as the single-instance check uses them: an exclusive
// flock on a lock file named after the mutex. Includes Types.h and the standard library.
#pragma once

#include <cstdint>

#include "platform/system/Types.h"

using THandle = uintptr_t;

constexpr uint32_t ERROR_SUCCESS = 0;
constexpr uint32_t ERROR_ALREADY_EXISTS = 183;

// The error code of this thread's last failed system call of this unit.
uint32_t GetLastError();

// Takes the lock file "<Name>.lock" in the user's runtime folder (see UserRuntimeFolder;
// "<Name>-<user id>.lock" when that is the shared temporary folder);
// the lock goes with the process, and no child process inherits it. Answers a handle and
// sets ERROR_SUCCESS when this call now holds it; answers 0 and sets ERROR_ALREADY_EXISTS
// when the lock is held elsewhere or cannot be taken at all. Attributes must be null and
// InitialOwner is ignored: nobody waits on these mutexes.
THandle CreateMutex(const void* Attributes, bool InitialOwner, const String& Name);
// Releases the lock of a handle CreateMutex gave.
bool CloseHandle(THandle Handle);
