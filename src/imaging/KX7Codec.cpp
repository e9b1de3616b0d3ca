// The segment decoder: the line coding (line codes with escape runs, copies and XOR from the
// previous row, raw rows) and the segment-level run coding. Every byte read is checked
// against the coded size and every item against the room left in its row before it is
// written, so no coded data can reach outside its buffers. Includes KX7Image.h only.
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

// The coded bytes with a bounds-checked read position.
struct TSource {
    const uint8_t* Bytes;
    uint32_t Size;
    uint32_t Pos = 0;

    uint8_t Next() {
        if (Pos >= Size)
            SourceOverflow();
        return Bytes[Pos++];
    }
    const uint8_t* Take(uint32_t Count) {
        if (Count > Size - Pos)
            SourceOverflow();
        const uint8_t* p = Bytes + Pos;
        Pos += Count;
        return p;
    }
};

// One row under construction: Width pixels at Row, the previous stored row Stride bytes back
// (nullptr in a segment's first row).
struct TRowWriter {
    uint8_t* Row;
    const uint8_t* Prev;
    uint32_t Width;
    uint32_t Col = 0;

    uint32_t Room() const { return Width - Col; }
    void Fill(uint32_t Count, uint8_t Value) {
        if (Count > Room())
            LineOverflow();
        std::memset(Row + Col, Value, Count);
        Col += Count;
    }
    void Copy(uint32_t Count) {
        if (!Prev)
            InvalidLineCode();
        if (Count > Room())
            LineOverflow();
        std::memcpy(Row + Col, Prev + Col, Count);
        Col += Count;
    }
};

// Pixels from escape runs until the row is complete.
void DecodeEscapeRuns(TSource& Src, TRowWriter& Out, uint8_t E1, uint8_t E2) {
    while (Out.Col < Out.Width) {
        // Plain pixels are the common case: copy them without going through the item switch.
        uint32_t pos = Src.Pos;
        uint32_t col = Out.Col;
        const uint32_t end = Src.Size;
        while (pos < end && col < Out.Width) {
            uint8_t b = Src.Bytes[pos];
            if (b == E1 || b == E2)
                break;
            Out.Row[col++] = b;
            ++pos;
        }
        Src.Pos = pos;
        Out.Col = col;
        if (col >= Out.Width)
            return;
        uint8_t b = Src.Next();
        if (b == E2) {
            uint8_t c = Src.Next();
            if (c == E1)
                Out.Fill(1, E2);
            else if (c == E2)
                Out.Fill(2, E2);
            else
                Out.Fill(3, c);
        } else { // b == E1
            uint8_t c = Src.Next();
            if (c == 0 || c == 1) {
                Out.Fill(c + 1u, E1);
            } else if (c == 2) {
                uint8_t n = Src.Next();
                Out.Copy(n == 0 ? Out.Room() : n);
            } else {
                uint8_t v = Src.Next();
                Out.Fill(c, v);
            }
        }
    }
}

} // namespace

void TKX7ImageSegment::DecodeLines(const uint8_t* Source, uint8_t* Dest, uint16_t CodedSize,
                                   uint16_t Width, uint16_t Rows, bool Raw) {
    if (!Raw && E1 == E2)
        InvalidLineCode();
    const uint32_t stride = TKX7Image::Stride(Width);
    TSource src{Source, CodedSize};
    for (uint32_t j = 0; j < Rows; ++j) {
        TRowWriter out{Dest + j * stride, j > 0 ? Dest + (j - 1) * stride : nullptr, Width};
        while (out.Col < out.Width) {
            if (src.Pos >= src.Size)
                SourceOverflow();
            uint8_t code = Raw ? 0 : src.Next();
            if (j == 0 && (code == 2 || code == 7 || code >= 8))
                InvalidLineCode();
            switch (code) {
            case 0: {
                uint32_t n = out.Room();
                std::memcpy(out.Row + out.Col, src.Take(n), n);
                out.Col = out.Width;
                break;
            }
            case 1:
            case 3:
            case 4:
            case 5:
                DecodeEscapeRuns(src, out, E1, E2);
                break;
            case 2:
                DecodeEscapeRuns(src, out, E1, E2);
                for (uint32_t x = 0; x < out.Width; ++x)
                    out.Row[x] ^= out.Prev[x];
                break;
            case 6:
                out.Fill(out.Room(), src.Next());
                break;
            case 7:
                out.Copy(out.Room());
                break;
            default:
                out.Copy(code);
                break;
            }
        }
        std::memset(out.Row + Width, 0, stride - Width);
    }
}

void TKX7ImageSegment::DecodeRuns(const uint8_t* Source, uint8_t* Dest, uint16_t CodedSize,
                                  uint16_t Width, uint16_t Rows) {
    if (E1 == E2)
        InvalidLineCode();
    const uint32_t stride = TKX7Image::Stride(Width);
    TSource src{Source, CodedSize};
    uint8_t value = 0;
    uint32_t due = 0;
    for (uint32_t j = 0; j < Rows; ++j) {
        uint8_t* row = Dest + j * stride;
        uint32_t col = 0;
        while (col < Width) {
            if (due == 0) {
                uint8_t b = src.Next();
                if (b != E1) {
                    // A stretch of plain pixels, copied in one go.
                    uint32_t pos = src.Pos - 1;
                    row[col++] = b;
                    ++pos;
                    while (col < Width && pos < src.Size && src.Bytes[pos] != E1)
                        row[col++] = src.Bytes[pos++];
                    src.Pos = pos;
                    continue;
                }
                uint8_t c = src.Next();
                if (c < 2) {
                    value = E1;
                    due = c + 1u;
                } else {
                    value = src.Next();
                    due = c;
                }
            }
            uint32_t n = due < Width - col ? due : Width - col;
            std::memset(row + col, value, n);
            col += n;
            due -= n;
        }
        std::memset(row + Width, 0, stride - Width);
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
