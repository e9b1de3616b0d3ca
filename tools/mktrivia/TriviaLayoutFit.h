// The page fit as the saver lays a page out: its own bitmap fonts (measuring only, without their
// glyph images) and its own text block, with the page's font set, margins, shift and line gap.
// Includes TriviaCheck.h.
#pragma once

#include "TriviaCheck.h"

// What EstimatePageFit finds, and besides: text the text block does not take (it falls off the
// bottom), the text block's lines reaching out of the parchment's writing area, and any
// difference between the estimate's lines and the text block's, which the ornament check relies on.
TPageFit TextBlockPageFit(const TTriviaLayout& layout, const String& text);
