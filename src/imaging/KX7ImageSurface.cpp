// TKX7Image making and freeing the drawing surface that lies over its segments.
// Includes KX7Image.h and the surface.
#include "imaging/KX7Image.h"
#include "imaging/KX7ImageData.h"

TKX7ImageData* TKX7Image::CreateImageData(TKX7BMInfo* PBMInfo) {
    TKX7ImageData* surface = nullptr;
    try {
        DecodeAll();
        // A decode that failed took the segments with it: the image stays without pixels,
        // however often a surface is asked for.
        if (Header.Kind != ikPlain)
            return nullptr;
        surface = new TKX7ImageData();
        surface->Setup(Header.Width, Header.Height, SegmentCount, Segments.data(),
                       Header.TransparentIndex, Header.Transparent != 0, PBMInfo);
        return surface;
    } catch (...) {
        // No surface is an answer of its own: the caller tries again on its next lock.
        delete surface;
        return nullptr;
    }
}

void TKX7Image::FreeImageData(TKX7ImageData* AData) {
    for (TKX7ImageSegment* segment : Segments)
        segment->Unlock();
    delete AData;
}
