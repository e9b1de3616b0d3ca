// The MIDI player's requests and slots on a real audio device (SDL's dummy driver, where a
// one-minute test song plays on through every test), and its answers without a device.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "music_testenv.h"

namespace {

using MidiPlayerSlots = MusicTest;

TEST_F(MidiPlayerSlots, ADeviceIsFoundAndTheMediaPlayerMadeHidden) {
    TMidiPlayer* p = MakePlayer();
    EXPECT_TRUE(p->DevicePresent);
    EXPECT_TRUE(p->Enabled);
    EXPECT_EQ(p->Current, -1);
    EXPECT_EQ(p->Last, -1);
    TMediaPlayer* mp = p->MediaPlayer();
    ASSERT_NE(mp, nullptr);
    EXPECT_EQ(mp->Owner(), Owner);
    EXPECT_EQ(mp->Parent(), Owner);
    EXPECT_FALSE(mp->Visible());
    EXPECT_EQ(mp->Tag, -1);
    EXPECT_EQ(mp->DeviceType, dtAutoSelect);
    EXPECT_FALSE(mp->Shareable);
    EXPECT_EQ(mp->Mode(), mpNotReady);
    EXPECT_TRUE(p->DevicePresentNow());
}

TEST_F(MidiPlayerSlots, TheFolderAlwaysEndsInADelimiter) {
    TMidiPlayer* p = MakePlayer(false);
    p->SetFolder(u"/music");
    EXPECT_EQ(p->Folder, u"/music/");
    p->SetFolder(u"/music/");
    EXPECT_EQ(p->Folder, u"/music/");
}

TEST_F(MidiPlayerSlots, ALongNameIsCutToEightCharacters) {
    AddSong("chime", "chimesxy.mid");
    TMidiPlayer* p = MakePlayer();
    p->Play(u"chimesxyzzy", 1);
    EXPECT_EQ(p->SongName, "chimesxy");
    EXPECT_EQ(p->MediaPlayer()->FileName, Folder() + u"chimesxy.mid");
    EXPECT_EQ(p->MediaPlayer()->Mode(), mpPlaying);
    EXPECT_EQ(p->MediaPlayer()->Tag, 1);
}

TEST_F(MidiPlayerSlots, NamesThatAreNotWindows1252TextReachTheirFilesAsTheirOwnBytes) {
    // A folder in Latin-1 (not UTF-8), and song names in UTF-8 and in Latin-1, as the play
    // list gets them from the folder listing.
    const std::string folder = Dirs.Root + "/caf\xE9/";
    std::filesystem::create_directories(folder);
    struct {
        const char* file;  // as stored
        const char* asked; // the play list's name
    } cases[] = {
        {"\xD0\xBD\xD0\xBE\xD1\x87\xD1\x8C.mid", "\xD0\xBD\xD0\xBE\xD1\x87\xD1\x8C"},
        {"No\xEBl.mid", "No\xEBl"},
        // Cut at 8 characters, not at 8 bytes.
        {"\xD1\x80\xD0\xBE\xD0\xB6\xD0\xB4\xD0\xB5\xD1\x81\xD1\x82\xD0\xB2.mid",
         "\xD1\x80\xD0\xBE\xD0\xB6\xD0\xB4\xD0\xB5\xD1\x81\xD1\x82\xD0\xB2\xD0\xBE"},
    };
    TMidiPlayer* p = MakePlayer();
    p->SetFolder(FromUtf8(folder));
    for (const auto& c : cases) {
        AddTestSong(folder, "chime", c.file);
        p->Play(FromUtf8(c.asked), 1);
        EXPECT_EQ(p->SongName + ".mid", c.file) << c.file;
        EXPECT_EQ(ToUtf8(p->MediaPlayer()->FileName), folder + c.file);
        EXPECT_EQ(p->MediaPlayer()->Mode(), mpPlaying) << c.file;
        p->Stop();
    }
}

TEST_F(MidiPlayerSlots, AnEmptyNamePlaysThePreviousSongUnderTheNewSlot) {
    AddSong("chime", "chime.mid");
    TMidiPlayer* p = MakePlayer();
    p->Play(u"chime", 1);
    p->Stop();
    p->Play(u"", 3);
    EXPECT_EQ(p->Current, 3);
    EXPECT_EQ(p->SongName, "chime");
    EXPECT_EQ(p->MediaPlayer()->Tag, 3);
    EXPECT_EQ(p->MediaPlayer()->Mode(), mpPlaying);
}

TEST_F(MidiPlayerSlots, TheSameSlotWhilePlayingChangesNothing) {
    AddSong("chime", "chime.mid");
    AddSong("drone", "drone.mid");
    TMidiPlayer* p = MakePlayer();
    p->Play(u"chime", 1);
    const UINT device = p->MediaPlayer()->DeviceID();
    p->Play(u"drone", 1);
    EXPECT_EQ(p->MediaPlayer()->DeviceID(), device);
    EXPECT_EQ(p->MediaPlayer()->FileName, Folder() + u"chime.mid");
    EXPECT_EQ(p->MediaPlayer()->Mode(), mpPlaying);
    // Another slot cannot take the device while it plays either; it only becomes current.
    p->Play(u"drone", 2);
    EXPECT_EQ(p->Current, 2);
    EXPECT_EQ(p->Last, 1);
    EXPECT_EQ(p->MediaPlayer()->Tag, 1);
    EXPECT_EQ(p->MediaPlayer()->DeviceID(), device);
    Application->ProcessMessages();
    EXPECT_EQ(Log.Count(), 0u);
}

TEST_F(MidiPlayerSlots, StopMakesTheSlotLastClosesTheDeviceAndItsNoticeFindsNoSlot) {
    AddSong("chime", "chime.mid");
    TMidiPlayer* p = MakePlayer();
    p->Play(u"chime", 1);
    p->Stop();
    EXPECT_EQ(p->Current, -1);
    EXPECT_EQ(p->Last, 1);
    EXPECT_EQ(p->MediaPlayer()->Mode(), mpNotReady);
    EXPECT_EQ(p->MediaPlayer()->Tag, -1);
    Application->ProcessMessages();
    ASSERT_EQ(Log.Count(), 1u);
    EXPECT_EQ(Log.Entries[0].Value, nvAborted);
    EXPECT_EQ(Log.Entries[0].Current, -1);
}

TEST_F(MidiPlayerSlots, MinusTwoReplaysTheSlotBeforeAStopOrStopsWithoutOne) {
    AddSong("chime", "chime.mid");
    TMidiPlayer* p = MakePlayer();
    p->Play(u"", -2);
    EXPECT_EQ(p->Current, -1);
    EXPECT_EQ(p->MediaPlayer()->Mode(), mpNotReady);

    p->Play(u"chime", 1);
    p->Stop();
    p->Play(u"", -2);
    EXPECT_EQ(p->Current, 1);
    EXPECT_EQ(p->MediaPlayer()->Tag, 1);
    EXPECT_EQ(p->MediaPlayer()->Mode(), mpPlaying);
}

TEST_F(MidiPlayerSlots, DisablingClosesTheDeviceKeepsTheSlotAndRefusesRequests) {
    AddSong("chime", "chime.mid");
    TMidiPlayer* p = MakePlayer();
    p->Play(u"chime", 1);
    p->SetEnabled(false);
    EXPECT_FALSE(p->Enabled);
    EXPECT_EQ(p->Current, 1);
    EXPECT_EQ(p->MediaPlayer()->Mode(), mpNotReady);
    p->Play(u"chime", 2);
    EXPECT_EQ(p->Current, 2);
    EXPECT_EQ(p->MediaPlayer()->Mode(), mpNotReady);
    p->SetEnabled(true);
    EXPECT_TRUE(p->Enabled);
}

TEST_F(MidiPlayerSlots, ASongThatCannotBeOpenedLeavesSilenceAndTheSlotCurrent) {
    TTestFolders::WriteFile(SongDir + "noise.mid", std::string(4000, 'x'));
    TTestFolders::WriteFile(SongDir + "wave.mid", "RIFF\x24\0\0\0WAVEfmt ");
    TMidiPlayer* p = MakePlayer();
    for (const char16_t* name : {u"missing", u"noise", u"wave"}) {
        p->Play(name, 1);
        EXPECT_EQ(p->Current, 1) << ToUtf8(name);
        EXPECT_EQ(p->MediaPlayer()->Mode(), mpNotReady) << ToUtf8(name);
        EXPECT_EQ(p->MediaPlayer()->Tag, -1) << ToUtf8(name);
        p->Stop();
    }
    Application->ProcessMessages();
    EXPECT_EQ(Log.Count(), 0u);
}

// A file that is no song is refused on its first bytes, before the rest is read: a pipe that
// holds a wrong signature and stays open (the rest never comes) is refused at once, not when
// its writer gives up.
TEST_F(MidiPlayerSlots, ASongIsRefusedOnItsFirstBytes) {
    const std::string pipe = SongDir + "pipe.mid";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // Open for reading too, so that neither this open nor the player's waits for the other.
    const int fd = open(pipe.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "RIFF\x24\0\0\0WAVE", 12), 12);
    std::mutex m;
    std::condition_variable cv;
    bool answered = false, gaveUp = false;
    std::thread writer([&] {
        std::unique_lock<std::mutex> lock(m);
        gaveUp = !cv.wait_for(lock, std::chrono::seconds(20), [&] { return answered; });
        close(fd);
    });
    TMidiPlayer* p = MakePlayer();
    p->Play(u"pipe", 1);
    {
        std::lock_guard<std::mutex> lock(m);
        answered = true;
    }
    cv.notify_all();
    writer.join();
    EXPECT_FALSE(gaveUp);
    EXPECT_EQ(p->MediaPlayer()->Mode(), mpNotReady);
    EXPECT_EQ(p->Current, 1);
}

TEST_F(MidiPlayerSlots, WithoutAutoInitNoDeviceIsLookedForAndNothingPlays) {
    AddSong("chime", "chime.mid");
    TMidiPlayer* p = MakePlayer(false);
    EXPECT_FALSE(p->DevicePresent);
    EXPECT_FALSE(p->Enabled);
    EXPECT_EQ(p->MediaPlayer(), nullptr);
    p->Play(u"chime", 1);
    EXPECT_EQ(p->Current, -1);
    EXPECT_EQ(p->SongName, "");
    // Enabling later looks for the device.
    p->SetEnabled(true);
    EXPECT_TRUE(p->DevicePresent);
    ASSERT_NE(p->MediaPlayer(), nullptr);
    p->Play(u"chime", 1);
    EXPECT_EQ(p->MediaPlayer()->Mode(), mpPlaying);
}

// A machine without sound: the headless default, a missing or unreadable sound font, and an
// audio driver that will not open all count as no MIDI device.
class NoMidiDevice : public MusicTest {
protected:
    void SetUp() override { Begin(nullptr); }
};

TEST_F(NoMidiDevice, EveryKindOfMissingSoundIsNoDevice) {
    TTestFolders::WriteFile(Dirs.Root + "/bad.sf2", "RIFF\0\0\0\0notsfbk");
    struct {
        const char* what;
        const char* driver; // nullptr: the backend has no audio at all
        std::string font;   // empty: the one the machine has
    } cases[] = {
        {"no audio", nullptr, ""},
        {"missing sound font", "dummy", Dirs.Root + "/none.sf2"},
        {"unreadable sound font", "dummy", Dirs.Root + "/bad.sf2"},
        {"device that will not open", "nosuchdriver", ""},
    };
    AddSong("chime", "chime.mid");
    for (const auto& c : cases) {
        SetEnvironmentOverride(u"VLSCRSAV_SOUNDFONT",
                               c.font.empty() ? std::nullopt : std::optional(FromUtf8(c.font)));
        if (c.driver)
            UseDriver(c.driver);
        else
            H->SetAudio(nullptr);
        EXPECT_EQ(midiOutGetNumDevs(), 0u) << c.what;
        TMidiPlayer* p = MakePlayer();
        EXPECT_FALSE(p->DevicePresent) << c.what;
        EXPECT_FALSE(p->Enabled) << c.what;
        EXPECT_EQ(p->MediaPlayer(), nullptr) << c.what;
        p->Play(u"chime", 1);
        EXPECT_EQ(p->Current, -1) << c.what;
        p->Free();
        H->SetAudio(nullptr);
    }
    SetEnvironmentOverride(u"VLSCRSAV_SOUNDFONT", std::nullopt);
}

TEST_F(NoMidiDevice, TheSoundLibrariesSayNothingOfIt) {
    // ALSA with no sound card: its configuration names no device at all.
    TTestFolders::WriteFile(Dirs.Root + "/asound.conf", "");
    setenv("ALSA_CONFIG_PATH", (Dirs.Root + "/asound.conf").c_str(), 1);
    UseDriver("alsa");
    ::testing::internal::CaptureStderr();
    TMidiPlayer* p = MakePlayer();
    const std::string said = ::testing::internal::GetCapturedStderr();
    unsetenv("ALSA_CONFIG_PATH");
    EXPECT_FALSE(p->DevicePresent);
    EXPECT_EQ(said, "");
}

TEST_F(NoMidiDevice, APlayerWithoutADeviceLooksAgainOnEachProbe) {
    AddSong("chime", "chime.mid");
    TMidiPlayer* p = MakePlayer();
    EXPECT_FALSE(p->DevicePresent);
    UseDriver("dummy");
    p->InitDevice();
    EXPECT_TRUE(p->DevicePresent);
    EXPECT_TRUE(p->Enabled);
    p->Play(u"chime", 1);
    EXPECT_EQ(p->MediaPlayer()->Mode(), mpPlaying);
}

} // namespace
