// Finding the General MIDI sound font on this machine and telling whether it can be read.
// Includes SdlAudio.h, the layer's environment look-up and the standard library.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/backend/sdl/SdlAudio.h"
#include "platform/system/Folders.h"
#include "platform/system/Text.h"

#ifndef VLS_SOUNDFONT
#define VLS_SOUNDFONT ""
#endif

namespace {
// Where distributions put their sound fonts, searched when the one the build found is gone.
const char* const SoundFontFolders[] = {
    "/usr/share/sounds/sf2",
    "/usr/share/soundfonts",
    "/usr/local/share/sounds/sf2",
    "/usr/local/share/soundfonts",
};

std::string FirstSoundFontIn(const char* Folder) {
    std::error_code ec;
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(Folder, ec)) {
        const auto& p = entry.path();
        if (p.extension() == ".sf2" && entry.is_regular_file(ec))
            found.push_back(p.string());
    }
    // Directory order is arbitrary; the same machine always gets the same font.
    std::sort(found.begin(), found.end());
    for (const auto& f : found)
        if (SoundFontReadable(f))
            return f;
    return {};
}
} // namespace

std::string FindSoundFont() {
    if (auto wanted = GetEnvironmentVariable(u"VLSCRSAV_SOUNDFONT"))
        return ToUtf8(*wanted);
    const std::string built = VLS_SOUNDFONT;
    if (!built.empty() && SoundFontReadable(built))
        return built;
    for (const char* folder : SoundFontFolders) {
        std::string f = FirstSoundFontIn(folder);
        if (!f.empty())
            return f;
    }
    return {};
}

bool SoundFontReadable(const std::string& Path) {
    if (Path.empty())
        return false;
    std::ifstream in(Path, std::ios::binary);
    char head[12] = {};
    if (!in.read(head, sizeof head))
        return false;
    return std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "sfbk", 4) == 0;
}
