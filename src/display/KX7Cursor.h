// Animated cursors drawn as a top-priority layer of the scene control's image; their
// descriptions live in one process-wide list made and freed in the unit order.
#pragma once

#include "foundation/VYNList.h"
#include "platform/system/Types.h"

class TKX7ImageData;
class TKX7Library;
class TImageNode;
class TKX7Cursor;

class TKX7CursorInfo : public TVynNode {
public:
    static constexpr uint16_t LayerPriority = 0xFFF0;

    // nullptr when the description has no library.
    TKX7Cursor* CreateCursor(TKX7ImageData* Surface);
    // Raises "Cursor #<id> does not exist." when no description has the id.
    static void AttachCursor(TKX7Cursor* Cursor, int16_t ID);
    void DetachCursor(TKX7Cursor* Cursor);

    int16_t ID = 0;
    uint16_t FrameCount = 0;
    uint16_t FrameHeight = 0;
    uint16_t FrameDelay = 1;
    TPoint HotSpot;
    TKX7Library* Library = nullptr;
    TImageNode* ImageNode = nullptr;
};

class TKX7CursorInfoList : public TVynList {
public:
    TKX7CursorInfo* Find(int16_t ID) const;
};

// The process-wide descriptions; nullptr outside the unit's initialization and finalization.
extern TKX7CursorInfoList* CursorInfoList;
void KX7CursorInitialization();
void KX7CursorFinalization();

class TKX7Cursor : public TObject {
public:
    explicit TKX7Cursor(TKX7ImageData* ASurface);
    ~TKX7Cursor() override;

    // Takes the layer off the surface, then frees the cursor.
    void Release();
    void Animate();
    void MoveTo(const TPoint& P);
    int16_t GetID() const;
    void SetVisible(bool Visible);

    uint16_t Frame = 0;
    uint16_t DelayCount = 0;
    TKX7ImageData* Surface;
    TKX7ImageData* Image = nullptr;
    TPoint Pos;
    TKX7CursorInfo* Info = nullptr;
};
