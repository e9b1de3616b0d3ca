// The named mutex: held by one process at a time, released with it, never inherited.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "platform/folders_testenv.h"
#include "platform/system/Mutex.h"
#include "platform/system/Text.h"

namespace {

// Runs Body in a forked child and answers its exit code.
template <class F> int InChild(F Body) {
    pid_t pid = fork();
    // _exit ends the child without running the exit handlers or flushing the output buffers it
    // copied from the test program.
    if (pid == 0)
        _exit(Body());
    int status = 0;
    waitpid(pid, &status, 0);
    // A child that a signal ended gives -1, which cannot be mistaken for the 0 or 1 of TryMutex.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Answers 0 when the mutex was obtained and 1 when not, to serve as an exit code. The handle stays
// open, since the end of the child releases it.
int TryMutex() {
    THandle h = CreateMutex(nullptr, false, u"VLScrSav");
    return h != 0 && GetLastError() != ERROR_ALREADY_EXISTS ? 0 : 1;
}

TEST(MutexTest, SecondHolderSeesItExists) {
    TTestFolders dirs;
    THandle first = CreateMutex(nullptr, false, u"VLScrSav");
    ASSERT_NE(first, 0u);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    EXPECT_TRUE(std::filesystem::exists(dirs.Runtime + "/VLScrSav.lock"));

    EXPECT_EQ(InChild(TryMutex), 1);                         // another process
    // Unlike Win32, which hands out a second handle together with this error, a name already held
    // gives 0.
    EXPECT_EQ(CreateMutex(nullptr, false, u"VLScrSav"), 0u); // and this one again
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_NE(CreateMutex(nullptr, false, u"Other"), 0u);

    EXPECT_TRUE(CloseHandle(first));
    EXPECT_EQ(InChild(TryMutex), 0);
}

TEST(MutexTest, ReleasedWhenTheHolderEnds) {
    TTestFolders dirs;
    // The child ends without CloseHandle, so only the end of its process can have released the
    // mutex.
    EXPECT_EQ(InChild([] { return CreateMutex(nullptr, false, u"VLScrSav") ? 0 : 1; }), 0);
    THandle h = CreateMutex(nullptr, false, u"VLScrSav");
    EXPECT_NE(h, 0u);
    CloseHandle(h);
}

TEST(MutexTest, NotInheritedByAStartedProgram) {
    TTestFolders dirs;
    THandle h = CreateMutex(nullptr, false, u"VLScrSav");
    ASSERT_NE(h, 0u);
    // The handle is the file descriptor plus one, which leaves 0 free to mean failure even if the
    // descriptor is 0.
    int fd = static_cast<int>(h - 1);
    // The flag closes the descriptor on exec, so a started program cannot keep the lock alive
    // after its holder has gone.
    EXPECT_TRUE(fcntl(fd, F_GETFD) & FD_CLOEXEC);
    CloseHandle(h);
}

TEST(MutexTest, InTheSharedTemporaryFolderTheLockCarriesTheUser) {
    TTestFolders dirs;
    // Without a runtime folder the lock goes to TMPDIR, which users may share, so the user id
    // becomes part of the file name.
    SetEnvironmentOverride(u"XDG_RUNTIME_DIR", std::nullopt);
    SetEnvironmentOverride(u"TMPDIR", FromUtf8(dirs.Root));
    // Another user's lock file of the plain name cannot be opened by us.
    TTestFolders::WriteFile(dirs.Root + "/VLScrSav.lock", "");
    std::filesystem::permissions(dirs.Root + "/VLScrSav.lock", std::filesystem::perms::none);
    THandle h = CreateMutex(nullptr, false, u"VLScrSav");
    EXPECT_NE(h, 0u);
    EXPECT_TRUE(
        std::filesystem::exists(dirs.Root + "/VLScrSav-" + std::to_string(getuid()) + ".lock"));
    CloseHandle(h);
}

TEST(MutexTest, OnlyALockHeldElsewhereMeansItExists) {
    // A lock that cannot be taken at all is told apart from one another instance holds, so
    // that nobody can keep the saver from starting by planting a file.
    TTestFolders dirs;
    const std::string lock = dirs.Runtime + "/VLScrSav.lock";
    struct {
        const char* what;
        std::string runtime, lock;
        std::function<void()> plant;
    } cases[] = {
        {"no runtime folder", dirs.Root + "/missing", dirs.Root + "/missing/VLScrSav.lock", [] {}},
        {"a planted link", dirs.Runtime, lock,
         [&] { std::filesystem::create_symlink(dirs.Root + "/elsewhere", lock); }},
        {"a pipe", dirs.Runtime, lock, [&] { mkfifo(lock.c_str(), 0600); }},
        {"a folder", dirs.Runtime, lock, [&] { std::filesystem::create_directory(lock); }},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(lock);
        SetEnvironmentOverride(u"XDG_RUNTIME_DIR", FromUtf8(c.runtime));
        c.plant();
        EXPECT_EQ(CreateMutex(nullptr, false, u"VLScrSav"), 0u) << c.what;
        EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED) << c.what;
        const std::string failure = ToUtf8(LastMutexFailure());
        EXPECT_EQ(failure.rfind("Cannot take the lock file \"" + c.lock + "\": ", 0), 0u)
            << c.what << ": " << failure;
    }
    EXPECT_FALSE(std::filesystem::exists(dirs.Root + "/elsewhere"));

    // Separators in the name stay inside the runtime folder.
    std::filesystem::remove(lock);
    THandle h = CreateMutex(nullptr, false, u"../a/b");
    EXPECT_NE(h, 0u);
    EXPECT_EQ(ToUtf8(LastMutexFailure()), "");
    EXPECT_TRUE(std::filesystem::exists(dirs.Runtime + "/.._a_b.lock"));
    CloseHandle(h);
}

TEST(MutexTest, InTheSharedTemporaryFolderOnlyTheUsersOwnRegularFileIsALock) {
    TTestFolders dirs;
    SetEnvironmentOverride(u"XDG_RUNTIME_DIR", std::nullopt);
    SetEnvironmentOverride(u"TMPDIR", FromUtf8(dirs.Root));
    const std::string lock = dirs.Root + "/VLScrSav-" + std::to_string(getuid()) + ".lock";
    mkfifo(lock.c_str(), 0600);
    EXPECT_EQ(CreateMutex(nullptr, false, u"VLScrSav"), 0u);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    std::filesystem::remove(lock);
    // Another user's file of that name, open to everyone (only root can give one away).
    if (geteuid() == 0) {
        TTestFolders::WriteFile(lock, "");
        chmod(lock.c_str(), 0666);
        ASSERT_EQ(chown(lock.c_str(), 65534, 65534), 0);
        EXPECT_EQ(CreateMutex(nullptr, false, u"VLScrSav"), 0u);
        EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
        EXPECT_NE(LastMutexFailure().find(u"another user"), String::npos);
        std::filesystem::remove(lock);
    }
    THandle h = CreateMutex(nullptr, false, u"VLScrSav");
    EXPECT_NE(h, 0u);
    CloseHandle(h);
}

TEST(MutexTest, EachDisplayOfTheUserHasItsOwnLock) {
    TTestFolders dirs;
    SetEnvironmentOverride(u"DISPLAY", u":1");
    THandle first = CreateMutex(nullptr, false, u"VLScrSav");
    ASSERT_NE(first, 0u);
    EXPECT_TRUE(std::filesystem::exists(dirs.Runtime + "/VLScrSav@:1.lock"));
    EXPECT_EQ(InChild(TryMutex), 1); // the same display
    // Another display (a second seat, a remote desktop), its name made safe for a file name.
    SetEnvironmentOverride(u"DISPLAY", u"host/x y:10.0");
    EXPECT_EQ(InChild([] {
                  THandle h = CreateMutex(nullptr, false, u"VLScrSav");
                  return h != 0 && std::filesystem::exists(ToUtf8(UserRuntimeFolder()) +
                                                           "/VLScrSav@host_x_y:10.0.lock")
                             ? 0
                             : 1;
              }),
              0);
    CloseHandle(first);
}

} // namespace
