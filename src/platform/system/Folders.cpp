// The environment with its overrides and the folder lookups over the XDG variables.
// Includes Folders.h, Text.h and POSIX.
#include "platform/system/Folders.h"

#include <sys/stat.h>

#include <cstdlib>
#include <map>
#include <mutex>

#include "platform/system/Text.h"

#ifndef VLS_SYSTEM_DIR
// Answers folder lookups from environment variables, with a process-wide table of overrides
// consulted first. The lookups read variables through GetEnvironmentVariable, so one override
// reaches them all. They accept absolute values only and otherwise fall back: to a folder below
// HOME, to the temporary folder, or to this built-in path, which the build may define itself.
#define VLS_SYSTEM_DIR "/usr/local/lib/vlscrsav/system"
#endif

namespace {

std::mutex& OverrideLock() {
    static std::mutex m;
    return m;
}

// Hold OverrideLock while using the map. A name stored with nullopt reads as unset, while a name
// not in the map falls through to the process environment.
std::map<String, std::optional<String>>& Overrides() {
    static std::map<String, std::optional<String>> map;
    return map;
}

// An absolute folder from a variable, else Fallback below $HOME; empty when neither.
String XdgFolder(const char16_t* Variable, const char16_t* BelowHome) {
    std::optional<String> value = GetEnvironmentVariable(Variable);
    // A relative value is not valid for these variables and is ignored.
    if (value && !value->empty() && (*value)[0] == u'/')
        return *value;
    std::optional<String> home = GetEnvironmentVariable(u"HOME");
    if (home && !home->empty() && (*home)[0] == u'/') {
        String folder = *home;
        // Keeps a HOME of "/" from giving "//.config".
        if (folder.back() != u'/')
            folder += u'/';
        return folder + BelowHome;
    }
    return String();
}

String WithoutTrailingSeparator(String folder) {
    // Stops at one character so that the root "/" survives; "/a//" becomes "/a".
    while (folder.size() > 1 && folder.back() == u'/')
        folder.pop_back();
    return folder;
}

bool IsDirectory(const String& path) {
    struct stat st {};
    return !path.empty() && stat(ToUtf8(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

std::optional<String> GetEnvironmentVariable(const String& Name) {
    {
        std::lock_guard<std::mutex> guard(OverrideLock());
        // The value is copied into the result while the guard is still held.
        auto it = Overrides().find(Name);
        if (it != Overrides().end())
            return it->second;
    }
    const char* value = std::getenv(ToUtf8(Name).c_str());
    if (!value)
        return std::nullopt;
    // A variable set to nothing comes back as an empty string, not nullopt, so callers test for
    // both.
    return FromUtf8(value);
}

void SetEnvironmentOverride(const String& Name, std::optional<String> Value) {
    std::lock_guard<std::mutex> guard(OverrideLock());
    Overrides()[Name] = std::move(Value);
}

void ClearEnvironmentOverrides() {
    std::lock_guard<std::mutex> guard(OverrideLock());
    Overrides().clear();
}

int32_t SHGetFolderPath(int32_t Csidl, String& Path) {
    // Cleared before the checks, so a failed call leaves Path empty.
    Path.clear();
    if (Csidl != CSIDL_COMMON_APPDATA)
        return E_FAIL;
    String folder = WithoutTrailingSeparator(XdgFolder(u"XDG_DATA_HOME", u".local/share"));
    // The limit leaves out a terminator: 260 characters pass, 261 fail.
    if (folder.empty() || folder.size() > MAX_PATH)
        return E_FAIL;
    Path = folder;
    return S_OK;
}

String UserConfigFolder() {
    return WithoutTrailingSeparator(XdgFolder(u"XDG_CONFIG_HOME", u".config"));
}

String UserRuntimeFolder(bool* Shared) {
    if (Shared)
        *Shared = false;
    std::optional<String> runtime = GetEnvironmentVariable(u"XDG_RUNTIME_DIR");
    if (runtime && !runtime->empty() && (*runtime)[0] == u'/')
        return WithoutTrailingSeparator(*runtime);
    // Set for TMPDIR and /tmp alike.
    if (Shared)
        *Shared = true;
    std::optional<String> temp = GetEnvironmentVariable(u"TMPDIR");
    if (temp && !temp->empty() && (*temp)[0] == u'/')
        return WithoutTrailingSeparator(*temp);
    return u"/tmp";
}

uint32_t GetSystemDirectory(char16_t* Buffer, uint32_t Size) {
    std::optional<String> configured = GetEnvironmentVariable(u"VLSCRSAV_SYSTEM_DIR");
    // A relative folder would load the password libraries from the current folder.
    const bool usable = configured && !configured->empty() && (*configured)[0] == u'/';
    String folder = usable ? *configured : FromUtf8(VLS_SYSTEM_DIR);
    // An absolute configured folder that does not exist ends here with 0; the built-in folder
    // replaces only an unset, empty or relative value.
    if (!IsDirectory(folder))
        return 0;
    uint32_t length = static_cast<uint32_t>(folder.size());
    // "/opt/sys" has 8 characters: with Size 9 it is copied and 8 returned, with Size 8 nothing is
    // written and 9 returned. With a buffer given, a result below Size and above 0 therefore means
    // it was filled.
    if (!Buffer || length + 1 > Size)
        return length + 1;
    // copy writes no terminator, so the next line adds it.
    folder.copy(Buffer, length);
    Buffer[length] = 0;
    return length;
}
