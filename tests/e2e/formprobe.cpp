// The layer's forms on the real display: a paint box shows an 8-bit palette image (StretchDIBits
// through a logical palette), a 55 ms timer ticks and changes nothing, a key closes the form.
// Started like the saver: no argument (a window), "/s" (full screen), "/p <id>" (preview).
#include <cstdio>
#include <vector>

#include "platform/backend/sdl/BackendSelect.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/system/Gdi.h"
#include "platform/system/SysUtils.h"
#include "platform/system/WinUser.h"

namespace {

// Palette entries 0..3 of the image; the e2e cases expect exactly these colours.
const PALETTEENTRY Bands[4] = {
    {200, 30, 40, 0}, {20, 180, 60, 0}, {30, 60, 220, 0}, {250, 240, 10, 0}};

class TProbeForm : public TForm {
public:
    explicit TProbeForm(TComponent* AOwner) : TForm(AOwner) {
        std::vector<uint8_t> lp(sizeof(LOGPALETTE) + 3 * sizeof(PALETTEENTRY));
        auto* log = reinterpret_cast<LOGPALETTE*>(lp.data());
        log->palVersion = 0x300;
        log->palNumEntries = 4;
        for (int i = 0; i < 4; ++i)
            log->palPalEntry[i] = Bands[i];
        Pal = CreatePalette(log);
        SetCaption(u"VLS form probe");
        SetBounds(0, 0, 320, 240);
        SetPosition(poScreenCenter);
        Box = new TPaintBox(this);
        Box->SetParent(this);
        Box->SetAlign(alClient);
        Box->OnPaint = TNotifyEvent(this, &TProbeForm::BoxPaint);
        OnKeyDown = TKeyEvent(this, &TProbeForm::KeyDown);
        // The scene's pace: the loop wakes every 55 ms and finds nothing to draw.
        Tick = new TTimer(this);
        Tick->SetInterval(55);
        Tick->SetOnTimer(TNotifyEvent(this, &TProbeForm::Ticked));
        const String mode = ParamCount() >= 1 ? ParamStr(1) : String();
        if (mode == u"/s" || mode == u"/S") {
            SetBorderStyle(bsNone);
            SetWindowState(wsMaximized);
            SetFormStyle(fsStayOnTop);
        } else if ((mode == u"/p" || mode == u"/P") && ParamCount() >= 2) {
            const HWND parent = static_cast<HWND>(StrToIntDef(ParamStr(2), 0));
            TRect r;
            if (parent != 0 && GetClientRect(parent, r)) {
                SetBounds(0, 0, r.Right - r.Left, r.Bottom - r.Top);
                SetParentWindow(parent);
            }
        }
    }
    ~TProbeForm() override { DeleteObject(Pal); }

private:
    void BoxPaint(TObject*) {
        // A 4 x 2 picture, one palette index per column, stretched over the whole box.
        struct {
            BITMAPINFOHEADER Header;
            WORD Table[4];
        } info{};
        info.Header.biSize = sizeof(BITMAPINFOHEADER);
        info.Header.biWidth = 4;
        info.Header.biHeight = 2;
        info.Header.biPlanes = 1;
        info.Header.biBitCount = 8;
        info.Header.biCompression = BI_RGB;
        info.Header.biClrUsed = 4;
        for (WORD i = 0; i < 4; ++i)
            info.Table[i] = i;
        const uint8_t bits[8] = {0, 1, 2, 3, 0, 1, 2, 3};
        HDC dc = Box->Canvas()->Handle();
        HPALETTE old = SelectPalette(dc, Pal, FALSE);
        RealizePalette(dc);
        StretchDIBits(dc, 0, 0, Box->Width(), Box->Height(), 0, 0, 4, 2, bits,
                      reinterpret_cast<const BITMAPINFO*>(&info), DIB_PAL_COLORS, SRCCOPY);
        SelectPalette(dc, old, FALSE);
    }
    void KeyDown(TObject*, WORD&, TShiftState) { Close(); }
    void Ticked(TObject*) { ++Ticks; }

    HPALETTE Pal = nullptr;
    TPaintBox* Box = nullptr;
    TTimer* Tick = nullptr;
    int Ticks = 0;
};

} // namespace

int main(int argc, char** argv) {
    SetCommandLine(argc, argv);
    if (!SelectBackend())
        return 1;
    InitForms();
    Application->Initialize();
    Application->SetTitle(u"VLS form probe");
    TProbeForm* form = nullptr;
    Application->CreateForm(form);
    Application->Run();
    DoneApplication();
    DoneForms();
    return 0;
}
