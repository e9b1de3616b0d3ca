// Framebuffer resizing and change tracking.
#include "platform/system/Framebuffer.h"

#include <algorithm>
#include <cstddef>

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
