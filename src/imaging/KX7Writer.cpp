// The image library writer and the conversions between top-down pictures and images.
// Includes KX7Writer.h and the platform's streams.
#include "imaging/KX7Writer.h"

#include <cstring>

#include "platform/system/Streams.h"

namespace {

// Assembles a library file in memory and converts between top-down pictures and the bottom-up rows
// of image segments. A picture becomes an image through EncodeImage or MakePlainImage; AddImage
// then serialises that image into a record, and Bytes joins the header, palette and collected
// records. The save methods write that same byte block. Segment memory is reached only between
// Lock and Unlock.
template <typename T> void Append(std::vector<uint8_t>& Out, const T& Value) {
    // The bytes go out as they lie in memory, so T must be a plain type without padding, and its
    // size fixes the field's width: a uint32_t adds 4 bytes.
    const auto* p = reinterpret_cast<const uint8_t*>(&Value);
    Out.insert(Out.end(), p, p + sizeof Value);
}

// Calls Visit(segment base, storage row in segment, picture row) for every row.
template <typename F> void ForEachRow(TKX7Image& Image, F Visit) {
    const uint16_t width = Image.Header.Width, height = Image.Header.Height;
    uint32_t storage = 0;
    for (TKX7ImageSegment* segment : Image.Segments) {
        uint8_t* base = segment->Lock();
        uint16_t rows = TKX7ImageSegment::SegmentRows(width, height, segment->Index);
        // s restarts in each segment while storage runs on through the image; with height 5,
        // storage row 0 is picture row 4.
        for (uint16_t s = 0; s < rows; ++s, ++storage)
            Visit(base, s, height - 1 - storage);
        segment->Unlock();
    }
}

} // namespace

void TKX7Writer::SetColor(uint8_t Index, uint8_t Red, uint8_t Green, uint8_t Blue) {
    uint8_t* entry = Palette.data() + 4 * Index;
    entry[0] = Blue;
    entry[1] = Green;
    entry[2] = Red;
    entry[3] = 0;
}

std::vector<uint8_t> TKX7Writer::RecordBytes(TKX7Image& Image) {
    const uint16_t count = Image.SegmentCount;
    // The file's count is one byte, so 256 segments would be stored as 0.
    if (count == 0 || count > KX7MaxFileSegments)
        throw KX7Exception("Invalid KX7 image header");
    // A copy takes the narrowed count; the image's own header stays unchanged.
    TKX7ImageHeader header = Image.Header;
    header.SegmentCount = static_cast<uint8_t>(count);
    std::vector<uint8_t> record;
    Append(record, header);
    // The table holds each segment's end, measured from the record's start. Two segments of 100
    // and 50 bytes start from 18 + 8 = 26 and give 129 and 182, the last being the record's
    // length.
    uint32_t end = sizeof header + 4u * count;
    for (TKX7ImageSegment* segment : Image.Segments) {
        end += sizeof(TKX7SegmentHeader) + segment->Size;
        Append(record, end);
    }
    for (TKX7ImageSegment* segment : Image.Segments) {
        Append(record, TKX7SegmentHeader{segment->E1, segment->E2, segment->Flags});
        // A coded segment's Size is its coded data; Lock would load a lazy segment first.
        uint16_t size = segment->Size;
        const uint8_t* data = segment->Lock();
        record.insert(record.end(), data, data + size);
        segment->Unlock();
    }
    return record;
}

// The record is a snapshot: later changes to Image do not reach it.
void TKX7Writer::AddImage(TKX7Image& Image) {
    records_.push_back(RecordBytes(Image));
}

std::vector<uint8_t> TKX7Writer::Bytes() const {
    std::vector<uint8_t> file;
    // Header and palette take 6 + 1024 bytes, which puts the first record at KX7FirstRecord.
    Append(file, TKX7FileHeader{KX7Magic, KX7FormatNumber, 0, KX7Version});
    file.insert(file.end(), Palette.begin(), Palette.end());
    for (const auto& record : records_)
        file.insert(file.end(), record.begin(), record.end());
    return file;
}

void TKX7Writer::SaveToStream(TStream& Stream) const {
    std::vector<uint8_t> file = Bytes();
    Stream.WriteBuffer(file.data(), static_cast<int32_t>(file.size()));
}

void TKX7Writer::SaveToFile(const String& FileName) const {
    TFileStream stream(FileName, fmCreate);
    SaveToStream(stream);
}

std::vector<uint8_t> StoredRows(uint16_t Width, uint16_t Height, const uint8_t* TopDown) {
    const uint16_t stride = TKX7Image::Stride(Width);
    std::vector<uint8_t> rows(static_cast<size_t>(stride) * Height, 0);
    // With Height 3, stored row 0 takes picture row 2; only Width bytes are copied, so the padding
    // stays zero.
    for (uint32_t s = 0; s < Height; ++s)
        std::memcpy(rows.data() + s * stride, TopDown + static_cast<size_t>(Height - 1 - s) * Width,
                    Width);
    return rows;
}

void EncodeImage(TKX7Image& Image, const TKX7Name& Name, uint16_t Width, uint16_t Height,
                 const uint8_t* TopDown) {
    std::vector<uint8_t> rows = StoredRows(Width, Height, TopDown);
    TMemoryStream stream;
    stream.WriteBuffer(rows.data(), static_cast<int32_t>(rows.size()));
    // Writing left the position at the end; Init must be handed the stream at its first row.
    stream.SetPosition(0);
    Image.Init(Name, &stream, Width, Height);
}

void MakePlainImage(TKX7Image& Image, const TKX7Name& Name, uint16_t Width, uint16_t Height,
                    const uint8_t* TopDown) {
    Image.Init(Name, nullptr, Width, Height);
    const uint16_t stride = TKX7Image::Stride(Width);
    // Init has to come first, since it makes the segments these rows are written into.
    ForEachRow(Image, [&](uint8_t* Base, uint16_t S, uint32_t Y) {
        std::memcpy(Base + static_cast<size_t>(S) * stride,
                    TopDown + static_cast<size_t>(Y) * Width, Width);
    });
}

std::vector<uint8_t> ImagePixels(TKX7Image& Image) {
    const uint16_t width = Image.Header.Width;
    const uint16_t stride = TKX7Image::Stride(width);
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * Image.Header.Height);
    // Source rows are a stride apart, result rows only width apart, so the padding is dropped.
    ForEachRow(Image, [&](uint8_t* Base, uint16_t S, uint32_t Y) {
        std::memcpy(pixels.data() + static_cast<size_t>(Y) * width,
                    Base + static_cast<size_t>(S) * stride, width);
    });
    return pixels;
}
