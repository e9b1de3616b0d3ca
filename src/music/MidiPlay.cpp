// The MIDI player: the device probe, the request with its slots, opening a song and starting
// and stopping its playback. Includes MidiPlay.h and the layer's files, texts and MIDI count.
#include "music/MidiPlay.h"

#include "platform/forms/Controls.h"
#include "platform/system/Files.h"
#include "platform/system/MMSystem.h"
#include "platform/system/Text.h"

namespace {
constexpr size_t SongNameLimit = 8;
}

TMidiPlayer::TMidiPlayer(TComponent* AOwner, bool AutoInit) : TComponent(AOwner) {
    if (AutoInit)
        InitDevice();
    Current = -1;
    Last = -1;
}

void TMidiPlayer::InitDevice() {
    if (!DevicePresent) {
        DevicePresent = midiOutGetNumDevs() > 0;
        Enabled = DevicePresent;
    }
    if (DevicePresent && FMediaPlayer == nullptr) {
        auto* parent = dynamic_cast<TWinControl*>(Owner());
        auto* mp = new TMediaPlayer(Owner());
        mp->SetParent(parent);
        mp->Tag = -1;
        mp->DeviceType = dtAutoSelect;
        mp->Shareable = false;
        mp->SetVisible(false);
        mp->OnNotify = OnNotify;
        FMediaPlayer = mp;
    }
}

void TMidiPlayer::SetFolder(const String& Value) {
    Folder = Value;
    if (Folder.empty() || Folder.back() != u'/')
        Folder += u'/';
}

void TMidiPlayer::SetOnNotify(TNotifyEvent Value) {
    OnNotify = Value;
    if (FMediaPlayer != nullptr)
        FMediaPlayer->OnNotify = Value;
}

void TMidiPlayer::SetEnabled(bool Value) {
    if (!DevicePresent)
        InitDevice();
    const bool now = Value && DevicePresent;
    if (!now)
        StopPlayback();
    Enabled = now;
}

void TMidiPlayer::Play(const String& Name, int32_t Tag) {
    if (!DevicePresent)
        return;
    if (Current >= 0)
        Last = Current;
    if (Tag == -2) {
        Tag = Last;
        Current = Last;
    } else {
        Current = Tag;
        // The name's own bytes, as the folder listing gave them: a name that is not
        // Windows-1252 text still names its file.
        if (!Name.empty())
            SongName = ToUtf8(LeadingCharacters(Name, SongNameLimit));
    }
    if (Tag == -1) {
        StopPlayback();
        return;
    }
    if (!Enabled)
        return;
    if (FMediaPlayer->Tag != Tag || FMediaPlayer->Mode() == mpStopped) {
        if (OpenSong())
            StartPlayback();
    }
}

bool TMidiPlayer::OpenSong() {
    const String path = Folder + FromUtf8(SongName) + u".mid";
    try {
        if (!DevicePresent || !Enabled || !FileExists(path))
            return false;
        if (FMediaPlayer->Mode() == mpStopped)
            StopPlayback();
        if (FMediaPlayer->Mode() != mpNotReady)
            return false;
        FMediaPlayer->FileName = path;
        FMediaPlayer->Wait = true;
        FMediaPlayer->Tag = Current;
        FMediaPlayer->Open();
        FMediaPlayer->SetTimeFormat(tfMilliseconds);
        return true;
    } catch (...) {
        // A song the device will not take leaves the music silent; nobody is told.
        try {
            FMediaPlayer->Close();
            StopPlayback();
        } catch (...) {
        }
        return false;
    }
}

void TMidiPlayer::StartPlayback() {
    if (DevicePresent && Enabled && Current == FMediaPlayer->Tag) {
        FMediaPlayer->Notify = true;
        FMediaPlayer->Play();
    }
}

void TMidiPlayer::StopPlayback() {
    if (!DevicePresent)
        return;
    if (FMediaPlayer->Mode() != mpNotReady)
        FMediaPlayer->Close();
    FMediaPlayer->Tag = -1;
}

bool TMidiPlayer::DevicePresentNow() const {
    return midiOutGetNumDevs() > 0;
}
