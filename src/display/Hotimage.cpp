// Image handles: acquiring, blank images, copies with their layers and transparency, and the
// lazy lock of the surface. Includes Hotimage.h, the library and surfaces, Text.h.
#include "display/Hotimage.h"

#include <memory>
#include <string>

#include "imaging/KX7ImageData.h"
#include "imaging/KX7Lib.h"
#include "platform/system/Text.h"

TKX7Library* HotImageLibrary = nullptr;
int32_t HotImageNameCounter = 0;

THotImage* THotImage::Create(const TKX7Name& Name, bool MakeCopy) {
    return CreateInLibrary(Name, HotImageLibrary, MakeCopy);
}

THotImage* THotImage::CreateNamed(const String& Name, bool MakeCopy) {
    return Create(TKX7Name(ToAnsi(Name)), MakeCopy);
}

THotImage* THotImage::CreateInLibrary(const TKX7Name& Name, TKX7Library* ALibrary, bool MakeCopy) {
    if (MakeCopy) {
        std::unique_ptr<THotImage> source(CreateInLibrary(Name, ALibrary, false));
        return CreateCopy(source->GetImage(), ALibrary);
    }
    if (!ALibrary)
        throw KX7Exception(u"THotImage: no image library for " + Name.ToString());
    // A handle that fails half-made holds no node and releases nothing.
    std::unique_ptr<THotImage> h(new THotImage(ALibrary));
    h->Node = ALibrary->GetImage(Name);
    return h.release();
}

THotImage* THotImage::CreateBlank(uint16_t Width, uint16_t Height) {
    return CreateBlankInLibrary(Width, Height, HotImageLibrary);
}

THotImage* THotImage::CreateBlankInLibrary(uint16_t Width, uint16_t Height, TKX7Library* ALibrary) {
    const TKX7Name name = NewImageName();
    if (!ALibrary)
        throw KX7Exception(u"THotImage: no image library for " + name.ToString());
    std::unique_ptr<THotImage> h(new THotImage(ALibrary));
    h->Node = ALibrary->CreateImage(name, Width, Height);
    // A created image starts without a reference. The handle holds one, so that someone
    // acquiring and releasing the same name cannot free the image under it.
    ++h->Node->RefCount;
    return h.release();
}

THotImage* THotImage::CreateCopy(TKX7ImageData* Source, TKX7Library* ALibrary) {
    std::unique_ptr<THotImage> h(CreateBlankInLibrary(Source->Width, Source->Height, ALibrary));
    h->CopyFrom(Source);
    return h.release();
}

void THotImage::CopyFrom(TKX7ImageData* Source) {
    // The source's own index is kept even when it is not transparent, so it ends as it was.
    const uint8_t index = Source->TransIndex;
    const bool transparent = Source->Transparent;
    // Every pixel is copied, the transparent ones too.
    Source->SetTransparency(index, false);
    TKX7ImageData* copy = nullptr;
    try {
        copy = GetImage();
        copy->Draw(TPoint{0, 0}, Source, Source->GetBounds());
        copy->CopyLayers(Source);
    } catch (...) {
        if (copy)
            copy->SetTransparency(index, transparent);
        Source->SetTransparency(index, transparent);
        throw;
    }
    copy->SetTransparency(index, transparent);
    Source->SetTransparency(index, transparent);
}

THotImage::~THotImage() {
    if (Library && Node)
        Library->ReleaseImage(Node);
}

TKX7ImageData* THotImage::GetImage() {
    if (!Image && Node) {
        Image = Library->LockImageData(Node);
        if (!Image)
            throw KX7Exception(u"GetImage: no drawing surface for image " + Node->Name.ToString());
    }
    return Image;
}

TKX7Name THotImage::NewImageName() {
    ++HotImageNameCounter;
    return TKX7Name(std::to_string(HotImageNameCounter));
}

void THotImage::SetGlobalImageLibrary(TKX7Library* ALibrary) {
    HotImageLibrary = ALibrary;
}
