// LoadLibrary, GetProcAddress and FreeLibrary over dlopen, dlsym and dlclose.
// Includes SysLibs.h, Files.h, Text.h, dlfcn and POSIX.
#include "platform/system/SysLibs.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/system/Files.h"
#include "platform/system/Text.h"

namespace {

// Why the file or folder st describes may not supply code to this process; empty when it
// may: it must belong to root or to this user, and nobody else may write it.
std::string Distrust(const struct stat& st) {
    if (st.st_uid != 0 && st.st_uid != geteuid())
        return "belongs to another user";
    if (st.st_mode & (S_IWGRP | S_IWOTH))
        return "others may write it";
    return std::string();
}

// Why the regular file or the folder at path may not supply code; empty when it may.
std::string DistrustAt(const std::string& path, bool Folder) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || (Folder ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode)))
        return path + (Folder ? ": not a folder" : ": not a regular file");
    const std::string why = Distrust(st);
    return why.empty() ? why : path + ": " + why;
}

// The folder of a full path, named as one names it alone: "/a" for "/a/b", "/" for "/b".
std::string FolderOf(const std::string& file) {
    std::string folder, name;
    SplitPath(file, folder, name);
    if (folder.size() > 1)
        folder.pop_back();
    return folder;
}

// The library's own file when it, the folder it was asked from and the folder it lies in are
// all trusted, else empty with Why set. A missing file is simply absent (Why stays empty).
std::string TrustedFile(const std::string& path, std::string& Why) {
    char* real = realpath(path.c_str(), nullptr);
    if (!real)
        return std::string();
    const std::string file(real);
    std::free(real);
    // The folder named first: whoever may write it chooses what a link there points to.
    for (const auto& [place, folder] :
         {std::pair{FolderOf(path), true}, {file, false}, {FolderOf(file), true}})
        if (Why = DistrustAt(place, folder); !Why.empty())
            return std::string();
    return file;
}

} // namespace

HMODULE LoadLibrary(const String& FileName) {
    // Only a full path: a bare name would send dlopen searching the library path.
    if (FileName.empty() || FileName[0] != u'/')
        return 0;
    const std::string path = ToUtf8(FileName);
    std::string why;
    const std::string file = TrustedFile(path, why);
    if (!why.empty()) {
        // Another user's code would run inside this process, which may be root's.
        std::fprintf(stderr, "%s: not loaded, %s\n", path.c_str(), why.c_str());
        return 0;
    }
    if (file.empty())
        return 0;
    return reinterpret_cast<HMODULE>(dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL));
}

void* GetProcAddress(HMODULE Module, const AnsiString& Name) {
    if (Module == 0)
        return nullptr;
    return dlsym(reinterpret_cast<void*>(Module), Name.c_str());
}

bool FreeLibrary(HMODULE Module) {
    return Module != 0 && dlclose(reinterpret_cast<void*>(Module)) == 0;
}
