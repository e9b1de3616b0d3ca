// Tile support: a windowless control holding one library image that scene controls over it
// use as a seamless background, its registry of those controls, and the tile fill routine.
#pragma once

#include "foundation/VYNList.h"
#include "imaging/KX7Types.h"
#include "platform/forms/Controls.h"

class TGraphicArea;
class TImageNode;
class TKX7ImageData;
class TKX7Library;

class TClipInfoNode : public TVynNode {
public:
    TClipInfoNode(TGraphicArea* AArea, const TRect& ABounds) : Area(AArea), Bounds(ABounds) {}
    TGraphicArea* Area;
    TRect Bounds;
};

class TKX7Tile : public TGraphicControl {
public:
    explicit TKX7Tile(TComponent* AOwner);
    ~TKX7Tile() override;

    void SetLibrary(TKX7Library* Value);
    void SetTileName(const TKX7Name& Value);
    void ReleaseTile();
    TKX7Library* GetLibrary() const { return Library; }
    // Tries to load the tile again when none is loaded; nullptr when there is still none.
    TKX7ImageData* GetTileImage();
    // Covers all of Dest with the tile, aligned as if Dest lay at Origin.
    void TileInto(TKX7ImageData* Dest, const TPoint& Origin);
    void AddClip(TGraphicArea* Area, const TRect& Bounds);
    void RemoveClip(TGraphicArea* Area);
    void Paint() override;

    TKX7Name TileName;
    TKX7Library* Library = nullptr;
    TImageNode* ImageNode = nullptr;
    TKX7ImageData* TileImage = nullptr;
    TVynList* ClipList;
};

// Fills Rect of Dest with Source's loaded tile; Dest's clip is the same afterwards. A source
// without a loaded tile, or a tile of width or height 0, draws nothing.
void TileFillRect(TKX7Tile* Source, TKX7ImageData* Dest, const TPoint& Offset, const TRect& Rect);
