// Integer, point and rectangle routines of the maker's utility unit.
#include "foundation/VynLib.h"

#include <algorithm>

#include "platform/forms/Forms.h"

int32_t IntMax(int32_t A, int32_t B) {
    return A > B ? A : B;
}

int32_t Clamp(int32_t Value, int32_t Low, int32_t High) {
    if (Value < Low)
        return Low;
    if (Value > High)
        return High;
    return Value;
}

bool StrContains(const String& Sub, const String& S) {
    // find reports an empty Sub at position 0, so emptiness has to be ruled out first.
    return !Sub.empty() && S.find(Sub) != String::npos;
}

void MsgBox(const String& Caption, const String& Text) {
    // Both calls take Text before Caption, the reverse of this function's parameters. Without an
    // Application the box has no owner window.
    if (Application != nullptr)
        Application->MessageBox(Text, Caption, MB_OK);
    else
        MessageBox(0, Text, Caption, MB_OK);
}

TPoint AddPoints(TPoint A, TPoint B) {
    return {A.X + B.X, A.Y + B.Y};
}
TPoint SubtractPoints(TPoint A, TPoint B) {
    return {A.X - B.X, A.Y - B.Y};
}

TRect RectAddPoint(const TRect& R, TPoint P) {
    return {R.Left + P.X, R.Top + P.Y, R.Right + P.X, R.Bottom + P.Y};
}

TRect RectSubtractPoint(const TRect& R, TPoint P) {
    return {R.Left - P.X, R.Top - P.Y, R.Right - P.X, R.Bottom - P.Y};
}

// Moves R so that its top left corner is P and keeps the size: {2, 3, 12, 8} at (20, 30) gives
// {20, 30, 30, 35}.
TRect RectAtPoint(const TRect& R, TPoint P) {
    return {P.X, P.Y, P.X + RectWidth(R), P.Y + RectHeight(R)};
}

int DisjointRectUnion(TRect (&Out)[5], const TRect& A, const TRect& B) {
    TRect I;
    if (!IntersectRect(I, A, B)) {
        Out[0] = A;
        Out[1] = B;
        // Rectangles that do not overlap still merge when they touch along a full shared edge: {0,
        // 0, 10, 5} and {0, 5, 10, 9} become {0, 0, 10, 9}.
        if (A.Left == B.Left && A.Right == B.Right) {
            if (B.Bottom == A.Top) {
                Out[0].Top = B.Top;
                return 1;
            }
            if (A.Bottom == B.Top) {
                Out[0].Bottom = B.Bottom;
                return 1;
            }
        } else if (A.Top == B.Top && A.Bottom == B.Bottom) {
            if (B.Right == A.Left) {
                Out[0].Left = B.Left;
                return 1;
            }
            if (A.Right == B.Left) {
                Out[0].Right = B.Right;
                return 1;
            }
        }
        return 2;
    }
    if (I == A) {
        Out[0] = B;
        return 1;
    }
    if (I == B) {
        Out[0] = A;
        return 1;
    }
    // Containment is settled above, so with equal sides each rectangle sticks out at one end and
    // one taller rectangle covers both.
    if (A.Left == B.Left && A.Right == B.Right) {
        Out[0] = A;
        if (B.Top > A.Top) {
            Out[0].Bottom = B.Bottom;
        } else {
            Out[0].Top = B.Top;
            Out[0].Bottom = A.Bottom;
        }
        return 1;
    }
    if (A.Top == B.Top && A.Bottom == B.Bottom) {
        Out[0] = A;
        if (B.Left > A.Left) {
            Out[0].Right = B.Right;
        } else {
            Out[0].Left = B.Left;
            Out[0].Right = A.Right;
        }
        return 1;
    }
    // The sorted edges cut the plane into a grid whose middle cell, x1 to x2 by y1 to y2, is the
    // overlap.
    const int32_t x0 = std::min(A.Left, B.Left), x1 = std::max(A.Left, B.Left);
    const int32_t x2 = std::min(A.Right, B.Right), x3 = std::max(A.Right, B.Right);
    const int32_t y0 = std::min(A.Top, B.Top), y1 = std::max(A.Top, B.Top);
    const int32_t y2 = std::min(A.Bottom, B.Bottom), y3 = std::max(A.Bottom, B.Bottom);
    // The side strips keep the full height of the rectangle that reaches farther out. On a tie the
    // choice is irrelevant, as that strip has no width and is skipped.
    const TRect& left = B.Left > A.Left ? A : B;
    const TRect& right = B.Right > A.Right ? B : A;
    int n = 0;
    // {0, 0, 10, 10} and {5, 5, 15, 15} give all five: {0, 0, 5, 10}, {5, 0, 10, 5}, {5, 5, 10,
    // 10}, {5, 10, 10, 15} and {10, 5, 15, 15}.
    if (x0 < x1)
        Out[n++] = {x0, left.Top, x1, left.Bottom};
    if (y0 < y1)
        Out[n++] = {x1, y0, x2, y1};
    Out[n++] = {x1, y1, x2, y2};
    if (y2 < y3)
        Out[n++] = {x1, y2, x2, y3};
    if (x2 < x3)
        Out[n++] = {x2, right.Top, x3, right.Bottom};
    return n;
}
