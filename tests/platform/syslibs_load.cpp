// LoadLibrary, GetProcAddress and FreeLibrary over the fake password library.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "platform/folders_testenv.h"
#include "platform/system/SysLibs.h"
#include "platform/system/Text.h"

namespace {

// Goes the whole way with the real fixture: load by full path, look up an entry, call it, ask for
// a name that is not exported, release.
TEST(SysLibsTest, LoadsByFullPathAndFindsEntries) {
    HMODULE lib = LoadLibrary(FromUtf8(VLS_FAKE_PASSWORD_LIB));
    ASSERT_NE(lib, 0u);
    using TVerify = int32_t (*)(uintptr_t);
    // The cast is unchecked: TVerify has to match the signature the library exports, or the call
    // below is undefined.
    auto verify = reinterpret_cast<TVerify>(GetProcAddress(lib, "VerifyScreenSavePwd"));
    ASSERT_NE(verify, nullptr);
    EXPECT_EQ(verify(5), 1);
    EXPECT_EQ(GetProcAddress(lib, "NoSuchEntry"), nullptr);
    EXPECT_TRUE(FreeLibrary(lib));
}

TEST(SysLibsTest, AbsentLibrariesAnswerZero) {
    EXPECT_EQ(LoadLibrary(u"/no/such/PASSWORD.CPL"), 0u);
    EXPECT_EQ(LoadLibrary(u"libc.so.6"), 0u); // only full paths
    EXPECT_EQ(LoadLibrary(u""), 0u);
    // Zero is what a failed load answers, so passing it on must be harmless here and in
    // FreeLibrary.
    EXPECT_EQ(GetProcAddress(0, "VerifyScreenSavePwd"), nullptr);
    EXPECT_FALSE(FreeLibrary(0));
}

TEST(SysLibsTest, OnlyALibraryNobodyElseCouldHavePutThereIsLoaded) {
    // Loaded into a process that may be root's, a library of another user's making would run
    // with its rights.
    TTestFolders dirs;
    const std::string folder = dirs.Root + "/sys", open = dirs.Root + "/open";
    const std::string lib = folder + "/PASSWORD.CPL";
    for (const std::string& f : {folder, open}) {
        std::filesystem::create_directories(f);
        std::filesystem::copy_file(VLS_FAKE_PASSWORD_LIB, f + "/PASSWORD.CPL");
        chmod((f + "/PASSWORD.CPL").c_str(), 0755);
    }
    // Set outright, because the mode create_directories leaves depends on the umask, and a
    // group-writable folder is itself one of the refused cases.
    chmod(folder.c_str(), 0755);
    // World-writable with the sticky bit, as /tmp is: others cannot replace a file they do not
    // own, but can still add one.
    chmod(open.c_str(), 01777);
    // The two links cross, so each has one bad end: this one sits in the closed folder and leads
    // to the open one, the next the other way round.
    std::filesystem::create_symlink(open + "/PASSWORD.CPL", folder + "/LINKED.CPL");
    std::filesystem::create_symlink(lib, open + "/LINKED.CPL");
    const bool root = geteuid() == 0; // only root can give a file to another user
    // Each case spoils one thing in an otherwise acceptable set-up and then restores it, so the
    // cases do not depend on their order.
    struct {
        const char* what;
        std::string load;
        std::function<void(bool)> make; // true: make the case, false: undo it
    } cases[] = {
        {"a folder anyone may write", lib,
         [&](bool on) { chmod(folder.c_str(), on ? 01777 : 0755); }},
        {"a folder its group may write", lib,
         [&](bool on) { chmod(folder.c_str(), on ? 0775 : 0755); }},
        {"a file others may write", lib, [&](bool on) { chmod(lib.c_str(), on ? 0757 : 0755); }},
        {"a link into a folder anyone may write", folder + "/LINKED.CPL", [](bool) {}},
        {"a link in a folder anyone may write", open + "/LINKED.CPL", [](bool) {}},
        {"a file of another user", lib,
         [&](bool on) { [[maybe_unused]] int r = chown(lib.c_str(), on ? 65534 : 0, 0); }},
        {"a folder of another user", lib,
         [&](bool on) { [[maybe_unused]] int r = chown(folder.c_str(), on ? 65534 : 0, 0); }},
    };
    for (const auto& c : cases) {
        // The skip goes by the wording of the case: a new one that needs chown must say "another
        // user" too.
        if (std::string(c.what).find("another user") != std::string::npos && !root)
            continue;
        c.make(true);
        ::testing::internal::CaptureStderr();
        const HMODULE module = LoadLibrary(FromUtf8(c.load));
        const std::string said = ::testing::internal::GetCapturedStderr();
        c.make(false);
        EXPECT_EQ(module, 0u) << c.what;
        // Matters only when the check above failed: a library left loaded could affect the later
        // cases.
        FreeLibrary(module);
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << c.what << ": " << said;
        // rfind from position 0 is a starts-with test; the message must name the path as it was
        // asked for, not a link's target.
        EXPECT_EQ(said.rfind(c.load + ": not loaded, ", 0), 0u) << c.what << ": " << said;
    }
    ::testing::internal::CaptureStderr();
    // With every case undone the same file loads silently, which shows the refusals came from the
    // cases and not from the fixture.
    const HMODULE module = LoadLibrary(FromUtf8(lib));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_NE(module, 0u);
    FreeLibrary(module);
}

} // namespace
