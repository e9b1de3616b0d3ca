// The song checks: the name, the voices, the playing time and the file read back strictly.
// Includes SongCheck.h and the standard library.
#include "SongCheck.h"

#include <algorithm>
#include <cstdio>

namespace {

// The first note of a voice's part that its instrument cannot sound, or empty.
std::string RangeFault(const std::vector<TScoreNote>& notes, int program) {
    int low = 0, high = 127;
    // A program without a named instrument has no known range, so its notes pass unchecked.
    if (!ProgramRange(program, low, high))
        return {};
    // Both ends of the range are allowed. The search stops at the first key outside it, so one
    // voice yields at most one fault per section played.
    for (const auto& n : notes)
        for (int key : n.Pitches)
            if (key < low || key > high)
                return "plays key " + std::to_string(key) + ", outside its instrument's " +
                       std::to_string(low) + " to " + std::to_string(high);
    return {};
}

// A section that the plan plays several times gives the same text each time, and only the first
// copy is kept. The same section played by an instrument with another range gives a different text
// and is listed too.
void AddOnce(std::vector<std::string>& faults, const std::string& fault) {
    if (std::find(faults.begin(), faults.end(), fault) == faults.end())
        faults.push_back(fault);
}

} // namespace

bool IsValidSongName(const std::string& name) {
    if (name.empty() || name.size() > 8)
        return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

// Faults are gathered rather than stopping at the first, except when the file cannot be read. The
// plan's voice and section numbers index the score directly, so they must be valid before the
// call.
std::vector<std::string> CheckSong(const std::string& name, const TScore& score,
                                   const std::vector<uint8_t>& file) {
    std::vector<std::string> faults;
    if (!IsValidSongName(name))
        faults.push_back("the name \"" + name + "\" is not 1 to 8 lower-case letters or digits");
    if (score.Voices.size() < SongMinVoices || score.Voices.size() > SongMaxVoices)
        faults.push_back("the song has " + std::to_string(score.Voices.size()) +
                         " voices, not 2 or 3");
    // Every note in the range of the instrument that plays it, through the plan's changes.
    std::vector<int> programs;
    // These start as the voices' own programs and follow the plan step by step, so a section is
    // judged by the instruments in force when it is played.
    for (const auto& v : score.Voices)
        programs.push_back(v.Program);
    for (const auto& step : score.Plan) {
        if (step.What == TScorePlanStep::SetProgram)
            programs[size_t(step.Voice)] = step.Program;
        if (step.What != TScorePlanStep::PlaySection)
            continue;
        const TScoreSection& section = score.Sections[size_t(step.Section)];
        for (size_t v = 0; v < section.Notes.size(); ++v) {
            const std::string fault = RangeFault(section.Notes[v], programs[v]);
            if (!fault.empty())
                AddOnce(faults, "section " + section.Name + ": voice " + score.Voices[v].Name +
                                    " " + fault);
        }
    }
    TSmfInfo info;
    try {
        info = ReadSmf(file);
    } catch (const SmfError& e) {
        faults.push_back(std::string("the written file does not read back: ") + e.what());
        // The checks below read info, which still holds its defaults here and would add misleading
        // faults.
        return faults;
    }
    // The tempo track comes on top of the voices: three voices make four tracks.
    if (info.Format != 1 || info.Division != ScoreTicksPerQuarter ||
        info.Tracks.size() != score.Voices.size() + 1)
        faults.push_back("the written file's header does not match the score");
    // Track 0 holds the tempo, so voice v is track v + 1. The second bound keeps the index inside
    // a file with too few tracks, which is reported above.
    for (size_t v = 0; v < score.Voices.size() && v + 1 < info.Tracks.size(); ++v) {
        const auto& t = info.Tracks[v + 1];
        // The reader keeps a track's first program change, so this compares the voice's starting
        // instrument, not the plan's later changes.
        if (t.Name != score.Voices[v].Name || t.Program != score.Voices[v].Program)
            faults.push_back("track " + std::to_string(v + 1) + " does not match voice " +
                             score.Voices[v].Name);
        // A voice that never sounds is a fault even though its counts agree at 0.
        if (t.NoteOns == 0 || t.NoteOns != t.NoteOffs)
            faults.push_back("voice " + score.Voices[v].Name + " has " + std::to_string(t.NoteOns) +
                             " notes started and " + std::to_string(t.NoteOffs) + " ended");
    }
    if (info.Seconds < SongMinSeconds || info.Seconds > SongMaxSeconds) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "it plays %.1f s, not 1 to 4 minutes", info.Seconds);
        faults.push_back(buf);
    }
    return faults;
}
