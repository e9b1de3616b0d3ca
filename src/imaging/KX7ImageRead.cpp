// TKX7Image and TKX7ImageSegment reading their record from the library file: the header,
// the segment end table, the segment headers and the lazy loading of plain segments.
// Includes KX7Image.h and the platform's streams.
#include <cstring>
#include <limits>

#include "imaging/KX7Image.h"
#include "platform/system/Streams.h"

namespace {

[[noreturn]] void InvalidHeader() {
    throw KX7Exception("Invalid KX7 image header");
}

// A structure of the file, whole or not at all: a short file is refused, never read as zeros.
void ReadExact(TStream& Stream, void* Buffer, int32_t Count) {
    if (Stream.Read(Buffer, Count) != Count)
        InvalidHeader();
}

// The partition rule holds for these sizes within the file's limits: a segment count that
// fits its byte and segments that add up to the height.
bool FitsFile(uint16_t Width, uint16_t Height) {
    return TKX7ImageSegment::PartitionHolds(Width, Height) &&
           TKX7ImageSegment::SegmentCount(Width, Height) <= KX7MaxFileSegments;
}

uint32_t TableStart(uint32_t Count) {
    return sizeof(TKX7ImageHeader) + 4 * Count;
}

// Reads and checks the image header and the segment end table of the record at the stream's
// position, so that every segment lies inside the record and the record inside the file.
void ReadRecordTable(TStream& Stream, TKX7ImageHeader& Header, std::vector<uint32_t>& Ends) {
    int64_t start = Stream.GetPosition();
    ReadExact(Stream, &Header, sizeof Header);
    TKX7Image::ValidateHeader(Header);
    if (Header.SegmentCount != TKX7ImageSegment::SegmentCount(Header.Width, Header.Height) ||
        !FitsFile(Header.Width, Header.Height))
        InvalidHeader();
    Ends.resize(Header.SegmentCount);
    ReadExact(Stream, Ends.data(), static_cast<int32_t>(4 * Ends.size()));
    uint64_t previous = TableStart(Header.SegmentCount);
    for (uint32_t end : Ends) {
        if (end < previous + sizeof(TKX7SegmentHeader) ||
            end - previous - sizeof(TKX7SegmentHeader) > KX7MaxSegmentData)
            InvalidHeader();
        previous = end;
    }
    if (previous > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()) ||
        static_cast<uint64_t>(start) + previous > static_cast<uint64_t>(Stream.GetSize()))
        InvalidHeader();
}

} // namespace

void TKX7ImageSegment::ReadHeader(TStream& Stream) {
    TKX7SegmentHeader header;
    ReadExact(Stream, &header, sizeof header);
    E1 = header.E1;
    E2 = header.E2;
    Flags = header.Flags;
}

void TKX7Image::ReadFromStream(TStream& AStream) {
    Clear();
    RecordStart = static_cast<int32_t>(AStream.GetPosition());
    Stream = &AStream;
    try {
        std::vector<uint32_t> ends;
        ReadRecordTable(AStream, Header, ends);
        const uint8_t kind = Header.Kind;
        Header.Kind = ikEmpty;
        SegmentCount = Header.SegmentCount;
        Segments.assign(SegmentCount, nullptr);
        uint32_t previous = TableStart(SegmentCount);
        for (uint16_t k = 0; k < SegmentCount; ++k) {
            Segments[k] = new TKX7ImageSegment(this, k);
            Segments[k]->MarkUnloaded(
                static_cast<uint16_t>(ends[k] - previous - sizeof(TKX7SegmentHeader)));
            previous = ends[k];
        }
        previous = TableStart(SegmentCount);
        for (TKX7ImageSegment* segment : Segments) {
            AStream.SetPosition(RecordStart + static_cast<int64_t>(previous));
            segment->ReadHeader(AStream);
            // A plain segment is used as rows as it lies: it must hold exactly its rows.
            bool plain = kind == ikPlain || !(segment->Flags & sfCoded);
            if (plain && segment->Size != TKX7ImageSegment::SegmentBytes(
                                              Header.Width, Header.Height, segment->Index))
                InvalidHeader();
            previous = ends[segment->Index];
        }
        AStream.SetPosition(RecordStart + static_cast<int64_t>(previous));
        Header.Kind = kind;
    } catch (...) {
        Stream = nullptr;
        Clear();
        throw;
    }
}

int32_t TKX7Image::ReadRecordSize(TStream& AStream) {
    TKX7ImageHeader header;
    std::vector<uint32_t> ends;
    ReadRecordTable(AStream, header, ends);
    return static_cast<int32_t>(ends.back());
}

void TKX7Image::ReadImageName(TStream& AStream, TKX7Name& Name) {
    TKX7ImageHeader header;
    ReadExact(AStream, &header, sizeof header);
    size_t length = 0;
    while (length < sizeof header.Name && header.Name[length] != 0)
        ++length;
    Name = TKX7Name(std::string_view(header.Name, length));
}

void TKX7Image::LoadSegment(uint16_t Index) {
    if (!Stream || Index >= SegmentCount)
        throw KX7Exception("Segment Lock: segment buffer not allocated");
    uint32_t start = TableStart(SegmentCount);
    if (Index > 0) {
        Stream->SetPosition(RecordStart + static_cast<int64_t>(TableStart(Index - 1u)));
        Stream->ReadBuffer(&start, sizeof start);
    }
    start += sizeof(TKX7SegmentHeader);
    uint32_t end = 0;
    Stream->SetPosition(RecordStart + static_cast<int64_t>(TableStart(Index)));
    Stream->ReadBuffer(&end, sizeof end);
    TKX7ImageSegment* segment = Segments[Index];
    // The table was checked when the record was read; a file changed since is refused.
    if (end < start || end - start != segment->Size)
        InvalidHeader();
    Stream->SetPosition(RecordStart + static_cast<int64_t>(start));
    segment->Allocate(static_cast<int32_t>(end - start), GMEM_MOVEABLE);
    uint8_t* data = segment->Lock();
    try {
        Stream->ReadBuffer(data, static_cast<int32_t>(end - start));
    } catch (...) {
        segment->FreeBuffer();
        throw;
    }
    segment->Unlock();
    segment->Decode(Header.Width, Header.Height);
}
