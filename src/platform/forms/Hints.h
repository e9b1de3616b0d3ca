// Hints: after the application's hint pause over a control with a hint, a small window shows
// the hint text (lines split at line breaks) under the mouse for the hint hide pause. A mouse
// button or a key hides it, and it does not come back until the mouse moves to another
// control. HintMouseMoved and CancelHint are declared in Controls.h. Includes Controls.h.
#pragma once

#include "platform/forms/Controls.h"

// The control goes: the hint forgets it.
void ForgetHintControl(TControl* C);
// The hint window while it shows (0 when none), and the text it shows.
HWND HintWindow();
String HintText();
