// The music control: the player's making and end, song start and stop with their failure
// guards, the end-of-song answer, and the song timer. Includes AppMusic.h, Music.h, the
// application object and the layer's multimedia timers.
#include "music/AppMusic.h"

#include "music/Music.h"
#include "platform/forms/Forms.h"

std::atomic<TMidiPlayer*> MidiPlayer{nullptr};
bool MusicEnabled = false;
std::atomic<uint32_t> SongTimerID{0};

namespace {
constexpr int32_t SongSeconds = 1200;

// Hears when the player's owner frees it, so that no song timer can outlive the player even
// when nobody called MusicDone first.
class TPlayerWatch : public TComponent {
public:
    TPlayerWatch() : TComponent(nullptr) {}
    void Notification(TComponent* AComponent, TOperation Operation) override {
        TComponent::Notification(AComponent, Operation);
        if (Operation == opRemove && AComponent == MidiPlayer.load())
            ForgetPlayer();
    }
    static void ForgetPlayer() {
        KillSongTimer();
        MidiPlayer = nullptr;
    }
};
TPlayerWatch* Watch = nullptr;

void EndWatch() {
    if (Watch == nullptr)
        return;
    if (TMidiPlayer* p = MidiPlayer.load())
        Watch->RemoveFreeNotification(p);
    delete Watch;
    Watch = nullptr;
}

// A failure while starting or stopping a song: music is off for the rest of the run.
void MusicFailed() {
    MusicEnabled = false;
    try {
        if (TMidiPlayer* p = MidiPlayer.load())
            p->SetEnabled(false);
    } catch (...) {
    }
}

void ProcessPendingMessages() {
    if (Application != nullptr)
        Application->ProcessMessages();
}

// The play-list song last asked of the player.
String SongAsked;

// A play-list song that would not play: out of the play list for the rest of the run, and out
// of the player too, so that a later request without a name cannot bring it back.
void RefuseSong(TMidiPlayer& P, const String& Name) {
    RefusePlayListSong(Name);
    P.SongName.clear();
}

// The current request's song opened and its play was taken. Whether it still plays does not
// count: one the decoder refuses may have ended already, and its notice refuses it.
bool SongStarted(TMidiPlayer& P) {
    TMediaPlayer* mp = P.MediaPlayer();
    return mp != nullptr && mp->Tag == P.Current && mp->Mode() != mpNotReady && mp->Error() == 0;
}
} // namespace

void MusicInit(TComponent* Owner, bool PlayMusic, TNotifyEvent OnSongEnd, const String& Folder) {
    EndWatch();
    SongAsked.clear();
    auto* player = new TMidiPlayer(Owner, PlayMusic);
    MidiPlayer = player;
    Watch = new TPlayerWatch;
    Watch->FreeNotification(player);
    MusicEnabled = player->Enabled;
    player->SetFolder(Folder);
    PlayListFolder = player->Folder;
    player->SetOnNotify(OnSongEnd);
}

void MusicStart(uint8_t Song) {
    TMidiPlayer* p = MidiPlayer.load();
    if (p == nullptr || !p->Enabled) {
        StartSongTimer(Song);
        return;
    }
    try {
        if (p->Current <= 0) {
            String name;
            GetSongName(Song, name);
            p->Play(name, Song);
            // A play-list song that does not start is refused, and the next one tried at once,
            // until one starts or none is left (then slot 1 stays current, silent).
            while (Song == 1 && !name.empty() && !SongStarted(*p)) {
                RefuseSong(*p, name);
                GetSongName(Song, name);
                p->Play(name, Song);
            }
            SongAsked = Song == 1 ? name : String();
            StartSongTimer(Song);
        }
    } catch (...) {
        MusicFailed();
    }
}

void MusicStop() {
    TMidiPlayer* p = MidiPlayer.load();
    if (p != nullptr && p->Enabled) {
        try {
            if (IsSongPlaying()) {
                p->Stop();
                // The notice the close causes is handled now, while no slot is current.
                ProcessPendingMessages();
            }
        } catch (...) {
            MusicFailed();
        }
    }
    KillSongTimer();
}

int16_t MusicSongEnded() {
    int16_t result = -1;
    if (TMidiPlayer* p = MidiPlayer.load()) {
        const int32_t s = p->Current;
        if (s == 0 || s == 1) {
            // A song that came to its end without a note (the decoder refused it) is refused
            // as one that does not start: asked for again it would only end again.
            const bool failed =
                p->MediaPlayer() != nullptr && p->MediaPlayer()->NotifyValue() == nvFailure;
            MusicStop();
            if (failed && s == 1 && !SongAsked.empty())
                RefuseSong(*p, SongAsked);
            result = static_cast<int16_t>(s);
        }
    }
    ProcessPendingMessages();
    return result;
}

bool IsSongPlaying() {
    TMidiPlayer* p = MidiPlayer.load();
    return p != nullptr && p->Enabled && p->Current >= 0;
}

bool MidiDevicePresent() {
    TMidiPlayer* p = MidiPlayer.load();
    return p != nullptr && p->DevicePresentNow();
}

bool StartSongTimer(uint8_t Song) {
    KillSongTimer();
    const UINT delay = static_cast<UINT>(GetSongLength(Song) + 3) * 1000;
    SongTimerID = timeSetEvent(delay, 1000, &SongTimerProc, Song, TIME_ONESHOT);
    return SongTimerID != 0;
}

void KillSongTimer() {
    const uint32_t id = SongTimerID.exchange(0);
    if (id != 0)
        timeKillEvent(id);
}

void SongTimerProc(UINT TimerID, UINT, DWORD_PTR User, DWORD_PTR, DWORD_PTR) {
    if (TimerID != SongTimerID)
        return;
    if (!IsSongPlaying())
        SongTimeUp(static_cast<uint8_t>(User));
    // A timer the main thread armed meanwhile keeps its id.
    uint32_t expected = TimerID;
    SongTimerID.compare_exchange_strong(expected, 0);
}

void SongTimeUp(uint8_t) {}

void GetSongName(uint8_t Song, String& Name) {
    if (Song == 1)
        NextPlayListSong(Name);
    else
        Name = SongNames[Song == 0 ? 0 : 1];
}

int32_t GetSongLength(uint8_t) {
    return SongSeconds;
}

void MusicDone() {
    EndWatch();
    TPlayerWatch::ForgetPlayer();
    SongAsked.clear();
}
