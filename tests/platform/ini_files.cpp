// TIniFile: profile-file reading, writes that keep the rest of the file, the atomic rewrite.
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <csignal>
#include <filesystem>
#include <set>

#include <gtest/gtest.h>

#include "platform/folders_testenv.h"
#include "platform/special_files.h"
#include "platform/system/IniFiles.h"

namespace {

// The names of the entries of Folder.
std::set<std::string> Entries(const std::string& Folder) {
    // The set sorts the names, so a comparison with an expected set does not depend on the order
    // in which the directory iterator yields them.
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(Folder))
        names.insert(e.path().filename().string());
    return names;
}

// The members depend on their order: Path is built from Dirs.Data and Ini from Path, so Dirs must
// be declared first. Ini is made before the test writes the file, so what it reads later must come
// from the file as it is at that time.
class IniFileTest : public ::testing::Test {
protected:
    TTestFolders Dirs;
    std::string Path = Dirs.Data + "/prefs.ini";
    TIniFile Ini{FromUtf8(Path)};
    void Write(const std::string& text) { TTestFolders::WriteFile(Path, text); }
    std::string Text() { return TTestFolders::ReadFile(Path); }
};

TEST_F(IniFileTest, ReadsWithProfileFileRules) {
    // The section and the key are each given twice in different case, so the cases can tell which
    // one wins. "[ general ]" also checks blanks inside the brackets, and half= has an opening
    // quote without its partner, which stays part of the value.
    Write("; note\r\n"
          "top=outside\r\n"
          "[ general ]\r\n"
          "  Alpha  =  one two  \r\n"
          "quoted=\"  padded  \"\r\n"
          "single='x'\r\n"
          "half=\"open\r\n"
          "ALPHA=second\r\n"
          "empty=\r\n"
          "[General]\r\n"
          "Beta=hidden by the first section\r\n"
          "[Other]\r\n"
          "top=inside\r\n");
    // "dflt" occurs nowhere in the file, so getting it back means the key was not found. That
    // separates a missing key from "empty=", which is found and gives an empty string.
    struct {
        const char16_t *section, *ident, *expected;
    } cases[] = {
        {u"GENERAL", u"alpha", u"one two"}, // case and blanks ignored, first match wins
        {u"General", u"quoted", u"  padded  "}, {u"General", u"single", u"x"},
        {u"General", u"half", u"\"open"},       {u"General", u"empty", u""},
        {u"General", u"Beta", u"dflt"}, // only the first section of a name counts
        {u"General", u"top", u"dflt"},  // keys before any section belong to none
        {u"Other", u"TOP", u"inside"},          {u"Missing", u"top", u"dflt"},
        {u"General", u"; note", u"dflt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Ini.ReadString(c.section, c.ident, u"dflt"), c.expected)
            << ToUtf8(c.section) << "/" << ToUtf8(c.ident);
}

TEST_F(IniFileTest, IntegersAndBooleans) {
    // Big is 2 to the power of 32, one more than 32 bits can hold; cut to 32 bits it would read as
    // 0. The default 5 is no value in this section, so a result of 5 can only be the default.
    Write("[G]\nDec= 42\nNeg=-7\nHex=0x1F\nDollar=$ff\nBad=12abc\nBlank=\nBig=4294967296\n"
          "Two=2\nZero=0\n");
    EXPECT_EQ(Ini.ReadInteger(u"G", u"Dec", 5), 42);
    EXPECT_EQ(Ini.ReadInteger(u"G", u"Neg", 5), -7);
    EXPECT_EQ(Ini.ReadInteger(u"G", u"Hex", 5), 31);
    EXPECT_EQ(Ini.ReadInteger(u"G", u"Dollar", 5), 255);
    EXPECT_EQ(Ini.ReadInteger(u"G", u"Bad", 5), 5);
    EXPECT_EQ(Ini.ReadInteger(u"G", u"Blank", 5), 5);
    EXPECT_EQ(Ini.ReadInteger(u"G", u"Big", 5), 5);
    EXPECT_EQ(Ini.ReadInteger(u"G", u"Missing", 5), 5);
    // Any number but zero counts as true, so 2 does. Bad=12abc is not a number, and as with
    // ReadInteger the caller's default comes back.
    EXPECT_TRUE(Ini.ReadBool(u"G", u"Two", false));
    EXPECT_FALSE(Ini.ReadBool(u"G", u"Zero", true));
    EXPECT_TRUE(Ini.ReadBool(u"G", u"Bad", true));
}

TEST_F(IniFileTest, WritesKeepEverythingElse) {
    // A found key keeps its place but takes the caller's spelling: playmusic=0 becomes
    // PlayMusic=1. A new key goes after the section's last key and before the blank line, a new
    // section goes to the end, and "other" finds [Other] without changing its header.
    Write("; keep me\r\n[General]\r\nHomePath=/opt/app\r\nplaymusic=0\r\n\r\n[Other]\r\nX=1\r\n");
    Ini.WriteBool(u"General", u"PlayMusic", true);
    Ini.WriteInteger(u"General", u"IntervalMode", 3);
    Ini.WriteString(u"Third", u"Key", u"v");
    Ini.WriteInteger(u"other", u"X", -2);
    EXPECT_EQ(Text(), "; keep me\r\n[General]\r\nHomePath=/opt/app\r\nPlayMusic=1\r\n"
                      "IntervalMode=3\r\n\r\n[Other]\r\nX=-2\r\n[Third]\r\nKey=v\r\n");
}

TEST_F(IniFileTest, KeepsUnixLineBreaksAndEightBitText) {
    // A lone E9 byte followed by a line break is not valid UTF-8, so the file is read as
    // Windows-1252, where E9 is é. The write must put back one byte per character and the single
    // line feed, not the carriage return pair a new file gets.
    Write("[G]\nName=Caf\xe9\n");
    EXPECT_EQ(Ini.ReadString(u"G", u"Name", u""), u"Caf\u00e9");
    Ini.WriteString(u"G", u"Name", u"\u00e9t\u00e9");
    EXPECT_EQ(Text(), "[G]\nName=\xe9t\xe9\n");
}

TEST_F(IniFileTest, ValidUtf8IsReadAsUtf8AndWrittenBackSo) {
    struct {
        const char* before;
        const char16_t* read; // the value of A
        const char* after;    // once A is written as "\u00e9"
    } cases[] = {
        {"[G]\nA=j\xc3\xb6rg\n", u"j\u00f6rg", "[G]\nA=\xc3\xa9\n"},
        {"\xef\xbb\xbf[G]\r\nA=1\r\n", u"1", "\xef\xbb\xbf[G]\r\nA=\xc3\xa9\r\n"},
        {"[G]\nA=plain\n", u"plain", "[G]\nA=\xc3\xa9\n"},
        // One byte that is not UTF-8 makes the whole file Windows-1252.
        {"[G]\nA=\xc3\xb6\nB=\xe9\n", u"\u00c3\u00b6", "[G]\nA=\xe9\nB=\xe9\n"},
        // Overlong forms and surrogates are not UTF-8.
        {"[G]\nA=\xc0\xaf\n", u"\u00c0\u00af", "[G]\nA=\xe9\n"},
        {"[G]\nA=\xed\xa0\x80\n", u"\u00ed\u00a0\u20ac", "[G]\nA=\xe9\n"},
    };
    // Each round replaces the file under the same Ini object, so an encoding remembered from the
    // round before would show up here. The byte order mark in the second case must survive the
    // write, and a pure ASCII file counts as UTF-8, so its é takes two bytes.
    for (const auto& c : cases) {
        Write(c.before);
        EXPECT_EQ(Ini.ReadString(u"G", u"A", u""), c.read) << c.before;
        Ini.WriteString(u"G", u"A", u"\u00e9");
        EXPECT_EQ(Text(), c.after) << c.before;
    }
    // With no old file to take an encoding or line break from, a new file is UTF-8 without a byte
    // order mark and uses carriage return and line feed.
    std::filesystem::remove(Path);
    Ini.WriteString(u"G", u"A", u"\u00f6");
    EXPECT_EQ(Text(), "[G]\r\nA=\xc3\xb6\r\n");
}

TEST_F(IniFileTest, AWindows1252RewriteReadsBackAsItWasWritten) {
    // Once the one byte that was not UTF-8 goes, the Windows-1252 bytes left would read as
    // UTF-8 (other characters); and a character Windows-1252 lacks would be lost. Either way
    // the file is written as UTF-8, which reads back as it was.
    struct {
        // In the first case E2 82 is a UTF-8 sequence cut short, so C3 B6 reads as two characters,
        // Ã and ¶. Writing B=7 removes the bad bytes, and C3 B6 left alone would then read as ö.
        // Hence each of the two characters is written as its own UTF-8 pair, C3 83 and C2 B6.
        const char* before;
        const char16_t* value; // written into B
        const char* after;
    } cases[] = {
        {"[G]\nA=j\xc3\xb6rg\nB=\xe2\x82\x02\n", u"7", "[G]\nA=j\xc3\x83\xc2\xb6rg\nB=7\n"},
        {"[G]\nA=\xe9\nB=1\n", u"\u0160\u4e2d", "[G]\nA=\xc3\xa9\nB=\xc5\xa0\xe4\xb8\xad\n"},
        // Still Windows-1252 where that reads back right.
        {"[G]\nA=\xe9\nB=1\n", u"\u0160", "[G]\nA=\xe9\nB=\x8a\n"},
    };
    for (const auto& c : cases) {
        Write(c.before);
        // A is read before B is written and compared afterwards, because a change of encoding
        // touches values that the caller never wrote.
        const String a = Ini.ReadString(u"G", u"A", u"");
        Ini.WriteString(u"G", u"B", c.value);
        EXPECT_EQ(Text(), c.after) << c.before;
        EXPECT_EQ(Ini.ReadString(u"G", u"A", u""), a) << c.before;
        EXPECT_EQ(Ini.ReadString(u"G", u"B", u""), c.value) << c.before;
    }
}

TEST_F(IniFileTest, TheNameIsFoundWhateverItsCase) {
    // The file system tells prefs.ini from PREFS.ini, so Path itself does not exist here. The
    // write must go to the name that was found; creating Path would leave two files that differ
    // only in case.
    const std::string actual = Dirs.Data + "/PREFS.ini";
    TTestFolders::WriteFile(actual, "[G]\nA=1\n");
    EXPECT_EQ(Ini.ReadInteger(u"G", u"A", 0), 1);
    Ini.WriteInteger(u"G", u"A", 2);
    EXPECT_EQ(TTestFolders::ReadFile(actual), "[G]\nA=2\n");
    EXPECT_FALSE(std::filesystem::exists(Path));
}

TEST_F(IniFileTest, AFileThatCannotBeReadIsNeverReplaced) {
    Write("[G]\nHomePath=/opt/app\nA=1\n");
    {
        // The block ends this object's life before the last check, which has to read the file
        // again. Inside it a read falls back to the default 9, but a write must throw: a file
        // rebuilt without its old text would lose HomePath.
        TUnreadableFile unreadable(Path, Dirs.Root);
        EXPECT_EQ(Ini.ReadInteger(u"G", u"A", 9), 9);
        EXPECT_THROW(Ini.WriteInteger(u"G", u"A", 2), EIniFileException);
        // Building the memory file from an unreadable file does not throw, and changes in memory
        // are accepted. The refusal comes at UpdateFile, so a caller must expect the exception
        // there.
        TMemIniFile mem(FromUtf8(Path));
        mem.WriteInteger(u"G", u"A", 3);
        EXPECT_THROW(mem.UpdateFile(), EIniFileException);
    }
    EXPECT_EQ(Text(), "[G]\nHomePath=/opt/app\nA=1\n");
}

TEST_F(IniFileTest, AMemoryFileWritesOnlyOnUpdateAndThenInOneStep) {
    Write("[G]\nA=1\n");
    TMemIniFile mem(FromUtf8(Path));
    mem.WriteInteger(u"G", u"A", 2);
    mem.WriteString(u"H", u"B", u"x");
    // The memory copy already answers 2 while the file still holds 1; nothing reaches the disk
    // before UpdateFile.
    EXPECT_EQ(mem.ReadInteger(u"G", u"A", 0), 2);
    EXPECT_EQ(Text(), "[G]\nA=1\n");
    const auto before = std::filesystem::status(Path);
    mem.UpdateFile();
    EXPECT_EQ(Text(), "[G]\nA=2\n[H]\nB=x\n");
    EXPECT_EQ(std::filesystem::status(Path).permissions(), before.permissions());
}

TEST_F(IniFileTest, ARewriteByRootKeepsTheOwner) {
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user";
    Write("[G]\nA=1\n");
    // The rewrite puts a new file in the old one's place, and a file made by root belongs to root.
    // The owner and group therefore have to be carried over, or the user would lose control of the
    // file after one save by root.
    ASSERT_EQ(chown(Path.c_str(), 65534, 65534), 0);
    Ini.WriteInteger(u"G", u"A", 2);
    // A new file in a folder of another user belongs to that user.
    const std::string theirs = Dirs.Data + "/theirs";
    std::filesystem::create_directories(theirs);
    ASSERT_EQ(chown(theirs.c_str(), 65534, 65534), 0);
    TIniFile fresh(FromUtf8(theirs + "/new.ini"));
    fresh.WriteInteger(u"G", u"A", 1);
    for (const std::string& file : {Path, theirs + "/new.ini"}) {
        struct stat st {};
        ASSERT_EQ(stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, 65534u) << file;
        EXPECT_EQ(st.st_gid, 65534u) << file;
    }
}

TEST_F(IniFileTest, CreatesAMissingFileButNotItsFolder) {
    Ini.WriteInteger(u"General", u"PreferencesVersion", 1);
    EXPECT_EQ(Text(), "[General]\r\nPreferencesVersion=1\r\n");

    // A missing folder makes the write throw, and not even the first level, "no", may be created
    // on the way. Reading the same path is no error and gives the default.
    TIniFile nowhere(FromUtf8(Dirs.Data + "/no/such/folder/prefs.ini"));
    EXPECT_THROW(nowhere.WriteInteger(u"General", u"A", 1), EIniFileException);
    EXPECT_FALSE(std::filesystem::exists(Dirs.Data + "/no"));
    EXPECT_EQ(nowhere.ReadInteger(u"General", u"A", 9), 9);
}

TEST_F(IniFileTest, ARewriteLeavesNoTemporaryFileAndKeepsTheMode) {
    Write("[G]\nA=1\n");
    // The mode is set after the file is written, so it is exactly 0640 whatever the umask. The
    // replacing file has to take it over.
    chmod(Path.c_str(), 0640);
    Ini.WriteInteger(u"G", u"A", 2);
    struct stat st {};
    ASSERT_EQ(stat(Path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    int entries = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(Dirs.Data))
        ++entries;
    EXPECT_EQ(entries, 1);
}

TEST_F(IniFileTest, AReadOnlyFileIsNeverReplaced) {
    Write("[G]\nA=1\n");
    // Replacing a file by renaming needs write permission on the folder only, so the system would
    // allow it despite mode 0444. The refusal has to come from the code's own check, which must
    // hold for root too.
    chmod(Path.c_str(), 0444);
    EXPECT_THROW(Ini.WriteInteger(u"G", u"A", 2), EIniFileException);
    EXPECT_EQ(Text(), "[G]\nA=1\n");
}

TEST_F(IniFileTest, WritesThroughASymbolicLink) {
    std::string real = Dirs.Data + "/real.ini";
    TTestFolders::WriteFile(real, "[G]\nA=1\n");
    // A rename onto Path itself would turn the link into a regular file and leave real.ini with
    // its old text. The link has to be followed first and its target replaced.
    std::filesystem::create_symlink(real, Path);
    Ini.WriteInteger(u"G", u"A", 2);
    EXPECT_TRUE(std::filesystem::is_symlink(Path));
    EXPECT_EQ(TTestFolders::ReadFile(real), "[G]\nA=2\n");
}

TEST_F(IniFileTest, OnlyARegularFileIsReadOrReplaced) {
    // Renamed over, a device (as root: /dev/null itself) or a pipe became a file of INI text.
    const std::string null = Dirs.Data + "/null", pipe = Dirs.Data + "/pipe",
                      socket = Dirs.Data + "/socket", folder = Dirs.Data + "/folder";
    TFifoFeeder feeder(pipe, "[G]\nA=1\n");
    const bool device = MakeNullDevice(null);
    ASSERT_TRUE(MakeSocketFile(socket));
    std::filesystem::create_directory(folder);
    struct {
        std::string target;
        const char16_t* reason;
    } cases[] = {{null, u"Not a regular file"},
                 {pipe, u"Not a regular file"},
                 {socket, u"Not a regular file"},
                 {folder, u"Is a directory"},
                 {Dirs.Data + "/none", u"No such file or directory"}};
    for (const auto& c : cases) {
        if (c.target == null && !device)
            continue; // only root makes devices
        // The kind is taken before the write and compared after it, so a target turned into a
        // regular file is noticed. For the dangling link to "none" it also shows that no file was
        // created there.
        const mode_t kind = KindAt(c.target);
        // This removes the link of the round before, not what it points to, so the targets stay in
        // place for the checks.
        std::filesystem::remove(Path);
        std::filesystem::create_symlink(c.target, Path);
        try {
            Ini.WriteInteger(u"G", u"A", 2);
            ADD_FAILURE() << "written through a link to " << c.target;
        } catch (const EIniFileException& e) {
            // The message names the path the caller gave, that is the link, and not the target,
            // while the reason describes the target.
            EXPECT_EQ(e.Message(), u"Unable to write to " + FromUtf8(Path) + u": " + c.reason);
        }
        EXPECT_EQ(KindAt(c.target), kind) << c.target;
        EXPECT_EQ(KindAt(Path), S_IFLNK) << c.target;
    }
    // In the file's own place, a pipe reads as a file that cannot be read, without waiting
    // for a writer.
    TFifoFeeder reader(Dirs.Data + "/read", "[G]\nA=1\n");
    TIniFile piped(FromUtf8(Dirs.Data + "/read"));
    EXPECT_EQ(piped.ReadInteger(u"G", u"A", 9), 9);
    EXPECT_THROW(piped.WriteInteger(u"G", u"A", 2), EIniFileException);
    EXPECT_EQ(KindAt(Dirs.Data + "/read"), S_IFIFO);
}

TEST_F(IniFileTest, ANewFileGetsTheModeTheUmaskGives) {
    // The expected mode is 0666 without the bits of the mask: 0666 without 027 gives 0640. The
    // file is removed each time because an existing one would pass on its own mode.
    for (auto [mask, mode] : {std::pair{077, 0600}, {027, 0640}, {022, 0644}}) {
        std::filesystem::remove(Path);
        // The umask belongs to the whole process, so it is put back right after the write, before
        // a failing check could leave the test.
        const mode_t was = umask(static_cast<mode_t>(mask));
        Ini.WriteInteger(u"G", u"A", 1);
        umask(was);
        struct stat st {};
        ASSERT_EQ(stat(Path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, static_cast<mode_t>(mode)) << "umask " << std::oct << mask;
    }
}

TEST_F(IniFileTest, ASaveRemovesTheTemporaryFilesOfSavesWhoseProcessEnded) {
    Write("[G]\nA=1\n");
    // A child that ended and was waited for leaves a process id that was real but is no longer in
    // use. Without the wait it would remain as a zombie and still count as existing.
    const pid_t gone = fork();
    if (gone == 0)
        _exit(0);
    waitpid(gone, nullptr, 0);
    const std::string saving = "prefs.ini.saving-";
    const std::set<std::string> kept = {
        "prefs.ini",
        saving + "1",                               // a process that still runs
        saving + "12x",                             // not a process id
        "prefs.ini.Ab12Cd",                         // whoever made it
        "other.ini.saving-" + std::to_string(gone), // a save of another file
    };
    for (const std::string& name : kept)
        if (name != "prefs.ini")
            TTestFolders::WriteFile(Dirs.Data + "/" + name, "x");
    // Killed while saving: this process's own id can only be an earlier process's.
    for (pid_t dead : {gone, getpid()})
        TTestFolders::WriteFile(Dirs.Data + "/" + saving + std::to_string(dead), "[G]\nA=");

    // Non-blocking, so the read loop below ends with an error once the events are used up;
    // otherwise it would wait forever for another one.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // IN_MOVED_FROM reports the old name in a rename, which is the name of the temporary file. The
    // watch must be in place before the write, because earlier events are not delivered.
    ASSERT_GE(inotify_add_watch(watch, Dirs.Data.c_str(), IN_MOVED_FROM), 0);
    Ini.WriteInteger(u"G", u"A", 2);
    std::vector<std::string> renamed;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t n; (n = read(watch, buffer, sizeof buffer)) > 0;)
        for (char* p = buffer; p < buffer + n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(p);
            renamed.emplace_back(e->name);
            // Events vary in length: len counts the name with its padding, so the next event
            // starts after the header plus len.
            p += sizeof(inotify_event) + e->len;
        }
    close(watch);
    // Exactly one rename, from the name with this process's own id, so the stale file of that name
    // was no obstacle to the save.
    EXPECT_EQ(renamed, std::vector<std::string>{saving + std::to_string(getpid())});
    EXPECT_EQ(Entries(Dirs.Data), kept);
    EXPECT_EQ(Text(), "[G]\nA=2\n");
}

TEST_F(IniFileTest, AFileLargerThanOneMebibyteIsNoProfileFile) {
    std::string body = "[G]\nA=1\n;";
    // The body is filled to 1048575 bytes, and the line break brings it to exactly 1 MiB. The
    // second file has one byte more and is refused. The filler follows a semicolon, so it is a
    // comment and not a key.
    body.resize((size_t{1} << 20) - 1, 'x');
    Write(body + "\n");
    EXPECT_EQ(Ini.ReadInteger(u"G", u"A", 9), 1); // at the limit still read
    Write(body + "x\n");
    try {
        TMemIniFile mem(FromUtf8(Path));
        ADD_FAILURE() << "read";
    } catch (const EIniFileException& e) {
        EXPECT_EQ(e.Message(), FromUtf8(Path) + u": larger than 1 MiB, not a profile file");
    }
    EXPECT_THROW(Ini.WriteInteger(u"G", u"A", 2), EIniFileException);
    EXPECT_EQ(Text(), body + "x\n");
}

TEST_F(IniFileTest, AnUnchangedCopyOfAnUnchangedFileIsNotWrittenAgain) {
    Write("[G]\nA = 1\n");
    // The inode number shows whether the file was replaced: the new file exists beside the old one
    // until the rename, so the two numbers must differ. An equal number means no rewrite took
    // place.
    auto inode = [this] {
        struct stat st {};
        stat(Path.c_str(), &st);
        return st.st_ino;
    };
    TMemIniFile mem(FromUtf8(Path));
    mem.WriteInteger(u"G", u"A", 1); // the line becomes "A=1": a change
    const ino_t read = inode();
    mem.UpdateFile();
    EXPECT_NE(inode(), read);
    EXPECT_FALSE(mem.FileChanged());
    const ino_t written = inode();
    // The line already reads "A=1", so this write changes nothing and UpdateFile must leave the
    // file alone.
    mem.WriteInteger(u"G", u"A", 1);
    mem.UpdateFile();
    EXPECT_EQ(inode(), written);
    // Another writer's change is not overwritten unseen.
    Write("[G]\nA=1\nB=2\n");
    EXPECT_TRUE(mem.FileChanged());
}

TEST_F(IniFileTest, ASaveThatFailsOnceItsTemporaryFileExistsRemovesIt) {
    // The writing of the new file fails once it exists: a child, whose files may grow to only
    // a few bytes, saves. Ignored, the signal of an oversized write leaves the write failing.
    Write("[G]\nA=1\n");
    const pid_t pid = fork();
    if (pid == 0) {
        TMemIniFile mem(FromUtf8(Path));
        mem.WriteString(u"G", u"A", u"a value longer than the file may grow");
        signal(SIGXFSZ, SIG_IGN);
        rlimit was{};
        getrlimit(RLIMIT_FSIZE, &was);
        // Only the soft limit drops to 4 bytes. The temporary file can be created, but its text is
        // longer, so writing it fails partway.
        const rlimit limit{4, was.rlim_max};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            _exit(2);
        try {
            mem.UpdateFile();
            _exit(3);
        } catch (const EIniFileException&) {
        }
        // The child's exit code carries the result: 0 for a clean folder, 1 for a leftover, 2 if
        // the limit could not be set, 3 if the save succeeded after all. It leaves by _exit, so
        // the fixture's destructors and the test runner's cleanup run only in the parent.
        _exit(Entries(Dirs.Data) == std::set<std::string>{"prefs.ini"} ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: a temporary file was left behind";
    EXPECT_EQ(Text(), "[G]\nA=1\n");
}

} // namespace
