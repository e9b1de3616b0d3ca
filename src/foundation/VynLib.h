// The maker's shared routines: integer helpers, substring test, message box, point and
// rectangle arithmetic and the disjoint union of two rectangles.
#pragma once

#include "platform/system/Types.h"

int32_t IntMax(int32_t A, int32_t B);
// Low is tested first, so with Low > High a Value below Low still gives Low.
int32_t Clamp(int32_t Value, int32_t Low, int32_t High);
// Case-sensitive; an empty Sub is never contained.
bool StrContains(const String& Sub, const String& S);
// The application's message box: Text under Caption, one OK button, no icon.
void MsgBox(const String& Caption, const String& Text);

TPoint AddPoints(TPoint A, TPoint B);
TPoint SubtractPoints(TPoint A, TPoint B);
TRect RectAddPoint(const TRect& R, TPoint P);
TRect RectSubtractPoint(const TRect& R, TPoint P);
TRect RectAtPoint(const TRect& R, TPoint P);
inline int32_t RectWidth(const TRect& R) {
    return R.Right - R.Left;
}
inline int32_t RectHeight(const TRect& R) {
    return R.Bottom - R.Top;
}

// Writes the union of A and B as 1 to 5 rectangles that do not overlap; returns the count.
int DisjointRectUnion(TRect (&Out)[5], const TRect& A, const TRect& B);
