// File queries: existence, the read-only attribute from mode bits, the listing and the case
// fallback of names.
#include <gtest/gtest.h>

#include <vector>

#include "platform/files_tempdir.h"
#include "platform/system/Exceptions.h"
#include "platform/system/Files.h"
#include "platform/system/Streams.h"

// Runs the file queries on real files in a temporary folder that each test fills for itself. Names
// go in through the folder helper's native form and are queried in the program's own string form,
// so the conversion between the two is exercised as well. The tests cover existence and
// attributes, then the search for a name in another case, then listing by mask and cutting files
// to a size.
TEST(Files, ExistenceTellsFilesFromFolders) {
    TempDir d;
    d.Write("a.dat", "x");
    d.MakeFolder("sub");
    EXPECT_TRUE(FileExists(d["a.dat"]));
    EXPECT_FALSE(FileExists(d["sub"]));
    EXPECT_FALSE(FileExists(d["none"]));
    EXPECT_TRUE(DirectoryExists(d["sub"]));
    EXPECT_FALSE(DirectoryExists(d["a.dat"]));
    EXPECT_FALSE(DirectoryExists(d["none"]));
}

TEST(Files, ReadOnlyComesFromTheModeBits) {
    TempDir d;
    struct Case {
        mode_t Mode;
        bool ReadOnly;
    } cases[] = {{0444, true},  {0400, true},  {0000, true}, {0644, false},
                 {0200, false}, {0020, false}, {0002, false}};
    // A file is read-only when none of the three write bits is set. 0200, 0020 and 0002 each set
    // just one of them, and one is enough to make it writable, whoever it belongs to.
    for (const Case& c : cases) {
        d.Write("f", "x");
        d.Chmod("f", c.Mode);
        // Root may write every file, so access() would call none of them read-only.
        EXPECT_EQ((FileGetAttr(d["f"]) & faReadOnly) != 0, c.ReadOnly) << std::oct << c.Mode;
        EXPECT_EQ(FileIsReadOnly(d["f"]), c.ReadOnly) << std::oct << c.Mode;
    }
}

TEST(Files, FailedAttributeQueryIsInvalidAndCountsAsReadOnly) {
    TempDir d;
    EXPECT_EQ(FileGetAttr(d["missing.ini"]), faInvalid);
    // A missing file answers true here, so a caller that must tell it from a write-protected one
    // has to compare the attributes with faInvalid.
    EXPECT_TRUE(FileIsReadOnly(d["missing.ini"]));
    d.MakeFolder("sub");
    d.Write(".hidden", "");
    EXPECT_NE(FileGetAttr(d["sub"]) & faDirectory, 0);
    EXPECT_NE(FileGetAttr(d[".hidden"]) & faHidden, 0);
}

TEST(Files, OpeningFallsBackToTheEntryThatMatchesWithoutCase) {
    TempDir d;
    d.Write("Carol.MID", "carol");
    EXPECT_TRUE(FileExists(d["Carol.mid"]));
    EXPECT_TRUE(FileExists(d["CAROL.mid"]));
    // The fallback ignores case only; the whole name must still match, so a missing last letter
    // finds nothing.
    EXPECT_FALSE(FileExists(d["Carol.mi"]));
    // Only "Carol.MID" exists at this point, so the bytes read prove that opening uses the
    // fallback too.
    TFileStream s(d["carol.mid"], fmOpenRead | fmShareDenyNone);
    char buf[5];
    s.ReadBuffer(buf, 5);
    EXPECT_EQ(std::string(buf, 5), "carol");
    EXPECT_EQ(NativeFileName(d["carol.mid"]), d.Native("Carol.MID"));

    // An entry with the exact case wins over one that only matches without case.
    d.Write("carol.mid", "other");
    // Both spellings now exist side by side, which needs a file system that respects case.
    EXPECT_EQ(NativeFileName(d["carol.mid"]), d.Native("carol.mid"));
    // Only the last component falls back; the folders must be given as they are.
    d.MakeFolder("Music");
    d.Write("Music/song.mid", "");
    EXPECT_TRUE(FileExists(d["Music/SONG.MID"]));
    EXPECT_FALSE(FileExists(d["music/song.mid"]));
    // Here the folder is itself the last component, so it may differ in case.
    EXPECT_TRUE(DirectoryExists(d["MUSIC"]));
}

namespace {

// Collects the names in the order the search delivers them, so comparisons with the result also
// check the sorting. Zero means an entry was found; any other result ends the loop, and the search
// is closed even when nothing matched.
std::vector<String> List(const String& pattern) {
    std::vector<String> names;
    TSearchRec f;
    for (int32_t r = FindFirst(pattern, faAnyFile, f); r == 0; r = FindNext(f))
        names.push_back(f.Name);
    FindClose(f);
    return names;
}

} // namespace

TEST(Files, ListingShowsPlainFilesMatchedWithoutCase) {
    TempDir d;
    for (const char* n : {"b.MID", "a.mid", ".hidden.mid", "c.txt", "Zed.Mid", "x.midi", "mid"})
        d.Write(n, "1234");
    d.MakeFolder("folder.mid");
    // "Zed.Mid" comes last because sorting ignores case; by character code its capital would put
    // it first. The hidden file and the folder fit the mask but are left out.
    EXPECT_EQ(List(d["*.mid"]), (std::vector<String>{u"a.mid", u"b.MID", u"Zed.Mid"}));
    // The question mark stands for exactly one character, which rules out "Zed.Mid", and "mid" has
    // no dot.
    EXPECT_EQ(List(d["?.*"]), (std::vector<String>{u"a.mid", u"b.MID", u"c.txt", u"x.midi"}));
    // Seven files were written and the hidden one does not count, nor does the folder.
    EXPECT_EQ(List(d["*"]).size(), 6u);

    TSearchRec f;
    ASSERT_EQ(FindFirst(d["A.MID"], faAnyFile, f), 0);
    EXPECT_EQ(f.Name, u"a.mid");
    EXPECT_EQ(f.Size, 4);
    EXPECT_EQ(f.Attr & (faDirectory | faHidden), 0);
    EXPECT_NE(FindNext(f), 0);
    FindClose(f);
    // The two failures differ: 2 when the folder exists but nothing matches, 3 when the folder
    // itself is missing.
    EXPECT_EQ(FindFirst(d["*.wav"], faAnyFile, f), 2);
    EXPECT_EQ(FindFirst(d["nofolder/*.mid"], faAnyFile, f), 3);
}

TEST(Files, MaskMatching) {
    struct Case {
        const char16_t* Name;
        const char16_t* Mask;
        bool Match;
    } cases[] = {
        {u"carol.mid", u"*.mid", true},
        {u"carol.MID", u"*.mId", true},
        {u"carol.midi", u"*.mid", false},
        {u".mid", u"*.mid", true},
        {u"a.b.mid", u"*.mid", true},
        {u"abc", u"a?c", true},
        {u"ac", u"a?c", false},
        {u"abc", u"*", true},
        {u"", u"*", true},
        {u"abc", u"a**c", true},
        {u"abcbd", u"a*b?", true},
        {u"abcbde", u"a*b?", false},
    };
    // A star may have to give up its first match: for "abcbd" against "a*b?" it must take "bc" so
    // that "b?" meets "bd". With "abcbde" two characters follow the last b, and the mask allows
    // one.
    for (const Case& c : cases)
        EXPECT_EQ(MatchesMask(c.Name, c.Mask), c.Match) << ToUtf8(c.Name) << " " << ToUtf8(c.Mask);
}

TEST(Files, TruncationCutsBackOnlyWhenTheSizeDiffers) {
    TempDir d;
    d.Write("lib.kx7", "0123456789");
    TruncateFile(d["lib.kx7"], 4);
    EXPECT_EQ(d.ReadAll("lib.kx7"), "0123");
    TruncateFile(d["lib.kx7"], 4);
    EXPECT_EQ(d.ReadAll("lib.kx7"), "0123");
    EXPECT_THROW(TruncateFile(d["missing"], 0), EInOutError);
    EXPECT_THROW(TruncateFile(d["lib.kx7"], -1), EInOutError);
    // The refused negative size has left the content as it was.
    EXPECT_EQ(d.ReadAll("lib.kx7"), "0123");
}
