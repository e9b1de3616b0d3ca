// The damage list with its containment-only merge rule, and the surface operations that
// record damage and give the rectangle of a segment's rows.
// Includes the surface and the image's segment geometry.
#include <algorithm>
#include <cstdint>

#include "imaging/KX7Image.h"
#include "imaging/KX7ImageData.h"

bool RectsEqual(const TRect& A, const TRect& B) {
    return A.Left == B.Left && A.Top == B.Top && A.Right == B.Right && A.Bottom == B.Bottom;
}

namespace {

// Bounds that meet nothing: the union of no rectangles.
constexpr TRect kNoBounds{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};

// Whether R, which is not empty, may meet a rectangle inside B.
inline bool MayMeet(const TRect& B, const TRect& R) {
    return B.Left < R.Right && R.Left < B.Right && B.Top < R.Bottom && R.Top < B.Bottom;
}

// B grows to hold R; empty rectangles meet nothing and are left out.
inline void Include(TRect& B, const TRect& R) {
    if (IsRectEmpty(R))
        return;
    B.Left = std::min(B.Left, R.Left);
    B.Top = std::min(B.Top, R.Top);
    B.Right = std::max(B.Right, R.Right);
    B.Bottom = std::max(B.Bottom, R.Bottom);
}

} // namespace

void TDamageList::Index(TDamageNode* Node) {
    if (Nodes.size() % kBlock == 0)
        Bounds.push_back(kNoBounds);
    Nodes.push_back(Node);
    Include(Bounds.back(), Node->Rect);
}

void TDamageList::Rebuild() {
    Nodes.clear();
    Bounds.clear();
    for (TVynNode* n = Head; n; n = n->Next)
        Index(static_cast<TDamageNode*>(n));
    Stale = false;
}

void TDamageList::Add(const TRect& R) {
    if (Stale)
        Rebuild();
    // An empty R meets no node and goes to the tail, as the walk would find.
    if (!IsRectEmpty(R)) {
        // Nodes are taken in list order, and a block passed over holds none that R meets,
        // so the first node that stops the walk is the one the plain walk would stop at.
        const size_t count = Nodes.size();
        for (size_t b = 0; b < Bounds.size(); ++b) {
            if (!MayMeet(Bounds[b], R))
                continue;
            const size_t last = std::min(count, (b + 1) * kBlock);
            for (size_t k = b * kBlock; k < last; ++k) {
                TDamageNode* node = Nodes[k];
                TRect I;
                if (!IntersectRect(I, R, node->Rect))
                    continue;
                if (RectsEqual(I, R))
                    return;
                if (RectsEqual(I, node->Rect)) {
                    node->Rect = R;
                    Include(Bounds[b], R);
                    return;
                }
            }
        }
    }
    auto* node = new TDamageNode(R);
    TVynList::AddLast(node);
    Index(node);
}

// An empty rectangle shows nothing; a node for it would only lengthen every later walk.
void TKX7ImageData::AddDamage(const TRect& R) {
    TRect r = R;
    NormalizeRect(r);
    if (!IsRectEmpty(r))
        Damage.Add(r);
}

TRect TKX7ImageData::SegmentRect(uint16_t K) const {
    if (K >= SegmentCount)
        return TRect{};
    const uint16_t r0 = TKX7ImageSegment::SegmentRows(Width, Height, 0);
    const uint16_t rk = TKX7ImageSegment::SegmentRows(Width, Height, K);
    const auto top = static_cast<uint16_t>(Height - (K * r0 + rk));
    const auto bottom = static_cast<uint16_t>(Height - K * r0);
    return TRect{0, top, Width, bottom};
}
