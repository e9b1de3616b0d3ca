// Shared set-up of the host's tests: private folders, the command line, fake system libraries.
#pragma once

#include <dlfcn.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/folders_testenv.h"
#include "platform/system/SysUtils.h"

// What the fake password library records (tests/saverhost/fixtures/FakePasswordLib.cpp).
struct TFakePasswordState {
    int32_t Answer;
    int32_t Raise;
    int32_t Verifies;
    uintptr_t VerifyWindow;
    int32_t Changes;
    char Provider[16];
    uintptr_t Parent;
    uint32_t Reserved1, Reserved2;
};

// Sets the program's arguments (after the program itself).
inline void SetArguments(std::initializer_list<const char*> Args) {
    std::vector<const char*> argv{"vlscrsav"};
    argv.insert(argv.end(), Args.begin(), Args.end());
    SetCommandLine(static_cast<int>(argv.size()), argv.data());
}

class TFakeSystem {
public:
    explicit TFakeSystem(TTestFolders& Dirs) : Dirs_(Dirs), Folder_(Dirs.System) {}
    ~TFakeSystem() {
        for (void* h : Handles_)
            dlclose(h);
    }
    // Puts a copy of a fixture library into the system folder under Name and answers the
    // state of the fake password library there (nullptr for another library).
    TFakePasswordState* Install(const char* Fixture, const std::string& Name) {
        std::string path = Folder_ + "/" + Name;
        std::filesystem::copy_file(Fixture, path,
                                   std::filesystem::copy_options::overwrite_existing);
        // Loaded only when nobody else may write it, whatever the umask of the build.
        std::filesystem::permissions(path, std::filesystem::perms(0755));
        void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!h)
            return nullptr;
        Handles_.push_back(h);
        return static_cast<TFakePasswordState*>(dlsym(h, "FakePasswordState"));
    }
    // A fresh system folder: the loader keeps a library by its path while a handle is open.
    void UseFolder(const std::string& Sub) {
        Folder_ = Dirs_.Root + "/" + Sub;
        std::filesystem::create_directories(Folder_);
        std::filesystem::permissions(Folder_, std::filesystem::perms(0755));
        SetEnvironmentOverride(u"VLSCRSAV_SYSTEM_DIR", FromUtf8(Folder_));
    }
    // A saver password that the verification refuses: the stand-in library and the user's
    // setting that asks for it. Nullptr when the library cannot be loaded.
    TFakePasswordState* SetRefusingPassword() {
        TFakePasswordState* state = Install(VLS_FAKE_PASSWORD_LIB, "PASSWORD.CPL");
        if (state == nullptr)
            return nullptr;
        state->Answer = 0;
        WriteRegistry("\"ScreenSaveUsePassword\"=dword:00000001\n");
        return state;
    }
    const std::string& Folder() const { return Folder_; }
    void WriteRegistry(const std::string& Values) {
        TTestFolders::WriteFile(Dirs_.Config + "/vlscrsav/user.reg",
                                "[HKEY_CURRENT_USER\\Control Panel\\Desktop]\n" + Values);
    }

private:
    TTestFolders& Dirs_;
    std::string Folder_;
    std::vector<void*> Handles_;
};
