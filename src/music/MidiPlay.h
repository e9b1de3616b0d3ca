// Unit MidiPlay: the MIDI player, which plays one song at a time from a folder by name through
// a hidden media player, keeps the slot of the current request and of the one before, and
// hands the media player's end-of-song notice to its owner. Includes the platform's
// components and media player.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/forms/Classes.h"
#include "platform/forms/MPlayer.h"

class TMidiPlayer : public TComponent {
public:
    // AOwner must be a windowed control: it owns and parents the media player. With AutoInit
    // the device is looked for at once.
    TMidiPlayer(TComponent* AOwner, bool AutoInit);

    // When no device was found so far, counts the MIDI output devices; makes the media player
    // once a device is present.
    void InitDevice();
    void SetFolder(const String& Value);
    void SetOnNotify(TNotifyEvent Value);
    // False closes the device first; true is taken only with a device. Current stays.
    void SetEnabled(bool Value);
    // A request: slot -1 stops, -2 asks for the current slot again (or the one before it),
    // 0 and up name songs. An empty Name keeps the stored song name.
    void Play(const String& Name, int32_t Tag);
    void Stop() { Play(String(), -1); }
    // Opens the current song in the device; false when it is not there, the device is still
    // playing, or the media player refused it.
    bool OpenSong();
    void StartPlayback();
    void StopPlayback();
    // A fresh count of MIDI output devices, above 0; the stored flags stay as they are.
    bool DevicePresentNow() const;

    TMediaPlayer* MediaPlayer() const { return FMediaPlayer; }

    // The song folder, always ending in a path delimiter.
    String Folder;
    // The slot of the latest request, -1 when none (also after a stop). Read by the music
    // code's timer thread, like Enabled.
    std::atomic<int32_t> Current{-1};
    // The current song's name: at most 8 characters of the file name, no folder, no
    // extension, as the bytes of the native name.
    std::string SongName;
    std::atomic<bool> Enabled{false};
    bool DevicePresent = false;
    TNotifyEvent OnNotify;
    // The slot current before the latest request, -1 at first.
    int32_t Last = -1;

private:
    TMediaPlayer* FMediaPlayer = nullptr;
};
