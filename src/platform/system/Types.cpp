// Rectangle intersection with the system's rules for empty inputs and results.
#include "platform/system/Types.h"

#include <algorithm>

bool IntersectRect(TRect& Dst, const TRect& A, const TRect& B) {
    TRect r{std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right),
            std::min(A.Bottom, B.Bottom)};
    if (IsRectEmpty(A) || IsRectEmpty(B) || IsRectEmpty(r)) {
        Dst = TRect{};
        return false;
    }
    Dst = r;
    return true;
}
