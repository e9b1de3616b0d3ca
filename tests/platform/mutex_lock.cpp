// The named mutex: held by one process at a time, released with it, never inherited.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/folders_testenv.h"
#include "platform/system/Mutex.h"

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

TEST(MutexTest, AnyFailureCountsAsAlreadyExisting) {
    TTestFolders dirs;
    // The lock file cannot be created in a missing folder. The caller gets the same answer as for
    // a held mutex and need not tell the two apart.
    SetEnvironmentOverride(u"XDG_RUNTIME_DIR", FromUtf8(dirs.Root + "/missing"));
    EXPECT_EQ(CreateMutex(nullptr, false, u"VLScrSav"), 0u);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);

    SetEnvironmentOverride(u"XDG_RUNTIME_DIR", FromUtf8(dirs.Runtime));
    // The link points to nothing, so following it while creating the lock would make a file
    // outside the runtime folder.
    std::filesystem::create_symlink(dirs.Root + "/elsewhere", dirs.Runtime + "/Planted.lock");
    EXPECT_EQ(CreateMutex(nullptr, false, u"Planted"), 0u);
    EXPECT_FALSE(std::filesystem::exists(dirs.Root + "/elsewhere"));

    // Separators in the name stay inside the runtime folder.
    THandle h = CreateMutex(nullptr, false, u"../a/b");
    EXPECT_NE(h, 0u);
    EXPECT_TRUE(std::filesystem::exists(dirs.Runtime + "/.._a_b.lock"));
    CloseHandle(h);
}

} // namespace
