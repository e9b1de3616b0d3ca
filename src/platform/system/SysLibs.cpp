// LoadLibrary, GetProcAddress and FreeLibrary over dlopen, dlsym and dlclose.
// Includes SysLibs.h, Text.h and dlfcn.
#include "platform/system/SysLibs.h"

#include <dlfcn.h>

#include "platform/system/Text.h"

HMODULE LoadLibrary(const String& FileName) {
    // Only a full path: a bare name would send dlopen searching the library path.
    if (FileName.empty() || FileName[0] != u'/')
        return 0;
    return reinterpret_cast<HMODULE>(dlopen(ToUtf8(FileName).c_str(), RTLD_NOW | RTLD_LOCAL));
}

void* GetProcAddress(HMODULE Module, const AnsiString& Name) {
    if (Module == 0)
        return nullptr;
    return dlsym(reinterpret_cast<void*>(Module), Name.c_str());
}

bool FreeLibrary(HMODULE Module) {
    return Module != 0 && dlclose(reinterpret_cast<void*>(Module)) == 0;
}
