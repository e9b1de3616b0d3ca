// The real backend's MIDI audio: FluidSynth with a General MIDI sound font, rendered into an
// SDL audio device. A library of its own (sdl_audio*.cpp), so that the music tests can sound real
// songs on SDL's dummy and disk drivers while the rest of them keep the headless backend.
// Includes only Backend.h; SDL stays inside the .cpp files.
#pragma once

#include <memory>
#include <string>

#include "platform/backend/Backend.h"

// A fresh audio side; it opens SDL's audio on first use and closes it when destroyed. One at a
// time per process: SDL's audio subsystem is the process's.
std::unique_ptr<IAudio> MakeSdlAudio();

// The sound font to load: the file VLSCRSAV_SOUNDFONT names when it is set (and then no
// other), else the one the build found installed, else the first "*.sf2" of the usual sound
// font folders; empty when there is none.
std::string FindSoundFont();
// The file opens and starts as a SoundFont 2 file does ("RIFF", size, "sfbk").
bool SoundFontReadable(const std::string& Path);
