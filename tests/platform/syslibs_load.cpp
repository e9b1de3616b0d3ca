// LoadLibrary, GetProcAddress and FreeLibrary over the fake password library.
#include <gtest/gtest.h>

#include "platform/system/SysLibs.h"
#include "platform/system/Text.h"

namespace {

TEST(SysLibsTest, LoadsByFullPathAndFindsEntries) {
    HMODULE lib = LoadLibrary(FromUtf8(VLS_FAKE_PASSWORD_LIB));
    // A zero handle ends the test here, since the lookups below would have no library to search.
    ASSERT_NE(lib, 0u);
    using TVerify = int32_t (*)(uintptr_t);
    auto verify = reinterpret_cast<TVerify>(GetProcAddress(lib, "VerifyScreenSavePwd"));
    // The call below goes through this pointer, so a missing entry has to stop the test rather
    // than crash it.
    ASSERT_NE(verify, nullptr);
    EXPECT_EQ(verify(5), 1);
    EXPECT_EQ(GetProcAddress(lib, "NoSuchEntry"), nullptr);
    EXPECT_TRUE(FreeLibrary(lib));
}

TEST(SysLibsTest, AbsentLibrariesAnswerZero) {
    EXPECT_EQ(LoadLibrary(u"/no/such/PASSWORD.CPL"), 0u);
    EXPECT_EQ(LoadLibrary(u"libc.so.6"), 0u); // only full paths
    EXPECT_EQ(LoadLibrary(u""), 0u);
    // Both calls take the zero of a failed load without raising.
    EXPECT_EQ(GetProcAddress(0, "VerifyScreenSavePwd"), nullptr);
    EXPECT_FALSE(FreeLibrary(0));
}

} // namespace
