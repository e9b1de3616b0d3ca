// The process environment (with overrides that tests set in its place) and the folders the
// system answers for: the common application data folder, the user's configuration and
// runtime folders, the system directory. Includes only Types.h and the standard library.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/system/Types.h"

// The value of an environment variable; nullopt when it is not set. An override set below
// takes the place of the process environment for that name.
std::optional<String> GetEnvironmentVariable(const String& Name);
// Makes Name read as Value (nullopt: as unset) until the override is removed.
void SetEnvironmentOverride(const String& Name, std::optional<String> Value);
void ClearEnvironmentOverrides();

constexpr int32_t CSIDL_COMMON_APPDATA = 35;
constexpr int32_t S_OK = 0;
constexpr int32_t E_FAIL = static_cast<int32_t>(0x80004005u);
constexpr uint32_t MAX_PATH = 260;

// The folder the system keeps for Csidl, without a trailing separator, into Path. Only the
// common application data folder is known: the user's data folder ($XDG_DATA_HOME, else
// $HOME/.local/share). S_OK, or E_FAIL when there is none or it is longer than MAX_PATH.
int32_t SHGetFolderPath(int32_t Csidl, String& Path);

// The user's configuration folder ($XDG_CONFIG_HOME, else $HOME/.config); empty when unknown.
String UserConfigFolder();
// The folder for the user's lock files ($XDG_RUNTIME_DIR, else $TMPDIR, else /tmp). Shared,
// when given, tells whether other users may have files there (the temporary folder).
String UserRuntimeFolder(bool* Shared = nullptr);

// The folder of the system's own libraries: $VLSCRSAV_SYSTEM_DIR when it is an absolute
// path, else the folder built in at install time. Copies it into Buffer (Size characters,
// terminated) and answers its length; when it does not fit, the size it needs with the terminator;
// 0 when it cannot be determined or does not exist.
uint32_t GetSystemDirectory(char16_t* Buffer, uint32_t Size);
