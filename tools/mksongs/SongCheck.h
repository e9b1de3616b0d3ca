// The checks every written song must pass before the build accepts it: its name as the player
// opens it, its voices, its playing time, and a strict reading of the file it became.
// Includes Smf.h and the standard library.
#pragma once

#include <string>
#include <vector>

#include "Smf.h"

constexpr double SongMinSeconds = 60;
constexpr double SongMaxSeconds = 240;
constexpr size_t SongMinVoices = 2;
constexpr size_t SongMaxVoices = 3;

// The player cuts a name to 8 characters, so longer names would never be found; lower-case
// letters and digits keep the name the same on every file system.
bool IsValidSongName(const std::string& name);

// Empty when the song is fine, else what is wrong with it.
std::vector<std::string> CheckSong(const std::string& name, const TScore& score,
                                   const std::vector<uint8_t>& file);
