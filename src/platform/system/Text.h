// Text conversions between the program's 16-bit strings, Windows-1252 and UTF-8.
// Includes only Types.h and the standard library.
#pragma once

#include <string_view>

#include "platform/system/Types.h"

// Windows-1252 bytes to 16-bit text; the five undefined bytes map to U+0081 and the like.
String FromAnsi(std::string_view ansi);
// 16-bit text to Windows-1252; a character the code page cannot hold becomes "?", an escaped
// byte (below) the byte it stands for.
AnsiString ToAnsi(std::u16string_view text);

// Names from the system (folder listings, the environment, the command line, files) are bytes
// that need not be UTF-8. FromUtf8 decodes well-formed UTF-8 and turns each byte that is not
// part of a well-formed sequence into the code unit EscapedByteBase + byte (U+DC80..U+DCFF,
// halves of surrogate pairs that well-formed text never holds alone); ToUtf8 turns those back
// into their bytes. So a name read in reaches the system again as the same bytes.
constexpr char16_t EscapedByteBase = 0xDC00;
String FromUtf8(std::string_view utf8);
// Whether the bytes are well-formed UTF-8: shortest forms only, no surrogates, nothing above
// U+10FFFF. Plain ASCII is.
bool IsUtf8(std::string_view bytes);
// A unit FromUtf8 made for a byte of no well-formed sequence.
bool IsEscapedByte(char16_t c);
// Any other half of a surrogate pair without its partner becomes U+FFFD.
std::string ToUtf8(std::u16string_view text);
// The first Count characters of Text (a surrogate pair and an escaped byte count as one).
std::u16string_view LeadingCharacters(std::u16string_view Text, size_t Count);

// ASCII-only case mapping: "a".."z" and "A".."Z" change, every other character stays.
String UpperCase(String s);
String LowerCase(String s);

// The number of lines of Text (split at "\n") and the length of its longest line.
void TextLineCounts(std::u16string_view Text, int32_t& Lines, int32_t& Longest);
