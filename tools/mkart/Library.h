// The library file: written from the quantised images, then reopened and compared image by
// image. Both raise std::runtime_error (or the library's own exception) on any difference.
#pragma once

#include <string>
#include <vector>

#include "palette/Quantise.h"

void WriteLibrary(const std::vector<ArtImage>& images, const Quantised& q, const std::string& path);
void VerifyLibrary(const std::vector<ArtImage>& images, const Quantised& q,
                   const std::string& path);
