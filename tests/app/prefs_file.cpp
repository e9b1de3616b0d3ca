// The preferences: defaults, clamping, versions, the folders they move, what a save keeps.
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "app/Paths.h"
#include "app/Prefs.h"
#include "foundation/VynStd.h"
#include "platform/folders_testenv.h"
#include "platform/system/IniFiles.h"

namespace {

// Runs TVellicortPrefs against a real ini file in a test folder. The global paths are set up
// before each test, because Load finds its file through them and may move them: HomePath sets
// AppPath, UserDataFolder moves GamePath and the folders below it. Most tests write a file, load
// it, change a field, save, and then compare the file's text, so that both the values and the
// untouched bytes are checked.
class PrefsTest : public ::testing::Test {
protected:
    TTestFolders Dirs;
    // Members are initialised in the order of declaration: Root needs Dirs, and File needs Root.
    std::string Root = Dirs.Data + "/Hearthplay/Vellicort Screen Saver/";
    std::string File = Root + "Vellicort Screen Saver.ini";
    TVellicortPrefs Prefs;

    void SetUp() override {
        std::filesystem::create_directories(Root);
        InitializePaths();
    }
    void TearDown() override { FinalizePaths(); }
    void Write(const std::string& body) { TTestFolders::WriteFile(File, body); }
    std::string Text() { return TTestFolders::ReadFile(File); }
};

// The keys in the order and with the CRLF breaks that a save gives a new file. Tests whose file
// has other line breaks or values adapt a copy of this text.
const std::string SavedDefaults = "PreferencesVersion=1\r\nPlayMusic=1\r\nShowInfoBox=1\r\n"
                                  "ShowMouse=1\r\nSizeToScreen=1\r\nIntervalMode=1\r\n"
                                  "ReadTimeMode=1\r\nCustomIntervalSecs=30\r\n"
                                  "CustomBaseReadSecs=15\r\nCustomCharReadMSecs=15\r\n";

TEST_F(PrefsTest, WithoutAFileTheDefaultsApplyAndASaveCreatesIt) {
    // Without this refusal, a save before any load could put defaults over settings that were
    // never read.
    EXPECT_THROW(Prefs.Save(), VynException); // not loaded yet
    Prefs.Load();
    EXPECT_TRUE(Prefs.Loaded);
    EXPECT_TRUE(Prefs.PlayMusic && Prefs.ShowInfoBox && Prefs.ShowMouse && Prefs.SizeToScreen);
    EXPECT_EQ(Prefs.IntervalMode, 1);
    EXPECT_EQ(Prefs.CustomIntervalSecs, 30);
    EXPECT_EQ(AppPath, u"");
    EXPECT_EQ(Prefs.IniFileName(), FromUtf8(File));
    Prefs.Save();
    EXPECT_EQ(Text(), "[General]\r\n" + SavedDefaults);
}

TEST_F(PrefsTest, ValuesAreClampedAndWrittenBackNormalised) {
    // The lower-case section name and the bare LF breaks are deliberate: the save has to find this
    // section, not add a second one, and keep its breaks.
    Write("[general]\n"
          "PlayMusic=2\nShowInfoBox=0\nShowMouse=x\nSizeToScreen=0x0\n"
          "IntervalMode=7\nReadTimeMode=-5\nCustomIntervalSecs=0\n"
          "CustomBaseReadSecs=0x10\nCustomCharReadMSecs=999\n");
    Prefs.Load();
    EXPECT_TRUE(Prefs.PlayMusic);
    EXPECT_FALSE(Prefs.ShowInfoBox);
    EXPECT_TRUE(Prefs.ShowMouse); // not a number: the default
    EXPECT_FALSE(Prefs.SizeToScreen);
    // Numbers out of range go to the nearest limit, not to the default: 7 becomes 3, -5 becomes 0,
    // an interval of 0 becomes 1 and 999 ms becomes 250. Hexadecimal is accepted, so 0x10 reads as
    // 16.
    EXPECT_EQ(Prefs.IntervalMode, 3);
    EXPECT_EQ(Prefs.ReadTimeMode, 0);
    EXPECT_EQ(Prefs.CustomIntervalSecs, 1);
    EXPECT_EQ(Prefs.CustomBaseReadSecs, 16);
    EXPECT_EQ(Prefs.CustomCharReadMSecs, 250);
    Prefs.Save();
    // Keys already present are rewritten in place; the missing version key is added at the end of
    // the section.
    EXPECT_EQ(Text(), "[general]\nPlayMusic=1\nShowInfoBox=0\nShowMouse=1\nSizeToScreen=0\n"
                      "IntervalMode=3\nReadTimeMode=0\nCustomIntervalSecs=1\n"
                      "CustomBaseReadSecs=16\nCustomCharReadMSecs=250\nPreferencesVersion=1\n");
}

TEST_F(PrefsTest, ANewerVersionIsReadButNeverWritten) {
    struct {
        const char* version;
        // Version -1 counts as newer as well, while 0 and a missing key count as old and are
        // raised to 1 by the save.
        bool newer;
    } cases[] = {{"2", true}, {"-1", true}, {"0", false}, {nullptr, false}, {"1", false}};
    for (const auto& c : cases) {
        std::string body = "[General]\r\n";
        if (c.version)
            body += std::string("PreferencesVersion=") + c.version + "\r\n";
        body += "ShowMouse=0\r\n";
        Write(body);
        TVellicortPrefs prefs;
        prefs.Load();
        EXPECT_FALSE(prefs.ShowMouse);
        EXPECT_EQ(prefs.NewerVersion, c.newer) << (c.version ? c.version : "missing");
        // For a newer version this returns without an exception and leaves the file byte for byte
        // as it was.
        prefs.Save();
        if (c.newer)
            EXPECT_EQ(Text(), body);
        else
            EXPECT_NE(Text().find("PreferencesVersion=1\r\n"), std::string::npos);
    }
}

TEST_F(PrefsTest, KeysTheProgramDoesNotWriteSurvive) {
    Write("[Other]\r\nX=1\r\n[General]\r\nHomePath=/opt/vls\r\nUserDataFolder=/no/such\r\n"
          "Extra=kept\r\n");
    Prefs.Load();
    Prefs.ShowMouse = false;
    Prefs.Save();
    // Foreign keys keep their place, and the program's own keys follow them. The replace works on
    // a temporary copy; 11 is the length of "ShowMouse=1".
    EXPECT_EQ(Text(), "[Other]\r\nX=1\r\n[General]\r\nHomePath=/opt/vls\r\n"
                      "UserDataFolder=/no/such\r\nExtra=kept\r\n" +
                          std::string(SavedDefaults)
                              .replace(SavedDefaults.find("ShowMouse=1"), 11, "ShowMouse=0"));
    EXPECT_EQ(Prefs.UserDataFolder, u""); // missing folder: ignored for this run
}

TEST_F(PrefsTest, AReadOnlyFileIsLeftAlone) {
    Write("[General]\nPlayMusic=0\n");
    // A save replaces the file by a rename, which depends on the folder's permissions, so the
    // file's read-only mode would not stop it by itself.
    chmod(File.c_str(), 0444);
    Prefs.Load();
    Prefs.PlayMusic = true;
    Prefs.Save();
    EXPECT_EQ(Text(), "[General]\nPlayMusic=0\n");
}

TEST_F(PrefsTest, HomePathGivesTheApplicationFolderOnlyWhenAbsolute) {
    struct {
        const char* home;
        const char16_t* app;
    } cases[] = {{"/opt/vls", u"/opt/vls/"},
                 {"/opt/vls/", u"/opt/vls/"},
                 {"", u""},
                 {"vls", u""},
                 {"\"\"", u""},
                 {"/home/j\xc3\xb6rg/vls", u"/home/j\u00f6rg/vls/"}};
    for (const auto& c : cases) {
        Write(std::string("[General]\nHomePath=") + c.home + "\n");
        // AppPath is global and outlives each case; a path left from the case before would hide
        // that a relative or empty HomePath sets nothing.
        AppPath.clear();
        TVellicortPrefs prefs;
        prefs.Load();
        EXPECT_EQ(AppPath, c.app) << c.home;
        if (AppPath.empty()) {
            try {
                prefs.CheckAppPath();
                // ADD_FAILURE records the failure without throwing, so the remaining cases still
                // run.
                ADD_FAILURE() << "no exception for " << c.home;
            } catch (const VynException& e) {
                EXPECT_NE(e.Message().find(u"\"HomePath\""), String::npos);
                EXPECT_NE(e.Message().find(FromUtf8(File)), String::npos);
                // and the step that fixes it
                EXPECT_NE(e.Message().find(u"run \"install-layout\""), String::npos);
            }
        } else {
            EXPECT_NO_THROW(prefs.CheckAppPath());
        }
    }
}

TEST_F(PrefsTest, AUserDataFolderMovesTheDataButNotThePreferences) {
    const std::string user = Dirs.Root + "/mine";
    // The folder has to exist before Load, since a missing one is ignored.
    std::filesystem::create_directories(user);
    Write("[General]\nUserDataFolder=" + user + "\nPlayMusic=1\n");
    Prefs.Load();
    EXPECT_EQ(Prefs.UserDataFolder, FromUtf8(user));
    EXPECT_EQ(GamePath, FromUtf8(user + "/"));
    EXPECT_EQ(DatPath, FromUtf8(user + "/dat/"));
    EXPECT_EQ(MidPath, FromUtf8(user + "/mid/"));
    Prefs.PlayMusic = false;
    Prefs.Save();
    // Read from the data root, so written there: the next run reads the change again.
    EXPECT_NE(Text().find("PlayMusic=0"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(user + "/Vellicort Screen Saver.ini"));
    TVellicortPrefs next;
    // The first Load moved the global paths to the user's folder; they are set anew so that the
    // second Load starts as a new run would.
    InitPaths(true, u"");
    next.Load();
    EXPECT_FALSE(next.PlayMusic);
}

TEST_F(PrefsTest, AFileThatCannotBeReadIsNeverReplaced) {
    const std::string body = "[General]\nHomePath=/opt/vls\nPlayMusic=0\nOwn=kept\n";
    Write(body);
    {
        TUnreadableFile unreadable(File, Dirs.Root);
        Prefs.Load();
        EXPECT_TRUE(Prefs.PlayMusic); // nothing could be read: the defaults
        // Load itself did not throw, so the save has to refuse: writing the defaults now would
        // lose HomePath and Own.
        EXPECT_THROW(Prefs.Save(), EIniFileException);
    }
    EXPECT_EQ(Text(), body);
}

TEST_F(PrefsTest, TheFileIsFoundWhateverTheCaseOfItsName) {
    // On a case-sensitive file system this is a different entry from File, so a save under the
    // usual spelling would leave two files side by side.
    const std::string lower = Root + "vellicort screen saver.ini";
    TTestFolders::WriteFile(lower, "[General]\nHomePath=/opt/vls\nShowMouse=0\n");
    Prefs.Load();
    EXPECT_FALSE(Prefs.ShowMouse);
    EXPECT_EQ(AppPath, u"/opt/vls/");
    Prefs.Save();
    const std::string saved = TTestFolders::ReadFile(lower);
    EXPECT_NE(saved.find("HomePath=/opt/vls\n"), std::string::npos);
    EXPECT_NE(saved.find("PreferencesVersion=1\n"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(File));
}

TEST_F(PrefsTest, ASaveIsOneRewrite) {
    Write("[General]\nHomePath=/opt/vls\n");
    Prefs.Load();
    // Non-blocking, so that the read loop ends when the queue is empty instead of waiting for
    // another event.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, Root.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE), 0);
    Prefs.Save();
    int renames = 0;
    alignas(inotify_event) char buffer[4096];
    ssize_t n;
    while ((n = read(watch, buffer, sizeof buffer)) > 0)
        for (char* p = buffer; p < buffer + n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(p);
            renames += (e->mask & IN_MOVED_TO) ? 1 : 0;
            // Records vary in length: the fixed header is followed by len bytes of padded name.
            p += sizeof(inotify_event) + e->len;
        }
    close(watch);
    EXPECT_EQ(renames, 1);
    std::string lf = SavedDefaults; // the file's own line breaks
    std::erase(lf, '\r');
    EXPECT_EQ(Text(), "[General]\nHomePath=/opt/vls\n" + lf);
}

TEST_F(PrefsTest, ARelativeUserDataFolderCountsAsAbsent) {
    std::filesystem::create_directories(Dirs.Root + "/mine");
    const std::filesystem::path was = std::filesystem::current_path();
    // From this working directory "mine" does lead to an existing folder, so it can only be
    // ignored for being relative. The directory belongs to the whole process and is put back
    // before the checks.
    std::filesystem::current_path(Dirs.Root);
    Write("[General]\nUserDataFolder=mine\n");
    Prefs.Load();
    std::filesystem::current_path(was);
    EXPECT_EQ(Prefs.UserDataFolder, u"");
    EXPECT_EQ(GamePath, FromUtf8(Root));
}

TEST_F(PrefsTest, TheUnitCreatesLoadsSavesAndFrees) {
    Write("[General]\nIntervalMode=2\n");
    InitializePrefs();
    ASSERT_NE(Preferences, nullptr);
    EXPECT_EQ(Preferences->IntervalMode, 2);
    Preferences->IntervalMode = 0;
    // Saves before it frees, so the changed mode reaches the file although Save is never called
    // here.
    FinalizePrefs();
    EXPECT_EQ(Preferences, nullptr);
    EXPECT_NE(Text().find("IntervalMode=0"), std::string::npos);

    // A folder that vanished by the end: the save fails quietly, nothing is left behind.
    std::filesystem::remove_all(Root);
    InitializePrefs();
    EXPECT_NO_THROW(FinalizePrefs());
    EXPECT_FALSE(std::filesystem::exists(Root));
}

// Counts the inotify events of Mask in Folder for the entry Name while Body runs.
template <class F>
int EventsOn(const std::string& Folder, uint32_t Mask, const std::string& Name, F Body) {
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch < 0 || inotify_add_watch(watch, Folder.c_str(), Mask) < 0)
        return -1;
    // The kernel queues events from the moment the watch is added, so they can be read after Body
    // has finished.
    Body();
    int count = 0;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t n; (n = read(watch, buffer, sizeof buffer)) > 0;)
        for (char* p = buffer; p < buffer + n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(p);
            // An event about the folder itself carries no name, so its len is 0 and e->name must
            // not be read.
            count += e->len > 0 && Name == e->name ? 1 : 0;
            p += sizeof(inotify_event) + e->len;
        }
    close(watch);
    return count;
}

TEST_F(PrefsTest, TheFileIsReadOnceInARunAndAnUnchangedSaveWritesNothing) {
    Write("[General]\nHomePath=/opt/vls\n");
    const std::string name = "Vellicort Screen Saver.ini";
    int renames = 0;
    // The calls are nested so that one run is counted for opens and renames alike. The Write
    // before and the Text after lie outside the watches and add nothing to the counts.
    const int opens = EventsOn(Root, IN_OPEN, name, [&] {
        renames = EventsOn(Root, IN_MOVED_TO, name, [&] {
            Prefs.Load();
            Prefs.ShowMouse = false;
            Prefs.Save();
            Prefs.Save(); // as the end of a run does after the settings box saved
        });
    });
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(renames, 1);
    EXPECT_NE(Text().find("ShowMouse=0\n"), std::string::npos);
}

TEST_F(PrefsTest, AFileAnotherWriterChangedIsReadAgainForTheSave) {
    Write("[General]\nHomePath=/opt/vls\n");
    Prefs.Load();
    // Changes the file behind the loaded preferences. A save built only on what Load had read
    // would drop the Theirs key.
    Write("[General]\nHomePath=/opt/vls\nTheirs=kept\n");
    Prefs.Save();
    EXPECT_NE(Text().find("Theirs=kept\n"), std::string::npos);
}

TEST_F(PrefsTest, AFileLargerThanOneMebibyteIsRefusedAndLeftAsItIs) {
    std::string body = "[General]\nHomePath=/opt/vls\n;";
    // One byte over the limit: 1048576 + 1. The filling continues the comment line begun by the
    // semicolon, so size is the only thing wrong with the file.
    body.resize((size_t{1} << 20) + 1, 'x');
    Write(body);
    try {
        Prefs.Load();
        ADD_FAILURE() << "loaded";
    } catch (const EIniFileException& e) {
        EXPECT_EQ(e.Message(), FromUtf8(File) + u": larger than 1 MiB, not a profile file");
    }
    EXPECT_FALSE(Prefs.Loaded);
    // The failed load left Loaded false, so this is the same refusal as for a save before any
    // load.
    EXPECT_THROW(Prefs.Save(), VynException);
    EXPECT_EQ(Text(), body);
    // The ini file is the folder's only entry, so no temporary file was left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Root), {}), 1);
}

} // namespace
