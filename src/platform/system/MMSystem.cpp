// The MIDI output device count, answered by the backend's audio side.
// Includes MMSystem.h and Backend.h.
#include "platform/system/MMSystem.h"

#include "platform/backend/Backend.h"

UINT midiOutGetNumDevs() {
    return Backend().Audio().MidiAvailable() ? 1 : 0;
}
