// libFuzzer target: the input is the current user's registry file. The key the saver host
// opens is opened and its password switch read in every way the code reads a value, and the
// answers must agree with one another. With FUZZ_MAKE_SEEDS=<folder> it writes small
// hand-made files there.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzScratch.h"
#include "platform/system/Folders.h"
#include "platform/system/Registry.h"
#include "platform/system/Text.h"

namespace {

TFuzzScratch scratch("registry");
const std::filesystem::path file = scratch.Root / "vlscrsav" / "user.reg";

void MakeSeeds(const std::filesystem::path& Folder) {
    const std::array<std::string, 7> seeds = {
        "",
        "[HKEY_CURRENT_USER\\Control "
        "Panel\\Desktop]\r\n\"ScreenSaveUsePassword\"=dword:00000001\r\n"
        "\"Wallpaper\"=\"C:\\\\x.bmp\"\r\n",
        "[hkey_current_user\\control panel\\desktop\\]\n\"screensaveusepassword\" = "
        "DWORD:ffffffff\n",
        "[HKEY_CURRENT_USER\\Control Panel]\n\"ScreenSaveUsePassword\"=dword:1\n"
        "[HKEY_CURRENT_USER\\Control Panel\\Desktop]\n\"ScreenSaveUsePassword\"=hex:01,00\n"
        "\"ScreenSaveUsePassword\"=dword:00000001\n",
        "[HKEY_CURRENT_USER\\Control Panel\\Desktop]\n\"ScreenSaveUsePassword\"=\"1\"\n"
        "[HKEY_CURRENT_USER\\Control Panel\\Desktop]\n\"ScreenSaveUsePassword\"=dword:00000000\n",
        "[HKEY_CURRENT_USER\\Control Panel\\Desktop]\n\"ScreenSaveUsePassword\"=dword:123456789\n"
        "\"\n\"=\n\"ScreenSaveUsePassword\n[]\n[\n",
        "\xef\xbb\xbf[HKEY_CURRENT_USER\\Control Panel\\Desktop]\n\"\xc3\xa9\xff\"=dword:0\n"
        "  \"ScreenSaveUsePassword\"\t=\tdword:0000000A  \r\n",
    };
    for (size_t i = 0; i < seeds.size(); ++i)
        WriteFuzzFile(Folder / ("seed" + std::to_string(i) + ".reg"), seeds[i]);
}

// Every way a value is asked for; the answers must fit together.
void ReadSwitch(TRegistry& Registry, const String& Name) {
    const bool exists = Registry.ValueExists(Name);
    const TRegDataType type = Registry.GetDataType(Name);
    if (!exists && type != rdUnknown)
        std::abort();
    bool read = false;
    try {
        (void)Registry.ReadInteger(Name);
        read = true;
    } catch (const ERegistryException&) {
    }
    if (read != (type == rdInteger))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    MakeFuzzSeedsOnRequest(MakeSeeds);
    std::filesystem::create_directories(file.parent_path());
    SetEnvironmentOverride(u"XDG_CONFIG_HOME", FromUtf8(scratch.Root.string()));
    if (TRegistry::FileName() != FromUtf8(file.string()))
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    WriteFuzzFile(file, Data, Size);
    TRegistry registry;
    registry.RootKey = HKEY_CURRENT_USER;
    const bool opened = registry.OpenKeyReadOnly(u"Control Panel\\Desktop");
    ReadSwitch(registry, u"ScreenSaveUsePassword");
    ReadSwitch(registry, u"screensaveusepassword");
    // Opening the same key spelt otherwise finds the same values.
    TRegistry other;
    if (other.OpenKeyReadOnly(u"CONTROL PANEL\\desktop\\") != opened ||
        other.GetDataType(u"ScreenSaveUsePassword") !=
            registry.GetDataType(u"ScreenSaveUsePassword"))
        std::abort();
    registry.CloseKey();
    if (registry.ValueExists(u"ScreenSaveUsePassword"))
        std::abort();
    return 0;
}
