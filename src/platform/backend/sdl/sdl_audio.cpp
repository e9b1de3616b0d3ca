// The audio device and the songs: SDL's audio opened through SDL2_mixer, MIDI files decoded by
// its FluidSynth decoder with the General MIDI sound font, the end of a song reported from
// SDL_mixer's hook on the audio thread. Includes SDL, SDL_mixer and SdlAudio.h.
#include <SDL.h>
#include <SDL_mixer.h>

#include <cstring>
#include <fstream>
#include <mutex>

#include "platform/backend/sdl/SdlAudio.h"

namespace {

class SdlAudio;
// SDL_mixer's end-of-song hook takes no user value; one audio side exists at a time.
SdlAudio* HookOwner = nullptr;

Mix_Music* AsMusic(AudioSong Song) {
    return reinterpret_cast<Mix_Music*>(Song);
}

// A Standard MIDI File, bare ("MThd") or in its RIFF wrapping ("RIFF", size, "RMID").
bool LooksLikeMidi(const std::string& Path) {
    char head[12] = {};
    std::ifstream in(Path, std::ios::binary);
    in.read(head, sizeof head);
    const auto got = in.gcount();
    if (got >= 4 && std::memcmp(head, "MThd", 4) == 0)
        return true;
    return got == 12 && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "RMID", 4) == 0;
}

class SdlAudio final : public IAudio {
public:
    SdlAudio() { HookOwner = this; }
    ~SdlAudio() override {
        Close();
        if (HookOwner == this)
            HookOwner = nullptr;
    }

    bool MidiAvailable() override {
        if (!Opened)
            Open();
        return Opened && SoundFontReadable(Font);
    }

    AudioSong LoadSong(const std::string& NativePath) override {
        if (!MidiAvailable())
            return 0;
        // FluidSynth takes any bytes and finds out at play time that they are no song; a
        // file that does not start as a Standard MIDI File is refused here instead.
        if (!LooksLikeMidi(NativePath))
            return 0;
        Mix_Music* m = Mix_LoadMUS(NativePath.c_str());
        if (m == nullptr)
            return 0;
        if (Mix_GetMusicType(m) != MUS_MID) {
            Mix_FreeMusic(m);
            return 0;
        }
        return reinterpret_cast<AudioSong>(m);
    }

    void FreeSong(AudioSong Song) override {
        if (Song == 0 || !Opened)
            return;
        bool current;
        {
            std::lock_guard<std::mutex> lock(Lock);
            current = Playing == Song;
        }
        if (current)
            StopSong();
        Mix_FreeMusic(AsMusic(Song));
    }

    bool PlaySong(AudioSong Song, std::function<void()> OnEnd) override {
        if (Song == 0 || !Opened)
            return false;
        StopSong();
        {
            std::lock_guard<std::mutex> lock(Lock);
            EndAction = std::move(OnEnd);
            Playing = Song;
        }
        if (Mix_PlayMusic(AsMusic(Song), 0) != 0) {
            std::lock_guard<std::mutex> lock(Lock);
            EndAction = nullptr;
            Playing = 0;
            return false;
        }
        return true;
    }

    void StopSong() override {
        if (!Opened)
            return;
        {
            std::lock_guard<std::mutex> lock(Lock);
            EndAction = nullptr;
            Playing = 0;
        }
        // The hook runs inside the halt too, and finds nothing to report.
        Mix_HaltMusic();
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
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return;
        const bool midi = (Mix_Init(MIX_INIT_MID) & MIX_INIT_MID) != 0;
        if (!midi || Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return;
        }
        // The decoders are known once the device is open; only FluidSynth reads sound fonts.
        if (!Mix_HasMusicDecoder("FLUIDSYNTH")) {
            Mix_CloseAudio();
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return;
        }
        Mix_SetSoundFonts(Font.c_str());
        Mix_HookMusicFinished(&SongFinished);
        Opened = true;
    }

    void Close() {
        if (!Opened)
            return;
        StopSong();
        Mix_HookMusicFinished(nullptr);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        Opened = false;
    }

    // SDL_mixer's hook: on the audio thread at a song's end, or inside a halt on the main
    // thread. The action runs under Lock, so once StopSong has taken it away it cannot run.
    static void SongFinished() {
        SdlAudio* self = HookOwner;
        if (self == nullptr)
            return;
        std::lock_guard<std::mutex> lock(self->Lock);
        std::function<void()> action = std::move(self->EndAction);
        self->EndAction = nullptr;
        self->Playing = 0;
        if (action)
            action();
    }

    bool Opened = false;
    std::string Font;
    // Playing and EndAction, shared with the hook; never held while calling SDL_mixer.
    std::mutex Lock;
    AudioSong Playing = 0;
    std::function<void()> EndAction;
};

} // namespace

std::unique_ptr<IAudio> MakeSdlAudio() {
    return std::make_unique<SdlAudio>();
}
