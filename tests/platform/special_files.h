// Files that are not regular files, made in a test's folder: a named pipe that feeds a reader,
// a character device, a socket.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <thread>

// A named pipe at Path whose writer waits in a thread for a reader: a reader that opens it
// gets Bytes and then the end of the data, and one that refuses it never keeps the test
// waiting.
class TFifoFeeder {
public:
    TFifoFeeder(std::string Path, std::string Bytes) : Path_(std::move(Path)) {
        mkfifo(Path_.c_str(), 0644);
        Writer_ = std::thread([this, Bytes = std::move(Bytes)] {
            sigset_t pipe;
            sigemptyset(&pipe);
            sigaddset(&pipe, SIGPIPE);
            pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
            const int fd = open(Path_.c_str(), O_WRONLY | O_CLOEXEC);
            if (fd < 0)
                return;
            [[maybe_unused]] ssize_t n = write(fd, Bytes.data(), Bytes.size());
            close(fd);
        });
    }
    ~TFifoFeeder() {
        // A reader that never came: one now, so that the writer's open returns.
        const int fd = open(Path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        Writer_.join();
        if (fd >= 0)
            close(fd);
    }
    TFifoFeeder(const TFifoFeeder&) = delete;
    TFifoFeeder& operator=(const TFifoFeeder&) = delete;

private:
    std::string Path_;
    std::thread Writer_;
};

// A character device like /dev/null at Path; false where this user may not make one.
inline bool MakeNullDevice(const std::string& Path) {
    return mknod(Path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
}

// A listening socket's name at Path (the socket itself is closed again; its name stays).
inline bool MakeSocketFile(const std::string& Path) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (Path.size() >= sizeof addr.sun_path)
        return false;
    std::memcpy(addr.sun_path, Path.c_str(), Path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool made = fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    if (fd >= 0)
        close(fd);
    return made;
}

// The kind of file at Path, links not followed (S_IFREG, S_IFIFO, ...; 0 when none).
inline mode_t KindAt(const std::string& Path) {
    struct stat st {};
    return lstat(Path.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}
