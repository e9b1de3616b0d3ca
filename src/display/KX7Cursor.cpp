// Cursor descriptions, attaching a cursor's layer, frame animation and movement.
#include "display/KX7Cursor.h"

#include "foundation/VynLib.h"
#include "foundation/VynStd.h"
#include "imaging/KX7ImageData.h"
#include "imaging/KX7Lib.h"
#include "platform/system/SysUtils.h"

// Draws an animated cursor as a layer on a surface, using a description looked up by id in one
// shared list. CreateCursor locks the description's image and adds it as a parked layer; after
// that MoveTo places it and Animate steps its frames. Release ends it by removing the layer, and
// the destructor then unlocks the image. The list must be initialized before a lookup can find
// anything.
TKX7CursorInfoList* CursorInfoList = nullptr;

void KX7CursorInitialization() {
    CursorInfoList = new TKX7CursorInfoList;
}

void KX7CursorFinalization() {
    delete CursorInfoList;
    CursorInfoList = nullptr;
}

TKX7CursorInfo* TKX7CursorInfoList::Find(int16_t ID) const {
    return FindNode<TKX7CursorInfo>(*this, [ID](const TKX7CursorInfo& d) { return d.ID == ID; });
}

TKX7Cursor* TKX7CursorInfo::CreateCursor(TKX7ImageData* Surface) {
    if (!Library)
        return nullptr;
    auto* cursor = new TKX7Cursor(Surface);
    try {
        AttachCursor(cursor, ID);
    } catch (...) {
        delete cursor;
        throw;
    }
    return cursor;
}

void TKX7CursorInfo::AttachCursor(TKX7Cursor* Cursor, int16_t ID) {
    TKX7CursorInfo* d = CursorInfoList ? CursorInfoList->Find(ID) : nullptr;
    if (!d)
        throw VynException(u"Cursor #" + IntToStr(ID) + u" does not exist.");
    if (!d->Library)
        return;
    TKX7ImageData* image = d->Library->LockImageData(d->ImageNode);
    if (!image)
        throw VynException(u"Cursor #" + IntToStr(ID) + u" has no image.");
    // Info and Image are set before the layer calls. If one of those throws, CreateCursor deletes
    // the cursor, and its destructor needs both to unlock the image.
    Cursor->Info = d;
    Cursor->Image = image;
    image->SetFrameHeight(d->FrameHeight);
    Cursor->Surface->AddParkedLayer(image, LayerPriority);
    Cursor->Surface->SetLayerFrameAtPriority(image, LayerPriority, 0);
    Cursor->Frame = 0;
}

void TKX7CursorInfo::DetachCursor(TKX7Cursor* Cursor) {
    if (Library && Cursor->Image) {
        Library->UnlockImageData(ImageNode);
        Cursor->Image = nullptr;
    }
}

TKX7Cursor::TKX7Cursor(TKX7ImageData* ASurface) : Surface(ASurface), Pos{ASurface->Width, 0} {}

TKX7Cursor::~TKX7Cursor() {
    if (Info)
        Info->DetachCursor(this);
}

void TKX7Cursor::Release() {
    // The layer goes first, while Image is still set: the destructor unlocks the image and clears
    // the pointer.
    Surface->RemoveLayer(Image);
    delete this;
}

void TKX7Cursor::Animate() {
    if (!Info || Info->FrameCount <= 1)
        return;
    // With FrameDelay 3 a frame change sets DelayCount to 2, so two calls count down and the third
    // changes the frame. DelayCount starts at 0, so the first call changes it at once.
    if (DelayCount > 0) {
        --DelayCount;
        return;
    }
    Frame = Frame >= Info->FrameCount - 1 ? 0 : static_cast<uint16_t>(Frame + 1);
    DelayCount = static_cast<uint16_t>(Info->FrameDelay - 1);
    Surface->SetLayerFrame(Image, Frame);
}

void TKX7Cursor::MoveTo(const TPoint& P) {
    if (P == Pos)
        return;
    Pos = P;
    // The hot spot, not the image's corner, must lie at P: P (100, 50) with hot spot (4, 2) puts
    // the layer at (96, 48).
    if (Image && Surface->HasLayer(Image))
        Surface->SetLayerPosition(Image, SubtractPoints(P, Info->HotSpot));
}

int16_t TKX7Cursor::GetID() const {
    return Info ? Info->ID : 0;
}

void TKX7Cursor::SetVisible(bool Visible) {
    if (Image)
        Surface->SetLayerVisible(Image, Visible);
}
