// Unit Hotimage: the application's handle to one image of the image library, acquired by
// name, made blank or copied from a surface; its surface is locked on first use. Includes
// the library's types; the library and surfaces by declaration.
#pragma once

#include <cstdint>

#include "imaging/KX7Types.h"
#include "platform/system/Types.h"

class TImageNode;
class TKX7ImageData;
class TKX7Library;

class THotImage : public TObject {
public:
    // On the class-wide library.
    static THotImage* Create(const TKX7Name& Name, bool MakeCopy);
    // Name as 8-bit text, cut to 8 characters.
    static THotImage* CreateNamed(const String& Name, bool MakeCopy);
    static THotImage* CreateInLibrary(const TKX7Name& Name, TKX7Library* ALibrary, bool MakeCopy);
    static THotImage* CreateBlank(uint16_t Width, uint16_t Height);
    static THotImage* CreateBlankInLibrary(uint16_t Width, uint16_t Height, TKX7Library* ALibrary);
    // A new image of ALibrary with the pixels, the layers and the transparency of Source.
    static THotImage* CreateCopy(TKX7ImageData* Source, TKX7Library* ALibrary);

    // Releases the image through its library, which frees it with its last reference.
    ~THotImage() override;
    THotImage(const THotImage&) = delete;
    THotImage& operator=(const THotImage&) = delete;

    // The surface, locked on the first call. KX7Exception naming the image when the library
    // can make none (the next call tries again).
    TKX7ImageData* GetImage();

    static TKX7Name NewImageName();
    static void SetGlobalImageLibrary(TKX7Library* ALibrary);

    TKX7Library* Library = nullptr; // not owned, not registered with it
    TImageNode* Node = nullptr;     // one reference held
    TKX7ImageData* Image = nullptr; // nil until GetImage

private:
    explicit THotImage(TKX7Library* ALibrary) : Library(ALibrary) {}
    void CopyFrom(TKX7ImageData* Source);
};

// The class-wide library (a plain reference) and the counter of the handles' own names.
extern TKX7Library* HotImageLibrary;
extern int32_t HotImageNameCounter;
