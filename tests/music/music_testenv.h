// Shared set-up of the music tests: a fresh window system and application on the headless
// backend, given the real audio side on one of SDL's stand-in drivers (dummy: nothing is
// heard and a one-minute song never ends within a test; disk: samples go to a file, faster
// than real time, so songs end within seconds), a private music folder with the test songs,
// and a loop that waits for the audio thread's notices.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "music/AppMusic.h"
#include "music/Music.h"
#include "platform/backend/headless/Headless.h"
#include "platform/backend/sdl/SdlAudio.h"
#include "platform/folders_testenv.h"
#include "platform/forms/Forms.h"
#include "platform/system/Text.h"
#include "platform/system/WinUser.h"

// Counts the notices of a player and remembers what the player looked like at each.
class TNoticeLog : public TObject {
public:
    struct TEntry {
        TMPNotifyValues Value;
        int32_t Current;
    };
    std::vector<TEntry> Entries;
    TMidiPlayer* Player = nullptr;
    void Notice(TObject* Sender) {
        auto* mp = dynamic_cast<TMediaPlayer*>(Sender);
        Entries.push_back(
            {mp ? mp->NotifyValue() : nvFailure, Player ? Player->Current.load() : -9});
    }
    size_t Count() const { return Entries.size(); }
};

// Counts the messages the main thread handles for one window.
class TMessageCount : public TObject {
public:
    HWND Window = 0;
    int Count = 0;
    void Message(MSG& Msg, bool&) {
        if (Window != 0 && Msg.hwnd == Window)
            ++Count;
    }
};

// Gives the headless backend the real audio side on an SDL driver ("dummy" or "disk"; the
// disk driver writes to DiskFile, with 1 ms between buffers).
inline void UseSdlAudio(THeadlessBackend& H, const char* Driver, const std::string& DiskFile) {
    setenv("SDL_AUDIODRIVER", Driver, 1);
    setenv("SDL_DISKAUDIOFILE", DiskFile.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);
    H.SetAudio(MakeSdlAudio());
}
inline void EndSdlAudio(THeadlessBackend& H) {
    H.SetAudio(nullptr);
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("SDL_DISKAUDIODELAY");
}
// Copies a test song into Folder under another name.
inline void AddTestSong(const std::string& Folder, const std::string& Fixture,
                        const std::string& As) {
    std::filesystem::copy_file(std::string(VLS_TEST_SONG_DIR) + "/" + Fixture + ".mid", Folder + As,
                               std::filesystem::copy_options::overwrite_existing);
}
// Handles messages, waiting for other threads' posts, until Done holds. The virtual clock
// stands still meanwhile: songs end on the audio thread's own time.
template <class F> void PumpUntil(THeadlessBackend& H, F Done) {
    while (!Done()) {
        Application->ProcessMessages();
        if (Done())
            return;
        BackendEvent e;
        H.WaitEvent(e, -1);
    }
}

class MusicTest : public ::testing::Test {
protected:
    // Drivers: "dummy" or "disk"; none: the machine has no sound (the headless default).
    void SetUp() override { Begin("dummy"); }
    void TearDown() override {
        MusicDone();
        if (PlayList != nullptr)
            FinalizeMusic();
        DoneApplication();
        DoneForms();
        EndSdlAudio(*H);
        ResetHeadless();
        ResetWindowSystem();
    }

    // Driver as for UseDriver, nullptr for none; WithOwner: a plain main form to own players.
    void Begin(const char* Driver, bool WithOwner = true) {
        ResetWindowSystem();
        H = &ResetHeadless();
        // Songs end on the audio thread's clock, not the virtual one.
        H->StallLimitMs = 30000;
        InitForms();
        Application->SetTitle(u"Music Test");
        if (WithOwner) {
            Application->CreateForm(Owner);
            Owner->Show();
        }
        SongDir = Dirs.Root + "/mid/";
        std::filesystem::create_directories(SongDir);
        DiskFile = Dirs.Root + "/audio.raw";
        if (Driver != nullptr)
            UseDriver(Driver);
    }
    void UseDriver(const char* Driver) { UseSdlAudio(*H, Driver, DiskFile); }
    void AddSong(const std::string& Fixture, const std::string& As) {
        AddTestSong(SongDir, Fixture, As);
    }
    String Folder() const { return FromUtf8(SongDir); }
    TMidiPlayer* MakePlayer(bool AutoInit = true) {
        auto* p = new TMidiPlayer(Owner, AutoInit);
        p->SetFolder(Folder());
        Log.Player = p;
        p->SetOnNotify(TNotifyEvent(&Log, &TNoticeLog::Notice));
        return p;
    }
    void PumpNoticesUntil(size_t Count) {
        PumpUntil(*H, [&] { return Log.Count() >= Count; });
    }
    // What the disk driver has written so far: signed 16-bit samples (a sample it is still
    // writing left out).
    std::vector<int16_t> DiskSamples() const {
        std::ifstream in(DiskFile, std::ios::binary);
        std::vector<int16_t> samples;
        for (int16_t s; in.read(reinterpret_cast<char*>(&s), sizeof s);)
            samples.push_back(s);
        return samples;
    }

    TTestFolders Dirs;
    THeadlessBackend* H = nullptr;
    TForm* Owner = nullptr;
    std::string SongDir;
    std::string DiskFile;
    TNoticeLog Log;
};
