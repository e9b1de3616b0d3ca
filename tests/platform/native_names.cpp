// Names from the system as bytes: strict UTF-8 decoding, every byte of a name that is not
// UTF-8 carried through the 16-bit text and back unchanged, and a folder named in Latin-1
// reaching the system as its own bytes from the environment and from an INI file.
#include <gtest/gtest.h>

#include <string>

#include "platform/folders_testenv.h"
#include "platform/system/Files.h"
#include "platform/system/IniFiles.h"
#include "platform/system/Streams.h"
#include "platform/system/Text.h"

namespace {

// A byte that belongs to no well-formed sequence becomes one unit, 0xDC00 plus the byte, so E9
// turns into DCE9 and ToUtf8 can turn it back. Only the byte that fails is escaped and decoding
// resumes right after it: in C3 C3 A9 the first C3 becomes DCC3, while C3 A9 still decodes to
// U+00E9.
TEST(NativeNames, MalformedUtf8IsKeptByteForByte) {
    struct {
        const char* what;
        std::string bytes;
        String text;
        // The answer IsUtf8 must give: false as soon as one byte of the name needs an escape.
        bool utf8;
    } cases[] = {
        {"Latin-1 folder", "/home/caf\xE9", u"/home/caf\xDCE9", false},
        {"a lead byte before ASCII", "\xC3(x", u"\xDCC3(x", false},
        {"a lead byte before a lead byte", "\xC3\xC3\xA9", u"\xDCC3\u00E9", false},
        {"a stray continuation byte", "a\x80z", u"a\xDC80z", false},
        {"a sequence cut short at the end", "ab\xE2\x82", u"ab\xDCE2\xDC82", false},
        {"an overlong slash", "\xC0\xAF", u"\xDCC0\xDCAF", false},
        {"an encoded surrogate", "\xED\xB2\x80", u"\xDCED\xDCB2\xDC80", false},
        {"above U+10FFFF", "\xF4\x90\x80\x80", u"\xDCF4\xDC90\xDC80\xDC80", false},
        {"bytes no UTF-8 has", "\xFE\xFF", u"\xDCFE\xDCFF", false},
        {"Cyrillic UTF-8", "\xD0\xBD\xD0\xBE\xD1\x87\xD1\x8C.mid", u"\u043D\u043E\u0447\u044C.mid",
         true},
        {"beyond the basic plane", "\xF0\x9F\x8E\x84", u"\U0001F384", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FromUtf8(c.bytes), c.text) << c.what;
        EXPECT_EQ(ToUtf8(FromUtf8(c.bytes)), c.bytes) << c.what;
        EXPECT_EQ(IsUtf8(c.bytes), c.utf8) << c.what;
    }
    // Every byte value, alone and after a lead byte that it cannot continue.
    for (int b = 0; b < 256; ++b) {
        // Built with a count of one, so that b = 0 gives a string holding a zero byte and not an
        // empty string.
        const std::string one(1, static_cast<char>(b));
        EXPECT_EQ(ToUtf8(FromUtf8(one)), one) << b;
        // E0 opens a three-byte sequence, so one following byte leaves it incomplete even when
        // that byte is a continuation byte, such as A0.
        const std::string two = "\xE0" + one;
        EXPECT_EQ(ToUtf8(FromUtf8(two)), two) << b;
    }
}

// D83C is a first half without its second. DC41 would stand for the ASCII byte 41, which decoding
// never escapes. Both are written as U+FFFD, bytes EF BF BD, and the escape range starts at DC80.
TEST(NativeNames, HalvesOfPairsThatStandForNoByteBecomeReplacements) {
    EXPECT_EQ(ToUtf8(u"a\xD83Cz"), "a\xEF\xBF\xBDz");
    EXPECT_EQ(ToUtf8(u"a\xDC41z"), "a\xEF\xBF\xBDz");
    EXPECT_TRUE(IsEscapedByte(u'\xDC80'));
    EXPECT_TRUE(IsEscapedByte(u'\xDCFF'));
    EXPECT_FALSE(IsEscapedByte(u'\xDC7F'));
}

TEST(NativeNames, AnEscapedByteIsItsOwnByteInWindows1252) {
    EXPECT_EQ(ToAnsi(FromUtf8("caf\xE9")), "caf\xE9");
    EXPECT_EQ(ToAnsi(u"\u043D"), "?");
}

// A surrogate pair counts as one character and is not split: a count of 2 keeps both trees, four
// units, and drops the x. An escaped byte also counts as one, and a count beyond the end gives the
// whole text.
TEST(NativeNames, LeadingCharactersCountCharactersNotUnits) {
    struct {
        String text;
        size_t count;
        String lead;
    } cases[] = {
        {u"carolling", 8, u"carollin"},
        {u"short", 8, u"short"},
        {u"\u0440\u043E\u0436\u0434\u0435\u0441\u0442\u0432\u043E", 8,
         u"\u0440\u043E\u0436\u0434\u0435\u0441\u0442\u0432"},
        {u"\U0001F384\U0001F384x", 2, u"\U0001F384\U0001F384"},
        {u"caf\xDCE9\xDCE9\xDCE9\xDCE9\xDCE9\xDCE9", 5, u"caf\xDCE9\xDCE9"},
        {u"", 8, u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(String(LeadingCharacters(c.text, c.count)), c.lead) << ToUtf8(c.text);
}

TEST(NativeNames, ALatin1FolderIsFoundFromTheEnvironmentAndFromAnIniFile) {
    TTestFolders dirs;
    const std::string folder = dirs.Root + "/caf\xE9";
    TTestFolders::WriteFile(folder + "/\xD0\xBD\xD0\xBE\xD1\x87\xD1\x8C.mid", "song");
    // An INI file holding the folder's bytes is not UTF-8: it reads as Windows-1252.
    TTestFolders::WriteFile(dirs.Root + "/prefs.ini", "[General]\nHomePath=" + folder + "\n");
    // Set in the real process environment, so that GetEnvironmentVariable has to decode the raw
    // byte E9 itself.
    setenv("VLS_TEST_FOLDER", folder.c_str(), 1);
    const String fromIni =
        TMemIniFile(FromUtf8(dirs.Root + "/prefs.ini")).ReadString(u"General", u"HomePath", u"");
    const std::optional<String> fromEnvironment = GetEnvironmentVariable(u"VLS_TEST_FOLDER");
    // Removed before the assertion, which leaves the test when it fails and would let the variable
    // reach later tests.
    unsetenv("VLS_TEST_FOLDER");
    ASSERT_TRUE(fromEnvironment);
    TSearchRec f;
    ASSERT_EQ(FindFirst(*fromEnvironment + u"/*.mid", faArchive, f), 0);
    EXPECT_EQ(f.Name, u"\u043D\u043E\u0447\u044C.mid");
    FindClose(f);
    // Both routes must lead to the same native path: E9 in the folder stays a single byte, while
    // the Cyrillic file name is encoded as UTF-8.
    for (const String& found : {fromIni, *fromEnvironment}) {
        const String song = found + u"/\u043D\u043E\u0447\u044C.mid";
        EXPECT_EQ(NativeFileName(song), folder + "/\xD0\xBD\xD0\xBE\xD1\x87\xD1\x8C.mid");
        EXPECT_TRUE(DirectoryExists(found)) << ToUtf8(found);
        TFileStream in(song, fmOpenRead);
        EXPECT_EQ(in.GetSize(), 4);
    }
}

} // namespace
