// Image names: construction from 8-bit and 16-bit text, ASCII lowering.
// Includes KX7Types.h and the platform's text conversions.
#include "imaging/KX7Types.h"

#include <algorithm>

#include "platform/system/Text.h"

// Builds image names from 8-bit or 16-bit text and lowers them to the form used for matching, all
// within the fixed 8-character buffer.
TKX7Name::TKX7Name(std::string_view Text) {
    Length = static_cast<uint8_t>(std::min<size_t>(Text.size(), MaxLength));
    std::copy_n(Text.data(), Length, Chars);
}

// The 16-bit text is cut before conversion, and the converted temporary lives until the delegated
// constructor has copied it.
TKX7Name::TKX7Name(std::u16string_view Text)
    : TKX7Name(std::string_view(ToAnsi(Text.substr(0, std::min<size_t>(Text.size(), MaxLength))))) {
}

String TKX7Name::ToString() const {
    return FromAnsi(View());
}

void LowerKX7Name(const TKX7Name& Name, TKX7Name& Dst) {
    // Building in a fresh name leaves zeros after the copied characters, whatever Dst held before.
    TKX7Name lowered;
    lowered.Length = Name.Length;
    for (int i = 0; i < Name.Length; ++i) {
        char c = Name.Chars[i];
        lowered.Chars[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    Dst = lowered;
}

String LowerKX7NameString(const TKX7Name& Name) {
    TKX7Name lowered;
    LowerKX7Name(Name, lowered);
    return lowered.ToString();
}
