// The media player control: a hidden windowed control that opens one media file in a device
// of the system's media control interface and plays it, here MIDI songs through the backend's
// audio. When a play given with notification ends (played out, stopped, closed or superseded)
// the device posts MM_MCINOTIFY to the control's window, and the control raises OnNotify on
// the main thread. Includes Controls.h and the system level's MMSystem.h.
#pragma once

#include <atomic>
#include <memory>

#include "platform/backend/Backend.h"
#include "platform/forms/Controls.h"
#include "platform/system/Exceptions.h"
#include "platform/system/MMSystem.h"

// The device follows the file's extension (dtAutoSelect), or is named.
enum TMPDeviceTypes { dtAutoSelect, dtSequencer };
enum TMPModes { mpNotReady, mpStopped, mpPlaying, mpRecording, mpSeeking, mpPaused, mpOpen };
enum TMPTimeFormats { tfMilliseconds };
enum TMPNotifyValues { nvSuccessful, nvSuperseded, nvAborted, nvFailure };

// A failure of a media player operation that the control raises (open, or a command given
// to a closed device).
class EMCIDeviceError : public Exception {
    using Exception::Exception;
};

class TMediaPlayer : public TWinControl {
public:
    explicit TMediaPlayer(TComponent* AOwner);
    ~TMediaPlayer() override;
    void BeforeDestruction() override;

    TMPDeviceTypes DeviceType = dtAutoSelect;
    String FileName;
    // Both apply to the next command only. Wait: the command completes before it returns
    // (every command here does). Notify: the command posts its notice when it ends.
    bool Wait = false;
    bool Notify = false;
    bool Shareable = false;
    TNotifyEvent OnNotify;

    // Opens FileName in its device (closing the one open first). Raises EMCIDeviceError, with
    // Error set, when the device cannot be chosen or the file cannot be opened.
    void Open();
    // Plays the open song from its start; while it plays, the earlier play's notice is
    // superseded and the song plays on. Raises EMCIDeviceError when no device is open; a song
    // that will not start only sets Error, and gives no notice.
    void Play();
    // Stops playing (the play's notice: aborted). Raises EMCIDeviceError when not open.
    void Stop();
    // Closes the device (a play still sounding gives its notice: aborted); nothing when none
    // is open.
    void Close();

    TMPModes Mode();
    TMPTimeFormats TimeFormat() const { return FTimeFormat; }
    void SetTimeFormat(TMPTimeFormats Value);
    // The error code of the last command, 0 when it succeeded.
    UINT Error() const { return FError; }
    TMPNotifyValues NotifyValue() const { return FNotifyValue; }
    // The device id of the open device, 0 when closed.
    UINT DeviceID() const { return FDeviceID; }

    void WndProc(TMessage& Message) override;

protected:
    TWindowParams CreateParams() override;

private:
    // The notice of the play in progress, shared with the audio thread's end-of-song action:
    // whoever clears Armed first posts the one notice.
    struct TNotice {
        std::atomic<bool> Armed{false};
        std::atomic<HWND> Window{0};
        std::atomic<UINT> Device{0};
    };
    void EndNotice(UINT Code);
    void CheckIfOpen();
    void Fail(UINT Code, const char* Message);

    AudioSong FSong = 0;
    UINT FDeviceID = 0;
    UINT FError = 0;
    TMPTimeFormats FTimeFormat = tfMilliseconds;
    TMPNotifyValues FNotifyValue = nvSuccessful;
    std::shared_ptr<TNotice> FNotice;
};
