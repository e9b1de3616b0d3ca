// TRegistry: the current user's registry, read only, from a file in the user's configuration
// folder. Includes Types.h, Exceptions.h and the standard library.
#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include "platform/system/Exceptions.h"
#include "platform/system/Types.h"

class ERegistryException : public Exception {
    using Exception::Exception;
};

using HKEY = uintptr_t;
constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;

enum TRegDataType { rdUnknown, rdString, rdInteger, rdBinary };

// The file is <configuration folder>/vlscrsav/user.reg, one section per key path:
//   [HKEY_CURRENT_USER\Control Panel\Desktop]
//   "ScreenSaveUsePassword"=dword:00000001
//   "Wallpaper"="text"
// Key paths and value names compare without regard to ASCII case. A missing file or key
// cannot be opened; nothing is ever written.
class TRegistry : public TObject {
public:
    TRegistry();
    ~TRegistry() override;

    HKEY RootKey = HKEY_CURRENT_USER;

    // Opens Key below RootKey; false when it does not exist (it is never created).
    bool OpenKeyReadOnly(const String& Key);
    void CloseKey();

    bool ValueExists(const String& Name) const;
    TRegDataType GetDataType(const String& Name) const;
    // Raises ERegistryException when the value is missing or not a 32-bit number.
    int32_t ReadInteger(const String& Name) const;

    // Where the current user's registry lives.
    static String FileName();

private:
    struct TValue {
        TRegDataType Type = rdUnknown;
        uint32_t Number = 0;
    };
    std::optional<std::map<String, TValue>> Values_;
};
