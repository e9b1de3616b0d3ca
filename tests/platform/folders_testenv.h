// A private set of user folders for one test: runtime, data, configuration, home and system
// folders below a fresh temporary folder, put in place through the environment overrides.
#pragma once

#include <stdlib.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/system/Folders.h"
#include "platform/system/Text.h"

class TTestFolders {
public:
    TTestFolders() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vls-test-XXXXXX").string();
        Root = mkdtemp(pattern.data());
        for (const char* sub : {"run", "data", "config", "home", "system"})
            std::filesystem::create_directories(Root + "/" + sub);
        Runtime = Root + "/run";
        Data = Root + "/data";
        Config = Root + "/config";
        Home = Root + "/home";
        System = Root + "/system";
        SetEnvironmentOverride(u"XDG_RUNTIME_DIR", FromUtf8(Runtime));
        SetEnvironmentOverride(u"XDG_DATA_HOME", FromUtf8(Data));
        SetEnvironmentOverride(u"XDG_CONFIG_HOME", FromUtf8(Config));
        SetEnvironmentOverride(u"HOME", FromUtf8(Home));
        SetEnvironmentOverride(u"VLSCRSAV_SYSTEM_DIR", FromUtf8(System));
        // The lock files carry the display: none unless a test sets one.
        SetEnvironmentOverride(u"DISPLAY", std::nullopt);
        // Libraries load only from a folder nobody else may write, whatever the umask.
        std::filesystem::permissions(System, std::filesystem::perms(0755));
    }
    ~TTestFolders() {
        ClearEnvironmentOverrides();
        std::error_code ec;
        std::filesystem::permissions(Root, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(Root, ec);
    }
    TTestFolders(const TTestFolders&) = delete;
    TTestFolders& operator=(const TTestFolders&) = delete;

    // Creates the missing parent folders first, since opening a stream does not.
    static void WriteFile(const std::string& path, const std::string& bytes) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::string Root, Runtime, Data, Config, Home, System;
};

// Makes the file at Path writable but not readable for as long as it lives. Root reads every
// file, so for root this thread's file access runs as the user nobody meanwhile, with the
// folders from Path up to Root opened to everyone.
class TUnreadableFile {
public:
    TUnreadableFile(std::string Path, const std::string& Root) : Path_(std::move(Path)) {
        chmod(Path_.c_str(), 0222);
        if (geteuid() != 0)
            return;
        for (std::filesystem::path p = std::filesystem::path(Path_).parent_path();;
             p = p.parent_path()) {
            chmod(p.c_str(), 0777);
            if (p == Root || p == p.parent_path())
                break;
        }
        setfsgid(65534);
        setfsuid(65534);
    }
    ~TUnreadableFile() {
        if (geteuid() == 0) {
            setfsuid(0);
            setfsgid(0);
        }
        chmod(Path_.c_str(), 0644);
    }
    TUnreadableFile(const TUnreadableFile&) = delete;
    TUnreadableFile& operator=(const TUnreadableFile&) = delete;

private:
    std::string Path_;
};
