// The form's music calls: the saver mode's before-event, the song schedule, the end-of-song
// notice, the tick's song start and the music state stored at close. Includes Main.h, the
// music control, the folders and the preferences.
#include "app/Main.h"
#include "app/Paths.h"
#include "app/Prefs.h"
#include "music/AppMusic.h"

void TFormSS::ScrSavBeforeMainSaverActive(TObject*) {
    ModeFlags |= mfSaver;
    // Without preferences there is no music choice to follow: the player stays off.
    const bool playMusic = Preferences != nullptr && Preferences->PlayMusic;
    MusicInit(this, playMusic, TNotifyEvent(this, &TFormSS::MusicNotify), MidPath);
    ScheduleMusic();
}

void TFormSS::ScheduleMusic() {
    MusicStartTime = DeadlineAfter(2000);
}

void TFormSS::MusicNotify(TObject*) {
    if (MusicSongEnded() != -1)
        ScheduleMusic();
}

void TFormSS::StartDueSong() {
    MusicStart(1);
}

void TFormSS::StoreMusicState() {
    // Music that is off needs no fresh look for a device, which would open the sound card
    // only to close it again on the way out.
    if ((ModeFlags & mfSaver) && Preferences != nullptr)
        Preferences->PlayMusic = MusicEnabled && MidiDevicePresent();
}
