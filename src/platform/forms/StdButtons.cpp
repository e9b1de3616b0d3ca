// The push button, the check box and the radio group: their look, mouse and keys.
// Includes StdCtrls.h.
#include "platform/forms/StdCtrls.h"

#include <algorithm>

namespace {

constexpr int32_t BoxSize = 13;   // a check box's well
constexpr int32_t RadioSize = 12; // a radio item's circle
constexpr int32_t CaptionGap = 4; // between the well or circle and the caption
static_assert(TCheckBox::CaptionLeft == BoxSize + CaptionGap);
static_assert(TRadioGroup::CaptionLeft == RadioSize + CaptionGap);

const char* const CheckMark[] = {
    "......x", ".....xx", "x...xxx", "xx.xxx.", "xxxxx..", ".xxx...", "..x....",
};

// The classic radio circle: d dark shadow, s shadow, h highlight, l light, w well.
const char* const RadioCircle[] = {
    "....ssss....", "..ssddddss..", ".sddwwwwddh.", ".sdwwwwwwlh.", "sdwwwwwwwwlh", "sdwwwwwwwwlh",
    "sdwwwwwwwwlh", "sdwwwwwwwwlh", ".sdwwwwwwlh.", ".slwwwwwwlh.", "..hhllllhh..", "....hhhh....",
};
const char* const RadioDot[] = {".xx.", "xxxx", "xxxx", ".xx."};

int32_t TextTop(int32_t Height, const TFont& Font) {
    return (Height - (Font.PixelSize() + 2)) / 2;
}

} // namespace

// ---- TButtonControl ----

bool TButtonControl::KeyDown(WORD Key, TShiftState, bool Repeat) {
    if (Key != VK_SPACE)
        return false;
    if (!Repeat)
        SetSpacePushed(true);
    return true;
}

bool TButtonControl::KeyUp(WORD Key, TShiftState) {
    if (Key != VK_SPACE || !FSpacePushed)
        return false;
    SetSpacePushed(false);
    Click();
    return true;
}

void TButtonControl::FocusLost() {
    SetSpacePushed(false);
}

void TButtonControl::SetSpacePushed(bool V) {
    if (V == FSpacePushed)
        return;
    FSpacePushed = V;
    Invalidate();
}

// ---- TButton ----

TButton::TButton(TComponent* AOwner) : TButtonControl(AOwner) {
    FWidth = 75;
    FHeight = 25;
    TabStop = true;
}

void TButton::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft)
        return;
    FPressing = FDown = true;
    Invalidate();
}

void TButton::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
    TCustomControl::MouseMove(Shift, X, Y);
    const bool inside = X >= 0 && Y >= 0 && X < FWidth && Y < FHeight;
    if (FPressing && inside != FDown) {
        FDown = inside;
        Invalidate();
    }
}

void TButton::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
    if (Button == mbLeft && FPressing) {
        FPressing = FDown = false;
        Invalidate();
    }
    TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TButton::PaintWindow() {
    TCanvas& c = TextCanvas();
    TRect r = ClientRect();
    // The button Enter would press wears a black outline.
    const auto* focus = dynamic_cast<const TButton*>(FocusedControl());
    const bool active = focus == this || (Default && focus == nullptr);
    if (active && Enabled()) {
        c.Brush.Color = clBlack;
        c.FrameRect(r);
        r = TRect{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
    }
    const bool down = FDown || SpacePushed();
    if (down) {
        c.Brush.Color = clBtnShadow;
        c.FrameRect(r);
        r = TRect{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
    } else
        DrawRaisedEdge(&c, r);
    c.Brush.Color = FColor;
    c.Brush.Style = bsSolid;
    c.FillRect(r);
    const String plain = StripAccel(FCaption);
    const int32_t shift = down ? 1 : 0;
    const int32_t x = (FWidth - c.TextWidth(plain)) / 2 + shift;
    DrawCaption(x, TextTop(FHeight, EffectiveFont()) + shift, FCaption);
    if (Focused())
        DrawFocusRect(&c, TRect{4, 4, FWidth - 4, FHeight - 4});
}

// ---- TCheckBox ----

TCheckBox::TCheckBox(TComponent* AOwner) : TButtonControl(AOwner) {
    FWidth = 97;
    FHeight = 17;
    TabStop = true;
}

void TCheckBox::SetChecked(bool V) {
    if (V == FChecked)
        return;
    FChecked = V;
    Invalidate();
    if (!FInClick && OnClick)
        OnClick(this);
}

void TCheckBox::Click() {
    FInClick = true;
    SetChecked(!FChecked);
    FInClick = false;
    TCustomControl::Click();
}

void TCheckBox::PaintWindow() {
    TCanvas& c = TextCanvas();
    c.Brush.Color = FColor;
    c.Brush.Style = bsSolid;
    c.FillRect(ClientRect());
    const int32_t top = (FHeight - BoxSize) / 2;
    TRect well{0, top, BoxSize, top + BoxSize};
    DrawSunkenEdge(&c, well);
    c.Brush.Color = Enabled() ? clWindow : clBtnFace;
    c.FillRect(well);
    if (FChecked)
        DrawGlyph(&c, well.Left + 1, well.Top + 1, CheckMark, 7,
                  {{'x', Enabled() ? clWindowText : clBtnShadow}});
    const int32_t x = CaptionLeft;
    const int32_t y = TextTop(FHeight, EffectiveFont());
    DrawCaption(x, y, FCaption);
    if (Focused()) {
        const int32_t w = c.TextWidth(StripAccel(FCaption));
        DrawFocusRect(&c, TRect{x - 1, y, std::min(x + w + 2, FWidth), y + c.FontSize + 3});
    }
}

// ---- TRadioGroup ----

TRadioGroup::TRadioGroup(TComponent* AOwner) : TGroupBox(AOwner) {
    TabStop = true;
    FocusOnClick = true;
}

void TRadioGroup::SetItems(const std::vector<String>& Items) {
    FItems = Items;
    if (FItemIndex >= static_cast<int32_t>(FItems.size()))
        FItemIndex = -1;
    Invalidate();
}

void TRadioGroup::SetColumns(int32_t V) {
    FColumns = std::clamp(V, 1, 16);
    Invalidate();
}

void TRadioGroup::SetItemIndex(int32_t V) {
    V = std::clamp(V, -1, static_cast<int32_t>(FItems.size()) - 1);
    if (V == FItemIndex)
        return;
    FItemIndex = V;
    Invalidate();
    if (OnClick)
        OnClick(this);
}

TRect TRadioGroup::ItemRect(int32_t I) {
    const int32_t n = static_cast<int32_t>(FItems.size());
    if (I < 0 || I >= n)
        return TRect{};
    // Items go down the columns first; the space under the caption is shared out evenly.
    const int32_t perColumn = (n + FColumns - 1) / FColumns;
    const int32_t textH = EffectiveFont().PixelSize() + 2;
    const int32_t room = FHeight - textH - 5;
    const int32_t itemW = (FWidth - 10) / FColumns;
    const int32_t itemH = room / perColumn;
    const int32_t top = textH + 1 + (room % perColumn) / 2;
    const int32_t left = (I / perColumn) * itemW + 8;
    const int32_t y = (I % perColumn) * itemH + top;
    return TRect{left, y, left + itemW, y + itemH};
}

bool TRadioGroup::KeyDown(WORD Key, TShiftState, bool) {
    const int32_t n = static_cast<int32_t>(FItems.size());
    if (n == 0)
        return false;
    switch (Key) {
    case VK_LEFT:
    case VK_UP:
        SetItemIndex(FItemIndex <= 0 ? n - 1 : FItemIndex - 1);
        return true;
    case VK_RIGHT:
    case VK_DOWN:
        SetItemIndex(FItemIndex < 0 || FItemIndex >= n - 1 ? 0 : FItemIndex + 1);
        return true;
    default:
        return false;
    }
}

void TRadioGroup::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
    TGroupBox::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft)
        return;
    for (int32_t i = 0; i < static_cast<int32_t>(FItems.size()); ++i) {
        const TRect r = ItemRect(i);
        if (X >= r.Left && X < r.Right && Y >= r.Top && Y < r.Bottom) {
            SetItemIndex(i);
            return;
        }
    }
}

void TRadioGroup::PaintWindow() {
    PaintFrame();
    TCanvas& c = TextCanvas();
    const bool on = Enabled();
    for (int32_t i = 0; i < static_cast<int32_t>(FItems.size()); ++i) {
        const TRect r = ItemRect(i);
        const int32_t top = r.Top + (r.Bottom - r.Top - RadioSize) / 2;
        DrawGlyph(&c, r.Left, top, RadioCircle, RadioSize,
                  {{'d', cl3DDkShadow},
                   {'s', clBtnShadow},
                   {'h', clBtnHighlight},
                   {'l', cl3DLight},
                   {'w', on ? clWindow : clBtnFace}});
        if (i == FItemIndex)
            DrawGlyph(&c, r.Left + 4, top + 4, RadioDot, 4,
                      {{'x', on ? clWindowText : clBtnShadow}});
        const int32_t x = r.Left + CaptionLeft;
        const int32_t y = r.Top + TextTop(r.Bottom - r.Top, EffectiveFont());
        DrawCaption(x, y, FItems[i]);
        if (Focused() && (i == FItemIndex || (FItemIndex < 0 && i == 0))) {
            const int32_t w = c.TextWidth(StripAccel(FItems[i]));
            DrawFocusRect(&c, TRect{x - 1, y, std::min(x + w + 2, r.Right), y + c.FontSize + 3});
        }
    }
}
