// Unit Music: the play list of the music folder's MIDI files, scanned once when a song is
// first needed, dealt out in a shuffled order and reshuffled after each full pass.
// Includes the platform's string list.
#pragma once

#include <cstdint>

#include "platform/system/StringList.h"
#include "platform/system/Types.h"

// Song names (file names without ".mid", as the system spells them), in play order.
extern TStringList* PlayList;
// The position in PlayList of the next song.
extern int32_t PlayListIndex;
// The folder the play list is scanned from, ending in a path delimiter; the music control
// sets it to the music folder.
extern String PlayListFolder;
// The names of the song slots: slot 0 "theme"; slot 1 takes its names from the play list.
extern const char16_t* const SongNames[2];

// Adds every plain "*.mid" file of PlayListFolder, without its extension, in listing order,
// but for the songs refused in this run.
void FillPlayList();
void ShufflePlayList();
// The next song of the play list: the first request scans the folder (again, while it holds
// no song), a request past the end reshuffles. Name is empty when the folder holds none.
void NextPlayListSong(String& Name);
// A song that would not play: out of the play list, and out of every later scan, for the rest
// of the run.
void RefusePlayListSong(const String& Name);

// The unit's start-up and end work (see UnitList.h): the empty play list, and its end, which
// also ends the music control (MusicDone).
void InitializeMusic();
void FinalizeMusic();
