// What the two files of kx7dump share: an opened library with its images as top-down pixels.
// Includes the imaging library only.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "imaging/KX7Lib.h"

struct DumpImage {
    int W = 0, H = 0;
    bool Transparent = false;
    int Key = 0;
    std::vector<uint8_t> Px; // top-down, W per row
};

class DumpLibrary {
public:
    explicit DumpLibrary(const std::string& path);
    ~DumpLibrary();
    const DumpImage& Get(const std::string& name);
    // 0x00RRGGBB of a palette index.
    uint32_t Colour(int index) const;
    TKX7Library& Library() { return *lib_; }

private:
    TKX7Library* lib_;
    std::map<std::string, DumpImage> cache_;
};

// The scene as the saver shows it in the given phase (0..10), optionally with a page over it.
std::vector<uint32_t> ComposeScene(DumpLibrary& lib, int phase, bool page);
