// The named mutex over flock.
// Includes Mutex.h, Folders.h, RegularFiles.h, Text.h and POSIX.
#include "platform/system/Mutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/system/Folders.h"
#include "platform/system/RegularFiles.h"
#include "platform/system/Text.h"

namespace {
thread_local uint32_t LastError = ERROR_SUCCESS;
thread_local String LastFailure;

// Only what a file name may hold everywhere: anything else in Text becomes "_".
String FileNameSafe(const String& Text) {
    String safe;
    for (char16_t c : Text) {
        const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                           (c >= u'0' && c <= u'9') || c == u'.' || c == u':' || c == u'-' ||
                           c == u'_';
        safe += plain ? c : u'_';
    }
    return safe;
}

// A lock file name that stays inside the runtime folder whatever the mutex is called. One
// user's instances on different displays (seats, remote desktops) must not meet, so the
// display is part of the name.
String LockFileName(const String& name, bool& shared) {
    String safe;
    for (char16_t c : name)
        safe += (c == u'/' || c == u'\\' || c < 0x20) ? u'_' : c;
    if (safe.empty() || safe == u"." || safe == u"..")
        safe.insert(safe.begin(), u'_');
    String folder = UserRuntimeFolder(&shared);
    // In a folder every user writes, another user's lock would otherwise look held to us.
    // Appended piece by piece: GCC 12 at -O3 takes "literal + temporary" for an overlapping
    // copy and fails the Release build (-Werror=restrict).
    if (shared) {
        safe += u'-';
        safe += FromUtf8(std::to_string(getuid()));
    }
    const std::optional<String> display = GetEnvironmentVariable(u"DISPLAY");
    if (display && !display->empty()) {
        safe += u'@';
        safe += FileNameSafe(*display);
    }
    return folder + u"/" + safe + u".lock";
}

// Opens the lock file; -1 with Error set when it cannot be, or in the shared folder is not
// this user's own regular file (any user could have made one of that name there first).
int OpenLockFile(const std::string& path, bool shared, std::string& Error) {
    int err = 0;
    // No symbolic links: in a shared temporary folder the name could be planted by anyone.
    struct stat st {};
    const int fd = OpenRegularFile(path, O_RDWR | O_CREAT | O_NOFOLLOW, 0600, err, &st);
    if (fd < 0) {
        Error = FileErrorText(err);
        return -1;
    }
    if (shared && st.st_uid != geteuid()) {
        close(fd);
        Error = "it belongs to another user";
        return -1;
    }
    return fd;
}
} // namespace

uint32_t GetLastError() {
    return LastError;
}

String LastMutexFailure() {
    return LastFailure;
}

THandle CreateMutex(const void* Attributes, bool, const String& Name) {
    LastError = ERROR_ACCESS_DENIED;
    LastFailure = u"CreateMutex: security attributes are not supported";
    if (Attributes)
        return 0;
    bool shared = false;
    const String file = LockFileName(Name, shared);
    std::string reason;
    const int fd = OpenLockFile(ToUtf8(file), shared, reason);
    if (fd >= 0) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            LastError = ERROR_SUCCESS;
            LastFailure.clear();
            return static_cast<THandle>(fd) + 1;
        }
        const int err = errno;
        close(fd);
        // Held: the one answer that means another instance runs.
        if (err == EWOULDBLOCK) {
            LastError = ERROR_ALREADY_EXISTS;
            LastFailure.clear();
            return 0;
        }
        reason = FileErrorText(err);
    }
    LastFailure = u"Cannot take the lock file \"" + file + u"\": " + FromUtf8(reason);
    return 0;
}

bool CloseHandle(THandle Handle) {
    if (Handle == 0)
        return false;
    return close(static_cast<int>(Handle - 1)) == 0;
}
