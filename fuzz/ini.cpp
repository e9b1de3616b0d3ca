// libFuzzer target: the input is the preferences INI file. The preferences are loaded from it,
// which reads every key they know and clamps it, and saved (one rewrite) and loaded again
// unchanged; then one key is written back through the INI writer's rewrite and every key is
// read again: only the written one may change, and the rewrite leaves nothing beside the file. With
// FUZZ_MAKE_SEEDS=<folder> it writes small hand-made files there.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <tuple>

#include "FuzzScratch.h"
#include "app/Paths.h"
#include "app/Prefs.h"
#include "platform/system/Folders.h"
#include "platform/system/IniFiles.h"
#include "platform/system/Text.h"

namespace {

TFuzzScratch scratch("ini");
// Where the preferences look with the data folder below pointing into the scratch folder.
const std::filesystem::path folder = scratch.Root / "Hearthplay" / "Vellicort Screen Saver";
const std::filesystem::path file = folder / "Vellicort Screen Saver.ini";

const String Section = u"General";
const std::array<const char16_t*, 12> Keys = {
    u"PreferencesVersion", u"PlayMusic",           u"ShowInfoBox",  u"ShowMouse",
    u"SizeToScreen",       u"IntervalMode",        u"ReadTimeMode", u"CustomIntervalSecs",
    u"CustomBaseReadSecs", u"CustomCharReadMSecs", u"HomePath",     u"UserDataFolder"};

void MakeSeeds(const std::filesystem::path& Folder) {
    const std::array<std::string, 9> seeds = {
        "",
        "[General]\r\nPreferencesVersion=1\r\nPlayMusic=1\r\nShowInfoBox=0\r\nShowMouse=1\r\n"
        "SizeToScreen=1\r\nIntervalMode=2\r\nReadTimeMode=3\r\nCustomIntervalSecs=30\r\n"
        "CustomBaseReadSecs=15\r\nCustomCharReadMSecs=15\r\n",
        "; comment\n[other]\nPlayMusic=0\n\n[general]\n  IntervalMode = 0x7 \nReadTimeMode=$2\n"
        "CustomIntervalSecs=-99999999999\nCustomCharReadMSecs=\"250\"\n\n[General]\nShowMouse=0\n",
        "[General]\nHomePath=/usr/share/x\nUserDataFolder=/\nPreferencesVersion=2\n",
        "[ General ]\rPlayMusic=0\r\n[General\nShowInfoBox\n=1\nSizeToScreen='0'\n",
        "[General]\r\nHomePath=\x80\x9d\xff caf\xe9\r\nUserDataFolder=relative\r\n[z]\r\n",
        "\n\n[General]\n\n\n[Next]\nk=v",
        "[General]\nHomePath=/home/j\xc3\xb6rg/vls\nUserDataFolder=/tmp/\xe2\x82\xac\n",
        "\xef\xbb\xbf[General]\r\nPlayMusic=0\r\nHomePath=\xf0\x9f\x8e\x84\r\n",
    };
    for (size_t i = 0; i < seeds.size(); ++i)
        WriteFuzzFile(Folder / ("seed" + std::to_string(i) + ".ini"), seeds[i]);
}

template <typename T> void CheckRange(T Value, int Low, int High) {
    if (Value < Low || Value > High)
        std::abort();
}

// A file naming another data folder moves the folders; each load starts from the same.
void Load(TVellicortPrefs& Prefs) {
    AppPath.clear();
    InitPaths(true, String());
    Prefs.Load();
    if (Prefs.UserDataFolder.empty() && Prefs.IniFileName() != FromUtf8(file.string()))
        std::abort();
}

auto Values(const TVellicortPrefs& Prefs) {
    return std::make_tuple(Prefs.PlayMusic, Prefs.ShowInfoBox, Prefs.ShowMouse, Prefs.SizeToScreen,
                           Prefs.CustomIntervalSecs, Prefs.CustomBaseReadSecs,
                           Prefs.CustomCharReadMSecs, Prefs.IntervalMode, Prefs.ReadTimeMode,
                           Prefs.HomePath, Prefs.UserDataFolder, Prefs.NewerVersion, AppPath);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    MakeFuzzSeedsOnRequest(MakeSeeds);
    std::filesystem::create_directories(folder);
    SetEnvironmentOverride(u"XDG_DATA_HOME", FromUtf8(scratch.Root.string()));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    WriteFuzzFile(file, Data, Size);
    TVellicortPrefs prefs;
    Load(prefs);
    CheckRange(prefs.IntervalMode, 0, 3);
    CheckRange(prefs.ReadTimeMode, 0, 3);
    CheckRange(prefs.CustomIntervalSecs, 1, 120);
    CheckRange(prefs.CustomBaseReadSecs, 1, 120);
    CheckRange(prefs.CustomCharReadMSecs, 0, 250);
    // What a save writes, a load reads back as it was.
    prefs.Save();
    TVellicortPrefs again;
    Load(again);
    if (Values(again) != Values(prefs))
        std::abort();

    TIniFile ini(FromUtf8(file.string()));
    std::array<String, Keys.size()> before;
    for (size_t i = 0; i < Keys.size(); ++i)
        before[i] = ini.ReadString(Section, Keys[i], u"\x01missing");
    const size_t written = Size % Keys.size();
    ini.WriteString(Section, Keys[written], u"7");
    for (size_t i = 0; i < Keys.size(); ++i)
        if (ini.ReadString(Section, Keys[i], u"\x01missing") != (i == written ? u"7" : before[i]))
            std::abort();
    // The temporary file of the rewrite is gone.
    size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        entries += entry.exists() ? 1 : 0;
    if (entries != 1)
        std::abort();
    return 0;
}
