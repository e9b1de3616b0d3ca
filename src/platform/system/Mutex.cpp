// The named mutex over flock.
// Includes Mutex.h, Folders.h, Text.h and POSIX.
#include "platform/system/Mutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>

#include "platform/system/Folders.h"
#include "platform/system/Text.h"

namespace {
thread_local uint32_t LastError = ERROR_SUCCESS;

// A lock file name that stays inside the runtime folder whatever the mutex is called.
String LockFileName(const String& name) {
    String safe;
    for (char16_t c : name)
        safe += (c == u'/' || c == u'\\' || c < 0x20) ? u'_' : c;
    if (safe.empty() || safe == u"." || safe == u"..")
        safe.insert(safe.begin(), u'_');
    bool shared = false;
    String folder = UserRuntimeFolder(&shared);
    // In a folder every user writes, another user's lock would otherwise look held to us.
    // Appended piece by piece: GCC 12 at -O3 takes "literal + temporary" for an overlapping
    // copy and fails the Release build (-Werror=restrict).
    if (shared) {
        safe += u'-';
        safe += FromUtf8(std::to_string(getuid()));
    }
    return folder + u"/" + safe + u".lock";
}
} // namespace

uint32_t GetLastError() {
    return LastError;
}

THandle CreateMutex(const void* Attributes, bool, const String& Name) {
    LastError = ERROR_ALREADY_EXISTS;
    if (Attributes)
        return 0;
    // No symbolic links: in a shared temporary folder the name could be planted by anyone.
    int fd =
        open(ToUtf8(LockFileName(Name)).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return 0;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return 0;
    }
    LastError = ERROR_SUCCESS;
    return static_cast<THandle>(fd) + 1;
}

bool CloseHandle(THandle Handle) {
    if (Handle == 0)
        return false;
    return close(static_cast<int>(Handle - 1)) == 0;
}
