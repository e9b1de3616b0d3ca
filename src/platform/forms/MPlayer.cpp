// The media player control over the backend's audio: opening a song, playing it with its one
// notice, stopping and closing, and raising OnNotify from the notice message.
// Includes MPlayer.h, the layer's files and messages.
#include "platform/forms/MPlayer.h"

#include "platform/system/Files.h"
#include "platform/system/WinUser.h"

namespace {
// Device ids are never 0, and a new open never reuses the id of an earlier one.
UINT NextDeviceID = 0;

bool IsMidiFileName(const String& Name) {
    const size_t dot = Name.rfind(u'.');
    if (dot == String::npos)
        return false;
    String ext = Name.substr(dot + 1);
    for (char16_t& c : ext)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    return ext == u"mid" || ext == u"midi" || ext == u"rmi";
}
} // namespace

TMediaPlayer::TMediaPlayer(TComponent* AOwner)
    : TWinControl(AOwner), FNotice(std::make_shared<TNotice>()) {}

void TMediaPlayer::BeforeDestruction() {
    Close();
    TWinControl::BeforeDestruction();
}

TMediaPlayer::~TMediaPlayer() {
    Close();
}

TWindowParams TMediaPlayer::CreateParams() {
    TWindowParams p = TWinControl::CreateParams();
    p.Style = NativeStyle::Hidden;
    return p;
}

void TMediaPlayer::Fail(UINT Code, const char* Message) {
    FError = Code;
    throw EMCIDeviceError(Message);
}

void TMediaPlayer::CheckIfOpen() {
    if (FSong == 0)
        Fail(MCIERR_DEVICE_NOT_READY, "Not open: a media player command needs an open device");
}

void TMediaPlayer::EndNotice(UINT Code) {
    if (FNotice->Armed.exchange(false))
        PostMessage(FNotice->Window, MM_MCINOTIFY, Code, FNotice->Device);
}

void TMediaPlayer::Open() {
    Close();
    Wait = false;
    Notify = false;
    FError = 0;
    if (DeviceType == dtAutoSelect && !IsMidiFileName(FileName))
        Fail(MCIERR_UNSUPPORTED_FUNCTION, "No media device plays this kind of file");
    IAudio& audio = Backend().Audio();
    if (!audio.MidiAvailable())
        Fail(MCIERR_DEVICE_NOT_INSTALLED, "The MIDI device is not installed");
    if (!FileExists(FileName))
        Fail(MCIERR_FILE_NOT_FOUND, "Cannot find the specified file");
    const AudioSong song = audio.LoadSong(NativeFileName(FileName));
    if (song == 0)
        Fail(MCIERR_INVALID_FILE, "The file cannot be played by the MIDI device");
    FSong = song;
    FDeviceID = ++NextDeviceID;
    if (FDeviceID == 0)
        FDeviceID = ++NextDeviceID;
}

void TMediaPlayer::Play() {
    const bool notify = Notify;
    Wait = false;
    Notify = false;
    CheckIfOpen();
    FError = 0;
    IAudio& audio = Backend().Audio();
    if (notify) {
        // The parent's window first: made from inside ours, it would make ours on the way.
        if (Parent() != nullptr)
            Parent()->Handle();
        FNotice->Window = Handle();
        FNotice->Device = FDeviceID;
    }
    if (audio.SongPlaying(FSong)) {
        // The song plays on; the earlier play's notice gives way to this one.
        if (FNotice->Armed.exchange(notify))
            PostMessage(FNotice->Window, MM_MCINOTIFY, MCI_NOTIFY_SUPERSEDED, FNotice->Device);
        return;
    }
    FNotice->Armed = notify;
    std::shared_ptr<TNotice> notice = FNotice;
    const bool started = audio.PlaySong(FSong, [notice](bool Sounded) {
        // A song the decoder refused ends as a failed play.
        if (notice->Armed.exchange(false))
            PostMessage(notice->Window, MM_MCINOTIFY,
                        Sounded ? MCI_NOTIFY_SUCCESSFUL : MCI_NOTIFY_FAILURE, notice->Device);
    });
    if (!started) {
        FNotice->Armed = false;
        FError = MCIERR_DEVICE_NOT_READY;
    }
}

void TMediaPlayer::Stop() {
    Wait = false;
    Notify = false;
    CheckIfOpen();
    FError = 0;
    IAudio& audio = Backend().Audio();
    if (audio.SongPlaying(FSong))
        audio.StopSong();
    EndNotice(MCI_NOTIFY_ABORTED);
}

void TMediaPlayer::Close() {
    Wait = false;
    Notify = false;
    FError = 0;
    if (FSong == 0)
        return;
    Backend().Audio().FreeSong(FSong);
    FSong = 0;
    FDeviceID = 0;
    EndNotice(MCI_NOTIFY_ABORTED);
}

TMPModes TMediaPlayer::Mode() {
    if (FSong == 0)
        return mpNotReady;
    return Backend().Audio().SongPlaying(FSong) ? mpPlaying : mpStopped;
}

void TMediaPlayer::SetTimeFormat(TMPTimeFormats Value) {
    FError = FSong == 0 ? MCIERR_DEVICE_NOT_READY : 0;
    if (FSong != 0)
        FTimeFormat = Value;
}

void TMediaPlayer::WndProc(TMessage& Message) {
    if (Message.Msg != MM_MCINOTIFY) {
        TWinControl::WndProc(Message);
        return;
    }
    switch (Message.WParam) {
    case MCI_NOTIFY_SUCCESSFUL:
        FNotifyValue = nvSuccessful;
        break;
    case MCI_NOTIFY_SUPERSEDED:
        FNotifyValue = nvSuperseded;
        break;
    case MCI_NOTIFY_ABORTED:
        FNotifyValue = nvAborted;
        break;
    default:
        FNotifyValue = nvFailure;
        break;
    }
    if (OnNotify)
        OnNotify(this);
}
