// Tile loading through the image library, tiling into a surface and the clip registry.
#include "display/KX7Tile.h"

#include <cstdlib>

#include "imaging/KX7ImageData.h"
#include "imaging/KX7Lib.h"

// Holds one library image, found by name, and repeats it over a whole surface or over one
// rectangle of it. Setting the library or the name releases the old image, then takes a reference
// to the new one and locks its surface. The clip list is separate from this: it records controls
// with their bounds, and the tiling routines do not read it.
TKX7Tile::TKX7Tile(TComponent* AOwner) : TGraphicControl(AOwner), ClipList(new TVynList) {}

TKX7Tile::~TKX7Tile() {
    SetLibrary(nullptr);
    delete ClipList;
}

void TKX7Tile::SetLibrary(TKX7Library* Value) {
    if (Library) {
        Library->RemoveReference(Library);
        // The image belongs to the old library, so it must go back before Library is overwritten.
        ReleaseTile();
    }
    Library = Value;
    if (Library) {
        Library->AddReference(Library);
        SetTileName(TileName);
    }
}

void TKX7Tile::SetTileName(const TKX7Name& Value) {
    ReleaseTile();
    // The name is kept even when it cannot be loaded now, so that a later SetLibrary or
    // GetTileImage can try it again.
    TileName = Value;
    if (!Library || !Library->ImageExists(TileName))
        return;
    ImageNode = Library->GetImage(TileName);
    try {
        TileImage = Library->LockImageData(ImageNode);
        Invalidate();
    } catch (...) {
        ReleaseTile();
        throw;
    }
}

void TKX7Tile::ReleaseTile() {
    if (Library && ImageNode) {
        Library->ReleaseImage(ImageNode);
        TileImage = nullptr;
        ImageNode = nullptr;
    }
}

TKX7ImageData* TKX7Tile::GetTileImage() {
    if (!TileImage)
        SetTileName(TileName);
    return TileImage;
}

void TKX7Tile::TileInto(TKX7ImageData* Dest, const TPoint& Origin) {
    if (!GetLibrary() || !GetTileImage())
        return;
    const int32_t w = TileImage->Width, h = TileImage->Height;
    // A zero size would divide by zero in the remainders below.
    if (w == 0 || h == 0)
        return;
    // The start is never positive, so no gap opens at the left or top edge. Origin.Y 70 with a
    // tile 32 high starts the rows at -6.
    const int32_t x0 = -std::abs(Origin.X % w);
    int32_t y = -std::abs(Origin.Y % h);
    int32_t x = x0;
    const TRect bounds = TileImage->GetBounds();
    while (x < Dest->Width && y < Dest->Height) {
        Dest->Draw(TPoint{x, y}, TileImage, bounds);
        x += w;
        if (x >= Dest->Width) {
            x = x0;
            y += h;
        }
    }
}

void TKX7Tile::AddClip(TGraphicArea* Area, const TRect& Bounds) {
    ClipList->AddLast(new TClipInfoNode(Area, Bounds));
}

void TKX7Tile::RemoveClip(TGraphicArea* Area) {
    TVynNode* n = ClipList->Head;
    while (n) {
        // Next is read first because the node may be deleted below.
        TVynNode* next = n->Next;
        if (static_cast<TClipInfoNode*>(n)->Area == Area) {
            ClipList->Remove(n);
            delete n;
        }
        n = next;
    }
}

void TKX7Tile::Paint() {
    Canvas()->Brush.Color = Color();
    Canvas()->FillRect(ClientRect());
}

void TileFillRect(TKX7Tile* Source, TKX7ImageData* Dest, const TPoint& Offset, const TRect& Rect) {
    // TileImage is read directly, so unlike TileInto this does not try to load a missing tile.
    TKX7ImageData* t = Source ? Source->TileImage : nullptr;
    if (!t || t->Width == 0 || t->Height == 0)
        return;
    const int32_t w = t->Width, h = t->Height;
    // The pattern is aligned to Offset plus the rectangle's own corner. Offset.X 10, Rect.Left 100
    // and width 64 leave 46, so the first tile starts at 54 and the next at 118.
    const int32_t x0 = Rect.Left - std::abs((Offset.X + Rect.Left) % w);
    int32_t y = Rect.Top - std::abs((Offset.Y + Rect.Top) % h);
    int32_t x = x0;
    const TRect saved = Dest->Clip;
    // Tiles can start before Rect and run past its far edges, and the clip keeps them from drawing
    // there.
    Dest->SetClip(Rect);
    try {
        const TRect bounds = t->GetBounds();
        while (x < Rect.Right && y < Rect.Bottom) {
            Dest->Draw(TPoint{x, y}, t, bounds);
            x += w;
            if (x >= Rect.Right) {
                x = x0;
                y += h;
            }
        }
    } catch (...) {
        Dest->SetClip(saved);
        throw;
    }
    Dest->SetClip(saved);
}
