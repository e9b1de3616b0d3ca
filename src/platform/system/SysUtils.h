// The system's text routines: integer conversions, Format, Pos, and the command line.
// Includes only Types.h and the standard library.
#pragma once

#include <initializer_list>
#include <string_view>
#include <vector>

#include "platform/system/Types.h"

// Leading blanks, an optional sign, then decimal digits or "$" / "0x" and hexadecimal digits;
// nothing may follow and the value must fit a signed 32-bit integer. StrToInt raises
// EConvertError ("'<text>' is not a valid integer value") where StrToIntDef answers Default.
int32_t StrToInt(std::u16string_view S);
int32_t StrToIntDef(std::u16string_view S, int32_t Default);
bool TryStrToInt(std::u16string_view S, int32_t& Value);
String IntToStr(int64_t Value);

// One argument of Format: an integer or a text.
class TFormatArg {
public:
    TFormatArg(int32_t v) : isInt_(true), int_(v) {}
    TFormatArg(uint32_t v) : isInt_(true), int_(v) {}
    TFormatArg(int64_t v) : isInt_(true), int_(v) {}
    TFormatArg(const String& s) : isInt_(false), text_(s) {}
    TFormatArg(const char16_t* s) : isInt_(false), text_(s) {}
    bool IsInt() const { return isInt_; }
    int64_t Int() const { return int_; }
    std::u16string_view Text() const { return text_; }

private:
    bool isInt_;
    int64_t int_ = 0;
    std::u16string_view text_;
};

// Format directives "%" [index ":"] ["-"] [width] ["." precision] ("d" | "s"), and "%%".
// For "d" the precision is the least number of digits (zeros in front), for "s" the most
// characters. A directive without a matching argument raises EConvertError.
String Format(std::u16string_view Fmt, std::initializer_list<TFormatArg> Args);

// 1-based position of the first Substr in S; 0 when there is none or Substr is empty.
int32_t Pos(std::u16string_view Substr, std::u16string_view S);

// The command line. Argument 0 is the executable's full path; 1 .. ParamCount are the
// arguments given to SetCommandLine (none before it is called); others are empty.
void SetCommandLine(int argc, const char* const* argv);
int32_t ParamCount();
String ParamStr(int32_t Index);
