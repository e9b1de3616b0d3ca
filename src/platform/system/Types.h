// Basic types the whole program shares: the base object, text, points and rectangles.
// Includes only the standard library.
#pragma once

#include <cstdint>
#include <string>

// The system's text is 16-bit; 8-bit text is Windows-1252 (see Text.h for conversions).
using String = std::u16string;
using AnsiString = std::string;

// The root of every class hierarchy of the program; objects are freed through it.
class TObject {
public:
    virtual ~TObject() = default;
};

struct TPoint {
    int32_t X = 0;
    int32_t Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

// Half-open: Left and Top inside, Right and Bottom outside; top-down coordinates.
struct TRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
    friend bool operator==(const TRect&, const TRect&) = default;
};

inline TPoint Point(int32_t x, int32_t y) {
    return TPoint{x, y};
}
inline TRect Rect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return TRect{left, top, right, bottom};
}

inline bool IsRectEmpty(const TRect& r) {
    return r.Right <= r.Left || r.Bottom <= r.Top;
}

// The system's intersection: (max Left, max Top, min Right, min Bottom); when that is empty,
// or either input is empty, Dst becomes (0, 0, 0, 0) and the result is false. Inline: the
// damage list and the clipping of every drawing call run through it.
inline bool IntersectRect(TRect& Dst, const TRect& A, const TRect& B) {
    const TRect r{A.Left > B.Left ? A.Left : B.Left, A.Top > B.Top ? A.Top : B.Top,
                  A.Right < B.Right ? A.Right : B.Right, A.Bottom < B.Bottom ? A.Bottom : B.Bottom};
    if (IsRectEmpty(A) || IsRectEmpty(B) || IsRectEmpty(r)) {
        Dst = TRect{};
        return false;
    }
    Dst = r;
    return true;
}
