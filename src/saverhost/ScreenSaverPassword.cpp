// The old-style saver password: the check before closing and the change request, through
// the system's libraries in its system directory. Includes ScreenSaver.h and the platform's
// registry, library and folder services.
#include <memory>

#include "platform/system/Folders.h"
#include "platform/system/Registry.h"
#include "platform/system/SysLibs.h"
#include "platform/system/WinUser.h"
#include "saverhost/ScreenSaver.h"

namespace {

using TVerifyScreenSavePwd = BOOL (*)(HWND);
using TPwdChangePasswordA = DWORD (*)(const char*, HWND, DWORD, DWORD);

// A system library by its name in the system directory; 0 when there is no system directory
// or no such library.
HMODULE LoadSystemLibrary(const String& Name) {
    char16_t buffer[MAX_PATH];
    uint32_t length = GetSystemDirectory(buffer, MAX_PATH);
    // A length that does not fit the buffer is no answer either.
    if (length == 0 || length >= MAX_PATH)
        return 0;
    String folder(buffer, length);
    if (folder.back() != u'/')
        folder += u'/';
    return LoadLibrary(folder + Name);
}

struct TLibraryRelease {
    void operator()(void* Module) const { FreeLibrary(reinterpret_cast<HMODULE>(Module)); }
};
using TLibraryHold = std::unique_ptr<void, TLibraryRelease>;

TLibraryHold Hold(HMODULE Module) {
    return TLibraryHold(reinterpret_cast<void*>(Module));
}

// Steps 4 to 9 of the check; any failure of them answers as no password would.
bool PasswordAgrees(HWND Window) {
    try {
        TRegistry registry;
        registry.RootKey = HKEY_CURRENT_USER;
        if (!registry.OpenKeyReadOnly(u"Control Panel\\Desktop"))
            return true;
        if (!registry.ValueExists(u"ScreenSaveUsePassword") ||
            registry.ReadInteger(u"ScreenSaveUsePassword") == 0)
            return true;
        TLibraryHold library = Hold(LoadSystemLibrary(u"PASSWORD.CPL"));
        if (!library)
            return true;
        auto verify = reinterpret_cast<TVerifyScreenSavePwd>(
            GetProcAddress(reinterpret_cast<HMODULE>(library.get()), "VerifyScreenSavePwd"));
        if (!verify)
            return true;
        return verify(Window) != FALSE;
    } catch (...) {
        // Raising here would reach the form's close query at every request and leave the
        // saver impossible to close.
        return true;
    }
}

} // namespace

bool TScreenSaver::VerifyPassword() {
    HWND foreground = GetForegroundWindow();
    if (AutoMouseHide)
        ShowCursor(TRUE);
    if (SwitchLetter() != u"S")
        return true;
    bool agreed = PasswordAgrees(foreground);
    if (!agreed && AutoMouseHide)
        ShowCursor(FALSE);
    return agreed;
}

void RequestPasswordChange(HWND Parent) {
    TLibraryHold library = Hold(LoadSystemLibrary(u"MPR.DLL"));
    if (!library)
        return;
    auto change = reinterpret_cast<TPwdChangePasswordA>(
        GetProcAddress(reinterpret_cast<HMODULE>(library.get()), "PwdChangePasswordA"));
    if (change)
        change("SCRSAVE", Parent, 0, 0);
}
