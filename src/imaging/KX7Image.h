// One picture in memory (TKX7Image) and its segments (TKX7ImageSegment): the movable blocks
// of stored rows, their lazy loading from the library file, the geometry every drawing part
// relies on, and the segment codec. Includes KX7Types.h and the platform's memory blocks.
#pragma once

#include <cstdint>
#include <vector>

#include "imaging/KX7Types.h"
#include "platform/system/MemBlock.h"

class TStream;
class TKX7Image;
class TKX7ImageData;
struct TKX7BMInfo;

// A run of stored rows of one image, in one movable block of at most 65280 bytes.
//
// Block states: none (Handle null), not loaded (a discarded block: the bytes are still in
// the file), loaded, locked (Data set). The lock is a state, not a count: a second Lock gives
// the same address, and one Unlock releases the segment.
class TKX7ImageSegment : public TObject {
public:
    uint8_t E1 = 0;
    uint8_t E2 = 0;
    uint8_t Flags = 0;
    HGLOBAL Handle = nullptr;
    uint8_t* Data = nullptr;
    // 16 bits: a scaled screen image on a large display has more than 255 segments.
    uint16_t Index = 0;
    // The block's size; for a segment not yet loaded, the size of its data in the file.
    uint16_t Size = 0;
    TKX7Image* Image = nullptr;

    TKX7ImageSegment(TKX7Image* AImage, uint16_t AIndex);
    ~TKX7ImageSegment() override;
    TKX7ImageSegment(const TKX7ImageSegment&) = delete;
    TKX7ImageSegment& operator=(const TKX7ImageSegment&) = delete;

    void ReadHeader(TStream& Stream);
    void MarkUnloaded(uint16_t ASize);
    void Allocate(int32_t Bytes, uint32_t AllocFlags);
    void Reallocate(int32_t Bytes);
    // The address of the segment's first byte, loading a not-loaded segment first; raises
    // rather than answer no address.
    uint8_t* Lock();
    void Unlock();
    bool Locked() const { return Data != nullptr; }
    HGLOBAL DetachBuffer();
    void FreeBuffer();
    void GetEscapes(uint8_t& AE1, uint8_t& AE2) const;

    // Decoding (KX7Codec.cpp).
    void Decode(uint16_t Width, uint16_t Height);
    void DecodeRuns(const uint8_t* Source, uint8_t* Dest, uint16_t CodedSize, uint16_t Width,
                    uint16_t Rows);
    // The line decoder on buffers: Rows rows of Width pixels into Dest (Rows x Stride bytes),
    // with this segment's escapes; Raw stores every row as line code 0 without its code byte.
    void DecodeLines(const uint8_t* Source, uint8_t* Dest, uint16_t CodedSize, uint16_t Width,
                     uint16_t Rows, bool Raw);

    // Encoding (KX7Encoder.cpp).
    static uint16_t ChooseEscapes(TStream& Stream, int32_t Offset, uint16_t Width, uint16_t Rows);
    void EncodeFromStream(TStream& Stream, uint16_t Width, uint16_t Height);
    // Out holds at least Width + 1 bytes.
    uint16_t EncodeLine(uint8_t* Out, const uint8_t* Row, const uint8_t* Previous, uint16_t Width,
                        bool First);
    // Out holds at least 3 x Width + 3 bytes.
    uint16_t EncodeLineRuns(uint8_t* Out, const uint8_t* Row, const uint8_t* Previous,
                            uint16_t Width, bool UseCopies, uint16_t Prefix, uint16_t Trailing);
    void EncodeRunsFromStream(TStream& Stream, uint16_t Width, uint16_t Rows);
    void EmitRun(uint8_t* Out, uint16_t& Position, uint16_t& Count, uint8_t Value);

    // Geometry of an image of Width x Height (the partition rule). An image of width or
    // height 0 has no segments: every count and size is then 0.
    static uint8_t* RowAddress(uint8_t* Base, uint16_t Stride, uint16_t Column, uint16_t Row);
    static uint16_t SegmentRows(uint16_t Width, uint16_t Height, uint16_t K);
    static uint16_t SegmentBytes(uint16_t Width, uint16_t Height, uint16_t K);
    static uint16_t SegmentMaskBytes(uint16_t Width, uint16_t Height, uint16_t K);
    static int32_t SegmentCount(uint16_t Width, uint16_t Height);
    // Whether the rule cuts the rows into segments that hold exactly Height rows, none over
    // its size; false for no segments and for the few rows so tall that the rule breaks.
    static bool PartitionHolds(uint16_t Width, uint16_t Height);
};

// One picture: its header and its segments. Segment 0 holds the bottom rows of the picture.
//
// Header.Kind in memory: ikEmpty = no segments, ikCoded = coded segments not yet decoded,
// ikPlain = ready. Header.SegmentCount is the file's 8-bit field; SegmentCount is the count.
class TKX7Image : public TObject {
public:
    TKX7ImageHeader Header{};
    // Owned; Segments.data() is the array a surface works on.
    std::vector<TKX7ImageSegment*> Segments;
    uint16_t SegmentCount = 0;
    // The library's file stream, not owned; nullptr for images made in memory.
    TStream* Stream = nullptr;
    int32_t RecordStart = 0;

    TKX7Image();
    ~TKX7Image() override;
    TKX7Image(const TKX7Image&) = delete;
    TKX7Image& operator=(const TKX7Image&) = delete;

    // With a stream, the stream holds the whole picture as stored rows from position 0, and
    // the segments are coded from it (Kind 1); without, the image is blank (Kind 2).
    virtual void Init(const TKX7Name& Name, TStream* AStream, uint16_t Width, uint16_t Height);
    void ReadFromStream(TStream& AStream);
    virtual void LoadSegment(uint16_t Index);
    void DecodeAll();
    // nullptr when the surface cannot be made; no exception passes out.
    TKX7ImageData* CreateImageData(TKX7BMInfo* PBMInfo);
    void FreeImageData(TKX7ImageData* AData);
    void Clear();

    uint16_t Width() const { return Header.Width; }
    uint16_t Height() const { return Header.Height; }

    static uint16_t Stride(uint16_t Width);
    static int32_t MaskStride(uint16_t Width);
    static uint32_t PixelBytes(uint16_t Width, uint16_t Height);
    static int32_t ReadRecordSize(TStream& AStream);
    static void ReadImageName(TStream& AStream, TKX7Name& Name);
    static void MakeHeader(TKX7ImageHeader& AHeader, const TKX7Name& Name, uint16_t Width,
                           uint16_t Height);
    static void ValidateHeader(const TKX7ImageHeader& AHeader);
};
