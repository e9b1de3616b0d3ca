// Opening only regular files, without blocking, and reading them whole.
// Includes RegularFiles.h and POSIX.
#include "platform/system/RegularFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace {

// EISDIR for a folder, NotRegularFile for a pipe, device or socket, 0 for a regular file.
int KindError(mode_t Mode) {
    if (S_ISREG(Mode))
        return 0;
    return S_ISDIR(Mode) ? EISDIR : NotRegularFile;
}

} // namespace

int OpenRegularFile(const std::string& Path, int Flags, mode_t Mode, int& Error, struct stat* St) {
    Error = 0;
    struct stat st {};
    // Opening a device may do something by itself (a tape rewinds), so a name that already
    // gives one is refused unopened; the check on the descriptor below closes the race.
    if (::stat(Path.c_str(), &st) == 0 && (Error = KindError(st.st_mode)) != 0)
        return -1;
    const int fd = ::open(Path.c_str(), Flags | O_CLOEXEC | O_NONBLOCK, Mode);
    if (fd < 0) {
        Error = errno;
        return -1;
    }
    if (fstat(fd, &st) != 0 || (Error = KindError(st.st_mode)) != 0) {
        if (Error == 0)
            Error = errno;
        ::close(fd);
        return -1;
    }
    // Only the open had to be kept from waiting; reads and writes go on as usual.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (St)
        *St = st;
    return fd;
}

std::string FileErrorText(int Error) {
    return Error == NotRegularFile ? "Not a regular file" : std::strerror(Error);
}

TReadOutcome ReadRegularFile(const std::string& Path, size_t Limit, std::string& Bytes,
                             struct stat* Stamp) {
    Bytes.clear();
    int error = 0;
    struct stat st {};
    const int fd = OpenRegularFile(Path, O_RDONLY, 0, error, &st);
    if (fd < 0)
        // A folder on the way that is no folder holds no file either.
        return error == ENOENT || error == ENOTDIR ? TReadOutcome::Missing : TReadOutcome::Failed;
    TReadOutcome outcome = TReadOutcome::Read;
    if (static_cast<uint64_t>(st.st_size) > Limit) {
        outcome = TReadOutcome::TooLarge;
    } else {
        // A file that grows while it is read is still held to the limit.
        char buf[8192];
        for (;;) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                outcome = TReadOutcome::Failed;
                break;
            }
            if (n == 0)
                break;
            if (Bytes.size() + static_cast<size_t>(n) > Limit) {
                outcome = TReadOutcome::TooLarge;
                break;
            }
            Bytes.append(buf, static_cast<size_t>(n));
        }
    }
    ::close(fd);
    if (outcome != TReadOutcome::Read)
        Bytes.clear();
    else if (Stamp)
        *Stamp = st;
    return outcome;
}
