// Unit GraphicArea: the scene control, a paint box whose content is an 8-bit surface of the
// image library as large as its inner rectangle, flushed to the window through the library
// palette on every game-timer tick; its frame, mouse events in image coordinates and the
// animated cursor and tile hooks. Includes the platform's paint box and the library's types.
#pragma once

#include <cstdint>

#include "imaging/KX7Types.h"
#include "platform/forms/ExtCtrls.h"

class TGameTimer;
class TImageNode;
class TKX7Cursor;
class TKX7ImageData;
class TKX7Library;
class TKX7Tile;

class TGraphicArea : public TPaintBox {
public:
    explicit TGraphicArea(TComponent* AOwner);
    ~TGraphicArea() override;

    // Class-wide default library; its variable is registered with the library.
    static void SetGlobalImageLibrary(TKX7Library* ALibrary);
    // The control's library, taken from the default when it has none; nil when neither.
    TKX7Library* GetLibrary();
    void SetLibrary(TKX7Library* ALibrary);
    // The offscreen surface, made anew when the inner size changed (old content kept at the
    // top-left); nil without a library, without a surface, or for an inner size of 0 or less.
    TKX7ImageData* GetImage();
    void ReleaseImage();
    static TKX7Name NewImageName();

    void Notification(TComponent* AComponent, TOperation Operation) override;
    // The game timer's client method: flushes the damage of the image.
    void Tick();
    // Copies every damaged rectangle to the window with the library palette selected.
    void FlushDisplay();
    void Paint() override;
    void DrawFrame();
    TRect GetInnerRect() const;
    int32_t FrameWidth() const;
    void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) override;

    int32_t BorderWidth() const { return FBorderWidth; }
    int32_t InnerBevelWidth() const { return FInnerBevelWidth; }
    int32_t OuterBevelWidth() const { return FOuterBevelWidth; }
    TBevelCut BevelInner() const { return FBevelInner; }
    TBevelCut BevelOuter() const { return FBevelOuter; }
    bool FreezeDisplay() const { return FFreezeDisplay; }
    // Out-of-range values are ignored: a negative border, bevel widths below 1.
    void SetBorderWidth(int32_t Value);
    void SetInnerBevelWidth(int32_t Value);
    void SetOuterBevelWidth(int32_t Value);
    void SetBevelInner(TBevelCut Value);
    void SetBevelOuter(TBevelCut Value);
    void SetFreezeDisplay(bool Value);
    // The animated cursor's id when there is one, else the system cursor value.
    TCursor GetCursor() const;
    void SetCursor(TCursor Value) override;

    void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    // Tiles the tile source's image over the offscreen image, aligned to the parent.
    void AlignTileBackground();

    TImageNode* ImageNode = nullptr;
    TKX7ImageData* Image = nullptr;
    TGameTimer* GameTimer = nullptr; // not owned
    bool UpdateInactive = false;
    TKX7Library* Library = nullptr; // registered with the library, which nils it
    TKX7Tile* TileSource = nullptr; // not owned
    TKX7Cursor* AnimatedCursor = nullptr;
    int32_t CursorCountdown = 0;
    bool RelayOOBMouseInfo = false;
    TKX7Tile* ClipRegistry = nullptr; // not owned
    // In image coordinates; they take the place of the control's own mouse events.
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TNotifyEvent OnRealloc;

private:
    void AttachToGameTimer();
    void ForgetLostImage();
    bool InsideInner(int32_t X, int32_t Y) const;
    static void BevelColors(TBevelCut Cut, TColor& Top, TColor& Bottom);

    int32_t FInnerBevelWidth = 1;
    int32_t FOuterBevelWidth = 1;
    int32_t FBorderWidth = 0;
    TBevelCut FBevelInner = bvNone;
    TBevelCut FBevelOuter = bvNone;
    bool FFreezeDisplay = false;
};

// Process-wide: the default library, the counter of image names, and the one first-paint
// flag shared by every control.
extern TKX7Library* GlobalImageLibrary;
extern int32_t GraphicAreaNameCounter;
extern bool FirstPaintDone;
