// Device contexts over framebuffers: making and freeing them, their clip, the palette-changed
// hook, the solid-colour primitives and UpdateColors. Includes GdiState.h.
#include <algorithm>
#include <unordered_map>

#include "platform/system/GdiState.h"

// Looks the pointer up without following it, so a freed handle gives nullptr. The calls below that
// take an HDC go through here first.
TDeviceContext* LiveDC(HDC DC) {
    TGdiState& s = Gdi();
    return DC != nullptr && s.Contexts.count(DC) != 0 ? DC : nullptr;
}

// Cut to the framebuffer's size at each call, because the framebuffer can be resized while the
// context lives. False for the screen's context, which has no target.
bool EffectiveClip(const TDeviceContext& DC, TRect& Clip) {
    if (DC.Target == nullptr)
        return false;
    return IntersectRect(Clip, DC.Clip, TRect{0, 0, DC.Target->Width, DC.Target->Height});
}

// The context starts with the default palette and is registered in Contexts, without which LiveDC
// would refuse it. It lives until DeleteFramebufferDC.
HDC CreateFramebufferDC(TFramebuffer* Target, TPoint Origin, const TRect& Clip, HWND Owner) {
    TGdiState& s = Gdi();
    auto* dc = new TDeviceContext;
    dc->Target = Target;
    dc->Origin = Origin;
    dc->Clip = Clip;
    dc->Owner = Owner;
    dc->Palette = &s.DefaultPalette;
    s.Contexts.insert(dc);
    return dc;
}

bool DeleteFramebufferDC(HDC DC) {
    if (LiveDC(DC) == nullptr)
        return false;
    Gdi().Contexts.erase(DC);
    delete DC;
    return true;
}

bool GetDCPlacement(HDC DC, TFramebuffer*& Target, TPoint& Origin, TRect& Clip, HWND& Owner) {
    const TDeviceContext* dc = LiveDC(DC);
    if (dc == nullptr)
        return false;
    Target = dc->Target;
    Origin = dc->Origin;
    Clip = dc->Clip;
    Owner = dc->Owner;
    return true;
}

bool IntersectDCClip(HDC DC, const TRect& Rect) {
    TDeviceContext* dc = LiveDC(DC);
    if (dc == nullptr)
        return false;
    // Rect moves to framebuffer coordinates, in which Clip is kept: with Origin (10, 20), {0, 0,
    // 5, 5} becomes {10, 20, 15, 25}.
    const TRect r{Rect.Left + dc->Origin.X, Rect.Top + dc->Origin.Y, Rect.Right + dc->Origin.X,
                  Rect.Bottom + dc->Origin.Y};
    TRect out;
    // The result is not checked: having no overlap is no failure, and true only means that the
    // handle is known.
    IntersectRect(out, dc->Clip, r);
    dc->Clip = out;
    return true;
}

void SetPaletteChangedHook(TPaletteChangedHook Hook) {
    Gdi().Hook = std::move(Hook);
}

namespace {

// Rect (context coordinates) on the framebuffer, cut to the clip; false when nothing is left.
bool TargetArea(const TDeviceContext& dc, const TRect& Rect, TRect& Area) {
    TRect clip;
    if (!EffectiveClip(dc, clip))
        return false;
    const TRect r{Rect.Left + dc.Origin.X, Rect.Top + dc.Origin.Y, Rect.Right + dc.Origin.X,
                  Rect.Bottom + dc.Origin.Y};
    return IntersectRect(Area, r, clip);
}

// Marks just the clipped area it wrote, so that the backend presents it; a fill that is clipped
// away marks nothing.
void Fill(TDeviceContext& dc, const TRect& Rect, uint32_t pixel) {
    TRect a;
    if (!TargetArea(dc, Rect, a))
        return;
    for (int32_t y = a.Top; y < a.Bottom; ++y)
        std::fill(dc.Target->Row(y) + a.Left, dc.Target->Row(y) + a.Right, pixel);
    dc.Target->MarkChanged(a);
}

// Swaps red and blue, since COLORREF is 0x00BBGGRR and the framebuffer 0x00RRGGBB: pure red
// 0x000000FF becomes 0x00FF0000. DisplayablePixel then gives the value to store.
uint32_t PixelOfColour(COLORREF c) {
    return DisplayablePixel((uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) |
                            GetBValue(c));
}

} // namespace

bool FillSolidRect(HDC DC, const TRect& Rect, COLORREF Colour) {
    TDeviceContext* dc = LiveDC(DC);
    if (dc == nullptr)
        return false;
    Fill(*dc, Rect, PixelOfColour(Colour));
    return true;
}

bool FrameSolidRect(HDC DC, const TRect& Rect, COLORREF Colour) {
    TDeviceContext* dc = LiveDC(DC);
    if (dc == nullptr)
        return false;
    // Without this, a rectangle of height 0 would still get a top edge one pixel high.
    if (IsRectEmpty(Rect))
        return true;
    const uint32_t p = PixelOfColour(Colour);
    const TRect& r = Rect;
    // Right and Bottom are exclusive. For {0, 0, 4, 3} the top edge is row 0, the bottom edge row
    // 2, and the sides fill only row 1 at x 0 and x 3, so the corners are not filled again.
    Fill(*dc, TRect{r.Left, r.Top, r.Right, r.Top + 1}, p);
    Fill(*dc, TRect{r.Left, r.Bottom - 1, r.Right, r.Bottom}, p);
    Fill(*dc, TRect{r.Left, r.Top + 1, r.Left + 1, r.Bottom - 1}, p);
    Fill(*dc, TRect{r.Right - 1, r.Top + 1, r.Right, r.Bottom - 1}, p);
    return true;
}

// Tests the point as a 1 by 1 rectangle, so origin and clip apply as they do for drawing. The
// screen's context gives CLR_INVALID.
COLORREF GetPixel(HDC DC, int X, int Y) {
    const TDeviceContext* dc = LiveDC(DC);
    TRect a;
    if (dc == nullptr || !TargetArea(*dc, TRect{X, Y, X + 1, Y + 1}, a))
        return CLR_INVALID;
    const uint32_t p = dc->Target->Row(a.Top)[a.Left];
    return RGB(BYTE(p >> 16), BYTE(p >> 8), BYTE(p));
}

// Rewrites the stored pixels in place, so a later call starts from the colours this one left, not
// from those first drawn.
BOOL UpdateColors(HDC DC) {
    TDeviceContext* dc = LiveDC(DC);
    if (dc == nullptr)
        return 0;
    TRect a;
    if (!Gdi().PaletteDevice || !EffectiveClip(*dc, a))
        return 1;
    // A window shows few distinct colours; each is matched once.
    std::unordered_map<uint32_t, uint32_t> matched;
    bool any = false;
    for (int32_t y = a.Top; y < a.Bottom; ++y)
        for (uint32_t* p = dc->Target->Row(y) + a.Left; p != dc->Target->Row(y) + a.Right; ++p) {
            auto it = matched.find(*p);
            if (it == matched.end())
                it = matched.emplace(*p, DisplayablePixel(*p)).first;
            any |= it->second != *p;
            *p = it->second;
        }
    // Marks the whole clipped area if a single pixel changed, and nothing if all pixels kept their
    // value, which saves a needless present.
    if (any)
        dc->Target->MarkChanged(a);
    return 1;
}
