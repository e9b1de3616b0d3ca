// Exact Windows-1252 tables and strict UTF-8/UTF-16 transcoding that keeps stray bytes.
#include "platform/system/Text.h"

#include <algorithm>

namespace {

// Bytes 0x80..0x9F of Windows-1252; the undefined ones map to the same C1 code point.
constexpr char16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

// Every byte gives exactly one unit and none is refused: 0x80 becomes U+20AC through the table,
// 0xE9 becomes U+00E9 directly.
String FromAnsi(std::string_view ansi) {
    String out;
    out.reserve(ansi.size());
    for (char ch : ansi) {
        // Where char is signed, 0xE9 would be negative and miss both the range test and its code
        // point.
        auto b = static_cast<unsigned char>(ch);
        out.push_back(b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : static_cast<char16_t>(b));
    }
    return out;
}

// Gives one byte per UTF-16 unit, so a surrogate pair yields two bytes. What Windows-1252 lacks
// becomes '?'.
AnsiString ToAnsi(std::u16string_view text) {
    AnsiString out;
    out.reserve(text.size());
    for (char16_t c : text) {
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        // Tested before the table search, which would turn the kept byte into '?'.
        if (IsEscapedByte(c)) {
            out.push_back(static_cast<char>(c - EscapedByteBase));
            continue;
        }
        char mapped = '?';
        // The place in the table gives the byte: U+2122 stands at 25, so it becomes 0x99.
        for (int i = 0; i < 32; ++i) {
            if (kHigh[i] == c) {
                mapped = static_cast<char>(0x80 + i);
                break;
            }
        }
        out.push_back(mapped);
    }
    return out;
}

namespace {

// The length of the well-formed UTF-8 sequence at the start of S and its code point, or 0
// when it is not one: shortest forms only, no surrogates, nothing above U+10FFFF.
size_t Utf8Sequence(std::string_view s, char32_t& cp) {
    // S must not be empty; both callers ask only while bytes are left.
    const auto b = static_cast<unsigned char>(s[0]);
    size_t len = 0;
    // The smallest code point that needs this length. C0 80 decodes to 0, below 0x80, and is
    // refused as an overlong form.
    char32_t least = 0;
    if (b < 0x80) {
        cp = b;
        return 1;
    } else if ((b & 0xE0) == 0xC0) {
        len = 2, cp = b & 0x1Fu, least = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        len = 3, cp = b & 0x0Fu, least = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        len = 4, cp = b & 0x07u, least = 0x10000;
    } else {
        return 0;
    }
    if (s.size() < len)
        return 0;
    for (size_t k = 1; k < len; ++k) {
        const auto c = static_cast<unsigned char>(s[k]);
        if ((c & 0xC0) != 0x80)
            return 0;
        // Each following byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        cp = (cp << 6) | (c & 0x3Fu);
    }
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000))
        return 0;
    return len;
}

} // namespace

String FromUtf8(std::string_view s) {
    String out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        char32_t cp = 0;
        const size_t len = Utf8Sequence(s.substr(i), cp);
        if (len == 0) {
            // Only the one byte is kept and skipped, so a good sequence right after it is still
            // decoded. It is at least 0x80, since ASCII bytes always decode, and so lies in the
            // range IsEscapedByte accepts.
            out.push_back(
                static_cast<char16_t>(EscapedByteBase + static_cast<unsigned char>(s[i])));
            ++i;
            continue;
        }
        i += len;
        if (cp >= 0x10000) {
            // The 20 bits left are split in two halves: U+1F600 leaves 0xF600, giving D83D and
            // DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

// Stops at the first malformed sequence; an empty text counts as UTF-8.
bool IsUtf8(std::string_view s) {
    char32_t cp = 0;
    for (size_t i = 0, len = 0; i < s.size(); i += len)
        if ((len = Utf8Sequence(s.substr(i), cp)) == 0)
            return false;
    return true;
}

bool IsEscapedByte(char16_t c) {
    return c >= EscapedByteBase + 0x80 && c <= EscapedByteBase + 0xFF;
}

std::string ToUtf8(std::u16string_view t) {
    std::string out;
    out.reserve(t.size());
    for (size_t i = 0; i < t.size(); ++i) {
        char32_t cp = t[i];
        // A whole pair is taken first, so its second half is never judged alone as an escaped byte
        // or a lone half. D83D DE00 gives U+1F600.
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < t.size() && t[i + 1] >= 0xDC00 &&
            t[i + 1] < 0xE000) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (t[i + 1] - 0xDC00);
            ++i;
        } else if (IsEscapedByte(t[i])) {
            // The raw byte goes out as it came in, past the encoder below, which would make a
            // multi-byte sequence of it.
            out.push_back(static_cast<char>(t[i] - EscapedByteBase));
            continue;
        } else if (cp >= 0xD800 && cp < 0xE000) {
            cp = 0xFFFD; // half a pair stands for no character
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            // The lead byte carries the high bits and each following byte six more: U+00E9 becomes
            // C3 A9.
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

// A surrogate pair counts as one character and is never cut; a lone half counts as one too. A
// Count beyond the text gives all of it. The answer is a view into Text and must not outlive its
// characters.
std::u16string_view LeadingCharacters(std::u16string_view Text, size_t Count) {
    size_t i = 0;
    for (size_t n = 0; n < Count && i < Text.size(); ++n) {
        const bool pair = Text[i] >= 0xD800 && Text[i] < 0xDC00 && i + 1 < Text.size() &&
                          Text[i + 1] >= 0xDC00 && Text[i + 1] < 0xE000;
        i += pair ? 2 : 1;
    }
    return Text.substr(0, i);
}

// Only a to z change, whatever the locale; accented letters stay as they are.
String UpperCase(String s) {
    for (char16_t& c : s)
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
    return s;
}

String LowerCase(String s) {
    for (char16_t& c : s)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    return s;
}

// Lines are one more than the line feeds, so an empty text has 1 line and a closing line feed adds
// an empty one. "ab\ncde" gives 2 and 3. Lengths count UTF-16 units: a pair counts as two, and a
// carriage return counts as well.
void TextLineCounts(std::u16string_view Text, int32_t& Lines, int32_t& Longest) {
    Lines = 1;
    Longest = 0;
    int32_t run = 0;
    for (char16_t c : Text) {
        if (c == u'\n') {
            ++Lines;
            run = 0;
        } else {
            // Updated at each unit, so the last line counts without a closing line feed.
            Longest = std::max(Longest, ++run);
        }
    }
}
