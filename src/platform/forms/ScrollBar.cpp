// The horizontal scroll bar: its range and position with the change event, arrows, track
// clicks, the dragged thumb and the keys. Includes StdCtrls.h and Exceptions.h.
#include <algorithm>

#include "platform/forms/StdCtrls.h"
#include "platform/system/Exceptions.h"

namespace {
const char* const LeftArrow[] = {"...x", "..xx", ".xxx", "xxxx", ".xxx", "..xx", "...x"};
const char* const RightArrow[] = {"x...", "xx..", "xxx.", "xxxx", "xxx.", "xx..", "x..."};
} // namespace

TScrollBar::TScrollBar(TComponent* AOwner) : TCustomControl(AOwner) {
    FWidth = 121;
    FHeight = 16;
    TabStop = true;
}

void TScrollBar::SetParams(int32_t APosition, int32_t AMin, int32_t AMax) {
    if (AMax < AMin)
        throw EInvalidOperation(u"Scroll bar property out of range");
    APosition = std::clamp(APosition, AMin, AMax);
    if (AMin != FMin || AMax != FMax) {
        FMin = AMin;
        FMax = AMax;
        Invalidate();
    }
    if (APosition != FPosition) {
        FPosition = APosition;
        Invalidate();
        if (OnChange)
            OnChange(this);
    }
}

void TScrollBar::SetPageSize(int32_t V) {
    FPageSize = std::clamp(V, 0, FMax - FMin + 1);
    Invalidate();
}

int32_t TScrollBar::ArrowWidth() const {
    // Arrows are square, unless the bar is too short for two of them.
    return std::min(FHeight, FWidth / 2);
}

int32_t TScrollBar::ThumbWidth() const {
    const int32_t track = FWidth - 2 * ArrowWidth();
    if (FPageSize == 0)
        return std::min(FHeight, track);
    const int32_t span = FMax - FMin + 1;
    return std::clamp(track * FPageSize / span, std::min(8, track), track);
}

int32_t TScrollBar::Travel() const {
    return std::max(0, FWidth - 2 * ArrowWidth() - ThumbWidth());
}

TRect TScrollBar::ThumbRect() const {
    const int32_t range = FMax - FMin - std::max(FPageSize - 1, 0);
    if (!Enabled() || range <= 0 || Travel() <= 0)
        return TRect{};
    const int32_t x =
        ArrowWidth() + static_cast<int32_t>(int64_t(FPosition - FMin) * Travel() / range);
    return TRect{x, 0, x + ThumbWidth(), FHeight};
}

void TScrollBar::Scroll(TScrollCode Code, int32_t Value) {
    const int32_t top = FMax - std::max(FPageSize - 1, 0);
    int32_t p = FPosition;
    switch (Code) {
    case scLineUp:
        p -= SmallChange;
        break;
    case scLineDown:
        p += SmallChange;
        break;
    case scPageUp:
        p -= LargeChange;
        break;
    case scPageDown:
        p += LargeChange;
        break;
    case scPosition:
    case scTrack:
        p = Value;
        break;
    case scTop:
        p = FMin;
        break;
    case scBottom:
        p = top;
        break;
    }
    SetPosition(std::clamp(p, FMin, std::max(FMin, top)));
}

bool TScrollBar::KeyDown(WORD Key, TShiftState, bool) {
    switch (Key) {
    case VK_LEFT:
    case VK_UP:
        Scroll(scLineUp);
        return true;
    case VK_RIGHT:
    case VK_DOWN:
        Scroll(scLineDown);
        return true;
    case VK_PRIOR:
        Scroll(scPageUp);
        return true;
    case VK_NEXT:
        Scroll(scPageDown);
        return true;
    case VK_HOME:
        Scroll(scTop);
        return true;
    case VK_END:
        Scroll(scBottom);
        return true;
    default:
        return false;
    }
}

bool TScrollBar::StepAt(int32_t X, TScrollCode& Code) const {
    const TRect thumb = ThumbRect();
    if (X < ArrowWidth())
        Code = scLineUp;
    else if (X >= FWidth - ArrowWidth())
        Code = scLineDown;
    else if (IsRectEmpty(thumb) || (X >= thumb.Left && X < thumb.Right))
        return false;
    else
        Code = X < thumb.Left ? scPageUp : scPageDown;
    return true;
}

void TScrollBar::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft)
        return;
    FMouseX = X;
    TScrollCode code = scLineUp;
    if (StepAt(X, code)) {
        Scroll(code);
        FRepeating = true;
        FRepeatCode = code;
        SetTimer(Handle(), 1, RepeatDelay);
    } else if (!IsRectEmpty(ThumbRect()))
        FGrab = X - ThumbRect().Left;
}

void TScrollBar::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
    TCustomControl::MouseMove(Shift, X, Y);
    FMouseX = X;
    if (FGrab < 0 || Travel() <= 0)
        return;
    // The thumb follows the mouse; the position is the nearest one to where it stands.
    const int32_t range = FMax - FMin - std::max(FPageSize - 1, 0);
    const int32_t offset = std::clamp(X - FGrab - ArrowWidth(), 0, Travel());
    const int64_t scaled = (int64_t(offset) * range * 2 + Travel()) / (2 * int64_t(Travel()));
    Scroll(scTrack, FMin + static_cast<int32_t>(scaled));
}

void TScrollBar::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
    if (Button == mbLeft) {
        FGrab = -1;
        FRepeating = false;
        KillTimer(Handle(), 1);
    }
    TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TScrollBar::WndProc(TMessage& Message) {
    if (Message.Msg != WM_TIMER) {
        TCustomControl::WndProc(Message);
        return;
    }
    KillTimer(Handle(), 1);
    if (!FRepeating || !Enabled())
        return;
    // A step only while the mouse is on what was pressed: the arrow, or its side of the thumb.
    TScrollCode code = scLineUp;
    if (StepAt(FMouseX, code) && code == FRepeatCode)
        Scroll(code);
    SetTimer(Handle(), 1, RepeatInterval);
}

void TScrollBar::PaintWindow() {
    TCanvas& c = TextCanvas();
    const int32_t a = ArrowWidth();
    // The track: the classic checker of face and highlight.
    c.Brush.Style = bsSolid;
    for (int32_t y = 0; y < FHeight; ++y)
        for (int32_t x = a; x < FWidth - a; ++x) {
            c.Brush.Color = (x + y) % 2 == 0 ? clBtnHighlight : clBtnFace;
            c.FillRect(TRect{x, y, x + 1, y + 1});
        }
    const bool on = Enabled();
    auto button = [&](TRect R, const char* const* Arrow) {
        const TRect outer = R;
        DrawRaisedEdge(&c, R);
        c.Brush.Color = clBtnFace;
        c.FillRect(R);
        const int32_t x = outer.Left + (outer.Right - outer.Left - 4) / 2;
        const int32_t y = outer.Top + (outer.Bottom - outer.Top - 7) / 2;
        if (!on)
            DrawGlyph(&c, x + 1, y + 1, Arrow, 7, {{'x', clBtnHighlight}});
        DrawGlyph(&c, x, y, Arrow, 7, {{'x', on ? clBtnText : clBtnShadow}});
    };
    button(TRect{0, 0, a, FHeight}, LeftArrow);
    button(TRect{FWidth - a, 0, FWidth, FHeight}, RightArrow);
    const TRect thumb = ThumbRect();
    if (IsRectEmpty(thumb))
        return;
    TRect face = thumb;
    DrawRaisedEdge(&c, face);
    c.Brush.Color = clBtnFace;
    c.FillRect(face);
    if (Focused())
        DrawFocusRect(&c, TRect{thumb.Left + 3, thumb.Top + 3, thumb.Right - 3, thumb.Bottom - 3});
}
