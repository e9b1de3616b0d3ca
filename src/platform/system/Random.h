// The one process-wide random generator: a linear congruential generator whose draws every
// shuffle and random choice of the program share, in program order.
#pragma once

#include <cstdint>

// The generator's state; start-up seeds it once.
uint32_t& RandSeed();
// S := S * 134775813 + 1 (mod 2^32), then the upper 32 bits of N * S: a number in 0 .. N - 1.
uint32_t Random(uint32_t n);
