// The settings panel: slider ranges, bringing the controls up to date from the preferences,
// hints, and the handlers of its controls. Includes Main.h.
#include "app/Main.h"

void TFormSS::InitScrollBars() {}
void TFormSS::FillSettingsPanel() {}
void TFormSS::UpdateSettingsControls() {}
void TFormSS::SetHints() {}
void TFormSS::chkMusicClick(TObject*) {}
void TFormSS::chkInfoClick(TObject*) {}
void TFormSS::chkScalingClick(TObject*) {}
void TFormSS::chkNoMouseClick(TObject*) {}
void TFormSS::rgIntervalPresetsClick(TObject*) {}
void TFormSS::rgDurationPresetsClick(TObject*) {}
void TFormSS::sbIntervalChange(TObject*) {}
void TFormSS::sbBaseTimeChange(TObject*) {}
void TFormSS::sbCharTimeChange(TObject*) {}
void TFormSS::cmdOKClick(TObject*) {
    RequestClose();
}
void TFormSS::cmdReadMeClick(TObject*) {}
void TFormSS::cmdVisitClick(TObject*) {}
