// Bit-exact linear congruential generator.
#include "platform/system/Random.h"

uint32_t& RandSeed() {
    static uint32_t seed = 0;
    return seed;
}

uint32_t Random(uint32_t n) {
    uint32_t& s = RandSeed();
    s = s * 134775813u + 1u;
    // The 64-bit product keeps its high half: n 10 with s 0x80000000 answers 5.
    return static_cast<uint32_t>((static_cast<uint64_t>(n) * s) >> 32);
}
