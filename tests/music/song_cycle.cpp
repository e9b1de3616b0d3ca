// The saver's song cycle, run as the program runs it on the built data: the first song 2 s
// after the start, the next 2 s after each end-of-song notice, none after a notice the close
// caused; the music state stored at close; closing deferred while the music code handles
// messages; and the song timer, which never outlives the player.
#include <algorithm>
#include <chrono>
#include <thread>

#include "app/scene_fixture.h"
#include "music_testenv.h"
#include "platform/system/Clock.h"

namespace {

// An audio side that takes every song and fails to start any: the media player raises from
// inside the music control's guard.
class TFailingAudio final : public IAudio {
public:
    bool MidiAvailable() override { return true; }
    AudioSong LoadSong(const std::string&) override { return 1; }
    void FreeSong(AudioSong) override {}
    bool PlaySong(AudioSong, std::function<void(bool)>) override {
        throw EOutOfResources(u"no voices left");
    }
    void StopSong() override {}
    bool SongPlaying(AudioSong) override { return false; }
};

class SongCycle : public scenetest::SaverTest {
protected:
    void TearDown() override {
        SaverTest::TearDown();
        EndSdlAudio(*H);
    }
    void UseDriver(const char* Driver) { UseSdlAudio(*H, Driver, Dirs.Root + "/audio.raw"); }
    void AddSong(const std::string& Fixture) {
        AddTestSong(Root + "mid/", Fixture, Fixture + ".mid");
    }
    // The tick's music step, once the schedule has come due, without the rest of the tick.
    void StartWhenDue(TFormSS& F) {
        ASSERT_NE(F.MusicStartTime, 0u);
        H->AdvanceMs(F.MusicStartTime - GetTickCount());
        F.MusicStartTime = 0;
        F.StartDueSong();
    }
};

TEST_F(SongCycle, TheFirstSongStartsTwoSecondsAfterTheStart) {
    UseDriver("dummy");
    AddSong("chime");
    TFormSS& f = Start({"/s"});
    EXPECT_EQ(ModeFlags, mfSaver);
    TMidiPlayer* p = MidiPlayer;
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Owner(), &f);
    EXPECT_TRUE(MusicEnabled);
    EXPECT_EQ(p->Folder, MidPath);
    EXPECT_EQ(f.MusicStartTime, GetTickCount() + 2000);
    const uint64_t start = H->NowMs();
    Show();
    RunUntil([&] { return p->Current == 1; });
    EXPECT_GE(H->NowMs() - start, 2000u);
    EXPECT_LT(H->NowMs() - start, 2000u + 120);
    EXPECT_EQ(p->SongName, "chime");
    EXPECT_EQ(p->MediaPlayer()->Mode(), mpPlaying);
    EXPECT_EQ(f.MusicStartTime, 0u);
    EXPECT_NE(SongTimerID, 0u);
}

TEST_F(SongCycle, EachNextSongStartsTwoSecondsAfterTheLastOnesNotice) {
    UseDriver("disk");
    AddSong("chime");
    TFormSS& f = Start({"/s"});
    TMidiPlayer* p = MidiPlayer;
    for (int song = 0; song < 2; ++song) {
        StartWhenDue(f);
        EXPECT_EQ(p->Current, 1);
        EXPECT_EQ(p->MediaPlayer()->Mode(), mpPlaying);
        PumpUntil(*H, [&] { return f.MusicStartTime != 0; });
        EXPECT_EQ(f.MusicStartTime, GetTickCount() + 2000) << song;
        EXPECT_EQ(p->Current, -1);
        EXPECT_EQ(p->MediaPlayer()->Mode(), mpNotReady);
        EXPECT_EQ(SongTimerID, 0u);
    }
}

TEST_F(SongCycle, ARequestWhileTheSongPlaysAndTheCloseCausedNoticeScheduleNothing) {
    UseDriver("dummy");
    AddSong("chime");
    TFormSS& f = Start({"/s"});
    StartWhenDue(f);
    TMidiPlayer* p = MidiPlayer;
    const UINT device = p->MediaPlayer()->DeviceID();
    const uint32_t timer = SongTimerID;
    f.StartDueSong();
    EXPECT_EQ(p->MediaPlayer()->DeviceID(), device);
    EXPECT_EQ(SongTimerID, timer);

    MusicStop();
    EXPECT_EQ(p->Current, -1);
    EXPECT_EQ(f.MusicStartTime, 0u);
    EXPECT_EQ(SongTimerID, 0u);
    Application->ProcessMessages();
    EXPECT_EQ(f.MusicStartTime, 0u);
}

TEST_F(SongCycle, AnEmptyMusicFolderLeavesSlotOneCurrentAndSilent) {
    UseDriver("dummy");
    TFormSS& f = Start({"/s"});
    StartWhenDue(f);
    EXPECT_EQ(MidiPlayer.load()->Current, 1);
    EXPECT_EQ(MidiPlayer.load()->MediaPlayer()->Mode(), mpNotReady);
    EXPECT_TRUE(IsSongPlaying());
    Application->ProcessMessages();
    EXPECT_EQ(f.MusicStartTime, 0u);
}

// Songs that will not play: one the decoder refuses once it plays (it starts as a Standard
// MIDI File does, and ends at once without a note), and one that is no MIDI file at all (it
// does not open).
void AddSongsThatWillNotPlay(const std::string& Folder) {
    TTestFolders::WriteFile(Folder + "refused.mid", "MThd" + std::string(4000, 'x'));
    TTestFolders::WriteFile(Folder + "notes.mid", "Silent night, holy night");
}

TEST_F(SongCycle, SongsThatWillNotPlayAreRefusedForTheRunAndTheOthersPlayOn) {
    UseDriver("disk");
    AddSong("chime");
    AddSongsThatWillNotPlay(Root + "mid/");
    TFormSS& f = Start({"/s"});
    TMidiPlayer* p = MidiPlayer;
    std::vector<std::string> asked;
    for (int song = 0; song < 4; ++song) {
        StartWhenDue(f);
        asked.push_back(p->SongName);
        // Open: the refused one may have ended already.
        ASSERT_NE(p->MediaPlayer()->Mode(), mpNotReady) << song;
        PumpUntil(*H, [&] { return f.MusicStartTime != 0; });
    }
    // The one that does not open was passed over within its request; the refused one ended
    // with a notice, and the next request came 2 s after it, as after any song.
    EXPECT_LE(std::count(asked.begin(), asked.end(), "refused"), 1) << asked.size();
    EXPECT_GE(std::count(asked.begin(), asked.end(), "chime"), 3);
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "notes"), 0);
    ASSERT_EQ(PlayList->Count(), 1);
    EXPECT_EQ(PlayList->Strings(0), u"chime");
}

TEST_F(SongCycle, WithNoSongThatPlaysTheMusicFallsSilentAndNothingIsTriedAgain) {
    UseDriver("disk");
    AddSongsThatWillNotPlay(Root + "mid/");
    TFormSS& f = Start({"/s"});
    TMidiPlayer* p = MidiPlayer;
    StartWhenDue(f);
    // Only the refused one could start; its end asks for the next song as any end does.
    EXPECT_EQ(p->SongName, "refused");
    PumpUntil(*H, [&] { return f.MusicStartTime != 0; });
    StartWhenDue(f);
    EXPECT_EQ(p->Current, 1);
    EXPECT_EQ(p->SongName, "");
    EXPECT_EQ(p->MediaPlayer()->Mode(), mpNotReady);
    EXPECT_EQ(PlayList->Count(), 0);
    Application->ProcessMessages();
    EXPECT_EQ(f.MusicStartTime, 0u);
    // Music could play: the next run looks for songs again.
    f.StoreMusicState();
    EXPECT_TRUE(Preferences->PlayMusic);
}

TEST_F(SongCycle, TheMusicStateIsStoredOnlyInSaverMode) {
    AddSong("chime");
    const ForeignWindow parent = H->AddForeignWindow(u"preview", 152, 112);
    const std::string id = std::to_string(parent);
    struct {
        const char* what;
        std::vector<const char*> args;
        const char* driver; // nullptr: no sound
        bool failing;
        bool prefBefore;
        bool stored;
    } cases[] = {
        {"saver with a device", {"/s"}, "dummy", false, true, true},
        {"saver without a device", {"/s"}, nullptr, false, true, false},
        {"saver after a failure", {"/s"}, nullptr, true, true, false},
        {"saver with music off", {"/s"}, "dummy", false, false, false},
        {"preview without a device", {"/p", id.c_str()}, nullptr, false, true, true},
        {"settings without a device", {"/c"}, nullptr, false, true, true},
        {"settings with music off", {"/c"}, "dummy", false, false, false},
    };
    for (const auto& c : cases) {
        if (c.driver)
            UseDriver(c.driver);
        else if (c.failing)
            H->SetAudio(std::make_unique<TFailingAudio>());
        else
            H->SetAudio(nullptr);
        InitializeUnits();
        Preferences->PlayMusic = c.prefBefore;
        ModeFlags = 0;
        std::vector<const char*> argv{"vlscrsav"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        SetCommandLine(static_cast<int>(argv.size()), argv.data());
        Application->CreateForm(FormSS);
        if (ModeFlags & mfSaver) {
            H->AdvanceMs(2000);
            EXPECT_NO_THROW(FormSS->StartDueSong()) << c.what;
        }
        FormSS->StoreMusicState();
        EXPECT_EQ(Preferences->PlayMusic, c.stored) << c.what;
        if (c.failing) {
            EXPECT_FALSE(MusicEnabled);
            EXPECT_FALSE(MidiPlayer.load()->Enabled);
        }
        FormSS->Free();
        FormSS = nullptr;
        FinalizeUnits();
        H->SetAudio(nullptr);
    }
}

TEST_F(SongCycle, AKeyThatClosesTheSaverDuringTheMusicsMessagesWaitsForItToReturn) {
    UseDriver("dummy");
    AddSong("chime");
    TFormSS& f = Start({"/s"});
    Show();
    for (int round = 0; round < 2; ++round) {
        StartWhenDue(f);
        ASSERT_EQ(MidiPlayer.load()->Current, 1);
        f.SetGraceTicks(5);
        const int32_t components = f.ComponentCount();
        H->KeyDown(Window, VK_ESCAPE);
        if (round == 0)
            MusicStop();
        else
            EXPECT_EQ(MusicSongEnded(), 1);
        EXPECT_TRUE(Application->Terminated()) << round;
        EXPECT_EQ(FormSS, &f);
        EXPECT_EQ(f.ComponentCount(), components);
        ASSERT_NE(MidiPlayer.load(), nullptr);
        EXPECT_EQ(MidiPlayer.load()->Current, -1);
        EXPECT_EQ(MidiPlayer.load()->Owner(), &f);
        f.ScheduleMusic();
    }
}

TEST_F(SongCycle, TheSongTimerNeverOutlivesThePlayer) {
    UseDriver("dummy");
    AddSong("chime");
    InitializeUnits();
    UnitsUp = true;
    // Freed with its owner, whether or not the owner said so first.
    for (bool done : {true, false}) {
        TForm* owner = nullptr;
        Application->CreateForm(owner);
        owner->Show();
        MusicInit(owner, true, nullptr, MidPath);
        MusicStart(1);
        ASSERT_EQ(MidiPlayer.load()->MediaPlayer()->Mode(), mpPlaying);
        ASSERT_NE(SongTimerID, 0u);
        if (done)
            MusicDone();
        owner->Free();
        EXPECT_EQ(MidiPlayer.load(), nullptr) << done;
        EXPECT_EQ(SongTimerID, 0u) << done;
    }
}

TEST_F(SongCycle, TheTimerCallbackClearsOnlyItsOwnId) {
    MusicStart(1); // no player: only the timer is armed
    const uint32_t id = SongTimerID;
    ASSERT_NE(id, 0u);
    SongTimerProc(id + 1000, 0, 1, 0, 0);
    EXPECT_EQ(SongTimerID, id);
    // Its time comes on the timer thread: 1200 s and 3 s more.
    H->AdvanceMs(1203000 - 1);
    EXPECT_EQ(SongTimerID, id);
    H->AdvanceMs(1);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (SongTimerID != 0 && std::chrono::steady_clock::now() < limit)
        std::this_thread::yield();
    EXPECT_EQ(SongTimerID, 0u);
}

} // namespace
