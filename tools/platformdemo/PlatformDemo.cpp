// The demo form: a gradient palette, a generated image, painted through the paint box's canvas.
// Includes PlatformDemo.h and the standard library.
#include "PlatformDemo.h"

#include <cstdlib>

namespace {

// Shows an 8-bit image whose colours come from a logical palette instead of from the bitmap
// itself. The form's constructor prepares the palette, the bitmap header and the pixels once, and
// each paint only selects the palette and stretches the stored pixels over the paint box. The
// palette and the colour lookup share one colour formula, and the pixels are filled through the
// public index function, so the static functions describe the very image that is painted.
PALETTEENTRY Entry(int I) {
    return PALETTEENTRY{static_cast<BYTE>(I), static_cast<BYTE>(255 - I),
                        static_cast<BYTE>((I * 3) & 0xFF), 0};
}

} // namespace

// The sum wraps at 256, so the gradient starts over within the image: pixel (63, 47) gives 252 +
// 235 = 487, which becomes 231.
uint8_t TDemoForm::IndexAt(int32_t X, int32_t Y) {
    return static_cast<uint8_t>((X * 4 + Y * 5) & 0xFF);
}

// Index 100 has red 100, green 155 and blue 300 & 255 = 44, giving 0x00649B2C.
uint32_t TDemoForm::ColourOf(uint8_t Index) {
    const PALETTEENTRY e = Entry(Index);
    return (uint32_t(e.peRed) << 16) | (uint32_t(e.peGreen) << 8) | e.peBlue;
}

TDemoForm::TDemoForm(TComponent* AOwner) : TForm(AOwner) {
    Name = u"DemoForm";
    SetCaption(u"Platform demo");
    SetBounds(0, 0, ImageW * Zoom, ImageH * Zoom);
    SetPosition(poScreenCenter);
    SetColor(clBlack);
    KeyPreview = true;
    OnKeyDown = TKeyEvent(this, &TDemoForm::FormKeyDown);
    OnActivate = TNotifyEvent(this, &TDemoForm::FormActivate);

    pbImage = new TPaintBox(this);
    pbImage->Name = u"pbImage";
    pbImage->SetParent(this);
    pbImage->SetAlign(alClient);
    pbImage->OnPaint = TNotifyEvent(this, &TDemoForm::pbImagePaint);

    auto* lp =
        static_cast<LOGPALETTE*>(std::calloc(1, sizeof(LOGPALETTE) + 256 * sizeof(PALETTEENTRY)));
    lp->palVersion = 0x300;
    lp->palNumEntries = 256;
    for (int i = 0; i < 256; ++i)
        lp->palPalEntry[i] = Entry(i);
    // CreatePalette copies the entries, so the buffer can be freed at once.
    FPalette = CreatePalette(lp);
    std::free(lp);

    FInfo.Header.biSize = sizeof(BITMAPINFOHEADER);
    FInfo.Header.biWidth = ImageW;
    FInfo.Header.biHeight = ImageH; // bottom-up
    FInfo.Header.biPlanes = 1;
    FInfo.Header.biBitCount = 8;
    FInfo.Header.biCompression = BI_RGB;
    FInfo.Header.biClrUsed = 256;
    // With DIB_PAL_COLORS the colour table holds 16-bit palette indices, not colours. Mapping i to
    // i makes a pixel value select the palette entry of the same number.
    for (int i = 0; i < 256; ++i)
        FInfo.Indices[i] = static_cast<WORD>(i);
    // DIB rows are padded to a multiple of four bytes: a width of 64 stays 64, while 65 would take
    // 68.
    const int32_t stride = (ImageW + 3) & ~3;
    FBits.assign(static_cast<size_t>(stride) * ImageH, 0);
    // Row 0 of the picture goes to the last stored row, 47, to match the positive biHeight.
    for (int32_t y = 0; y < ImageH; ++y)
        for (int32_t x = 0; x < ImageW; ++x)
            FBits[static_cast<size_t>(ImageH - 1 - y) * stride + x] = IndexAt(x, y);
}

TDemoForm::~TDemoForm() {
    if (FPalette != nullptr)
        DeleteObject(FPalette);
}

void TDemoForm::pbImagePaint(TObject* Sender) {
    (void)Sender;
    const HDC dc = pbImage->Canvas()->Handle();
    // The palette must be selected and realized before the stretch, because the bitmap's indices
    // refer to the palette in the device context.
    const HPALETTE old = SelectPalette(dc, FPalette, FALSE);
    RealizePalette(dc);
    StretchDIBits(dc, 0, 0, pbImage->Width(), pbImage->Height(), 0, 0, ImageW, ImageH, FBits.data(),
                  reinterpret_cast<const BITMAPINFO*>(&FInfo), DIB_PAL_COLORS, SRCCOPY);
    // Putting the old palette back leaves FPalette unselected, so the destructor can delete it.
    if (old != nullptr)
        SelectPalette(dc, old, FALSE);
}

void TDemoForm::FormActivate(TObject* Sender) {
    (void)Sender;
    pbImage->Invalidate();
}

void TDemoForm::FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift) {
    (void)Sender, (void)Key, (void)Shift;
    Close();
}

// The layer is started before Application is used and ended only after Run has returned.
int RunPlatformDemo() {
    InitForms();
    Application->Initialize();
    Application->SetTitle(u"Platform demo");
    TDemoForm* form = nullptr;
    Application->CreateForm(form);
    Application->Run();
    DoneForms();
    return 0;
}
