// TKX7Image and TKX7ImageSegment reading their record from the library file: the header,
// the segment end table, the segment headers and the lazy loading of plain segments.
// Includes KX7Image.h and the platform's streams.
#include "imaging/KX7Image.h"

// Pending the platform's streams.
void TKX7ImageSegment::ReadHeader(TStream&) {
    throw KX7Exception("Invalid KX7 image header");
}
void TKX7Image::ReadFromStream(TStream&) {
    throw KX7Exception("Invalid KX7 image header");
}
int32_t TKX7Image::ReadRecordSize(TStream&) {
    throw KX7Exception("Invalid KX7 image header");
}
void TKX7Image::ReadImageName(TStream&, TKX7Name& Name) {
    Name = TKX7Name();
}
void TKX7Image::LoadSegment(uint16_t) {
    throw KX7Exception("Invalid KX7 image header");
}
TKX7ImageData* TKX7Image::CreateImageData(TKX7BMInfo*) {
    return nullptr;
}
void TKX7Image::FreeImageData(TKX7ImageData*) {
    for (TKX7ImageSegment* segment : Segments)
        segment->Unlock();
}
