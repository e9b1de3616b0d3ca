// Unit AppMusic: the music control. It owns the process's one MIDI player and its state,
// starts a song when the form asks, stops it when the form hears it ended, arms a one-shot
// watch timer for every song, and turns music off for the rest of the run when starting or
// stopping a song raises. Includes MidiPlay.h.
#pragma once

#include <atomic>
#include <cstdint>

#include "music/MidiPlay.h"
#include "platform/system/MMTimer.h"

// The one player; nil until MusicInit, and again after MusicDone or once its owner freed it.
// Read by the song timer's thread.
extern std::atomic<TMidiPlayer*> MidiPlayer;
// Music may play in this run: set by MusicInit, cleared for good by a failure.
extern bool MusicEnabled;
// The armed song timer, 0 when none.
extern std::atomic<uint32_t> SongTimerID;

// Makes the player, owned (and its media player parented) by Owner, looking for a device only
// when PlayMusic; its folder is Folder (the music folder), its end-of-song event OnSongEnd.
void MusicInit(TComponent* Owner, bool PlayMusic, TNotifyEvent OnSongEnd, const String& Folder);
// Starts the song of slot Song unless a slot above 0 is current. A play-list song (slot 1)
// that does not start is refused for the rest of the run and the next one taken.
void MusicStart(uint8_t Song);
// Stops the current song (handling the notice that causes at once) and its timer.
void MusicStop();
// For the player's end-of-song notice: the slot that ended (0 or 1), stopped now, or -1 when
// none was current. A play-list song whose notice tells of a failure (it ended without a
// note) is refused for the rest of the run. Pending messages are handled before it returns.
int16_t MusicSongEnded();
// A song was requested and not stopped (not that it sounds).
bool IsSongPlaying();
// The player exists and a fresh count finds a MIDI output device.
bool MidiDevicePresent();
// The song timer: one shot, the song's length plus 3 s after the start.
bool StartSongTimer(uint8_t Song);
void KillSongTimer();
void SongTimerProc(UINT TimerID, UINT Msg, DWORD_PTR User, DWORD_PTR Dw1, DWORD_PTR Dw2);
// What happens when a song's time is up and it still plays: nothing in this system.
void SongTimeUp(uint8_t Song);
void GetSongName(uint8_t Song, String& Name);
// Seconds.
int32_t GetSongLength(uint8_t Song);
// Ends the music control before its player goes: kills the song timer (waiting for a callback
// already running) and forgets the player. The form calls it while destroying, before its
// components are freed; the unit's end calls it again.
void MusicDone();
