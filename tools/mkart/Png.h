// A small PNG writer over libpng, shared by mkart and kx7dump. Includes the standard library.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Pixels are 0xAARRGGBB, top row first; returns false when the file cannot be written.
bool WritePng(const std::string& path, int w, int h, const std::vector<uint32_t>& argb);
