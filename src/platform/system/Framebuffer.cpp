// Framebuffer resizing and change tracking.
#include "platform/system/Framebuffer.h"

#include <algorithm>
#include <cstddef>

namespace {
int64_t Area(const TRect& R) {
    return int64_t(R.Right - R.Left) * (R.Bottom - R.Top);
}
} // namespace

// Negative sizes count as 0. An unchanged size keeps both the pixels and the pending changes.
void TFramebuffer::Resize(int32_t NewWidth, int32_t NewHeight) {
    NewWidth = std::max(NewWidth, 0);
    NewHeight = std::max(NewHeight, 0);
    if (NewWidth == Width && NewHeight == Height)
        return;
    std::vector<uint32_t> next(static_cast<size_t>(NewWidth) * NewHeight, 0);
    const int32_t w = std::min(Width, NewWidth), h = std::min(Height, NewHeight);
    // Rows are copied singly because their start moves with the width: from 4 to 6 wide, row 1
    // goes from index 4 to index 6.
    for (int32_t y = 0; y < h; ++y)
        std::copy_n(Pixels.begin() + static_cast<ptrdiff_t>(y) * Width, w,
                    next.begin() + static_cast<ptrdiff_t>(y) * NewWidth);
    Pixels.swap(next);
    Width = NewWidth;
    Height = NewHeight;
    // Old rectangles may lie outside the new size. MarkChanged clips to Width and Height, so both
    // are set before it runs.
    Changed.clear();
    MarkChanged(TRect{0, 0, Width, Height});
}

void TFramebuffer::MarkChanged(const TRect& R) {
    TRect c;
    if (!IntersectRect(c, R, TRect{0, 0, Width, Height}))
        return;
    // A rectangle inside one already recorded adds nothing.
    for (const TRect& r : Changed)
        if (c.Left >= r.Left && c.Top >= r.Top && c.Right <= r.Right && c.Bottom <= r.Bottom)
            return;
    Changed.push_back(c);
}

void TFramebuffer::JoinChanged() {
    // One join, the first pair found; false when no pair is worth it.
    const auto joinOne = [this] {
        for (size_t i = 0; i < Changed.size(); ++i)
            for (size_t k = i + 1; k < Changed.size(); ++k) {
                const TRect& a = Changed[i];
                const TRect& b = Changed[k];
                const TRect u{std::min(a.Left, b.Left), std::min(a.Top, b.Top),
                              std::max(a.Right, b.Right), std::max(a.Bottom, b.Bottom)};
                if (Area(u) > Area(a) + Area(b) + RectCost)
                    continue;
                Changed[i] = u;
                Changed.erase(Changed.begin() + static_cast<ptrdiff_t>(k));
                return true;
            }
        return false;
    };
    // A grown rectangle may now be worth joining with one it was not before: every pair is
    // looked at again after a join. Each join takes a rectangle out, so this ends soon.
    while (joinOne()) {
    }
}
