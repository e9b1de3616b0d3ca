// The private folder of one fuzzing process, for readers that open paths: made at start-up
// below /dev/shm (or the temporary folder), removed with everything in it when the process
// ends. Also the seed folder switch every target offers. Standard library and POSIX only.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <unistd.h>

class TFuzzScratch {
public:
    explicit TFuzzScratch(const char* Name) {
        std::filesystem::path base = std::filesystem::exists("/dev/shm")
                                         ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path();
        std::string pattern = (base / (std::string(Name) + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        Root = pattern;
    }
    ~TFuzzScratch() {
        std::error_code ec;
        std::filesystem::permissions(Root, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(Root, ec);
    }
    TFuzzScratch(const TFuzzScratch&) = delete;
    TFuzzScratch& operator=(const TFuzzScratch&) = delete;

    std::filesystem::path Root;
};

inline void WriteFuzzFile(const std::filesystem::path& Path, const uint8_t* Data, size_t Size) {
    std::ofstream out(Path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(Data), static_cast<std::streamsize>(Size));
}

inline void WriteFuzzFile(const std::filesystem::path& Path, std::string_view Bytes) {
    WriteFuzzFile(Path, reinterpret_cast<const uint8_t*>(Bytes.data()), Bytes.size());
}

// With FUZZ_MAKE_SEEDS=<folder> a target writes its hand-made seeds there and ends.
template <typename TMake> void MakeFuzzSeedsOnRequest(TMake Make) {
    if (const char* folder = std::getenv("FUZZ_MAKE_SEEDS")) {
        std::filesystem::create_directories(folder);
        Make(std::filesystem::path(folder));
        std::exit(0);
    }
}
