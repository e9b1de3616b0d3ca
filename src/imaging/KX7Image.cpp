// TKX7Image: making blank or encoded images, decoding, clearing, the header rules and the
// row geometry. Includes KX7Image.h; the surface comes from KX7ImageData.h.
#include "imaging/KX7Image.h"

#include <algorithm>
#include <cstring>

// Builds an image's segments, decodes them in place and frees them. Init fills one segment per
// partition slot, either coded from the stream or zeroed, and DecodeAll later turns coded segments
// into plain rows. Header.Kind follows each stage and changes only once every segment has
// succeeded. A failure during either stage clears the image and rethrows.
TKX7Image::TKX7Image() {
    Header.Kind = ikEmpty;
}

TKX7Image::~TKX7Image() {
    Clear();
}

void TKX7Image::Init(const TKX7Name& Name, TStream* AStream, uint16_t Width, uint16_t Height) {
    Clear();
    MakeHeader(Header, Name, Width, Height);
    // An empty image has no segments; any other must cut into segments that hold its rows.
    if (Width != 0 && Height != 0 && !TKX7ImageSegment::PartitionHolds(Width, Height))
        throw KX7Exception("Invalid KX7 image header");
    try {
        SegmentCount = static_cast<uint16_t>(TKX7ImageSegment::SegmentCount(Width, Height));
        Segments.assign(SegmentCount, nullptr);
        for (uint16_t k = 0; k < SegmentCount; ++k) {
            auto* segment = new TKX7ImageSegment(this, k);
            // Stored before it is filled, so that Clear in the handler deletes it if coding or
            // allocation throws.
            Segments[k] = segment;
            if (AStream)
                segment->EncodeFromStream(*AStream, Width, Height);
            else
                segment->Allocate(TKX7ImageSegment::SegmentBytes(Width, Height, k),
                                  GMEM_MOVEABLE | GMEM_ZEROINIT);
        }
        Header.Kind = AStream ? ikCoded : ikPlain;
    } catch (...) {
        Clear();
        throw;
    }
}

void TKX7Image::DecodeAll() {
    if (Header.Kind != ikCoded)
        return;
    // One Kind describes all segments, so a half-decoded image cannot be kept.
    try {
        for (TKX7ImageSegment* segment : Segments)
            segment->Decode(Header.Width, Header.Height);
        Header.Kind = ikPlain;
    } catch (...) {
        Clear();
        throw;
    }
}

// Name, width, height and Stream stay as they were.
void TKX7Image::Clear() {
    for (TKX7ImageSegment* segment : Segments)
        delete segment;
    Segments.clear();
    SegmentCount = 0;
    Header.Kind = ikEmpty;
}

// Rounds up to a multiple of 4: width 5 gives 8.
uint16_t TKX7Image::Stride(uint16_t Width) {
    return static_cast<uint16_t>((Width + 3) & ~3);
}

// One bit per pixel in whole 32-bit words: width 33 gives 64 bits, 8 bytes.
int32_t TKX7Image::MaskStride(uint16_t Width) {
    return ((Width + 31) & ~31) / 8;
}

uint32_t TKX7Image::PixelBytes(uint16_t Width, uint16_t Height) {
    return static_cast<uint32_t>(Height) * Stride(Width);
}

void TKX7Image::MakeHeader(TKX7ImageHeader& AHeader, const TKX7Name& Name, uint16_t Width,
                           uint16_t Height) {
    // Zeroing first ends a short name with zeros, where ReadImageName stops.
    AHeader = TKX7ImageHeader{};
    std::memcpy(AHeader.Name, Name.Chars, Name.Length);
    AHeader.Width = Width;
    AHeader.Height = Height;
    // Keeps the low 8 bits: 300 segments store 44.
    AHeader.SegmentCount = static_cast<uint8_t>(TKX7ImageSegment::SegmentCount(Width, Height));
    AHeader.Kind = ikEmpty;
    AHeader.Format = KX7ImageFormat;
}

// Checks single fields only; ReadRecordTable compares the segment count with the geometry.
void TKX7Image::ValidateHeader(const TKX7ImageHeader& AHeader) {
    if (AHeader.Width == 0 || AHeader.Width > KX7MaxWidth || AHeader.Height == 0 ||
        AHeader.SegmentCount == 0 || (AHeader.Kind != ikCoded && AHeader.Kind != ikPlain) ||
        AHeader.Format != KX7ImageFormat)
        throw KX7Exception("Invalid KX7 image header");
}
