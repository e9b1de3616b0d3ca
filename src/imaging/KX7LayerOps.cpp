// Changing layers after they were added: description read and revision, moves, frames, the
// frame height of a source, and copying the layers of one surface onto another.
// Includes the surface, the base routines (disjoint union) and the exception class.
#include <vector>

#include "foundation/VynLib.h"
#include "imaging/KX7ImageData.h"
#include "imaging/KX7Types.h"

namespace {

TKX7LayerNode* NextLayer(TKX7LayerNode* N) {
    return static_cast<TKX7LayerNode*>(N->Next);
}

} // namespace

namespace {

void GetLayerInfoOf(const TKX7LayerNode* Node, TKX7LayerInfo& Info) {
    Info.Priority = Node->Priority;
    Info.Position = Node->Position;
    Info.Frame = Node->Frame;
    Info.ScaleX = Node->ScaleX;
    Info.ScaleY = Node->ScaleY;
    Info.ScaleDen = Node->ScaleDen;
    Info.SourceRect = Node->SourceRect;
    Info.HasSourceRect = Node->HasSourceRect;
    Info.Hidden = !Node->Visible;
}

} // namespace

void TKX7ImageData::GetLayerNodeInfo(TKX7LayerNode* Node, TKX7LayerInfo& Info) const {
    if (!Node)
        throw KX7Exception(u"SetLayerNodeSourceRect: Unknown layer");
    GetLayerInfoOf(Node, Info);
}

void TKX7ImageData::GetLayerInfo(TKX7ImageData* Source, TKX7LayerInfo& Info) const {
    GetLayerNodeInfo(FindLayer(Source), Info);
}

// The common road of every change that can move or resize a layer: lift the layers above
// over both boxes, put the old background back, apply the change, take the new background
// and draw the pieces again. No pixel of either box is handled twice.
namespace {

template <typename Apply>
void ReplaceLayerBox(TKX7ImageData* Host, TKX7LayerNode* Node, const TRect& Old, const TRect& New,
                     bool Propagate, Apply&& apply) {
    TRect pieces[5];
    const int count = DisjointRectUnion(pieces, Old, New);
    for (int i = 0; i < count; ++i)
        Host->UndrawLayersAbove(Node, pieces[i]);
    if (Node->Visible && Node->Buffer)
        Host->Draw(Node->Position, Node->Buffer, Node->BufferBounds());
    apply();
    if (Node->Visible)
        Node->SaveBackground(TPoint{0, 0}, Host, New);
    for (int i = 0; i < count; ++i) {
        Host->RedrawLayers(Node, RectSubtractPoint(pieces[i], Node->Position));
        if (Propagate)
            Host->PropagateDamage(pieces[i]);
    }
}

} // namespace

void TKX7ImageData::ReviseLayerNode(TKX7LayerNode* Node, const TKX7LayerInfo& Info) {
    TKX7UpdateLock lock(this);
    if (!Node)
        throw KX7Exception(u"ReviseLayerNode: Unknown layer");
    const TRect Old = Node->Visible ? Node->Box() : TRect{};
    const TRect R = Info.HasSourceRect ? Info.SourceRect : Node->Source()->FrameRect(Info.Frame);
    // Sized first in every case, so that a layer too large is refused before any change.
    const TRect sized = LayerInfoBounds(Info, RectWidth(R), RectHeight(R));
    const TRect New = Info.Hidden ? TRect{} : sized;
    ReplaceLayerBox(this, Node, Old, New, true, [&] {
        Node->Position = Info.Position;
        Node->Frame = Info.Frame;
        Node->ScaleX = Info.ScaleX;
        Node->ScaleY = Info.ScaleY;
        Node->ScaleDen = Info.ScaleDen;
        Node->Visible = !Info.Hidden;
        Node->SetSourceRect(R);
    });
}

void TKX7ImageData::ReviseLayer(TKX7ImageData* Source, const TKX7LayerInfo& Info) {
    ReviseLayerNode(FindLayer(Source), Info);
}

void TKX7ImageData::SetLayerNodePosition(TKX7LayerNode* Node, const TPoint& Position) {
    TKX7UpdateLock lock(this);
    if (!Node)
        throw KX7Exception(u"SetLayerNodePosition: Unknown layer");
    if (!Node->Visible) {
        Node->Position = Position;
        return;
    }
    const TRect Old = Node->Box();
    const TRect New = RectAtPoint(Old, Position);
    ReplaceLayerBox(this, Node, Old, New, true, [&] { Node->Position = Position; });
}

void TKX7ImageData::SetLayerPosition(TKX7ImageData* Source, const TPoint& Position) {
    SetLayerNodePosition(FindLayer(Source), Position);
}

void TKX7ImageData::SetLayerNodeFrame(TKX7LayerNode* Node, uint16_t AFrame) {
    TKX7UpdateLock lock(this);
    if (!Node)
        throw KX7Exception(u"SetLayerNodeFrame: Unknown layer");
    if (Node->Visible) {
        UndrawLayersAbove(Node, Node->Box());
        if (Node->Buffer)
            Draw(Node->Position, Node->Buffer, Node->BufferBounds());
        Node->SourceRect = Node->Source()->FrameRect(AFrame);
        RedrawLayers(Node, Node->BufferBounds());
    }
    Node->Frame = AFrame;
}

void TKX7ImageData::SetLayerFrame(TKX7ImageData* Source, uint16_t AFrame) {
    SetLayerNodeFrame(FindLayer(Source), AFrame);
}

void TKX7ImageData::SetLayerFrameAtPriority(TKX7ImageData* Source, uint16_t Priority,
                                            uint16_t AFrame) {
    SetLayerNodeFrame(static_cast<TKX7LayerNode*>(Layers.FindDataPriority(Source, Priority)),
                      AFrame);
}

void TKX7ImageData::SetFrameHeight(uint16_t H) {
    const uint16_t h = H < 1 ? 1 : H;
    if (h == FrameHeight)
        return;
    // Every layer is sized before any changes, so a frame too large for one refuses them all.
    for (TVynNode* entry = Hosts.Head; entry; entry = entry->Next) {
        auto* host = static_cast<TKX7ImageData*>(static_cast<TDataNode*>(entry)->Data);
        for (auto* n = static_cast<TKX7LayerNode*>(host->Layers.Head); n; n = NextLayer(n))
            if (n->Source() == this)
                LayerSizeOnHost(Width, h, n->ScaleX, n->ScaleY, n->ScaleDen);
    }
    FrameHeight = h;
    for (TVynNode* entry = Hosts.Head; entry; entry = entry->Next) {
        auto* host = static_cast<TKX7ImageData*>(static_cast<TDataNode*>(entry)->Data);
        TKX7UpdateLock lock(host);
        for (auto* n = static_cast<TKX7LayerNode*>(host->Layers.Head); n; n = NextLayer(n)) {
            if (n->Source() != this)
                continue;
            if (!n->Visible) {
                n->FreeBuffer();
                n->ResetSourceRect(this);
                continue;
            }
            // The old and the new box are handled as one, so a shrunk box gets back what
            // lay under it, the layers above are put back over all of it, and all of it is
            // recorded as damage on the host.
            TKX7LayerInfo info;
            GetLayerInfoOf(n, info);
            const TRect New = LayerInfoBounds(info, Width, h);
            ReplaceLayerBox(host, n, n->Box(), New, false, [&] {
                n->FreeBuffer();
                n->ResetSourceRect(this);
            });
        }
    }
}

void TKX7ImageData::CopyLayers(TKX7ImageData* Other) {
    // The layers are listed first, so copying a surface's layers onto itself ends.
    std::vector<TKX7LayerNode*> nodes;
    for (auto* n = static_cast<TKX7LayerNode*>(Other->Layers.Head); n; n = NextLayer(n))
        nodes.push_back(n);
    for (TKX7LayerNode* n : nodes) {
        TKX7LayerInfo info;
        GetLayerNodeInfo(n, info);
        AddLayerFromInfo(n->Source(), info);
    }
}
