// The image library's shared types: its exception, image names and the structures of the
// library file as they lie on disk. Includes only the foundation's exception and the platform.
#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/VynStd.h"
#include "platform/system/Types.h"

// Every failure of the image library and its surfaces.
class KX7Exception : public VynException {
public:
    using VynException::VynException;
};

// An image name: at most 8 8-bit (Windows-1252) characters. Every way in cuts longer text to
// its first 8 characters. == compares exactly; names are matched after LowerKX7Name.
struct TKX7Name {
    static constexpr int MaxLength = 8;

    uint8_t Length = 0;
    char Chars[MaxLength] = {};

    TKX7Name() = default;
    TKX7Name(std::string_view Text);
    TKX7Name(const char* Text) : TKX7Name(std::string_view(Text)) {}
    TKX7Name(const std::string& Text) : TKX7Name(std::string_view(Text)) {}
    TKX7Name(std::u16string_view Text);
    TKX7Name(const char16_t* Text) : TKX7Name(std::u16string_view(Text)) {}
    TKX7Name(const String& Text) : TKX7Name(std::u16string_view(Text)) {}

    std::string_view View() const { return std::string_view(Chars, Length); }
    String ToString() const;

    friend bool operator==(const TKX7Name& A, const TKX7Name& B) { return A.View() == B.View(); }
};

// Dst := Name with "A".."Z" lowered; every other character stays.
void LowerKX7Name(const TKX7Name& Name, TKX7Name& Dst);
// The lowered name as text: the key of the library's directory.
String LowerKX7NameString(const TKX7Name& Name);

// The file is little-endian; the structures below are read and written as they lie in memory.
static_assert(std::endian::native == std::endian::little, "the library file is little-endian");

// The letters "K" and "X", read as one 16-bit value.
constexpr uint16_t KX7Magic = 0x584B;
constexpr uint8_t KX7FormatNumber = 7;
constexpr uint16_t KX7Version = 2;
constexpr uint16_t KX7ImageFormat = 3;

constexpr int32_t KX7PaletteBytes = 1024;
// Offset of the first image record: the file header and the palette come first.
constexpr int32_t KX7FirstRecord = 1030;
// No segment holds more pixel bytes than this, so a row of at most this width fits one.
constexpr uint32_t KX7MaxSegmentBytes = 65280;
constexpr uint16_t KX7MaxWidth = 65280;
// The file keeps the segment count in one byte.
constexpr int32_t KX7MaxFileSegments = 255;
constexpr uint32_t KX7MaxSegmentData = 65535;

// Image kinds. In memory 0 means "no segments" and 1 "coded segments still to decode".
constexpr uint8_t ikEmpty = 0;
constexpr uint8_t ikCoded = 1;
constexpr uint8_t ikPlain = 2;

// Segment flags; other bits are ignored.
constexpr uint8_t sfRawRows = 0x01;
constexpr uint8_t sfSegmentRuns = 0x02;
constexpr uint8_t sfCoded = 0x08;

#pragma pack(push, 1)

struct TKX7FileHeader {
    uint16_t Magic;
    uint8_t FormatNumber;
    uint8_t Unused;
    uint16_t Version;
};

struct TKX7ImageHeader {
    char Name[8];
    uint16_t Width;
    uint16_t Height;
    // The file's 8-bit count; an image in memory keeps its full count beside the header.
    uint8_t SegmentCount;
    uint8_t Kind;
    uint8_t TransparentIndex;
    uint8_t Transparent;
    uint16_t Format;
};

struct TKX7SegmentHeader {
    uint8_t E1;
    uint8_t E2;
    uint8_t Flags;
};

#pragma pack(pop)

static_assert(sizeof(TKX7FileHeader) == 6);
static_assert(sizeof(TKX7ImageHeader) == 18);
static_assert(sizeof(TKX7SegmentHeader) == 3);
