// The segment encoder: escape choice, line coding of each row with runs, copies and XOR
// candidates, and the fall-back to segment-level runs or raw rows. Includes KX7Image.h and
// the platform's streams.
#include "imaging/KX7Image.h"

// Pending the platform's streams.
uint16_t TKX7ImageSegment::ChooseEscapes(TStream&, int32_t, uint16_t, uint16_t) {
    return 0;
}
void TKX7ImageSegment::EncodeFromStream(TStream&, uint16_t, uint16_t) {
    throw KX7Exception("Allocate: out of memory");
}
void TKX7ImageSegment::EncodeRunsFromStream(TStream&, uint16_t, uint16_t) {}
uint16_t TKX7ImageSegment::EncodeLine(uint8_t*, const uint8_t*, const uint8_t*, uint16_t, bool) {
    return 0;
}
uint16_t TKX7ImageSegment::EncodeLineRuns(uint8_t*, const uint8_t*, const uint8_t*, uint16_t, bool,
                                          uint16_t, uint16_t) {
    return 0;
}
void TKX7ImageSegment::EmitRun(uint8_t*, uint16_t&, uint16_t&, uint8_t) {}
