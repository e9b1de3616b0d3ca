// The canvas over a device context, control canvases and their release after each message,
// system colours and the three-dimensional frame. Includes Graphics.h and Controls.h.
#include "platform/forms/Graphics.h"

#include <algorithm>

#include "platform/forms/Controls.h"

namespace {
// Counts the nested TMessageScope objects. A handler that sends another message takes it 1, 2, 1,
// 0, and contexts are freed only at 0, so the inner message can't take away a context the outer
// one is still drawing with.
int MessageDepth = 0;

// The canvases that own a context at the moment: CreateHandle adds them and FreeHandle removes
// them. The list doesn't own the canvases.
std::vector<TControlCanvas*>& LiveCanvases() {
    static std::vector<TControlCanvas*> list;
    return list;
}
} // namespace

// Only a top byte of 0xFF marks a system colour; with any other value the low 24 bits are the
// colour. clInfoBk, 0xFF000018, has index 24 and gives RGB(255, 255, 225).
COLORREF ColorToRGB(TColor Color) {
    if ((static_cast<uint32_t>(Color) & 0xFF000000u) != 0xFF000000u)
        return static_cast<COLORREF>(Color) & 0x00FFFFFFu;
    switch (static_cast<uint32_t>(Color) & 0xFFu) {
    case 5:  // window
    case 20: // button highlight
        return RGB(255, 255, 255);
    case 15: // button face
        return RGB(192, 192, 192);
    case 16: // button shadow
    case 17: // grey text
        return RGB(128, 128, 128);
    case 22: // 3-D light
        return RGB(223, 223, 223);
    case 24: // hint background
        return RGB(255, 255, 225);
    default: // texts and the rest
        return RGB(0, 0, 0);
    }
}

TCanvas::~TCanvas() = default;

// Can still return nullptr, as CreateHandle may find no window or framebuffer; the next call then
// tries again.
HDC TCanvas::Handle() {
    if (FHandle == nullptr)
        CreateHandle();
    return FHandle;
}

void TCanvas::SetHandle(HDC DC) {
    FHandle = DC;
}

// The placement is in framebuffer coordinates and the result is relative to the origin. With
// origin (10, 20), clip (10, 20, 110, 70) and a 100 by 60 buffer, the cut is (10, 20, 100, 60) and
// the result (0, 0, 90, 40).
TRect TCanvas::ClipRect() {
    TFramebuffer* fb = nullptr;
    TPoint origin;
    TRect clip;
    HWND owner = 0;
    if (!GetDCPlacement(Handle(), fb, origin, clip, owner) || fb == nullptr)
        return TRect{};
    TRect cut;
    IntersectRect(cut, clip, TRect{0, 0, fb->Width, fb->Height});
    if (IsRectEmpty(cut))
        return TRect{};
    return TRect{cut.Left - origin.X, cut.Top - origin.Y, cut.Right - origin.X,
                 cut.Bottom - origin.Y};
}

void TCanvas::FillRect(const TRect& Rect) {
    if (Brush.Style != bsClear)
        FillSolidRect(Handle(), Rect, ColorToRGB(Brush.Color));
}

void TCanvas::FrameRect(const TRect& Rect) {
    FrameSolidRect(Handle(), Rect, ColorToRGB(Brush.Color));
}

void TCanvas::TextOut(int32_t X, int32_t Y, const String& Text) {
    TFramebuffer* fb = nullptr;
    TPoint origin;
    TRect clip;
    HWND owner = 0;
    if (!GetDCPlacement(Handle(), fb, origin, clip, owner) || fb == nullptr)
        return;
    // The text is drawn straight into the pixel array, so the clip must not reach past the buffer.
    TRect cut;
    if (!IntersectRect(cut, clip, TRect{0, 0, fb->Width, fb->Height}))
        return;
    const COLORREF c = ColorToRGB(FontColor);
    // COLORREF keeps red in its low byte, while DrawUiText is given red in the high one:
    // 0x00E1FFFF becomes 0xFFFFE1.
    const uint32_t rgb = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
    const TPoint size = Backend().DrawUiText(fb->Pixels.data(), fb->Width, fb->Height, fb->Width,
                                             cut, origin.X + X, origin.Y + Y, Text, FontSize, rgb);
    // Reports the full extent of the text, even where the clip cut it off.
    fb->MarkChanged(
        TRect{origin.X + X, origin.Y + Y, origin.X + X + size.X, origin.Y + Y + size.Y});
}

TPoint TCanvas::TextExtent(const String& Text) {
    return Backend().DrawUiText(nullptr, 0, 0, 0, TRect{}, 0, 0, Text, FontSize, 0);
}

// Also takes the canvas off the live list, which would otherwise keep a dangling pointer.
TControlCanvas::~TControlCanvas() {
    FreeHandle();
}

void TControlCanvas::CreateHandle() {
    const HWND window = FControl->DrawingWindow();
    if (window == 0)
        return;
    TFramebuffer* fb = WindowFramebuffer(GetTopLevel(window));
    if (fb == nullptr)
        return;
    const TPoint base = TopLevelOffset(window);
    const TPoint inWindow = FControl->OriginInWindow();
    const TPoint origin{base.X + inWindow.X, base.Y + inWindow.Y};
    TRect windowClient;
    GetClientRect(window, windowClient);
    // The control's rectangle is cut to the client area of its window. With base (5, 25), the
    // control at (10, 10) sized 100 by 30 and a client area of 80 by 200, the clip (15, 35, 115,
    // 65) becomes (15, 35, 85, 65).
    TRect clip{origin.X, origin.Y, origin.X + FControl->Width(), origin.Y + FControl->Height()};
    const TRect limit{base.X, base.Y, base.X + windowClient.Right, base.Y + windowClient.Bottom};
    IntersectRect(clip, clip, limit);
    FHandle = CreateFramebufferDC(fb, origin, clip, window);
    FOwnsHandle = FHandle != nullptr;
    if (FOwnsHandle)
        LiveCanvases().push_back(this);
}

// Freeing comes first, while FHandle is still the canvas's own context. It also clears
// FOwnsHandle, so the caller's DC is never deleted here.
void TControlCanvas::SetHandle(HDC DC) {
    FreeHandle();
    FHandle = DC;
}

void TControlCanvas::FreeHandle() {
    if (!FOwnsHandle)
        return;
    DeleteFramebufferDC(FHandle);
    FHandle = nullptr;
    FOwnsHandle = false;
    std::erase(LiveCanvases(), this);
}

void FreeDeviceContexts() {
    auto& list = LiveCanvases();
    // FreeHandle erases its canvas from this same list, which would invalidate an iterator; taking
    // the last one until none is left avoids that.
    while (!list.empty())
        list.back()->FreeHandle();
}

TMessageScope::TMessageScope() {
    ++MessageDepth;
}

TMessageScope::~TMessageScope() {
    if (--MessageDepth == 0)
        FreeDeviceContexts();
}

// A Rect of (0, 0, 10, 10) with Width 2 ends as (2, 2, 8, 8). The top and left lines stop one
// pixel short, so the top right and bottom left corners take BottomColor. The canvas's pen is left
// changed, even when Width is 0.
void Frame3D(TCanvas* Canvas, TRect& Rect, TColor TopColor, TColor BottomColor, int32_t Width) {
    const HDC dc = Canvas->Handle();
    const COLORREF top = ColorToRGB(TopColor), bottom = ColorToRGB(BottomColor);
    Canvas->Pen.Width = 1;
    for (; Width > 0; --Width) {
        const TRect& r = Rect;
        FillSolidRect(dc, TRect{r.Left, r.Top, r.Right - 1, r.Top + 1}, top);
        FillSolidRect(dc, TRect{r.Left, r.Top, r.Left + 1, r.Bottom - 1}, top);
        FillSolidRect(dc, TRect{r.Right - 1, r.Top, r.Right, r.Bottom}, bottom);
        FillSolidRect(dc, TRect{r.Left, r.Bottom - 1, r.Right, r.Bottom}, bottom);
        Rect = TRect{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
    }
    Canvas->Pen.Color = BottomColor;
}
