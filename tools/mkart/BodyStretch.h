// How far the script set's small letters are stretched: each body is made to fill its slot but
// for an even margin each side, within bounds that keep the letter in shape. Includes the
// standard library only.
#pragma once

#include <algorithm>

constexpr double BodyMargin = 0.75; // wanted columns between a body and its slot's edge
constexpr double StretchMin = 0.8, StretchMax = 1.45;

// The horizontal scale of a body `body` columns wide in a slot `slot` columns wide. The slot's
// edges come first: a body too wide for the slot even at StretchMin is squeezed until it just
// fills the slot, since the letter's ink must stay inside its slot.
inline double BodyStretch(double slot, double body) {
    const double hi = std::min(StretchMax, slot / body);
    return std::min(std::max((slot - 2 * BodyMargin) / body, StretchMin), hi);
}
