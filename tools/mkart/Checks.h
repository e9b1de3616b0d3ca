// The art's own checks after quantising; each failure raises std::runtime_error naming the
// image and the rule it breaks.
#pragma once

#include <vector>

#include "palette/Quantise.h"

// cakeStates: the pictures of the cake with 0..CakePieceCount pieces (DrawCakeStates).
void CheckArt(const std::vector<ArtImage>& all, const Quantised& q,
              const std::vector<ArtImage>& cakeStates);
