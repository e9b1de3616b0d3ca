// Sprite layers: the layer node and its background buffer, adding, showing, hiding and
// removing layers, the host list of a source, and the lift, redraw and propagation routines.
// Includes the surface, the image (for layer buffers) and the exception class.
#include <memory>

#include "foundation/VynLib.h"
#include "imaging/KX7Image.h"
#include "imaging/KX7ImageData.h"
#include "imaging/KX7Types.h"

// Composites layers on a host surface by keeping, in each layer's buffer, the host pixels that lie
// beneath it. Layers are linked from bottom (Head) to top (Tail). A change first lifts the layers
// above it by drawing their buffers back from the top down, then alters the pixels, then draws
// upward again while each layer takes a fresh background. Each source lists the surfaces that show
// it in Hosts, and a change to the source passes through that list to the matching layers of each
// host.
TKX7UpdateLock::TKX7UpdateLock(TKX7ImageData* Surface) : surface_(Surface) {
    ++surface_->UpdateLock;
}

// The lock is a count, so locks nest and an exception also gives its level back. The surface must
// outlive the lock.
TKX7UpdateLock::~TKX7UpdateLock() {
    --surface_->UpdateLock;
}

namespace {

TRect Bounds(int32_t X, int32_t Y, int32_t W, int32_t H) {
    return TRect{X, Y, X + W, Y + H};
}

TPoint TopLeft(const TRect& R) {
    return TPoint{R.Left, R.Top};
}

TKX7LayerNode* NextLayer(TKX7LayerNode* N) {
    return static_cast<TKX7LayerNode*>(N->Next);
}

} // namespace

// ---- TKX7LayerNode ----

TKX7LayerNode::TKX7LayerNode(uint16_t APriority, TKX7ImageData* Source, const TPoint& APosition,
                             const TRect& ASourceRect)
    : TPriDataNode(APriority, Source), Position(APosition) {
    SetSourceRect(ASourceRect);
}

TKX7LayerNode::TKX7LayerNode(TKX7ImageData* Source, const TKX7LayerInfo& Info)
    : TPriDataNode(Info.Priority, Source), Position(Info.Position), ScaleX(Info.ScaleX),
      ScaleY(Info.ScaleY), ScaleDen(Info.ScaleDen), Frame(Info.Frame) {
    // A source rectangle from the info counts only with frame 0; with another frame the rectangle
    // is that frame's own, and HasSourceRect stays false.
    HasSourceRect = Info.HasSourceRect && Info.Frame == 0;
    SetSourceRect(HasSourceRect ? Info.SourceRect : Source->FrameRect(Info.Frame));
}

TKX7LayerNode::~TKX7LayerNode() {
    FreeBuffer();
}

// Rounds up, so a partly covered pixel still gets room: 7 pixels at 1/3 give (7 + 2) / 3 = 3. The
// product is taken in 64 bits because 65535 * 65535 does not fit in 32. ScaleDen must not be zero.
TPoint LayerSizeOnHost(uint16_t W, uint16_t H, uint16_t ScaleX, uint16_t ScaleY,
                       uint16_t ScaleDen) {
    const int64_t w = (int64_t{W} * ScaleX + ScaleDen - 1) / ScaleDen;
    const int64_t h = (int64_t{H} * ScaleY + ScaleDen - 1) / ScaleDen;
    if (w > UINT16_MAX || h > UINT16_MAX)
        throw KX7Exception(u"SetSourceRect: layer larger than 65535 pixels");
    return TPoint{static_cast<int32_t>(w), static_cast<int32_t>(h)};
}

// Sizes the background buffer for the scaled rectangle. The size is worked out first, so a layer
// that is too large throws before anything has changed. A buffer that already has the right size
// is kept with its pixels.
void TKX7LayerNode::SetSourceRect(const TRect& R) {
    const TPoint size =
        LayerSizeOnHost(static_cast<uint16_t>(R.Right - R.Left),
                        static_cast<uint16_t>(R.Bottom - R.Top), ScaleX, ScaleY, ScaleDen);
    const int32_t W = size.X, H = size.Y;
    if (Buffer &&
        (Buffer->Width != static_cast<uint16_t>(W) || Buffer->Height != static_cast<uint16_t>(H)))
        FreeBuffer();
    // Must follow FreeBuffer, which clears SourceRect.
    SourceRect = R;
    if (Buffer)
        return;
    // Init raises when the segments cannot be allocated; the layer then keeps no buffer. A
    // blank image has nothing to decode, so its surface is set up here directly.
    auto image = std::make_unique<TKX7Image>();
    image->Init(TKX7Name(), nullptr, static_cast<uint16_t>(W), static_cast<uint16_t>(H));
    auto data = std::make_unique<TKX7ImageData>();
    data->Setup(image->Width(), image->Height(), image->SegmentCount, image->Segments.data(), 0,
                false, nullptr);
    // Ownership passes to the node only once both objects are complete; until then an exception
    // frees them.
    BufferImage = image.release();
    Buffer = data.release();
}

void TKX7LayerNode::ResetSourceRect(TKX7ImageData* ASource) {
    // The rectangle is one frame high, and at least one row even when FrameHeight is 0.
    SetSourceRect(Bounds(0, 0, ASource->Width, std::max<int32_t>(ASource->FrameHeight, 1)));
}

void TKX7LayerNode::FreeBuffer() {
    // The surface goes first, since it was set up on the segments that BufferImage holds.
    delete Buffer;
    Buffer = nullptr;
    delete BufferImage;
    BufferImage = nullptr;
    SourceRect = TRect{};
}

TRect TKX7LayerNode::BufferBounds() const {
    return Buffer ? Buffer->GetBounds() : TRect{};
}

// The area on the host, in host coordinates. Without a buffer it is empty but keeps the position.
TRect TKX7LayerNode::Box() const {
    return Buffer ? Bounds(Position.X, Position.Y, Buffer->Width, Buffer->Height)
                  : Bounds(Position.X, Position.Y, 0, 0);
}

// BufferPoint is in buffer coordinates and HostRect in host coordinates. The layers above, and
// this one, must be off the host in that area, or their pixels become part of the background.
void TKX7LayerNode::SaveBackground(const TPoint& BufferPoint, TKX7ImageData* Host,
                                   const TRect& HostRect) {
    if (!Buffer)
        return;
    // Every host pixel is copied, the transparent index included; both fields of the host's
    // transparency come back exactly, also on an exception.
    const uint8_t index = Host->TransIndex;
    const bool transparent = Host->Transparent;
    Host->SetTransparency(255, false);
    try {
        Buffer->Draw(BufferPoint, Host, HostRect);
    } catch (...) {
        Host->SetTransparency(index, transparent);
        throw;
    }
    Host->SetTransparency(index, transparent);
}

// ---- Adding, showing, hiding, removing ----

void TKX7ImageData::AddParkedLayer(TKX7ImageData* Source, uint16_t Priority) {
    // Parks the layer just below the surface: with Height 200 it starts at row 200, while the last
    // row is 199.
    AddFrameLayer(Source, TPoint{0, Height}, Priority, 0);
}

void TKX7ImageData::AddFrameLayer(TKX7ImageData* Source, const TPoint& Position, uint16_t Priority,
                                  uint16_t Frame) {
    TKX7LayerNode* node = AddLayer(Source, Position, Priority, Source->FrameRect(Frame));
    node->Frame = Frame;
}

TKX7LayerNode* TKX7ImageData::AddLayer(TKX7ImageData* Source, const TPoint& Position,
                                       uint16_t Priority, const TRect& SourceRect) {
    TKX7UpdateLock lock(this);
    // A surface that already shows this one cannot become its layer, or the two would contain each
    // other.
    if (Hosts.FindData(Source))
        throw KX7Exception(u"AddLayer: can't make parent a layer");
    auto node = std::make_unique<TKX7LayerNode>(Priority, Source, Position, SourceRect);
    node->HasSourceRect = true;
    node->LayerClip = GetBounds();
    TKX7LayerNode* n = node.release();
    Layers.InsertByPriority(n);
    // One entry serves a host however many layers it has of the same source.
    if (!Source->Hosts.FindData(this))
        Source->Hosts.AddLast(new TDataNode(this));
    SetLayerNodeVisible(n, true);
    return n;
}

void TKX7ImageData::AddLayerFromInfo(TKX7ImageData* Source, const TKX7LayerInfo& Info) {
    TKX7UpdateLock lock(this);
    if (Hosts.FindData(Source))
        throw KX7Exception(u"AddLayer: can't make parent a layer");
    auto node = std::make_unique<TKX7LayerNode>(Source, Info);
    node->LayerClip = GetBounds();
    TKX7LayerNode* n = node.release();
    Layers.InsertByPriority(n);
    if (!Source->Hosts.FindData(this))
        Source->Hosts.AddLast(new TDataNode(this));
    SetLayerNodeVisible(n, !Info.Hidden);
}

// Does nothing when the state is already the wanted one. Otherwise the layers above are lifted
// over the node's box, the node is drawn or taken off, the layers are drawn again and the hosts of
// this surface are told.
void TKX7ImageData::SetLayerNodeVisible(TKX7LayerNode* Node, bool AVisible) {
    TKX7UpdateLock lock(this);
    if (!Node)
        throw KX7Exception(u"SetLayerNodeVisible: Unknown layer");
    if (Node->Visible == AVisible)
        return;
    const TRect B = Node->Box();
    UndrawLayersAbove(Node, B);
    if (AVisible) {
        // RedrawLayers does not save the background of the layer it starts from, so that is done
        // here, before the node is drawn. Visible must be set before the redraw, which skips
        // hidden layers.
        Node->SaveBackground(TPoint{0, 0}, this, B);
        Node->Visible = true;
        RedrawLayers(Node, Node->BufferBounds());
    } else {
        if (Node->Buffer)
            Draw(Node->Position, Node->Buffer, Node->BufferBounds());
        Node->Visible = false;
        auto* below = static_cast<TKX7LayerNode*>(Node->Prev);
        // RedrawLayers wants the area relative to its start layer: box {10, 20, 50, 60} over a
        // layer at (5, 5) becomes {5, 15, 45, 55}. With no layer below, the area stays in host
        // coordinates.
        if (below)
            RedrawLayers(below, RectSubtractPoint(B, below->Position));
        else
            RedrawLayers(nullptr, B);
    }
    PropagateDamage(B);
}

void TKX7ImageData::SetLayerVisible(TKX7ImageData* Source, bool AVisible) {
    SetLayerNodeVisible(FindLayer(Source), AVisible);
}

void TKX7ImageData::RemoveLayerNode(TKX7LayerNode* Node) {
    TKX7UpdateLock lock(this);
    if (!Node)
        throw KX7Exception(u"RemoveLayerNode: Unknown layer");
    TKX7ImageData* source = Node->Source();
    // Hiding comes first, while the node still has its buffer and its neighbours in the list.
    SetLayerNodeVisible(Node, false);
    Layers.Remove(Node);
    // The source forgets this host only when its last layer here is gone.
    if (!FindLayer(source))
        source->RemoveHost(this);
    delete Node;
}

void TKX7ImageData::RemoveLayer(TKX7ImageData* Source) {
    RemoveLayerNode(FindLayer(Source));
}

// Drops the layers without restoring the pixels under them. Several layers of one source are no
// problem, as RemoveHost ignores a host it does not find.
void TKX7ImageData::ClearLayers() {
    auto* n = static_cast<TKX7LayerNode*>(Layers.Head);
    while (n) {
        TKX7LayerNode* next = NextLayer(n);
        Layers.Remove(n);
        n->Source()->RemoveHost(this);
        delete n;
        n = next;
    }
}

void TKX7ImageData::DetachFromHosts() {
    TVynNode* entry = Hosts.Head;
    while (entry) {
        // Read ahead, because removing the host's last layer of this surface deletes the entry
        // through RemoveHost.
        TVynNode* nextEntry = entry->Next;
        auto* host = static_cast<TKX7ImageData*>(static_cast<TDataNode*>(entry)->Data);
        auto* n = static_cast<TKX7LayerNode*>(host->Layers.Head);
        while (n) {
            TKX7LayerNode* next = NextLayer(n);
            if (n->Source() == this) {
                try {
                    host->RemoveLayerNode(n);
                } catch (...) {
                    // This runs in the destructor: a host that cannot be drawn again still
                    // must not keep a layer of a surface that is going away.
                    if (host->Layers.Contains(n)) {
                        host->Layers.Remove(n);
                        delete n;
                    }
                }
            }
            n = next;
        }
        entry = nextEntry;
    }
    // Drops entries that remain where a removal failed before it reached RemoveHost.
    Hosts.Clear();
}

void TKX7ImageData::RemoveHost(TKX7ImageData* Host) {
    if (TDataNode* entry = Hosts.FindData(Host)) {
        Hosts.Remove(entry);
        delete entry;
    }
}

// ---- Lift, redraw, propagate ----

void TKX7ImageData::UndrawLayersAbove(TKX7LayerNode* Stop, const TRect& R) {
    TKX7UpdateLock lock(this);
    for (auto* n = static_cast<TKX7LayerNode*>(Layers.Tail); n && n != Stop;
         n = static_cast<TKX7LayerNode*>(n->Prev)) {
        if (!n->Visible || !n->Buffer)
            continue;
        TRect X;
        // Only the overlap is restored. For R {0, 0, 30, 30} and a 40 x 40 layer at (20, 10), X is
        // {20, 10, 30, 30} and the buffer part {0, 0, 10, 20}.
        if (IntersectRect(X, R, n->Box()))
            Draw(TopLeft(X), n->Buffer, RectSubtractPoint(X, n->Position));
    }
}

// Draws from Start upward within R, which is relative to Start's position, or in host coordinates
// when Start is null. The layers above Start must have been lifted, and Start's own background
// must already be right, since only the later ones are saved here. A null Start begins at the
// lowest layer and saves that one too.
void TKX7ImageData::RedrawLayers(TKX7LayerNode* Start, const TRect& R) {
    TKX7UpdateLock lock(this);
    const TRect W = Start ? RectAddPoint(R, Start->Position) : R;
    auto saveUnder = [&](TKX7LayerNode* n) {
        if (n && n->Visible)
            n->SaveBackground(SubtractPoints(TopLeft(W), n->Position), this, W);
    };
    TKX7LayerNode* n = Start;
    if (!Start) {
        n = static_cast<TKX7LayerNode*>(Layers.Head);
        saveUnder(n);
    }
    while (n) {
        TRect L;
        if (n->Visible && IntersectRect(L, RectSubtractPoint(W, n->Position), n->BufferBounds())) {
            if (!n->IsScaled()) {
                // L is relative to the layer; adding the corner of SourceRect turns it into source
                // pixels. With a frame that starts at row 64, rows 3 to 12 of L are read from 67
                // to 76.
                DrawClipped(AddPoints(n->Position, TopLeft(L)), n->Source(),
                            RectAddPoint(L, TopLeft(n->SourceRect)), n->LayerClip);
            } else {
                const TRect saved = Clip;
                try {
                    // A scaled layer is stretched as a whole, with Clip narrowed to the changed
                    // part for the call and put back afterwards, also on an exception.
                    if (IntersectRect(Clip, n->LayerClip, RectAddPoint(L, n->Position)))
                        StretchDraw(n->Box(), n->Source(), n->SourceRect);
                } catch (...) {
                    Clip = saved;
                    throw;
                }
                Clip = saved;
            }
        }
        n = NextLayer(n);
        // Runs after the layer beneath has been drawn, so the next background includes it.
        saveUnder(n);
    }
    // Reported even if no layer was drawn, as the caller may have restored pixels in this area.
    AddDamage(W);
}

// R is in this surface's own coordinates. A host that shows the surface in several layers is
// updated for each visible one that shows part of R.
void TKX7ImageData::PropagateDamage(const TRect& R) {
    for (TVynNode* entry = Hosts.Head; entry; entry = entry->Next) {
        auto* host = static_cast<TKX7ImageData*>(static_cast<TDataNode*>(entry)->Data);
        for (auto* n = static_cast<TKX7LayerNode*>(host->Layers.Head); n; n = NextLayer(n)) {
            // Only the part of R that the layer shows can change the host.
            TRect shown;
            if (n->Source() != this || !n->Visible || !IntersectRect(shown, R, n->SourceRect))
                continue;
            TKX7UpdateLock lock(host);
            const TRect S0 = RectSubtractPoint(shown, TopLeft(n->SourceRect));
            TRect S = S0;
            // Position and size are scaled with rounding down, and one pixel is added to the size
            // for the lost fraction. At half size, columns 3 to 10 start at 1 and are 7 / 2 + 1 =
            // 4 wide, ending at 5.
            if (n->IsScaled())
                S = Bounds(S0.Left * n->ScaleX / n->ScaleDen, S0.Top * n->ScaleY / n->ScaleDen,
                           (S0.Right - S0.Left) * n->ScaleX / n->ScaleDen + 1,
                           (S0.Bottom - S0.Top) * n->ScaleY / n->ScaleDen + 1);
            // The layers above are lifted first in every case, so that they take fresh
            // backgrounds when they are drawn again; a transparent source also gives back
            // the old pixels under it, since pixels that became transparent show the host.
            host->UndrawLayersAbove(n, RectAddPoint(S, n->Position));
            if (Transparent && n->Buffer)
                host->Draw(AddPoints(n->Position, TopLeft(S)), n->Buffer, S);
            host->RedrawLayers(n, S);
        }
    }
}

// Gives the box for a layer described by Info without making a node. It shares the rounding and
// the size limit of SetSourceRect, so it throws for the same oversized layers.
TRect TKX7ImageData::LayerInfoBounds(const TKX7LayerInfo& Info, int32_t AWidth, int32_t AHeight) {
    const TPoint size =
        LayerSizeOnHost(static_cast<uint16_t>(AWidth), static_cast<uint16_t>(AHeight), Info.ScaleX,
                        Info.ScaleY, Info.ScaleDen);
    return Bounds(Info.Position.X, Info.Position.Y, size.X, size.Y);
}
