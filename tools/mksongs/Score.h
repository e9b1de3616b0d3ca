// The song scores: a small text format of our own (tempo, metre, voices with General MIDI
// instruments, sections of notes per voice, and a play plan) and its parser.
// Includes only the standard library.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// Ticks per quarter note of every written song.
constexpr int ScoreTicksPerQuarter = 480;

// A parse or check failure, naming the file and line.
class ScoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One sounding event of a voice: pitches (empty for a rest) held for Ticks.
struct TScoreNote {
    std::vector<int> Pitches; // MIDI key numbers, 60 = c4
    int Ticks = 0;
    int Velocity = 0;
};

struct TScoreVoice {
    std::string Name;
    int Program = 0; // General MIDI program, 0-based as written to the file
    int Velocity = 80;
    int Pan = 64;
};

// A named stretch of music; Notes[v] belongs to voice v, every voice of equal length.
struct TScoreSection {
    std::string Name;
    std::vector<std::vector<TScoreNote>> Notes;
    int Ticks = 0;
};

// One step of the play plan, in order.
struct TScorePlanStep {
    enum Kind { PlaySection, SetTempo, SetProgram } What = PlaySection;
    int Section = 0;
    int Tempo = 0; // quarter notes per minute
    int Voice = 0;
    int Program = 0;
};

struct TScore {
    std::string Title;
    int Tempo = 100;
    int MeterTop = 4;
    int MeterBottom = 4;
    std::vector<TScoreVoice> Voices;
    std::vector<TScoreSection> Sections;
    std::vector<TScorePlanStep> Plan;

    int BarTicks() const { return ScoreTicksPerQuarter * 4 * MeterTop / MeterBottom; }
};

// Parses a score; Source names the file in error messages.
TScore ParseScore(const std::string& text, const std::string& source);

// General MIDI program (0-based) for one of our instrument names, or -1.
int ProgramByName(const std::string& name);
// The sounding range (MIDI keys) of one of our instruments by its program; false for a program
// that we name no instrument for.
bool ProgramRange(int program, int& low, int& high);
