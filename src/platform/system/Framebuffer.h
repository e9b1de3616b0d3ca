// The RGB framebuffer of a top-level window: device contexts draw into it, the backend
// presents the rectangles marked changed. Includes only Types.h and the standard library.
#pragma once

#include <vector>

#include "platform/system/Types.h"

struct TFramebuffer {
    int32_t Width = 0;
    int32_t Height = 0;
    std::vector<uint32_t> Pixels; // 0x00RRGGBB, Width pixels per row, top row first
    std::vector<TRect> Changed;   // written since the last present, clipped to the buffer
    // A rectangle sent costs the display one request, about as much as this many pixels.
    static constexpr int64_t RectCost = 1024;

    // Keeps the old content at the top-left; new pixels are black.
    void Resize(int32_t NewWidth, int32_t NewHeight);
    // Records R (clipped to the buffer; empty results are dropped).
    void MarkChanged(const TRect& R);
    // Before a present: joins every two changed rectangles whose bounding rectangle holds at
    // most RectCost pixels more than the two (one inside the other, the parts of one transfer,
    // close neighbours), so that few requests carry them. Every pixel outside the changed
    // rectangles is on the display as it is here, so the joined ones show the same picture.
    void JoinChanged();
    uint32_t* Row(int32_t Y) { return Pixels.data() + static_cast<size_t>(Y) * Width; }
};
