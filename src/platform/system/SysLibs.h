// Libraries loaded at run time by their full path, and their entries by name.
// Includes Types.h and the standard library.
#pragma once

#include <cstdint>

#include "platform/system/Types.h"

using HMODULE = uintptr_t;

// Loads the shared library at the full path FileName; 0 when it cannot be loaded. Only a
// regular file that belongs to root or to this user, in a folder that does too, neither
// writable by group or others (links followed), is loaded: any other is refused with one line
// on standard error and counts as absent.
HMODULE LoadLibrary(const String& FileName);
// The address of the entry Name (8-bit text); nullptr when the library has none.
void* GetProcAddress(HMODULE Module, const AnsiString& Name);
// Releases a library LoadLibrary gave; false for 0 or a failed release.
bool FreeLibrary(HMODULE Module);
