// The text block's page fit. Includes TriviaLayoutFit.h, the saver's fonts and text block.
#include "TriviaLayoutFit.h"

#include "display/KX7Font.h"
#include "display/TxtBlock.h"

namespace {

// Two names for each font set, in set order: set 1 uses entries 0 and 1, set 3 uses 4 and 5.
// TextBlockPageFit computes the index from FontSet, so the order matters. It runs the estimate
// first, lets a real text block measure the same page, and adds problems where the block runs out
// of room, leaves the safe area or disagrees with the estimate.
const char* const FontNames[6] = {"15bo18bp", "15bo18rp", "16cg24bp",
                                  "16cg24rp", "17co28bp", "17co28rp"};

} // namespace

TPageFit TextBlockPageFit(const TTriviaLayout& l, const String& text) {
    TPageFit fit = EstimatePageFit(l, text);
    TKX7Font::RegisterMetrics(15, &FontMetrics15);
    TKX7Font::RegisterMetrics(16, &FontMetrics16);
    TKX7Font::RegisterMetrics(17, &FontMetrics17);
    // Without an owner a font measures and draws nothing, which is all a fit needs.
    TKX7Font first(nullptr, FontNames[2 * l.FontSet - 2]);
    TKX7Font second(nullptr, FontNames[2 * l.FontSet - 1]);
    TTextBlock block(&first, u"r");
    block.AddFont(&second, u"b");
    // These are the estimate's margins given as distances from each side: side 40 with shift 10
    // makes 50 on the left and 30 on the right. Changing one calculation without the other makes
    // the two fits disagree.
    block.SetMargins(static_cast<int16_t>(l.SideMargin + l.Shift),
                     static_cast<int16_t>(l.TopMargin),
                     static_cast<int16_t>(l.SideMargin - l.Shift), 0);
    block.LineGap = static_cast<int8_t>(l.LineSpacing);
    int32_t width = 0, height = 0;
    const int32_t used = block.DrawEx(nullptr, TRect{0, 0, TriviaPageWidth, TriviaPageHeight},
                                      text.c_str(), nullptr, true, width, height);
    if (used < static_cast<int32_t>(text.size()))
        fit.Problems.push_back("the text block lays out only " + std::to_string(used) + " of " +
                               std::to_string(text.size()) +
                               " characters: the rest falls off the page");
    const TRect box{block.ActiveLeft, l.TopMargin, width - block.ActiveRight, height};
    if (box.Right > TriviaSafeArea.Right || box.Bottom > TriviaSafeArea.Bottom ||
        box.Left < TriviaSafeArea.Left || box.Top < TriviaSafeArea.Top)
        fit.Problems.push_back("the text block's text reaches out of the parchment's area to " +
                               std::to_string(box.Right) + ", " + std::to_string(box.Bottom));
    // Only the outermost right edge and the lowest bottom are compared: lines ending at 400 and
    // 520 with bottoms 60 and 90 give 520 and 90.
    int right = block.ActiveLeft, bottom = 0;
    for (const TRect& line : fit.Lines) {
        right = std::max<int>(right, line.Right);
        bottom = std::max<int>(bottom, line.Bottom);
    }
    // When the block left text over, the extents would differ for that reason alone, and the
    // problem is already noted.
    if (used == static_cast<int32_t>(text.size()) && (right != box.Right || bottom != box.Bottom))
        fit.Problems.push_back("the text block ends its text at (" + std::to_string(box.Right) +
                               ", " + std::to_string(box.Bottom) + "), the estimate at (" +
                               std::to_string(right) + ", " + std::to_string(bottom) + ")");
    return fit;
}
