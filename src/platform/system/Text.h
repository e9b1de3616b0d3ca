// Text conversions between the program's 16-bit strings, Windows-1252 and UTF-8.
// Includes only Types.h and the standard library.
#pragma once

#include <string_view>

#include "platform/system/Types.h"

// Windows-1252 bytes to 16-bit text; the five undefined bytes map to U+0081 and the like.
String FromAnsi(std::string_view ansi);
// 16-bit text to Windows-1252; a character the code page cannot hold becomes "?".
AnsiString ToAnsi(std::u16string_view text);

String FromUtf8(std::string_view utf8);
// Whether the bytes are well-formed UTF-8: shortest forms only, no surrogates, nothing above
// U+10FFFF. Plain ASCII is.
bool IsUtf8(std::string_view bytes);
std::string ToUtf8(std::u16string_view text);

// ASCII-only case mapping: "a".."z" and "A".."Z" change, every other character stays.
String UpperCase(String s);
String LowerCase(String s);

// The number of lines of Text (split at "\n") and the length of its longest line.
void TextLineCounts(std::u16string_view Text, int32_t& Lines, int32_t& Longest);
