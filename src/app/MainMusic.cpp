// The form's music calls: the saver mode's before-event, the song schedule, the end-of-song
// notice, the tick's song start and the music state stored at close. Includes Main.h.
#include "app/Main.h"

void TFormSS::ScrSavBeforeMainSaverActive(TObject*) {
    ModeFlags |= mfSaver;
    ScheduleMusic();
}

void TFormSS::ScheduleMusic() {
    MusicStartTime = DeadlineAfter(2000);
}

void TFormSS::MusicNotify(TObject*) {}

void TFormSS::StartDueSong() {}

void TFormSS::StoreMusicState() {}
