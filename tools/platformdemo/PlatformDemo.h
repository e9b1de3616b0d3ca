// A small program on the platform layer alone: a form whose paint box shows an 8-bit palette
// image through StretchDIBits, closing on any key. Includes Forms.h and ExtCtrls.h.
#pragma once

#include <vector>

#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"

class TDemoForm : public TForm {
public:
    static constexpr int32_t ImageW = 64, ImageH = 48, Zoom = 4;

    explicit TDemoForm(TComponent* AOwner);
    ~TDemoForm() override;

    // The palette index of image pixel (X, Y), top-down.
    static uint8_t IndexAt(int32_t X, int32_t Y);
    // The palette's colour of an index, as 0x00RRGGBB.
    static uint32_t ColourOf(uint8_t Index);

    TPaintBox* pbImage = nullptr;

private:
    void pbImagePaint(TObject* Sender);
    void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
    void FormActivate(TObject* Sender);

    struct TDibInfo {
        BITMAPINFOHEADER Header;
        WORD Indices[256];
    };
    HPALETTE FPalette = nullptr;
    TDibInfo FInfo{};
    std::vector<uint8_t> FBits; // bottom-up rows
};

// Starts the layer's forms, runs the demo until a key closes it, and ends the layer again.
int RunPlatformDemo();
