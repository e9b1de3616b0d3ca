// The run's one FluidSynth synthesizer, with the General MIDI sound font loaded once on a thread
// of its own, and the player of the one song it renders. For sdl_audio*.cpp only: the audio
// side serializes every call but Load and State. Includes the standard library.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

struct _fluid_hashtable_t;
struct _fluid_synth_t;
struct _fluid_player_t;
struct _fluid_midi_event_t;

class MidiSynth {
public:
    enum class TState { Idle, Loading, Ready, Failed };

    explicit MidiSynth(int SampleRate) : FSampleRate(SampleRate) {}
    ~MidiSynth();
    MidiSynth(const MidiSynth&) = delete;
    MidiSynth& operator=(const MidiSynth&) = delete;

    // Makes the synthesizer and loads Font into it on a thread of its own, once: later calls do
    // nothing. Done runs on that thread when State has become Ready or Failed.
    void Load(const std::string& Font, std::function<void()> Done);
    // Any thread.
    TState State() const { return FState; }
    // Returns once a load under way has ended, Done included.
    void WaitForLoad();

    // Only when Ready: plays the Standard MIDI File Bytes from its start, in place of any song
    // before it; false when the player cannot be made.
    bool Start(const std::vector<char>& Bytes);
    // Ends the player and silences every voice at once.
    void Stop();
    bool HasSong() const { return FPlayer != nullptr; }
    // Frames of interleaved stereo 16-bit samples; silence when there is no song. True once,
    // from the call in which the song came to its end.
    bool Render(int16_t* Out, int Frames);
    // The song reached the synthesizer with a note to sound; false for a file that the player
    // refused when it began to read it.
    bool SongSounded() const { return FNotes > 0; }

private:
    static int PassEvent(void* Self, _fluid_midi_event_t* Event);
    void Make(const std::string& Font);

    const int FSampleRate;
    std::atomic<TState> FState{TState::Idle};
    std::thread FLoader;
    _fluid_hashtable_t* FSettings = nullptr;
    _fluid_synth_t* FSynth = nullptr;
    _fluid_player_t* FPlayer = nullptr;
    bool FEnded = false;
    int64_t FNotes = 0;
};
