// The termination signals caught, and the thread that turns them into a wake-up of the loop.
// Includes Signals.h, the backend interface, POSIX signals and pipes and the standard library.
#include "platform/system/Signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <thread>

#include "platform/backend/Backend.h"

namespace {

constexpr int EndSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr int SignalCount = sizeof EndSignals / sizeof EndSignals[0];
constexpr char WakeByte = 'w';
constexpr char StopByte = 's';

// All the handler touches: a lock-free flag and the pipe's write end. The pipe, once made,
// stays open for the life of the process: a handler that began on another thread just before
// a release may still write to it after, and a descriptor closed under it could by then be
// another file's.
std::atomic<bool> Requested{false};
std::atomic<int> WakeWrite{-1};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

bool Caught = false;
int WakeRead = -1;
struct sigaction Before[SignalCount];
std::thread Watcher;

void OnEndSignal(int) {
    const int saved = errno;
    Requested.store(true);
    const int fd = WakeWrite.load();
    // A full pipe already holds a wake-up, so a write that fails loses nothing.
    if (fd >= 0) [[maybe_unused]]
        const ssize_t n = write(fd, &WakeByte, 1);
    errno = saved;
}

// The handler may not take the backend's locks; this thread may.
void Watch(int Fd) {
    for (;;) {
        char byte = 0;
        const ssize_t n = read(Fd, &byte, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || byte == StopByte)
            return;
        Backend().Wake();
    }
}

bool Ignored(const struct sigaction& A) {
    return (A.sa_flags & SA_SIGINFO) == 0 && A.sa_handler == SIG_IGN;
}

} // namespace

void CatchEndSignals() {
    if (Caught)
        return;
    if (WakeRead < 0) {
        int fds[2];
        // Without a pipe the signals keep the action they have.
        if (pipe2(fds, O_CLOEXEC) != 0)
            return;
        // The handler must never wait; the thread waits on its end.
        fcntl(fds[1], F_SETFL, O_NONBLOCK);
        WakeRead = fds[0];
        WakeWrite.store(fds[1]);
    }
    // A wake-up a late handler of the last catch left in the pipe only wakes the loop.
    Requested.store(false);
    Watcher = std::thread(Watch, WakeRead);
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < SignalCount; ++i) {
        sigaction(EndSignals[i], nullptr, &Before[i]);
        if (!Ignored(Before[i]))
            sigaction(EndSignals[i], &action, nullptr);
    }
    Caught = true;
}

void ReleaseEndSignals() {
    if (!Caught)
        return;
    for (int i = 0; i < SignalCount; ++i)
        sigaction(EndSignals[i], &Before[i], nullptr);
    // The stop byte ends the thread; a full pipe has room again once the thread has read.
    while (write(WakeWrite.load(), &StopByte, 1) < 0 && (errno == EAGAIN || errno == EINTR))
        std::this_thread::yield();
    Watcher.join();
    Caught = false;
}

bool TakeEndRequest() {
    return Requested.exchange(false);
}
