// Headless windows and foreign windows: records that keep what was presented and drawn.
// Includes only the headless backend's header and the standard library.
#include <algorithm>

#include "platform/backend/headless/Headless.h"
#include "platform/system/Text.h"

// Keeps native and foreign windows as records in two maps, keyed by ids from rising counters, so
// windowing calls only look up an id and change its record. Present copies pixels into a window's
// record and then tells OnPresent; DrawUiText logs strings instead of drawing them. The remaining
// look-ups read that state back: by id, caption, newest window, pixel or drawn text. Destroying a
// window only flags its record, so its last picture stays readable.
THeadlessBackend::THeadlessBackend() = default;

NativeWindow THeadlessBackend::CreateWindow(const NativeWindowSpec& Spec) {
    const NativeWindow id = FNextWindow++;
    Window& w = FWindows[id];
    w.Spec = Spec;
    w.Caption = Spec.Caption;
    w.Bounds = Spec.Bounds;
    // Full screen wins over Centred and over the bounds asked for.
    if (Spec.Style == NativeStyle::FullScreenOnTop)
        w.Bounds = TRect{0, 0, FScreen.X, FScreen.Y};
    else if (Spec.Centred) {
        const int32_t width = Spec.Bounds.Right - Spec.Bounds.Left;
        const int32_t height = Spec.Bounds.Bottom - Spec.Bounds.Top;
        // A 300 by 200 window on an 800 by 600 screen gets left 250 and top 200, so right 550 and
        // bottom 400. One larger than the screen gets a negative left or top.
        const int32_t left = (FScreen.X - width) / 2, top = (FScreen.Y - height) / 2;
        w.Bounds = TRect{left, top, left + width, top + height};
    }
    return id;
}

void THeadlessBackend::DestroyWindow(NativeWindow W) {
    auto it = FWindows.find(W);
    if (it != FWindows.end()) {
        it->second.Destroyed = true;
        it->second.Visible = false;
    }
}

void THeadlessBackend::SetBounds(NativeWindow W, const TRect& ScreenBounds) {
    auto it = FWindows.find(W);
    if (it != FWindows.end())
        it->second.Bounds = ScreenBounds;
}

void THeadlessBackend::ShowWindow(NativeWindow W, bool Visible) {
    auto it = FWindows.find(W);
    // A destroyed window can't be made visible again.
    if (it != FWindows.end() && !it->second.Destroyed)
        it->second.Visible = Visible;
}

void THeadlessBackend::SetCaption(NativeWindow W, const String& Caption) {
    auto it = FWindows.find(W);
    if (it != FWindows.end())
        it->second.Caption = Caption;
}

bool THeadlessBackend::Reparent(NativeWindow W, ForeignWindow Parent, int32_t Width,
                                int32_t Height) {
    auto it = FWindows.find(W);
    // Both ids must be known, else the record stays as it was. On success the bounds start at 0,
    // 0, as they now count from the parent's corner.
    if (it == FWindows.end() || FForeign.find(Parent) == FForeign.end())
        return false;
    it->second.Parent = Parent;
    it->second.Bounds = TRect{0, 0, Width, Height};
    return true;
}

void THeadlessBackend::Present(NativeWindow W, const uint32_t* Pixels, int32_t Width,
                               int32_t Height, int32_t Stride, const TRect* Rects,
                               int32_t RectCount) {
    auto it = FWindows.find(W);
    if (it == FWindows.end())
        return;
    Window& w = it->second;
    // A new size drops the old picture: pixels outside the rectangles presented next read as 0.
    if (w.Width != Width || w.Height != Height) {
        w.Width = Width;
        w.Height = Height;
        w.Screen.assign(static_cast<size_t>(Width) * Height, 0);
    }
    // Only the given rectangles are copied, cut to the picture, with right and bottom exclusive:
    // left -5, right 10 on a width of 8 copies columns 0 to 7. Stride counts pixels, not bytes.
    // With no rectangles the call still counts as a present.
    for (int32_t i = 0; i < RectCount; ++i) {
        const TRect& r = Rects[i];
        for (int32_t y = std::max(r.Top, 0); y < std::min(r.Bottom, Height); ++y)
            for (int32_t x = std::max(r.Left, 0); x < std::min(r.Right, Width); ++x)
                w.Screen[static_cast<size_t>(y) * Width + x] =
                    Pixels[static_cast<size_t>(y) * Stride + x];
    }
    ++w.PresentCount;
    // Called last, so the handler sees the new pixels and count.
    if (OnPresent)
        OnPresent(W, w);
}

ForeignWindow THeadlessBackend::AddForeignWindow(const String& Caption, int32_t Width,
                                                 int32_t Height) {
    const ForeignWindow id = FNextForeign++;
    FForeign[id] = Foreign{Caption, Width, Height, true, 0};
    return id;
}

const THeadlessBackend::Foreign* THeadlessBackend::FindForeign(ForeignWindow F) const {
    auto it = FForeign.find(F);
    return it == FForeign.end() ? nullptr : &it->second;
}

ForeignWindow THeadlessBackend::FindForeignWindow(const String& Caption) {
    for (const auto& [id, f] : FForeign)
        if (f.Caption == Caption)
            return id;
    return 0;
}

bool THeadlessBackend::ForeignClientSize(ForeignWindow F, int32_t& Width, int32_t& Height) {
    auto it = FForeign.find(F);
    // On false, Width and Height keep the caller's values.
    if (it == FForeign.end())
        return false;
    Width = it->second.Width;
    Height = it->second.Height;
    return true;
}

bool THeadlessBackend::EnableForeignWindow(ForeignWindow F, bool Enable) {
    auto it = FForeign.find(F);
    if (it == FForeign.end())
        return false;
    it->second.Enabled = Enable;
    return true;
}

bool THeadlessBackend::RaiseForeignWindow(ForeignWindow F) {
    auto it = FForeign.find(F);
    if (it == FForeign.end())
        return false;
    ++it->second.RaiseCount;
    return true;
}

TPoint THeadlessBackend::DrawUiText(uint32_t* Pixels, int32_t Width, int32_t Height, int32_t Stride,
                                    const TRect& Clip, int32_t X, int32_t Y, const String& Text,
                                    int32_t Size, uint32_t Colour) {
    (void)Pixels, (void)Width, (void)Height, (void)Stride, (void)Clip, (void)Colour;
    // No fonts here: nothing is drawn, the text and its place are recorded (a measure is not a
    // drawing).
    if (Pixels != nullptr) {
        // Both lists grow together, so an index in one fits the other.
        DrawnTexts.push_back(Text);
        DrawnTextsAt.push_back(TPoint{X, Y});
    }
    int32_t lines = 1, longest = 0;
    TextLineCounts(Text, lines, longest);
    // Multiplying before dividing keeps the precision: 2 lines, the longest 10, at size 12 give 72
    // by 30.
    return TPoint{longest * Size * 6 / 10, lines * Size * 5 / 4};
}

// Finds a text drawn whole or as consecutive pieces, trying each entry as the first. For "one two"
// drawn as "one" and "two", at goes 3, 4 past the space, then 7, the full length.
bool THeadlessBackend::TextDrawn(const String& Text) const {
    for (size_t first = 0; first < DrawnTexts.size(); ++first) {
        size_t at = 0;
        for (size_t i = first; i < DrawnTexts.size(); ++i) {
            const String& piece = DrawnTexts[i];
            if (Text.compare(at, piece.size(), piece) != 0)
                break;
            at += piece.size();
            // Tested before the break is read, so Text[at] below stays in range.
            if (at == Text.size())
                return true;
            // The break between two pieces.
            if (Text.compare(at, 2, u"\r\n") == 0)
                at += 2;
            else if (Text[at] == u' ' || Text[at] == u'\n')
                ++at;
            else
                break;
        }
    }
    return false;
}

// Destroyed windows are found too; null means an unknown id.
const THeadlessBackend::Window* THeadlessBackend::Find(NativeWindow W) const {
    auto it = FWindows.find(W);
    return it == FWindows.end() ? nullptr : &it->second;
}

NativeWindow THeadlessBackend::WindowByCaption(const String& Caption) const {
    // Ids rise, so walking backwards lets the newest of equal captions win. Hidden windows count
    // here, unlike in NewestWindow.
    for (auto it = FWindows.rbegin(); it != FWindows.rend(); ++it)
        if (!it->second.Destroyed && it->second.Caption == Caption)
            return it->first;
    return 0;
}

NativeWindow THeadlessBackend::NewestWindow() const {
    for (auto it = FWindows.rbegin(); it != FWindows.rend(); ++it)
        if (!it->second.Destroyed && it->second.Visible)
            return it->first;
    return 0;
}

uint32_t THeadlessBackend::ScreenPixel(NativeWindow W, int32_t X, int32_t Y) const {
    const Window* w = Find(W);
    // The limits are the last presented size, not Bounds.
    if (w == nullptr || X < 0 || Y < 0 || X >= w->Width || Y >= w->Height)
        return 0;
    return w->Screen[static_cast<size_t>(Y) * w->Width + X];
}
