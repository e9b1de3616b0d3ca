// The scene control's mouse events in image coordinates, its animated cursor hooks and its
// tile hooks. Includes GraphicArea.h, the cursor and tile units, the surface and the window
// level (the mouse position).
#include "display/GraphicArea.h"

#include "display/KX7Cursor.h"
#include "display/KX7Tile.h"
#include "imaging/KX7ImageData.h"
#include "platform/system/WinUser.h"

// Mouse events arrive in control coordinates, are made relative to the inner rectangle and go to
// the assigned handler first, then to the base class. The cursor code switches between a plain
// cursor number and an animated cursor drawn as a layer of Image, which MouseMove keeps under the
// pointer. New bounds renew the control's clip entry, and a new position also lays the tile
// background again.
bool TGraphicArea::InsideInner(int32_t X, int32_t Y) const {
    const TRect r = GetInnerRect();
    return X >= r.Left && X < r.Right && Y >= r.Top && Y < r.Bottom;
}

void TGraphicArea::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
    if (Visible()) {
        const TRect inner = GetInnerRect();
        const bool inside = InsideInner(X, Y);
        const TPoint p{X - inner.Left, Y - inner.Top};
        if (AnimatedCursor) {
            AnimatedCursor->MoveTo(p);
            CursorCountdown = 5;
            AnimatedCursor->SetVisible(inside);
        }
        // With RelayOOBMouseInfo set the handler also gets points outside the inner rectangle, so
        // coordinates can be negative: with inner.Left 4, a pointer at 1 is reported as -3.
        if (OnMouseMove && (RelayOOBMouseInfo || inside))
            OnMouseMove(this, Shift, p.X, p.Y);
    }
    TPaintBox::MouseMove(Shift, X, Y);
}

void TGraphicArea::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
    const TRect inner = GetInnerRect();
    if (OnMouseDown && (RelayOOBMouseInfo || InsideInner(X, Y)))
        OnMouseDown(this, Button, Shift, X - inner.Left, Y - inner.Top);
    TPaintBox::MouseDown(Button, Shift, X, Y);
}

void TGraphicArea::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
    const TRect inner = GetInnerRect();
    if (OnMouseUp && (RelayOOBMouseInfo || InsideInner(X, Y)))
        OnMouseUp(this, Button, Shift, X - inner.Left, Y - inner.Top);
    TPaintBox::MouseUp(Button, Shift, X, Y);
}

TCursor TGraphicArea::GetCursor() const {
    return AnimatedCursor ? AnimatedCursor->GetID() : FCursor;
}

void TGraphicArea::SetCursor(TCursor Value) {
    TKX7CursorInfo* info = CursorInfoList ? CursorInfoList->Find(Value) : nullptr;
    // A number that has a description goes on even when it equals FCursor, because it may still
    // have to become an animated cursor.
    if (!AnimatedCursor && !info && Value == FCursor)
        return;
    if (AnimatedCursor && AnimatedCursor->GetID() == Value)
        return;
    if (AnimatedCursor) {
        TKX7Cursor* old = AnimatedCursor;
        AnimatedCursor = nullptr;
        old->Release();
    }
    // FCursor is written only here, so while an animated cursor is shown it keeps the last plain
    // number.
    if (!info || !Image) {
        FCursor = Value;
        return;
    }
    AnimatedCursor = info->CreateCursor(Image);
    if (!AnimatedCursor)
        return;
    TPoint p;
    if (GetCursorPos(p)) {
        p = ScreenToClient(p);
        if (InsideInner(p.X, p.Y)) {
            const TRect inner = GetInnerRect();
            AnimatedCursor->MoveTo(TPoint{p.X - inner.Left, p.Y - inner.Top});
            return;
        }
    }
    // The pointer is outside or unknown, so the cursor is parked beyond the right edge: a control
    // 640 wide puts it at 1280.
    AnimatedCursor->MoveTo(TPoint{2 * Width(), 0});
}

void TGraphicArea::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
    // Compared before the base class takes the new position, since afterwards there would be no
    // difference to see.
    const bool moved = ALeft != Left() || ATop != Top();
    TPaintBox::SetBounds(ALeft, ATop, AWidth, AHeight);
    if (ClipRegistry) {
        ClipRegistry->RemoveClip(this);
        ClipRegistry->AddClip(this, TRect{ALeft, ATop, ALeft + AWidth, ATop + AHeight});
    }
    if (moved)
        AlignTileBackground();
}

void TGraphicArea::AlignTileBackground() {
    if (!TileSource || !Image || !GetLibrary())
        return;
    const TRect inner = GetInnerRect();
    // The origin includes the control's own position, so the pattern does not restart at its
    // corner. With inner.Left 2 and Left 100 the origin is 102, and a tile 64 wide starts at -38.
    TileSource->TileInto(Image, TPoint{inner.Left + Left(), inner.Top + Top()});
}
