// Opening a document or a web address with the desktop's handler.
// Includes Types.h, WinTypes.h and the standard library.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/system/Types.h"
#include "platform/system/WinTypes.h"

// What ShellExecute answers when it cannot open: the document does not exist; no program
// opens it (no opener on the PATH, or a verb other than "open").
constexpr intptr_t SE_ERR_FNF = 2;
constexpr intptr_t SE_ERR_NOASSOC = 31;

// Starts "xdg-open File" found on the PATH, directly and without a shell, so the target is
// one argument whatever it holds. Answers a value above 32 when the opener started, 32 or
// below when it could not: SE_ERR_FNF when File is a document that does not exist (a web
// address, "scheme://...", is never looked for), SE_ERR_NOASSOC when no opener is found.
// Operation must be "open" (or empty); Parameters, Directory and ShowCmd are ignored. The
// opener is reaped in the background.
intptr_t ShellExecute(HWND Window, const String& Operation, const String& File,
                      const String& Parameters, const String& Directory, int32_t ShowCmd);

// Every request ShellExecute was given, with its answer, oldest first: what was asked to be
// opened, where and how, for the tests to read.
struct TShellRequest {
    HWND Window = 0;
    String Operation, File, Parameters, Directory;
    int32_t ShowCmd = 0;
    intptr_t Result = 0;
};
std::vector<TShellRequest>& ShellRequests();
