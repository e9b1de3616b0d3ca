// The image library: the component that opens one library file, keeps its palette and the
// display palette made from it, finds images by name, loads and shares them by reference
// count, makes blank images, and makes each image's drawing surface on first use. Also the
// process-wide display header. Includes KX7Image.h, the node lists, components, GDI, streams.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/VYNList.h"
#include "imaging/KX7Image.h"
#include "imaging/KX7Types.h"
#include "platform/forms/Classes.h"
#include "platform/system/Gdi.h"
#include "platform/system/StringList.h"

class TFileStream;

// A bottom-up 8-bit DIB header whose colour table holds palette indices (DIB_PAL_COLORS).
struct TKX7BMInfo {
    BITMAPINFOHEADER bmiHeader;
    uint16_t bmiColors[256];
};
static_assert(sizeof(TKX7BMInfo) == 552);

// Every surface of a library image points at it; the display writes its size fields.
extern TKX7BMInfo BMInfo;
void KX7LibInitialization();
void KX7LibFinalization();

// The library's record of one loaded or created image.
class TImageNode : public TVynNode {
public:
    // ASCII lower-cased.
    TKX7Name Name;
    int32_t RefCount = 0;
    int32_t DataLocks = 0;
    TKX7ImageData* ImageData = nullptr;
    TKX7Image* Image = nullptr;

    explicit TImageNode(const TKX7Name& AName);
    ~TImageNode() override;
};

class TImageList : public TVynList {
public:
    // The first node of that name (after lowering), or nullptr.
    TImageNode* FindImage(const TKX7Name& Name) const;
};

// What a display palette is made from: the screen's palette use, its reserved colour count
// and its system palette entries.
struct TSystemPaletteInfo {
    bool Static = false;
    int32_t ReservedColors = 0;
    std::array<PALETTEENTRY, 256> Entries{};
};

class TKX7Library : public TComponent {
public:
    String FileName;
    std::unique_ptr<TImageList> Images;
    // 256 x blue, green, red, reserved while open; nullptr when closed.
    std::unique_ptr<uint8_t[]> Palette;
    HPALETTE HPal = nullptr;
    // Key: the record's lower-cased name; object: its offset in the file.
    std::unique_ptr<TStringList> Directory;
    std::unique_ptr<TFileStream> Stream;
    int32_t FileSize = 0;
    // Addresses of variables that hold this library; set to nil when it is destroyed.
    std::vector<TKX7Library**> References;
    bool ReadOnly = false;

    explicit TKX7Library(TComponent* AOwner);
    ~TKX7Library() override;

    void Open(const String& AFileName, bool AReadOnly);
    void Close();
    TImageNode* GetImage(const TKX7Name& Name);
    void ReleaseImage(TImageNode* Node);
    TImageNode* CreateImage(const TKX7Name& Name, uint16_t Width, uint16_t Height);
    TKX7ImageData* LockImageData(TImageNode* Node);
    void UnlockImageData(TImageNode* Node);
    int32_t ImageOffset(const TKX7Name& Name) const;
    bool ImageExists(const TKX7Name& Name) const;
    void CheckImageName(const TKX7Name& Name, bool MustExist) const;
    HPALETTE GetHPal();
    void AddReference(TKX7Library*& V);
    void RemoveReference(TKX7Library*& V);
    static void ValidateKX7FileHeader(const TKX7FileHeader& Header);
    void ReadDirectory();
    void FreePalette();

    // The display palette's table from the library's palette and the screen's palette, as
    // GetHPal makes it; the end entries of Palette take the system's colours. Logical must
    // hold 256 entries.
    static void BuildDisplayPalette(uint8_t* LibraryPalette, const TSystemPaletteInfo& System,
                                    PALETTEENTRY* Logical);
};
