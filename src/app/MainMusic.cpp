// The form's music calls: the saver mode's before-event, the song schedule, the end-of-song
// notice, the tick's song start and the music state stored at close. Includes Main.h.
#include "app/Main.h"
#include "platform/system/Clock.h"

void TFormSS::ScrSavBeforeMainSaverActive(TObject*) {
    ModeFlags |= mfSaver;
    ScheduleMusic();
}

void TFormSS::ScheduleMusic() {
    MusicStartTime = GetTickCount() + 2000;
    // 0 means no song is due.
    if (MusicStartTime == 0)
        MusicStartTime = 1;
}

void TFormSS::MusicNotify(TObject*) {}

void TFormSS::StartDueSong() {}

void TFormSS::StoreMusicState() {}
