// The scene control's image and library: the class-wide default, library registration, the
// offscreen surface made at the inner size, the game timer attachment, the tick and the
// flush. Includes GraphicArea.h, the game timer, the cursor and tile units, the library
// and the forms.
#include "display/GraphicArea.h"

#include <string>

#include "display/GameTimer.h"
#include "display/KX7Cursor.h"
#include "display/KX7Tile.h"
#include "imaging/KX7ImageData.h"
#include "imaging/KX7Lib.h"
#include "platform/forms/Forms.h"

TKX7Library* GlobalImageLibrary = nullptr;
int32_t GraphicAreaNameCounter = 0;
bool FirstPaintDone = false;

TGraphicArea::TGraphicArea(TComponent* AOwner) : TPaintBox(AOwner) {
    FCursor = crNone;
}

TGraphicArea::~TGraphicArea() {
    ReleaseImage();
    if (Library)
        Library->RemoveReference(Library);
}

void TGraphicArea::SetGlobalImageLibrary(TKX7Library* ALibrary) {
    if (ALibrary == GlobalImageLibrary)
        return;
    if (GlobalImageLibrary)
        GlobalImageLibrary->RemoveReference(GlobalImageLibrary);
    GlobalImageLibrary = ALibrary;
    if (GlobalImageLibrary)
        GlobalImageLibrary->AddReference(GlobalImageLibrary);
}

// The library nils the control's field when it is destroyed, and frees the image and its
// surface with it: what the control still points at is gone.
void TGraphicArea::ForgetLostImage() {
    if (Library || (!ImageNode && !Image && !AnimatedCursor))
        return;
    ImageNode = nullptr;
    Image = nullptr;
    // Its layer went with the surface; only the cursor object itself is left to free.
    delete AnimatedCursor;
    AnimatedCursor = nullptr;
}

TKX7Library* TGraphicArea::GetLibrary() {
    if (!Library) {
        ForgetLostImage();
        SetLibrary(GlobalImageLibrary);
    }
    return Library;
}

void TGraphicArea::SetLibrary(TKX7Library* ALibrary) {
    ForgetLostImage();
    if (Library) {
        Library->RemoveReference(Library);
        ReleaseImage();
    }
    Library = ALibrary;
    if (Library)
        Library->AddReference(Library);
}

void TGraphicArea::ReleaseImage() {
    ForgetLostImage();
    // Through the field: the library the image came from, never a default taken now.
    if (!Library || !ImageNode)
        return;
    if (AnimatedCursor) {
        TKX7Cursor* cursor = AnimatedCursor;
        AnimatedCursor = nullptr;
        cursor->Release();
    }
    TImageNode* node = ImageNode;
    ImageNode = nullptr;
    Image = nullptr;
    Library->ReleaseImage(node);
}

TKX7Name TGraphicArea::NewImageName() {
    ++GraphicAreaNameCounter;
    return TKX7Name("gfxa" + std::to_string(GraphicAreaNameCounter));
}

int32_t TGraphicArea::FrameWidth() const {
    return FBorderWidth + (FBevelOuter != bvNone ? FOuterBevelWidth : 0) +
           (FBevelInner != bvNone ? FInnerBevelWidth : 0);
}

TRect TGraphicArea::GetInnerRect() const {
    const int32_t f = FrameWidth();
    return TRect{f, f, Width() - f, Height() - f};
}

TKX7ImageData* TGraphicArea::GetImage() {
    ForgetLostImage();
    const int32_t f = FrameWidth();
    const int32_t w = Width() - 2 * f, h = Height() - 2 * f;
    if (Image && Image->Width == w && Image->Height == h)
        return Image;
    // No surface of 16-bit size fits: no image, and the old one stays for a later size.
    if (w <= 0 || h <= 0 || w > 0xFFFF || h > 0xFFFF)
        return nullptr;
    AttachToGameTimer();
    TKX7Library* library = GetLibrary();
    if (!library)
        return nullptr;
    const TKX7Name name = NewImageName();
    TImageNode* node = nullptr;
    TKX7ImageData* surface = nullptr;
    try {
        node = library->CreateImage(name, static_cast<uint16_t>(w), static_cast<uint16_t>(h));
        // Held with one reference, so that acquiring the name elsewhere cannot free it.
        ++node->RefCount;
        surface = library->LockImageData(node);
        if (surface && Image) {
            // The cursor is a layer whose pixels would be copied with the content.
            if (AnimatedCursor) {
                TKX7Cursor* cursor = AnimatedCursor;
                AnimatedCursor = nullptr;
                cursor->Release();
            }
            surface->Draw(TPoint{0, 0}, Image, Image->GetBounds());
        }
    } catch (...) {
        ReleaseImage();
        if (node)
            library->ReleaseImage(node);
        throw;
    }
    ReleaseImage();
    if (!Library || !surface) {
        library->ReleaseImage(node);
        return nullptr;
    }
    ImageNode = node;
    Image = surface;
    AlignTileBackground();
    if (OnRealloc)
        OnRealloc(this);
    Invalidate();
    return Image;
}

void TGraphicArea::AttachToGameTimer() {
    if (GameTimer || !Owner())
        return;
    TComponent* owner = Owner();
    for (int32_t i = 0; i < owner->ComponentCount(); ++i) {
        auto* timer = dynamic_cast<TGameTimer*>(owner->Components(i));
        if (!timer)
            continue;
        GameTimer = timer;
        timer->AddClient(this, TMethod<>(this, &TGraphicArea::Tick));
        FreeNotification(timer);
        return;
    }
}

void TGraphicArea::Notification(TComponent* AComponent, TOperation Operation) {
    TPaintBox::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    if (AComponent == GameTimer)
        GameTimer = nullptr;
    // The hooks are not owned; a tile control that goes leaves nothing to point at.
    if (AComponent != nullptr && AComponent == TileSource)
        TileSource = nullptr;
    if (AComponent != nullptr && AComponent == ClipRegistry)
        ClipRegistry = nullptr;
}

void TGraphicArea::Tick() {
    if (!Visible())
        return;
    if (!UpdateInactive) {
        TForm* form = GetParentForm(this);
        if (!form || !form->Active())
            return;
    }
    TKX7ImageData* image = GetImage();
    if (!image)
        return;
    if (AnimatedCursor) {
        AnimatedCursor->Animate();
        if (--CursorCountdown <= 0) {
            TPoint p;
            if (GetCursorPos(p)) {
                p = ScreenToClient(p);
                AnimatedCursor->SetVisible(InsideInner(p.X, p.Y));
            }
            CursorCountdown = 5;
        }
    }
    if (image->HasDamage())
        FlushDisplay();
}

void TGraphicArea::FlushDisplay() {
    if (!GetLibrary())
        return;
    TKX7ImageData* image = GetImage();
    if (!image || !Visible() || FFreezeDisplay)
        return;
    const HDC dc = Canvas()->Handle();
    // Not on a window yet: the damage waits for one rather than being dropped.
    if (!dc)
        return;
    const HPALETTE old = SelectPalette(dc, Library->GetHPal(), FALSE);
    const TRect inner = GetInnerRect();
    try {
        image->DisplayDamage(dc, TPoint{inner.Left, inner.Top});
    } catch (...) {
        if (old)
            SelectPalette(dc, old, FALSE);
        throw;
    }
    if (old)
        SelectPalette(dc, old, FALSE);
}
