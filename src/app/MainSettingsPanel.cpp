// The settings panel's controls as the form's resource makes them. Includes Main.h.
#include "app/Main.h"

void TFormSS::CreateSettingsControls() {}
