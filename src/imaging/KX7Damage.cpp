// The damage list with its containment-only merge rule, and the surface operations that
// record damage and give the rectangle of a segment's rows.
// Includes the surface and the image's segment geometry.
#include "imaging/KX7Image.h"
#include "imaging/KX7ImageData.h"

bool RectsEqual(const TRect& A, const TRect& B) {
    return A.Left == B.Left && A.Top == B.Top && A.Right == B.Right && A.Bottom == B.Bottom;
}

void TDamageList::Add(const TRect& R) {
    for (TVynNode* n = Head; n; n = n->Next) {
        auto* node = static_cast<TDamageNode*>(n);
        TRect I;
        if (!IntersectRect(I, R, node->Rect))
            continue;
        if (RectsEqual(I, R))
            return;
        if (RectsEqual(I, node->Rect)) {
            node->Rect = R;
            return;
        }
    }
    AddLast(new TDamageNode(R));
}

void TKX7ImageData::AddDamage(const TRect& R) {
    TRect r = R;
    NormalizeRect(r);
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
