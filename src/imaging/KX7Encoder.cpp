// The segment encoder: escape choice, line coding of each row with runs, copies and XOR
// candidates, and the fall-back to segment-level runs or raw rows. The saver never runs it;
// the tools write the library with it. Includes KX7Image.h and the platform's streams.
#include <algorithm>
#include <cstring>
#include <vector>

#include "imaging/KX7Image.h"
#include "platform/system/Streams.h"

namespace {

// The longest length one byte can hold; runs, copies and the prefix and tail counts all stop here.
constexpr uint16_t kMaxRun = 255;
// Copies from the previous row pay off from this many equal pixels on.
constexpr uint16_t kMinPrefix = 8;
// A copy item costs three bytes, so four plain pixels are the shortest stretch it makes smaller;
// the same holds for kMinStretch.
constexpr uint16_t kMinTrailing = 4;
constexpr uint16_t kMinStretch = 4;
// A line code past this length can never beat the raw row of a row of at most 65280 pixels;
// stopping there keeps the 16-bit positions from wrapping on very wide rows.
constexpr uint16_t kGiveUpLength = 65280;

// Room for the worst line code of a row: two bytes per pixel plus a prefix and a tail.
size_t LineBufferBytes(uint16_t Width) {
    return 3u * Width + 8;
}

void ReadRow(TStream& Stream, std::vector<uint8_t>& Row, uint16_t Stride) {
    Stream.ReadBuffer(Row.data(), Stride);
}

} // namespace

// Counts how often each value occurs and returns the two rarest, E1 in the low byte and E2 in the
// high one, since an escape value met as a single pixel costs two bytes.
uint16_t TKX7ImageSegment::ChooseEscapes(TStream& Stream, int32_t Offset, uint16_t Width,
                                         uint16_t Rows) {
    if (Width == 0 || Rows == 0)
        return 0;
    const uint16_t stride = TKX7Image::Stride(Width);
    uint32_t counts[256] = {};
    std::vector<uint8_t> row(Width);
    for (int32_t r = Rows - 1; r >= 0; --r) {
        Stream.SetPosition(static_cast<int64_t>(Offset) + static_cast<int64_t>(r) * stride);
        int32_t got = Stream.Read(row.data(), Width);
        for (int32_t i = 0; i < std::max(got, 0); ++i)
            ++counts[row[i]];
        if (got < Width)
            break;
    }
    // Throughout the scan counts[e1] <= counts[e2]; value 0 is no candidate and a tie keeps the
    // value found first. With counts 5, 0 and 0 for values 1, 2 and 3, the swap gives e1 = 2 and
    // e2 = 1, then 3 replaces 1, and the result is 0x0302.
    uint8_t e1 = 1, e2 = 2;
    if (counts[2] < counts[1])
        std::swap(e1, e2);
    for (int v = 3; v <= 255; ++v) {
        if (counts[v] < counts[e1]) {
            e2 = e1;
            e1 = static_cast<uint8_t>(v);
        } else if (counts[v] < counts[e2]) {
            e2 = static_cast<uint8_t>(v);
        }
    }
    return static_cast<uint16_t>(e1 | (e2 << 8));
}

// Writes one run in the form DecodeEscapeRuns reads and moves Position on. Count must not exceed
// 255 and is left unchanged, so the caller starts the next run itself. After E1, 0 and 1 mean one
// or two E1 pixels and 2 means a copy, which is why only counts from 3 on can be runs.
void TKX7ImageSegment::EmitRun(uint8_t* Out, uint16_t& Position, uint16_t& Count, uint8_t Value) {
    uint8_t* p = Out + Position;
    if (Count == 0)
        return;
    // Two bytes instead of three. The escapes are excluded because E2 E1 already means one E2
    // pixel and E2 E2 means two.
    if (Count == 3 && Value != E1 && Value != E2) {
        *p++ = E2;
        *p++ = Value;
    } else if (Count >= 3) {
        *p++ = E1;
        *p++ = static_cast<uint8_t>(Count);
        *p++ = Value;
    } else if (Value == E1) {
        *p++ = E1;
        *p++ = static_cast<uint8_t>(Count - 1);
    } else if (Value == E2) {
        *p++ = E2;
        *p++ = Count == 1 ? E1 : E2;
    } else {
        for (uint16_t i = 0; i < Count; ++i)
            *p++ = Value;
    }
    Position = static_cast<uint16_t>(p - Out);
}

// Codes a row in one pass and returns its length, or 0xFFFF when it gives up. Without UseCopies,
// Previous is not read and the line code is the first byte of Out, which EncodeLine relies on.
uint16_t TKX7ImageSegment::EncodeLineRuns(uint8_t* Out, const uint8_t* Row, const uint8_t* Previous,
                                          uint16_t Width, bool UseCopies, uint16_t Prefix,
                                          uint16_t Trailing) {
    uint16_t pos = 0;
    uint16_t x = 0;
    // The prefix length is itself the line code: the decoder takes codes from 8 on as copy counts,
    // so a shorter prefix has no such form.
    if (UseCopies && Prefix >= kMinPrefix) {
        Out[pos++] = static_cast<uint8_t>(Prefix);
        x = Prefix;
    }
    Out[pos++] = 1;
    const uint16_t end = UseCopies ? static_cast<uint16_t>(Width - Trailing) : Width;

    // The run not yet written.
    uint16_t runStart = x;
    uint16_t runCount = 0;
    uint8_t runValue = 0;
    // The stretch of pixels equal to the previous row's being followed, and what the coding
    // looked like when it began: the output position and the run then in progress.
    bool inStretch = false;
    uint16_t stretchStart = 0;
    uint16_t stretchPos = 0;
    uint16_t preRunCount = 0;
    uint8_t preRunValue = 0;

    // A run of 3 or more that ends at least as long as the stretch leaves the stretch as runs.
    auto finishRun = [&] {
        // The comparison comes down to stretchStart >= runStart. A run of 6 from pixel 10 with a
        // stretch from 12 gives 6 >= 4, so the stretch is dropped.
        if (inStretch && runCount >= 3 && runCount >= runStart + runCount - stretchStart)
            inStretch = false;
        EmitRun(Out, pos, runCount, runValue);
        runStart = static_cast<uint16_t>(runStart + runCount);
        runCount = 0;
    };

    for (; x < end; ++x) {
        if (pos > kGiveUpLength)
            return 0xFFFF;
        const uint8_t v = Row[x];
        const bool same = UseCopies && v == Previous[x];
        if (inStretch && !same) {
            uint16_t length = static_cast<uint16_t>(x - stretchStart);
            uint16_t runLength = static_cast<uint16_t>(x - runStart);
            // True when the stretch began before the current run. With a stretch from 20, a run
            // from 27 and x = 30, 10 > 3 and the stretch becomes E1 2 10; had the run begun at 18,
            // it would stay a run.
            if (length >= kMinStretch && length > runLength) {
                // Rewrite from the stretch's first pixel: what the run then in progress held
                // before the stretch, then copies for the stretch.
                pos = stretchPos;
                uint16_t before = preRunCount;
                EmitRun(Out, pos, before, preRunValue);
                // A stretch of 300 becomes copies of 255 and 45. A length of 0 must not be written
                // here, as it means a copy to the row's end.
                while (length > 0) {
                    uint16_t n = std::min(length, kMaxRun);
                    Out[pos++] = E1;
                    Out[pos++] = 2;
                    Out[pos++] = static_cast<uint8_t>(n);
                    length = static_cast<uint16_t>(length - n);
                }
                runStart = x;
                runCount = 0;
            }
            inStretch = false;
        }
        if (runCount > 0 && (v != runValue || runCount == kMaxRun))
            finishRun();
        // This has to follow finishRun, so that stretchPos and preRunCount describe the output
        // after the finished run was written.
        if (same && !inStretch) {
            inStretch = true;
            stretchStart = x;
            stretchPos = pos;
            preRunCount = runCount;
            preRunValue = runValue;
        }
        if (runCount == 0) {
            runStart = x;
            runValue = v;
        }
        ++runCount;
    }
    EmitRun(Out, pos, runCount, runValue);
    if (UseCopies && Trailing > 0) {
        Out[pos++] = E1;
        Out[pos++] = 2;
        Out[pos++] = 0;
    }
    return pos;
}

// Writes the shortest form found to Out, which needs Width + 1 bytes for the raw row. The first
// row gets no code that refers to a previous row, since DecodeLines rejects those.
uint16_t TKX7ImageSegment::EncodeLine(uint8_t* Out, const uint8_t* Row, const uint8_t* Previous,
                                      uint16_t Width, bool First) {
    if (!First && std::memcmp(Row, Previous, Width) == 0) {
        Out[0] = 7;
        return 1;
    }
    if (std::all_of(Row, Row + Width, [&](uint8_t p) { return p == Row[0]; })) {
        Out[0] = 6;
        Out[1] = Row[0];
        return 2;
    }
    uint16_t prefix = 0, trailing = 0;
    if (!First) {
        while (prefix < Width && prefix < kMaxRun && Row[prefix] == Previous[prefix])
            ++prefix;
        if (prefix < kMinPrefix)
            prefix = 0;
        // Equal rows have already returned, so at least one pixel differs and prefix and tail
        // cannot overlap. If only pixel 12 of 20 differs, they are 12 and 7.
        while (trailing < Width && trailing < kMaxRun &&
               Row[Width - 1 - trailing] == Previous[Width - 1 - trailing])
            ++trailing;
        if (trailing < kMinTrailing)
            trailing = 0;
    }
    thread_local std::vector<uint8_t> a, b, x;
    a.resize(LineBufferBytes(Width));
    uint16_t length = EncodeLineRuns(a.data(), Row, Previous, Width, !First, prefix, trailing);
    const uint8_t* chosen = a.data();
    if (!First) {
        b.resize(LineBufferBytes(Width));
        x.resize(Width);
        for (uint16_t i = 0; i < Width; ++i)
            x[i] = Row[i] ^ Previous[i];
        // Copies are off because the decoder XORs the whole row after code 2, which would turn
        // copied pixels into zeros.
        uint16_t xorLength = EncodeLineRuns(b.data(), x.data(), Previous, Width, false, 0, 0);
        b[0] = 2;
        if (xorLength < length) {
            chosen = b.data();
            length = xorLength;
        }
    }
    if (length > Width) {
        Out[0] = 0;
        std::memcpy(Out + 1, Row, Width);
        return static_cast<uint16_t>(Width + 1);
    }
    std::memcpy(Out, chosen, length);
    return length;
}

// Expects the stream at the segment's first row and overwrites what line coding left in the
// buffer. Size serves as the write position.
void TKX7ImageSegment::EncodeRunsFromStream(TStream& Stream, uint16_t Width, uint16_t Rows) {
    Size = 0;
    const int64_t start = Stream.GetPosition();
    const uint32_t budget = static_cast<uint32_t>(Width) * Rows;
    const uint16_t stride = TKX7Image::Stride(Width);
    uint8_t* out = Lock();
    std::vector<uint8_t> row(stride), coded(2u * Width + 4);
    bool givenUp = false;
    for (uint16_t j = 0; j < Rows && !givenUp; ++j) {
        ReadRow(Stream, row, stride);
        uint32_t n = 0;
        for (uint16_t x = 0; x < Width;) {
            uint16_t count = 1;
            // Runs stop at the row's end, although DecodeRuns would carry them on. E2 has no
            // special meaning in this coding, so its pixels go out plain.
            while (x + count < Width && count < kMaxRun && row[x + count] == row[x])
                ++count;
            uint8_t v = row[x];
            if (count >= 3) {
                coded[n++] = E1;
                coded[n++] = static_cast<uint8_t>(count);
                coded[n++] = v;
            } else if (v == E1) {
                coded[n++] = E1;
                coded[n++] = static_cast<uint8_t>(count - 1);
            } else {
                for (uint16_t i = 0; i < count; ++i)
                    coded[n++] = v;
            }
            x = static_cast<uint16_t>(x + count);
        }
        // Checked before the copy, which keeps the writes inside the budget; a tie also goes to
        // raw rows.
        if (Size + n >= budget) {
            givenUp = true;
        } else {
            std::memcpy(out + Size, coded.data(), n);
            Size = static_cast<uint16_t>(Size + n);
        }
    }
    if (givenUp) {
        Stream.SetPosition(start);
        // Rows are stored without padding, which DecodeLines fills with zeros again.
        for (uint16_t j = 0; j < Rows; ++j) {
            ReadRow(Stream, row, stride);
            std::memcpy(out + static_cast<size_t>(j) * Width, row.data(), Width);
        }
        Flags |= sfRawRows;
        Size = static_cast<uint16_t>(budget);
    } else {
        Flags |= sfSegmentRuns;
    }
}

// Replaces the segment's buffer with coded rows read from the stream, where every earlier segment
// takes up as many bytes as segment 0. A failure leaves the segment without buffer or flags.
void TKX7ImageSegment::EncodeFromStream(TStream& Stream, uint16_t Width, uint16_t Height) {
    if (Flags & sfCoded)
        return;
    const int64_t offset =
        static_cast<int64_t>(SegmentBytes(Width, Height, 0)) * static_cast<int64_t>(Index);
    const uint16_t rows = SegmentRows(Width, Height, Index);
    const uint16_t stride = TKX7Image::Stride(Width);
    try {
        FreeBuffer();
        uint16_t escapes = ChooseEscapes(Stream, static_cast<int32_t>(offset), Width, rows);
        E1 = static_cast<uint8_t>(escapes & 0xFF);
        E2 = static_cast<uint8_t>(escapes >> 8);
        Flags &= ~(sfRawRows | sfSegmentRuns);
        // ChooseEscapes has moved the stream.
        Stream.SetPosition(offset);
        const uint32_t budget = static_cast<uint32_t>(Width) * rows;
        Allocate(static_cast<int32_t>(budget), GMEM_MOVEABLE);
        uint8_t* out = Lock();
        std::vector<uint8_t> row(stride), previous(stride), line(Width + 1u);
        uint32_t coded = 0;
        bool lineCoded = true;
        for (uint16_t j = 0; j < rows; ++j) {
            ReadRow(Stream, row, stride);
            uint16_t n = EncodeLine(line.data(), row.data(), previous.data(), Width, j == 0);
            // With a budget of 1000, 950 bytes coded and a line of 50, line coding is dropped even
            // on the last row.
            if (coded + n >= budget) {
                Stream.SetPosition(offset);
                EncodeRunsFromStream(Stream, Width, rows);
                lineCoded = false;
                break;
            }
            std::memcpy(out + coded, line.data(), n);
            coded += n;
            row.swap(previous);
        }
        if (lineCoded)
            Size = static_cast<uint16_t>(coded);
        if (Size < budget)
            Reallocate(Size);
        // Set for raw rows too, as Decode does nothing without it.
        Flags |= sfCoded;
        Unlock();
    } catch (...) {
        Flags = 0;
        E1 = 0;
        E2 = 0;
        FreeBuffer();
        throw;
    }
}
