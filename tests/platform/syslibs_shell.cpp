// ShellExecute: the opener is found on the PATH and started without a shell.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "platform/folders_testenv.h"
#include "platform/system/Shell.h"

namespace {

TEST(ShellTest, StartsTheOpenerWithTheTargetAsOneArgument) {
    TTestFolders dirs;
    std::string bin = dirs.Root + "/bin";
    std::string out = dirs.Root + "/opened";
    TTestFolders::WriteFile(bin + "/xdg-open", "#!/bin/sh\nprintf '%s|' \"$#\" \"$1\" > " + out +
                                                   ".tmp\n/bin/mv " + out + ".tmp " + out + "\n");
    std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
    std::string oldPath = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", bin.c_str(), 1);
    const std::string doc = dirs.Root + "/a b/$(touch x); c.txt";
    TTestFolders::WriteFile(doc, "text");
    intptr_t result = ShellExecute(0, u"open", FromUtf8(doc), u"", u"", 1 /* SW_SHOWNORMAL */);
    EXPECT_GT(result, 32);
    // The opener runs on its own; wait for what it wrote, a bounded while.
    for (int i = 0; i < 500 && !std::filesystem::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(TTestFolders::ReadFile(out), "1|" + doc + "|");

    // A target that looks like an option reaches the opener as a path.
    std::filesystem::remove(out);
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(dirs.Root);
    TTestFolders::WriteFile(dirs.Root + "/-h", "text");
    EXPECT_GT(ShellExecute(0, u"", u"-h", u"", u"", 1 /* SW_SHOWNORMAL */), 32);
    std::filesystem::current_path(here);
    for (int i = 0; i < 500 && !std::filesystem::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(TTestFolders::ReadFile(out), "1|./-h|");

    // A document in a folder named in Latin-1, its name read from Windows-1252 text, reaches
    // the opener as the folder's own bytes.
    std::filesystem::remove(out);
    const std::string latin1 = dirs.Root + "/caf\xE9/ReadMe.txt";
    TTestFolders::WriteFile(latin1, "text");
    EXPECT_GT(ShellExecute(0, u"open", FromAnsi(latin1), u"", u"", 1 /* SW_SHOWNORMAL */), 32);
    for (int i = 0; i < 500 && !std::filesystem::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(TTestFolders::ReadFile(out), "1|" + latin1 + "|");

    // A document that is not there is not found, though the opener exists; a web address is
    // never looked for.
    EXPECT_EQ(ShellExecute(0, u"open", FromUtf8(dirs.Root + "/none.pdf"), u"", u"", 1), SE_ERR_FNF);
    EXPECT_GT(ShellExecute(0, u"open", u"https://example.invalid/x.pdf", u"", u"", 1), 32);
    EXPECT_EQ(ShellRequests().back().File, u"https://example.invalid/x.pdf");
    EXPECT_EQ(ShellRequests().back().ShowCmd, 1);

    // Without an opener nothing opens a document or an address; a missing document is still
    // not found.
    std::filesystem::remove(bin + "/xdg-open");
    EXPECT_EQ(ShellExecute(0, u"open", FromUtf8(doc), u"", u"", 1), SE_ERR_NOASSOC);
    EXPECT_EQ(ShellExecute(0, u"open", u"https://example.invalid/", u"", u"", 1), SE_ERR_NOASSOC);
    EXPECT_EQ(ShellExecute(0, u"open", FromUtf8(dirs.Root + "/none.pdf"), u"", u"", 1), SE_ERR_FNF);
    EXPECT_EQ(ShellExecute(0, u"print", FromUtf8(doc), u"", u"", 1), SE_ERR_NOASSOC);
    setenv("PATH", oldPath.c_str(), 1);
}

} // namespace
