// The image tool as the build runs it: a run that succeeds says one line, its summary, and
// nothing else, so a data build's log stays readable.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

TEST(ArtTool, ASuccessfulRunSaysOnlyItsSummary) {
    const fs::path out =
        fs::path(::testing::TempDir()) / ("vls_art_" + std::to_string(getpid()) + ".kx7");
    const std::string cmd = std::string("'") + VLS_MKART + "' '" + out.string() + "' 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string said;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;)
        said.append(buf, n);
    const int status = pclose(p);
    fs::remove(out);
    ASSERT_EQ(status, 0) << said;
    EXPECT_EQ(said.rfind("mkart: ", 0), 0u) << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
}
