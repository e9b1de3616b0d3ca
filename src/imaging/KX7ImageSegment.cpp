// TKX7ImageSegment: the segment's movable block through its states (none, not loaded,
// loaded, locked) and the partition geometry. Includes KX7Image.h and the memory blocks.
#include "imaging/KX7Image.h"

#include <algorithm>

TKX7ImageSegment::TKX7ImageSegment(TKX7Image* AImage, uint16_t AIndex)
    : Index(AIndex), Image(AImage) {}

TKX7ImageSegment::~TKX7ImageSegment() {
    FreeBuffer();
}

void TKX7ImageSegment::MarkUnloaded(uint16_t ASize) {
    FreeBuffer();
    // A small discardable block, discarded at once: the handle stays and tells the first
    // Lock to read the bytes from the file.
    Handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_DISCARDABLE, 8);
    if (!Handle)
        throw KX7Exception("Allocate: out of memory");
    GlobalReAlloc(Handle, 0, GMEM_MOVEABLE);
    Size = ASize;
}

void TKX7ImageSegment::Allocate(int32_t Bytes, uint32_t AllocFlags) {
    FreeBuffer();
    if (Bytes < 0)
        throw KX7Exception("Allocate: out of memory");
    // A block of 0 bytes would come back discarded and read as "not loaded"; one spare byte
    // keeps an empty segment loaded.
    Handle = GlobalAlloc(AllocFlags, Bytes > 0 ? static_cast<size_t>(Bytes) : 1);
    if (!Handle)
        throw KX7Exception("Allocate: out of memory");
    Size = static_cast<uint16_t>(Bytes);
}

void TKX7ImageSegment::Reallocate(int32_t Bytes) {
    if (!Handle)
        throw KX7Exception("Reallocate: segment buffer not allocated");
    bool wasLocked = Locked();
    Unlock();
    if (Bytes < 0 ||
        !GlobalReAlloc(Handle, Bytes > 0 ? static_cast<size_t>(Bytes) : 1, GMEM_MOVEABLE)) {
        FreeBuffer();
        throw KX7Exception("Reallocate: out of memory");
    }
    Size = static_cast<uint16_t>(Bytes);
    if (wasLocked)
        Lock();
}

uint8_t* TKX7ImageSegment::Lock() {
    if (!Handle)
        throw KX7Exception("Segment Lock: segment buffer not allocated");
    if (!Data)
        Data = static_cast<uint8_t*>(GlobalLock(Handle));
    if (Data)
        return Data;
    if ((GlobalFlags(Handle) & GMEM_DISCARDED) && Image) {
        Image->LoadSegment(Index);
        if (Handle)
            Data = static_cast<uint8_t*>(GlobalLock(Handle));
        if (Data)
            return Data;
    }
    // A block that exists but gives no address: the callers need an address or an exception.
    throw KX7Exception("Segment Lock: segment buffer not allocated");
}

void TKX7ImageSegment::Unlock() {
    if (Data) {
        GlobalUnlock(Handle);
        Data = nullptr;
    }
}

HGLOBAL TKX7ImageSegment::DetachBuffer() {
    if (Handle) {
        Lock();
        Unlock();
        GlobalReAlloc(Handle, 0, GMEM_MODIFY | GMEM_MOVEABLE);
    }
    HGLOBAL block = Handle;
    Handle = nullptr;
    Size = 0;
    Flags &= ~sfCoded;
    return block;
}

void TKX7ImageSegment::FreeBuffer() {
    Unlock();
    Flags &= ~sfCoded;
    if (Handle) {
        GlobalFree(Handle);
        Handle = nullptr;
        Size = 0;
    }
}

void TKX7ImageSegment::GetEscapes(uint8_t& AE1, uint8_t& AE2) const {
    AE1 = E1;
    AE2 = E2;
}

uint8_t* TKX7ImageSegment::RowAddress(uint8_t* Base, uint16_t Stride, uint16_t Column,
                                      uint16_t Row) {
    return Base + static_cast<size_t>(Stride) * Row + Column;
}

namespace {

// The partition rule: N segments of R rows (the last may hold fewer). Sizes in 64 bits.
struct TPartition {
    int64_t N = 0;
    int64_t R = 0;
};

TPartition Partition(uint16_t Width, uint16_t Height) {
    TPartition p;
    int64_t stride = TKX7Image::Stride(Width);
    int64_t total = stride * Height;
    // A row wider than a segment fits no segment at all.
    if (total == 0 || stride > KX7MaxSegmentBytes)
        return p;
    // Step by step the rule adds segments until R rows fit one: R x stride <= 65280 holds
    // exactly when total / N <= Rmax x stride, so the first N that fits is computed at once
    // (stepping would take tens of thousands of rounds for rows of more than 32640 bytes).
    const int64_t first = (total + KX7MaxSegmentBytes - 1) / KX7MaxSegmentBytes;
    const int64_t rowsMax = KX7MaxSegmentBytes / stride;
    p.N = std::max(first, total / (rowsMax * stride + 1) + 1);
    p.R = (total / p.N + stride - 1) / stride;
    return p;
}

} // namespace

uint16_t TKX7ImageSegment::SegmentRows(uint16_t Width, uint16_t Height, uint16_t K) {
    TPartition p = Partition(Width, Height);
    if (p.N == 0)
        return 0;
    if (K < p.N - 1)
        return static_cast<uint16_t>(p.R);
    int64_t last = Height - (p.N - 1) * p.R;
    return static_cast<uint16_t>(last > 0 ? last : 0);
}

uint16_t TKX7ImageSegment::SegmentBytes(uint16_t Width, uint16_t Height, uint16_t K) {
    return static_cast<uint16_t>(SegmentRows(Width, Height, K) * TKX7Image::Stride(Width));
}

uint16_t TKX7ImageSegment::SegmentMaskBytes(uint16_t Width, uint16_t Height, uint16_t K) {
    return static_cast<uint16_t>(SegmentRows(Width, Height, K) * TKX7Image::MaskStride(Width));
}

int32_t TKX7ImageSegment::SegmentCount(uint16_t Width, uint16_t Height) {
    uint32_t first = SegmentBytes(Width, Height, 0);
    if (first == 0)
        return 0;
    return static_cast<int32_t>((TKX7Image::PixelBytes(Width, Height) + first - 1) / first);
}

bool TKX7ImageSegment::PartitionHolds(uint16_t Width, uint16_t Height) {
    int32_t n = SegmentCount(Width, Height);
    if (n < 1)
        return false;
    int32_t full = SegmentRows(Width, Height, 0);
    int32_t last = SegmentRows(Width, Height, static_cast<uint16_t>(n - 1));
    return last >= 1 && last <= full && (n - 1) * full + last == Height;
}
