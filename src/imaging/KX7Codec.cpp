// The segment decoder: the line coding (line codes with escape runs, copies and XOR from the
// previous row, raw rows) and the segment-level run coding. Every byte read is checked
// against the coded size and every item against the room left in its row before it is
// written, so no coded data can reach outside its buffers. The block stores, the run-first
// test and the eight-byte plain pixels each measured faster in bench/imaging_decode; the
// plain byte-at-a-time reading in tests/imaging/codec_reference_test.cpp checks them.
// Includes KX7Image.h only.
#include <bit>
#include <cstring>

#include "imaging/KX7Image.h"

namespace {

[[noreturn]] void SourceOverflow() {
    throw KX7Exception("Decode: source buffer overflow");
}
[[noreturn]] void InvalidLineCode() {
    throw KX7Exception("Decode: invalid line code");
}
[[noreturn]] void LineOverflow() {
    throw KX7Exception("Decode: output line overflow");
}

// Sixteen bytes stored or loaded at any address, allowed to alias anything.
typedef uint8_t TBytes16 __attribute__((vector_size(16), aligned(1), may_alias));

// The high bit of each byte of W that equals V. Bytes above the first match may be flagged
// falsely; the lowest flag is always exact, which is all the callers use.
inline uint64_t ByteMatches(uint64_t W, uint8_t V) {
    const uint64_t x = W ^ (0x0101010101010101ull * V);
    return (x - 0x0101010101010101ull) & ~x & 0x8080808080808080ull;
}

// The number of plain bytes (no escape E1 or E2) at the start of the eight bytes W.
inline uint32_t PlainPrefix(uint64_t W, uint8_t E1, uint8_t E2) {
    const uint64_t m = ByteMatches(W, E1) | ByteMatches(W, E2);
    return m ? static_cast<uint32_t>(std::countr_zero(m)) / 8 : 8;
}

// Row ^= Prev over Width bytes, 32 and then sixteen at a time.
void XorRow(uint8_t* Row, const uint8_t* Prev, uint32_t Width) {
    uint32_t x = 0;
    for (; x + 32 <= Width; x += 32) {
        const TBytes16 a = *reinterpret_cast<const TBytes16*>(Prev + x);
        const TBytes16 b = *reinterpret_cast<const TBytes16*>(Prev + x + 16);
        *reinterpret_cast<TBytes16*>(Row + x) ^= a;
        *reinterpret_cast<TBytes16*>(Row + x + 16) ^= b;
    }
    for (; x + 16 <= Width; x += 16)
        *reinterpret_cast<TBytes16*>(Row + x) ^= *reinterpret_cast<const TBytes16*>(Prev + x);
    for (; x < Width; ++x)
        Row[x] ^= Prev[x];
}

// The decoders keep every position in locals: the output is written through byte pointers,
// which could alias any field, so fields would be reloaded after every pixel.
//
// The coded bytes from P up to End, and the end of the output block: plain pixels are stored
// eight at a time, also past their row's end as long as the block goes on, since every byte
// after the current pixel is written again before anyone reads it.
struct TLineState {
    const uint8_t* P;
    const uint8_t* End;
    uint8_t* BlockEnd;
};

// Count bytes of Value at P, 32 at a time: the bytes after the count up to the next
// multiple of 32 are written too, so they must lie inside the output block (Room bytes from
// P on), or the exact fill is taken. Those bytes are written again before anyone reads them.
inline void FillOver(uint8_t* P, uint8_t Value, uint32_t Count, size_t Room) {
    if (Room < ((Count + 31u) & ~31u)) {
        std::memset(P, Value, Count);
        return;
    }
    const TBytes16 block = TBytes16{} + Value;
    for (uint32_t i = 0; i < Count; i += 32) {
        *reinterpret_cast<TBytes16*>(P + i) = block;
        *reinterpret_cast<TBytes16*>(P + i + 16) = block;
    }
}

// As FillOver, Count bytes copied from the previous row, Stride bytes before Dst. A byte
// that the copy must get right is read from before Dst, so never from the spill of an
// earlier block of the same copy.
inline void CopyOver(uint8_t* Dst, const uint8_t* Src, uint32_t Count, size_t Room) {
    if (Room < ((Count + 31u) & ~31u)) {
        std::memcpy(Dst, Src, Count);
        return;
    }
    for (uint32_t i = 0; i < Count; i += 32) {
        const TBytes16 a = *reinterpret_cast<const TBytes16*>(Src + i);
        const TBytes16 b = *reinterpret_cast<const TBytes16*>(Src + i + 16);
        *reinterpret_cast<TBytes16*>(Dst + i) = a;
        *reinterpret_cast<TBytes16*>(Dst + i + 16) = b;
    }
}

// Pixels from escape runs until the row is complete. Inlined into both callers: a call
// would spill the positions to memory at every line code.
[[gnu::always_inline]] inline void DecodeEscapeRuns(TLineState& St, uint8_t* Row, uint8_t* RowEnd,
                                                    uint8_t*& Q, const uint8_t* Prev, uint8_t E1,
                                                    uint8_t E2) {
    const uint8_t* p = St.P;
    const uint8_t* const end = St.End;
    uint8_t* q = Q;
    uint8_t* const blockEnd = St.BlockEnd;
    auto next = [&]() -> uint8_t {
        if (p >= end)
            SourceOverflow();
        return *p++;
    };
    auto fill = [&](uint32_t Count, uint8_t Value) {
        if (Count > static_cast<uint32_t>(RowEnd - q))
            LineOverflow();
        FillOver(q, Value, Count, static_cast<size_t>(blockEnd - q));
        q += Count;
    };
    while (q < RowEnd) {
        // A run (E1 c v) is the most common item of all; it goes first. Next come single
        // plain pixels between runs; longer stretches of them go on below.
        if (end - p >= 3) {
            const uint8_t b = p[0];
            if (b == E1 && p[1] >= 3) {
                const uint8_t count = p[1], value = p[2];
                p += 3;
                fill(count, value);
                continue;
            }
            if (b != E1 && b != E2) {
                *q++ = b;
                ++p;
                if (q >= RowEnd || *p == E1 || *p == E2)
                    continue;
            }
        }
        // Plain pixels come next: eight bytes go out at once, and the position moves on
        // over the plain ones among them.
        while (end - p >= 8 && blockEnd - q >= 8 && *p != E1 && *p != E2) {
            uint64_t w;
            std::memcpy(&w, p, 8);
            std::memcpy(q, &w, 8);
            const uint32_t room = static_cast<uint32_t>(RowEnd - q);
            uint32_t plain = PlainPrefix(w, E1, E2);
            if (plain > room)
                plain = room;
            p += plain;
            q += plain;
            if (plain < 8)
                break;
        }
        if (q < RowEnd && p < end && *p != E1 && *p != E2) {
            do
                *q++ = *p++;
            while (q < RowEnd && p < end && *p != E1 && *p != E2);
            // The item after plain pixels is most likely a run again.
            continue;
        }
        if (q >= RowEnd)
            break;
        const uint8_t b = next();
        const uint8_t c = next();
        if (b == E2) {
            if (c == E1)
                fill(1, E2);
            else if (c == E2)
                fill(2, E2);
            else
                fill(3, c);
        } else if (c < 2) { // b == E1
            fill(c + 1u, E1);
        } else if (c == 2) {
            const uint8_t n = next();
            if (!Prev)
                InvalidLineCode();
            const uint32_t count = n == 0 ? static_cast<uint32_t>(RowEnd - q) : n;
            if (count > static_cast<uint32_t>(RowEnd - q))
                LineOverflow();
            CopyOver(q, Prev + (q - Row), count, static_cast<size_t>(blockEnd - q));
            q += count;
        } else {
            fill(c, next());
        }
    }
    St.P = p;
    Q = q;
}

} // namespace

void TKX7ImageSegment::DecodeLines(const uint8_t* Source, uint8_t* Dest, uint16_t CodedSize,
                                   uint16_t Width, uint16_t Rows, bool Raw) {
    const uint8_t e1 = E1, e2 = E2;
    if (!Raw && e1 == e2)
        InvalidLineCode();
    const uint32_t stride = TKX7Image::Stride(Width);
    TLineState st{Source, Source + CodedSize, Dest + static_cast<size_t>(Rows) * stride};
    for (uint32_t j = 0; j < Rows; ++j) {
        uint8_t* const row = Dest + j * stride;
        uint8_t* const rowEnd = row + Width;
        const uint8_t* const prev = j > 0 ? row - stride : nullptr;
        uint8_t* q = row;
        while (q < rowEnd) {
            if (st.P >= st.End)
                SourceOverflow();
            const uint8_t code = Raw ? 0 : *st.P++;
            if (!prev && (code == 2 || code == 7 || code >= 8))
                InvalidLineCode();
            const auto room = static_cast<uint32_t>(rowEnd - q);
            switch (code) {
            case 0:
                if (room > static_cast<uint32_t>(st.End - st.P))
                    SourceOverflow();
                std::memcpy(q, st.P, room);
                st.P += room;
                q = rowEnd;
                break;
            case 1:
            case 3:
            case 4:
            case 5:
                DecodeEscapeRuns(st, row, rowEnd, q, prev, e1, e2);
                break;
            case 2:
                DecodeEscapeRuns(st, row, rowEnd, q, prev, e1, e2);
                XorRow(row, prev, Width);
                break;
            case 6:
                if (st.P >= st.End)
                    SourceOverflow();
                std::memset(q, *st.P++, room);
                q = rowEnd;
                break;
            case 7:
                std::memcpy(q, prev + (q - row), room);
                q = rowEnd;
                break;
            default:
                if (code > room)
                    LineOverflow();
                std::memcpy(q, prev + (q - row), code);
                q += code;
                break;
            }
        }
        if (stride != Width)
            std::memset(rowEnd, 0, stride - Width);
    }
}

void TKX7ImageSegment::DecodeRuns(const uint8_t* Source, uint8_t* Dest, uint16_t CodedSize,
                                  uint16_t Width, uint16_t Rows) {
    const uint8_t e1 = E1;
    if (e1 == E2)
        InvalidLineCode();
    const uint32_t stride = TKX7Image::Stride(Width);
    const uint8_t* p = Source;
    const uint8_t* const end = Source + CodedSize;
    auto next = [&]() -> uint8_t {
        if (p >= end)
            SourceOverflow();
        return *p++;
    };
    uint8_t* const blockEnd = Dest + static_cast<size_t>(Rows) * stride;
    // One run state for the whole segment: a run may go on into the next row.
    uint8_t value = 0;
    uint32_t due = 0;
    for (uint32_t j = 0; j < Rows; ++j) {
        uint8_t* q = Dest + j * stride;
        uint8_t* const rowEnd = q + Width;
        while (q < rowEnd) {
            if (due == 0) {
                const uint8_t b = next();
                if (b != e1) {
                    *q++ = b;
                    while (q < rowEnd && p < end && *p != e1)
                        *q++ = *p++;
                    continue;
                }
                const uint8_t c = next();
                if (c < 2) {
                    value = e1;
                    due = c + 1u;
                } else {
                    value = next();
                    due = c;
                }
            }
            const auto room = static_cast<uint32_t>(rowEnd - q);
            const uint32_t n = due < room ? due : room;
            FillOver(q, value, n, static_cast<size_t>(blockEnd - q));
            q += n;
            due -= n;
        }
        if (stride != Width)
            std::memset(rowEnd, 0, stride - Width);
    }
}

void TKX7ImageSegment::Decode(uint16_t Width, uint16_t Height) {
    if (!(Flags & sfCoded))
        return;
    const uint16_t codedSize = Size;
    HGLOBAL coded = DetachBuffer();
    const auto* source = static_cast<const uint8_t*>(GlobalLock(coded));
    try {
        if (!source)
            SourceOverflow();
        Allocate(SegmentBytes(Width, Height, Index), GMEM_MOVEABLE);
        uint8_t* dest = Lock();
        uint16_t rows = SegmentRows(Width, Height, Index);
        if (Flags & sfSegmentRuns)
            DecodeRuns(source, dest, codedSize, Width, rows);
        else
            DecodeLines(source, dest, codedSize, Width, rows, (Flags & sfRawRows) != 0);
    } catch (...) {
        Flags &= ~sfCoded;
        GlobalUnlock(coded);
        GlobalFree(coded);
        FreeBuffer();
        throw;
    }
    Flags &= ~sfCoded;
    GlobalUnlock(coded);
    GlobalFree(coded);
    Unlock();
}
