// A scratch folder for file tests, removed with everything in it when the test ends.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/system/Text.h"

class TempDir {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "vlsXXXXXX").string();
        path_ = mkdtemp(tmpl.data()) ? tmpl : std::string();
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The native path and the program's form of a name inside the folder.
    std::string Native(const std::string& name) const { return path_ + "/" + name; }
    String operator[](const std::string& name) const { return FromUtf8(Native(name)); }

    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(Native(name), std::ios::binary) << bytes;
    }
    std::string ReadAll(const std::string& name) const {
        std::ifstream in(Native(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void MakeFolder(const std::string& name) const {
        std::filesystem::create_directory(Native(name));
    }
    void Chmod(const std::string& name, mode_t mode) const { ::chmod(Native(name).c_str(), mode); }

private:
    std::string path_;
};
