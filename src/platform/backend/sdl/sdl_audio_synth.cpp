// The FluidSynth synthesizer: its settings, the sound font's load on a thread of its own, the
// player of one song, and the render that drives the player. Includes SdlSynth.h, FluidSynth,
// POSIX threads (the loader's name) and the standard library.
#include <fluidsynth.h>
#include <pthread.h>

#include <cstring>

#include "platform/backend/sdl/SdlSynth.h"

namespace {

// Chosen by rendering the sixteen carols on FluidR3 GM as fast as it goes, each setting
// against FluidSynth's defaults (256 voices, reverb and chorus on, 4th-order interpolation),
// in the share of one core that rendering takes in real time (1.19 % with the defaults):
// - 64 voices: the carols hold up to 118 at once, nearly all of them the release tails of
//   chords repeated on slow strings, which ring for seconds under the next chord. At 64 the
//   oldest tails give way (FluidSynth takes released voices first, the oldest of them): the
//   carols cost 1.07 % on average instead of 1.16 % at 128, the heaviest 1.19 % instead of
//   1.46 %, and the sound differs by a signal 64-90 dB below the music (37 dB below it in
//   the worst 50 ms). 48 voices would save 0.14 % more, with a difference 53 dB below.
// - chorus off: the carols ask for none, so the sound is the same to the bit; it saves 0.03 %.
// - reverb on: the carols ask for it, and without it the sound differs by a signal only
//   14 dB below the music; it costs 0.13 %.
// - 44 100 Hz: 32 000 Hz would save a quarter, lose the band above 16 kHz (up to -49 dB of a
//   carol's power) and dull the band above 14.4 kHz, where the voices' filter (at most 0.45
//   times the rate) would begin; 22 050 Hz would halve the cost and lose the band above
//   11 kHz, which holds up to -36 dB of a carol's power (celesta, bells).
// - 4th-order interpolation: linear would save 0.15 %, and raise the bands above 12.5 kHz
//   by up to 11 dB with the aliases of the bells.
constexpr int Polyphony = 64;
// The loudest carol peaks 0.7 dB below full scale: within 1.2 dB of the loudness the songs
// always had, without the clipping they had.
constexpr double Gain = 1.0;

// The synthesizer's messages would go to the user's terminal; a failure shows in the answers
// of its calls instead.
void QuietLog() {
    for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level)
        fluid_set_log_function(level, nullptr, nullptr);
}

} // namespace

MidiSynth::~MidiSynth() {
    WaitForLoad();
    Stop();
    if (FSynth != nullptr)
        delete_fluid_synth(FSynth);
    if (FSettings != nullptr)
        delete_fluid_settings(FSettings);
}

void MidiSynth::Load(const std::string& Font, std::function<void()> Done) {
    TState idle = TState::Idle;
    if (!FState.compare_exchange_strong(idle, TState::Loading))
        return;
    FLoader = std::thread([this, Font, Done = std::move(Done)] {
        pthread_setname_np(pthread_self(), "vls-soundfont");
        Make(Font);
        Done();
    });
}

void MidiSynth::WaitForLoad() {
    if (FLoader.joinable())
        FLoader.join();
}

void MidiSynth::Make(const std::string& Font) {
    QuietLog();
    FSettings = new_fluid_settings();
    if (FSettings == nullptr) {
        FState = TState::Failed;
        return;
    }
    fluid_settings_setnum(FSettings, "synth.sample-rate", FSampleRate);
    fluid_settings_setint(FSettings, "synth.polyphony", Polyphony);
    fluid_settings_setnum(FSettings, "synth.gain", Gain);
    fluid_settings_setint(FSettings, "synth.chorus.active", 0);
    fluid_settings_setint(FSettings, "synth.reverb.active", 1);
    // Only the samples of the instruments a song selects are read, when it selects them: a
    // fraction of the font's 141 MiB. The load takes 30 ms instead of 120 ms, and the
    // synthesizer holds about 40 MiB instead of 155 MiB.
    fluid_settings_setint(FSettings, "synth.dynamic-sample-loading", 1);
    // The player runs on the rendered samples, inside the render: no timer thread of its own,
    // and a song keeps its tempo whatever the device's pace.
    fluid_settings_setstr(FSettings, "player.timing-source", "sample");
    fluid_settings_setint(FSettings, "player.reset-synth", 1);
    FSynth = new_fluid_synth(FSettings);
    if (FSynth == nullptr || fluid_synth_sfload(FSynth, Font.c_str(), 1) == FLUID_FAILED) {
        FState = TState::Failed;
        return;
    }
    FState = TState::Ready;
}

bool MidiSynth::Start(const std::vector<char>& Bytes) {
    Stop();
    if (FState != TState::Ready)
        return false;
    fluid_player_t* player = new_fluid_player(FSynth);
    if (player == nullptr)
        return false;
    fluid_player_set_playback_callback(player, &MidiSynth::PassEvent, this);
    if (fluid_player_add_mem(player, Bytes.data(), Bytes.size()) != FLUID_OK ||
        fluid_player_play(player) != FLUID_OK) {
        delete_fluid_player(player);
        return false;
    }
    FPlayer = player;
    FEnded = false;
    FNotes = 0;
    return true;
}

void MidiSynth::Stop() {
    if (FPlayer == nullptr)
        return;
    delete_fluid_player(FPlayer);
    FPlayer = nullptr;
    fluid_synth_all_sounds_off(FSynth, -1);
}

bool MidiSynth::Render(int16_t* Out, int Frames) {
    // After its end a song's last notes ring out; then the synthesizer rests.
    if (FPlayer == nullptr || (FEnded && fluid_synth_get_active_voice_count(FSynth) == 0)) {
        std::memset(Out, 0, sizeof(int16_t) * 2 * static_cast<size_t>(Frames));
        return false;
    }
    fluid_synth_write_s16(FSynth, Frames, Out, 0, 2, Out, 1, 2);
    if (FEnded || fluid_player_get_status(FPlayer) != FLUID_PLAYER_DONE)
        return false;
    FEnded = true;
    return true;
}

int MidiSynth::PassEvent(void* Self, fluid_midi_event_t* Event) {
    auto* self = static_cast<MidiSynth*>(Self);
    if (fluid_midi_event_get_type(Event) == 0x90 && fluid_midi_event_get_velocity(Event) > 0)
        ++self->FNotes;
    return fluid_synth_handle_midi_event(self->FSynth, Event);
}
