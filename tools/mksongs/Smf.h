// Standard MIDI Files: the writer that turns a score into a format 1 file (a tempo track and
// one track per voice) and a strict reader that the tool and the tests check written files with.
// Includes Score.h and the standard library.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Score.h"

// The whole file for a score.
std::vector<uint8_t> WriteSmf(const TScore& score);

// What a strict reading of a file finds. Reading fails with SmfError on any fault: a chunk
// that overruns the file, an event cut short, running status without a status, a track without
// an end-of-track event or with events after it, bytes after the last track.
class SmfError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TSmfTrack {
    std::string Name;
    int Program = -1;     // the first program change, or -1
    int Channel = -1;     // channel of the first channel event, or -1
    int NoteOns = 0;      // note-on events with a velocity above 0
    int NoteOffs = 0;     // note-off events, note-ons with velocity 0 included
    uint32_t EndTick = 0; // tick of the end-of-track event
};

struct TSmfInfo {
    int Format = 0;
    int Division = 0;
    std::vector<TSmfTrack> Tracks;
    double Seconds = 0; // playing time of the longest track, through the tempo changes
};

TSmfInfo ReadSmf(const std::vector<uint8_t>& data);
