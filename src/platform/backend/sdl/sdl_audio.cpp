// The audio device and the songs: SDL's own audio device, whose callback renders the run's one
// FluidSynth synthesizer (SdlSynth.h), and the end of a song reported from that callback on
// the audio thread. Includes SDL, the dynamic loader (ALSA's messages), SdlAudio.h and
// SdlSynth.h.
#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <vector>

#include "platform/backend/sdl/SdlAudio.h"
#include "platform/backend/sdl/SdlSynth.h"

namespace {

constexpr int SampleRate = 44100;
// 186 ms a buffer: a background song needs no quicker answer, and the synthesizer costs less
// the more it renders at one wake-up (a carol's audio thread: 1.9 % of one core at 1024
// frames, 1.7 % at 2048, 1.5 % at 8192, no less at 16 384).
constexpr Uint16 BufferFrames = 8192;

// A song as loaded: the Standard MIDI File's own bytes.
struct TSong {
    std::vector<char> Bytes;
};

uint32_t Le32(const char* P) {
    const auto* b = reinterpret_cast<const unsigned char*>(P);
    return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

// A Standard MIDI File, bare ("MThd") or in its RIFF wrapping ("RIFF", size, "RMID", the file
// in the "data" chunk), which is unwrapped; false for anything else, told by its first bytes
// before the rest is read.
bool ReadMidiFile(const std::string& Path, std::vector<char>& Bytes) {
    std::ifstream in(Path, std::ios::binary);
    char head[12];
    in.read(head, sizeof head);
    const size_t got = static_cast<size_t>(in.gcount());
    const bool bare = got >= 4 && std::memcmp(head, "MThd", 4) == 0;
    if (!bare &&
        (got < 12 || std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "RMID", 4) != 0))
        return false;
    Bytes.assign(head, head + got);
    Bytes.insert(Bytes.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (bare)
        return true;
    for (size_t at = 12; Bytes.size() - at >= 8;) {
        const size_t size = Le32(Bytes.data() + at + 4);
        const size_t body = at + 8;
        if (size > Bytes.size() - body)
            return false;
        if (std::memcmp(Bytes.data() + at, "data", 4) == 0) {
            if (size < 4 || std::memcmp(Bytes.data() + body, "MThd", 4) != 0)
                return false;
            Bytes = std::vector<char>(Bytes.begin() + body, Bytes.begin() + body + size);
            return true;
        }
        at = body + size + (size & 1);
        if (at > Bytes.size())
            return false;
    }
    return false;
}

// ALSA's library writes its own complaints (eight lines where there is no sound card) to the
// terminal unless it is given a handler. SDL loads it by the same name, so the library it
// gets is this one, kept loaded with the handler in place.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}
void SilenceAlsa() {
    static void* const alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (alsa == nullptr)
        return;
    using THandler = void (*)(const char*, int, const char*, int, const char*, ...);
    if (auto set = reinterpret_cast<int (*)(THandler)>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(&QuietAlsa);
}

class SdlAudio final : public IAudio {
public:
    ~SdlAudio() override { Close(); }

    bool MidiAvailable() override {
        if (!Opened)
            Open();
        return Opened && Synth->State() != MidiSynth::TState::Failed && SoundFontReadable(Font);
    }

    AudioSong LoadSong(const std::string& NativePath) override {
        if (!MidiAvailable())
            return 0;
        auto song = std::make_unique<TSong>();
        if (!ReadMidiFile(NativePath, song->Bytes))
            return 0;
        Songs.push_back(std::move(song));
        return reinterpret_cast<AudioSong>(Songs.back().get());
    }

    void FreeSong(AudioSong Song) override {
        const auto it = std::find_if(Songs.begin(), Songs.end(), [&](const auto& s) {
            return reinterpret_cast<AudioSong>(s.get()) == Song;
        });
        if (it == Songs.end())
            return;
        bool current;
        {
            std::lock_guard<std::mutex> lock(Lock);
            current = Loaded == Song;
        }
        if (current)
            StopSong();
        Songs.erase(it);
    }

    bool PlaySong(AudioSong Song, std::function<void(bool)> OnEnd) override {
        if (Song == 0 || !Opened)
            return false;
        {
            std::lock_guard<std::mutex> lock(Lock);
            EndPlayback();
            const MidiSynth::TState state = Synth->State();
            if (state == MidiSynth::TState::Failed)
                return false;
            Playing = Loaded = Song;
            EndAction = std::move(OnEnd);
            // While the sound font still loads, the song starts once it is there.
            if (state == MidiSynth::TState::Ready && !StartLoaded()) {
                EndPlayback();
                return false;
            }
        }
        SDL_PauseAudioDevice(Device, 0);
        return true;
    }

    void StopSong() override {
        if (!Opened)
            return;
        {
            std::lock_guard<std::mutex> lock(Lock);
            EndPlayback();
        }
        SDL_PauseAudioDevice(Device, 1);
    }

    bool SongPlaying(AudioSong Song) override {
        if (Song == 0 || !Opened)
            return false;
        std::lock_guard<std::mutex> lock(Lock);
        return Playing == Song;
    }

private:
    void Open() {
        Font = FindSoundFont();
        if (!SoundFontReadable(Font))
            return;
        SilenceAlsa();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return;
        SDL_AudioSpec want{};
        want.freq = SampleRate;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = BufferFrames;
        want.callback = &SdlAudio::Render;
        want.userdata = this;
        SDL_AudioSpec have{};
        // SDL converts to whatever the device takes: the callback always gets this format.
        Device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (Device == 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return;
        }
        Synth = std::make_unique<MidiSynth>(want.freq);
        Opened = true;
        // Once, from the first look for the device: by the time music asks for a song, the
        // font is there, and no song start waits for it.
        Synth->Load(Font, [this] { FontLoaded(); });
    }

    void Close() {
        if (!Opened)
            return;
        SDL_CloseAudioDevice(Device);
        // The loader's last step still reaches the synthesizer through Synth.
        Synth->WaitForLoad();
        Synth.reset();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        Opened = false;
    }

    // On the loader's thread: a song asked for meanwhile starts now (unless a start after the
    // load came first). Without a synthesizer it never sounds and gives no notice, as a song
    // that does not start.
    void FontLoaded() {
        std::lock_guard<std::mutex> lock(Lock);
        if (Loaded == 0 || Synth->HasSong())
            return;
        if (Synth->State() != MidiSynth::TState::Ready || !StartLoaded())
            EndPlayback();
    }

    // Under Lock.
    bool StartLoaded() { return Synth->Start(reinterpret_cast<TSong*>(Loaded)->Bytes); }
    void EndPlayback() {
        Synth->Stop();
        Playing = Loaded = 0;
        EndAction = nullptr;
    }

    // SDL's callback, on the audio thread. The end action runs under Lock, so once a stop has
    // taken it away it cannot run.
    static void Render(void* Self, Uint8* Stream, int Length) {
        auto* self = static_cast<SdlAudio*>(Self);
        std::lock_guard<std::mutex> lock(self->Lock);
        if (!self->Synth->Render(reinterpret_cast<int16_t*>(Stream), Length / 4))
            return;
        std::function<void(bool)> action = std::move(self->EndAction);
        self->EndAction = nullptr;
        self->Playing = 0;
        if (action)
            action(self->Synth->SongSounded());
    }

    bool Opened = false;
    std::string Font;
    SDL_AudioDeviceID Device = 0;
    std::unique_ptr<MidiSynth> Synth;
    std::vector<std::unique_ptr<TSong>> Songs;
    // Guards what the audio thread shares: the synthesizer's song, Playing, Loaded and
    // EndAction. Playing: the song that sounds until its end; Loaded: the song the synthesizer
    // holds, also after its end.
    std::mutex Lock;
    AudioSong Playing = 0;
    AudioSong Loaded = 0;
    std::function<void(bool)> EndAction;
};

} // namespace

std::unique_ptr<IAudio> MakeSdlAudio() {
    return std::make_unique<SdlAudio>();
}
