// The drawing surface over an image's segments: clip and row access, fill and blits, the
// damage list and its display, and the sprite layers a surface shows over its own pixels.
// Includes the foundation lists, platform types and the GDI; the image only by declaration.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/PriList.h"
#include "foundation/VYNList.h"
#include "platform/system/Gdi.h"
#include "platform/system/Types.h"

class TKX7Image;
class TKX7ImageSegment;
class TKX7ImageData;
struct TKX7BMInfo;

// One damaged rectangle in surface coordinates.
class TDamageNode : public TVynNode {
public:
    explicit TDamageNode(const TRect& R) : Rect(R) {}
    TRect Rect;
};

// Damage is a list with a containment test only: no unions, no splitting. A page of text
// records a node per glyph cell, so Add keeps an index beside the list: the nodes in list
// order, cut into blocks, with the bounding rectangle of each block's non-empty rectangles.
// A block whose bounds miss R holds no node that R meets, and the walk passes it over whole.
// The base list is private, so every change goes through the mutators below, each of which
// marks the index for a rebuild at the next Add. A node's Rect may only grow through Add.
class TDamageList : private TVynList {
public:
    using TVynList::Contains;
    using TVynList::Count;
    using TVynList::Head;
    using TVynList::IsEmpty;
    using TVynList::Next;
    using TVynList::Prev;
    using TVynList::Tail;

    void Add(const TRect& R);

    TVynNode* AddFirst(TVynNode* Node) {
        Stale = true;
        return TVynList::AddFirst(Node);
    }
    TVynNode* AddLast(TVynNode* Node) {
        Stale = true;
        return TVynList::AddLast(Node);
    }
    TVynNode* RemoveFirst() {
        Stale = true;
        return TVynList::RemoveFirst();
    }
    TVynNode* RemoveLast() {
        Stale = true;
        return TVynList::RemoveLast();
    }
    void Remove(TVynNode* Node) {
        Stale = true;
        TVynList::Remove(Node);
    }
    void InsertAfter(TVynNode* After, TVynNode* Node) {
        Stale = true;
        TVynList::InsertAfter(After, Node);
    }
    void Clear() {
        TVynList::Clear();
        Nodes.clear();
        Bounds.clear();
        Stale = false;
    }

private:
    static constexpr size_t kBlock = 16;
    void Rebuild();
    void Index(TDamageNode* Node);

    std::vector<TDamageNode*> Nodes;
    std::vector<TRect> Bounds; // of Nodes[k * kBlock] up to the next block
    bool Stale = false;
};

bool RectsEqual(const TRect& A, const TRect& B);

// The plain description of a layer that GetLayerNodeInfo fills and ReviseLayerNode applies.
struct TKX7LayerInfo {
    uint16_t Priority = 0;
    uint16_t Frame = 0;
    uint16_t ScaleX = 1;
    uint16_t ScaleY = 1;
    uint16_t ScaleDen = 1; // never 0
    bool HasSourceRect = false;
    bool Hidden = false;
    TPoint Position;
    TRect SourceRect;
};

// The size a W x H source rectangle takes on its host at a layer's scale, each side rounded
// up. A side that would not fit the 16 bits of a surface's size raises a KX7Exception, so a
// layer too large is refused before anything about it changes.
TPoint LayerSizeOnHost(uint16_t W, uint16_t H, uint16_t ScaleX, uint16_t ScaleY, uint16_t ScaleDen);

// A sprite layer of a host: Data is the source surface (not owned); Buffer holds the host
// pixels under the layer's box while the layer is visible.
class TKX7LayerNode : public TPriDataNode {
public:
    TKX7LayerNode(uint16_t APriority, TKX7ImageData* Source, const TPoint& APosition,
                  const TRect& ASourceRect);
    // CreateFromInfo: the layer starts hidden.
    TKX7LayerNode(TKX7ImageData* Source, const TKX7LayerInfo& Info);
    TKX7LayerNode(const TKX7LayerNode&) = delete;
    TKX7LayerNode& operator=(const TKX7LayerNode&) = delete;
    ~TKX7LayerNode() override;

    TPoint Position;
    bool Visible = false;
    bool HasSourceRect = false;
    TKX7Image* BufferImage = nullptr;
    TKX7ImageData* Buffer = nullptr;
    uint16_t ScaleX = 1;
    uint16_t ScaleY = 1;
    uint16_t ScaleDen = 1;
    uint16_t Frame = 0;
    TRect LayerClip;
    TRect SourceRect;

    TKX7ImageData* Source() const { return static_cast<TKX7ImageData*>(Data); }
    // Raises the allocation's exception when no buffer can be made; the layer then has none.
    void SetSourceRect(const TRect& R);
    void ResetSourceRect(TKX7ImageData* ASource);
    void FreeBuffer();
    bool IsScaled() const { return ScaleX != ScaleDen || ScaleY != ScaleDen; }
    void SaveBackground(const TPoint& BufferPoint, TKX7ImageData* Host, const TRect& HostRect);
    // The buffer's bounds (0, 0, width, height); empty without a buffer.
    TRect BufferBounds() const;
    // The rectangle the layer covers on its host.
    TRect Box() const;
};

// Raises a surface's update lock for a scope and lowers it on every way out.
class TKX7UpdateLock {
public:
    explicit TKX7UpdateLock(TKX7ImageData* Surface);
    ~TKX7UpdateLock();
    TKX7UpdateLock(const TKX7UpdateLock&) = delete;
    TKX7UpdateLock& operator=(const TKX7UpdateLock&) = delete;

private:
    TKX7ImageData* surface_;
};

// The 8-bit palette-index canvas. Rows are stored bottom-up in the image's segments; only
// the row-access operations translate the top-down coordinates.
class TKX7ImageData : public TObject {
public:
    TKX7ImageData() = default; // Create: every field zero, the lists empty
    TKX7ImageData(const TKX7ImageData&) = delete;
    TKX7ImageData& operator=(const TKX7ImageData&) = delete;
    ~TKX7ImageData() override; // Destroy

    TKX7ImageSegment** Segments = nullptr; // the image's array, not owned
    uint16_t SegmentCount = 0;
    uint16_t Width = 0;
    uint16_t Height = 0;
    uint16_t Stride = 0;
    uint8_t TransIndex = 0;
    bool Transparent = false;
    TDamageList Damage;
    TKX7BMInfo* PBMInfo = nullptr; // the shared display header; nil for layer buffers
    TRect Clip;
    TDataList Hosts;
    TPriDataList Layers;
    uint8_t UpdateLock = 0;
    uint16_t FrameHeight = 0;

    void Setup(uint16_t AWidth, uint16_t AHeight, uint16_t ASegmentCount,
               TKX7ImageSegment** ASegments, uint8_t ATransIndex, bool ATransparent,
               TKX7BMInfo* APBMInfo);

    void SetTransparency(uint8_t Index, bool ATransparent);
    int32_t TransparentIndex() const { return Transparent ? TransIndex : -1; }
    TRect GetBounds() const { return TRect{0, 0, Width, Height}; }
    void NormalizeRect(TRect& R) const;
    void ApplyClip(TRect& R) const;
    static void MatchRectSize(TRect& A, const TRect& B);
    void SetClip(const TRect& R);
    void ResetClip() { Clip = GetBounds(); }

    uint8_t* StartLine(int32_t X, int32_t Y);
    // Inline for the common step within one segment: one table look-up and a Stride step.
    uint8_t* NextStartLine(uint8_t* P, int32_t X, int32_t& Y) {
        ++Y;
        if (Inside(X, Y) && Y > 0 &&
            rowSegment_[static_cast<size_t>(Height - 1 - Y)] ==
                rowSegment_[static_cast<size_t>(Height - Y)])
            return P - Stride;
        return NextStartLineAcross(P, X, Y);
    }
    uint8_t* PrevStartLine(uint8_t* P, int32_t X, int32_t& Y);
    void UnlockSegment(int32_t X, int32_t Y);
    uint8_t GetPixel(const TPoint& P);
    void FillRect(const TRect& R, uint8_t Color);
    void Changed(const TRect& R);

    // Blits; each is a method of the target.
    void Draw(const TPoint& DestPoint, TKX7ImageData* Source, const TRect& SourceRect);
    void DrawClipped(const TPoint& DestPoint, TKX7ImageData* Source, const TRect& SourceRect,
                     const TRect& ClipRect);
    void StretchDraw(const TRect& DestRect, TKX7ImageData* Source, const TRect& SourceRect);
    void DrawSparse(const TPoint& DestPoint, TKX7ImageData* Source, const TRect& SourceRect,
                    uint8_t Step);

    // Damage.
    void AddDamage(const TRect& R);
    bool HasDamage() const { return !Damage.IsEmpty(); }
    void ClearDamage() { Damage.Clear(); }
    void DamageAll() { AddDamage(GetBounds()); }
    TRect SegmentRect(uint16_t K) const;
    // Shows SourceRect one to one at DestPoint of DC, segment by segment; the sum of the
    // scan-line counts the platform reports.
    int32_t Display(HDC DC, const TPoint& DestPoint, const TRect& SourceRect);
    void DisplayDamage(HDC DC, const TPoint& Origin);

    // Layers.
    void AddParkedLayer(TKX7ImageData* Source, uint16_t Priority);
    void AddFrameLayer(TKX7ImageData* Source, const TPoint& Position, uint16_t Priority,
                       uint16_t Frame);
    TKX7LayerNode* AddLayer(TKX7ImageData* Source, const TPoint& Position, uint16_t Priority,
                            const TRect& SourceRect);
    void AddLayerFromInfo(TKX7ImageData* Source, const TKX7LayerInfo& Info);
    void SetLayerNodeVisible(TKX7LayerNode* Node, bool AVisible);
    void SetLayerVisible(TKX7ImageData* Source, bool AVisible);
    void RemoveLayerNode(TKX7LayerNode* Node);
    void RemoveLayer(TKX7ImageData* Source);
    bool HasLayer(TKX7ImageData* Source) const { return FindLayer(Source) != nullptr; }
    void ClearLayers();
    void DetachFromHosts();
    void RemoveHost(TKX7ImageData* Host);
    void UndrawLayersAbove(TKX7LayerNode* Stop, const TRect& R);
    void RedrawLayers(TKX7LayerNode* Start, const TRect& R);
    void PropagateDamage(const TRect& R);
    static TRect LayerInfoBounds(const TKX7LayerInfo& Info, int32_t AWidth, int32_t AHeight);

    // Layer operations.
    void GetLayerNodeInfo(TKX7LayerNode* Node, TKX7LayerInfo& Info) const;
    void GetLayerInfo(TKX7ImageData* Source, TKX7LayerInfo& Info) const;
    void ReviseLayerNode(TKX7LayerNode* Node, const TKX7LayerInfo& Info);
    void ReviseLayer(TKX7ImageData* Source, const TKX7LayerInfo& Info);
    void SetLayerNodePosition(TKX7LayerNode* Node, const TPoint& Position);
    void SetLayerPosition(TKX7ImageData* Source, const TPoint& Position);
    void SetLayerNodeFrame(TKX7LayerNode* Node, uint16_t AFrame);
    void SetLayerFrame(TKX7ImageData* Source, uint16_t AFrame);
    void SetLayerFrameAtPriority(TKX7ImageData* Source, uint16_t Priority, uint16_t AFrame);
    void SetFrameHeight(uint16_t H);
    void CopyLayers(TKX7ImageData* Other);

    // The lowest layer that shows Source, or nil.
    TKX7LayerNode* FindLayer(const TKX7ImageData* Source) const {
        return static_cast<TKX7LayerNode*>(Layers.FindData(Source));
    }
    // The frame rows of frame F: (0, F * FrameHeight, Width, (F + 1) * FrameHeight).
    TRect FrameRect(uint16_t F) const;

private:
    uint16_t rowsPerSegment_ = 0; // rows of segment 0; every segment but the last holds as many
    // The segment of each storage row, so that a row walk needs no division per row.
    std::vector<uint16_t> rowSegment_;

    bool Inside(int32_t X, int32_t Y) const { return X >= 0 && X < Width && Y >= 0 && Y < Height; }
    uint16_t SegmentOfRow(int32_t Y) const {
        return rowSegment_[static_cast<size_t>(Height - 1 - Y)];
    }
    bool SameSegment(int32_t Y, int32_t Other) const;
    // Row Y and the rows below it that lie in Y's segment.
    int32_t RowsDownInSegment(int32_t Y) const {
        const int32_t s = Height - 1 - Y;
        return s - SegmentOfRow(Y) * rowsPerSegment_ + 1;
    }
    // The rest of NextStartLine, with Y already advanced.
    uint8_t* NextStartLineAcross(uint8_t* P, int32_t X, int32_t Y);
    void StretchRows(const TRect& DestRect, TKX7ImageData* Source, const TRect& SourceRect,
                     const TRect& T);
};

// Keeps a surface's clip for a scope and puts it back on every way out, so that a clip set
// for one drawing never outlives it.
class TKX7ClipKeeper {
public:
    explicit TKX7ClipKeeper(TKX7ImageData* Surface) : surface_(Surface), saved_(Surface->Clip) {}
    ~TKX7ClipKeeper() { surface_->Clip = saved_; }
    TKX7ClipKeeper(const TKX7ClipKeeper&) = delete;
    TKX7ClipKeeper& operator=(const TKX7ClipKeeper&) = delete;
    // The clip as it was.
    const TRect& Saved() const { return saved_; }

private:
    TKX7ImageData* surface_;
    TRect saved_;
};
