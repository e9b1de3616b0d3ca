// Integer conversions, Format, Pos and the command line store. Includes SysUtils.h,
// Exceptions.h, Text.h and POSIX headers.
#include "platform/system/SysUtils.h"

#include <unistd.h>

#include <climits>
#include <mutex>

#include "platform/system/Exceptions.h"
#include "platform/system/Text.h"

namespace {

// Returns the value of one hexadecimal digit in either case, or -1 for any other character.
// TryStrToInt uses it for base 10 too and turns down digits that reach the base, so "a" gives 10
// and fails in a decimal number.
int HexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

} // namespace

// Reads the text in a fixed order: blanks, sign, base prefix, digits. Value is written only on
// success, so a caller's variable keeps its old content after false. "-$10" gives -16.
bool TryStrToInt(std::u16string_view S, int32_t& Value) {
    size_t i = 0;
    while (i < S.size() && S[i] == u' ')
        ++i;
    bool negative = false;
    if (i < S.size() && (S[i] == u'+' || S[i] == u'-'))
        negative = S[i++] == u'-';
    int base = 10;
    if (i < S.size() && S[i] == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < S.size() && S[i] == u'0' && (S[i + 1] == u'x' || S[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    // No digits are left here for empty text, a lone sign or a bare "$" or "0x"; without this test
    // they would pass as 0.
    if (i == S.size())
        return false;
    // The magnitude may reach 2^31 only for a negative value.
    const int64_t limit = negative ? int64_t(INT32_MAX) + 1 : INT32_MAX;
    // 64 bits cannot overflow here: v is at most 2^31 before a step, and the step multiplies by 16
    // at most before the limit is tested again.
    int64_t v = 0;
    for (; i < S.size(); ++i) {
        const int d = HexDigit(S[i]);
        if (d < 0 || d >= base)
            return false;
        v = v * base + d;
        if (v > limit)
            return false;
    }
    Value = static_cast<int32_t>(negative ? -v : v);
    return true;
}

int32_t StrToInt(std::u16string_view S) {
    int32_t v = 0;
    if (!TryStrToInt(S, v))
        throw EConvertError(u"'" + String(S) + u"' is not a valid integer value");
    return v;
}

int32_t StrToIntDef(std::u16string_view S, int32_t Default) {
    int32_t v = 0;
    return TryStrToInt(S, v) ? v : Default;
}

String IntToStr(int64_t Value) {
    return FromUtf8(std::to_string(Value));
}

// Copies plain text and builds one field per directive. An index moves the running position, so
// after "%1:s" a plain "%s" takes argument 2. Argument indexes count from 0.
String Format(std::u16string_view Fmt, std::initializer_list<TFormatArg> Args) {
    const auto invalid = [&] {
        return EConvertError(u"Format '" + String(Fmt) +
                             u"' invalid or incompatible with argument");
    };
    String out;
    size_t next = 0; // the argument the next directive takes
    for (size_t i = 0; i < Fmt.size(); ++i) {
        if (Fmt[i] != u'%') {
            out.push_back(Fmt[i]);
            continue;
        }
        if (++i < Fmt.size() && Fmt[i] == u'%') {
            out.push_back(u'%');
            continue;
        }
        // Reads digits at i into n and tells whether there were any; without digits n becomes 0.
        // It stops once n has six digits, which keeps n far from overflow.
        const auto number = [&](int& n) {
            bool any = false;
            for (n = 0; i < Fmt.size() && Fmt[i] >= u'0' && Fmt[i] <= u'9' && n < 100000; ++i) {
                n = n * 10 + (Fmt[i] - u'0');
                any = true;
            }
            return any;
        };
        // A precision of -1 means that none was given. A "." without digits sets it to 0, so "%.s"
        // gives an empty field.
        int width = 0, precision = -1;
        const size_t start = i;
        // The first number is an index only when ":" follows. Otherwise i goes back to start and
        // the same digits are read again as the width.
        if (number(width) && i < Fmt.size() && Fmt[i] == u':') {
            next = static_cast<size_t>(width);
            ++i;
        } else {
            i = start;
        }
        const bool left = i < Fmt.size() && Fmt[i] == u'-';
        if (left)
            ++i;
        number(width);
        if (i < Fmt.size() && Fmt[i] == u'.') {
            ++i;
            number(precision);
        }
        if (i >= Fmt.size() || next >= Args.size())
            throw invalid();
        const TFormatArg& arg = Args.begin()[next++];
        String field;
        // Setting bit 0x20 turns "D" (0x44) into "d" (0x64) and leaves a small letter as it is.
        const char16_t kind = Fmt[i] | 0x20; // either case
        if (kind == u'd' && arg.IsInt()) {
            const int64_t v = arg.Int();
            // The negation is done unsigned because the lowest 64-bit value has no positive
            // counterpart in int64_t.
            const uint64_t magnitude = v < 0 ? 0 - static_cast<uint64_t>(v) : v;
            String digits = FromUtf8(std::to_string(magnitude));
            // The zeros go in before the sign is added, so -5 with "%.3d" gives "-005" and the
            // sign does not count as a digit.
            if (precision > static_cast<int>(digits.size()))
                digits.insert(0, static_cast<size_t>(precision) - digits.size(), u'0');
            field = (v < 0 ? u"-" : u"") + digits;
        } else if (kind == u's' && !arg.IsInt()) {
            field = arg.Text();
            if (precision >= 0 && static_cast<size_t>(precision) < field.size())
                field.resize(static_cast<size_t>(precision));
        } else {
            throw invalid();
        }
        // Width only pads and never cuts: "%6.3d" with -5 gives two blanks and "-005", while "-"
        // puts the blanks behind the text.
        if (width > static_cast<int>(field.size()))
            field.insert(left ? field.size() : 0, static_cast<size_t>(width) - field.size(), u' ');
        out += field;
    }
    return out;
}

int32_t Pos(std::u16string_view Substr, std::u16string_view S) {
    if (Substr.empty())
        return 0;
    const size_t p = S.find(Substr);
    return p == std::u16string_view::npos ? 0 : static_cast<int32_t>(p + 1);
}

namespace {

// A static inside the function is built on first use, so the lock exists even for a call made
// while other globals are still being set up.
std::mutex& ParamsLock() {
    static std::mutex m;
    return m;
}
// Starts with one empty entry for the executable's path, so p[0] exists before SetCommandLine runs
// and ParamCount is then 0. Callers hold ParamsLock while they use the reference.
std::vector<String>& Params() {
    static std::vector<String> params{String()};
    return params;
}

// Asks the system for the running program's path and falls back to the given argument, or to empty
// text when there is none.
String ExecutablePath(const char* given) {
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    // readlink writes no terminating zero, so the length it returns bounds the text.
    if (n > 0)
        return FromUtf8(std::string_view(buf, static_cast<size_t>(n)));
    return given != nullptr ? FromUtf8(given) : String();
}

} // namespace

void SetCommandLine(int argc, const char* const* argv) {
    std::lock_guard<std::mutex> lock(ParamsLock());
    std::vector<String>& p = Params();
    // Drops the arguments of an earlier call but keeps entry 0, which is filled after the loop;
    // the loop starts at 1 because argv[0] is not an ordinary argument.
    p.assign(1, String());
    for (int i = 1; i < argc; ++i)
        p.push_back(FromUtf8(argv[i]));
    p[0] = ExecutablePath(argc > 0 ? argv[0] : nullptr);
}

int32_t ParamCount() {
    std::lock_guard<std::mutex> lock(ParamsLock());
    return static_cast<int32_t>(Params().size()) - 1;
}

String ParamStr(int32_t Index) {
    std::lock_guard<std::mutex> lock(ParamsLock());
    std::vector<String>& p = Params();
    // Fills in the path on demand when SetCommandLine has not supplied it, and keeps it for later
    // calls.
    if (p[0].empty())
        p[0] = ExecutablePath(nullptr);
    return Index >= 0 && static_cast<size_t>(Index) < p.size() ? p[static_cast<size_t>(Index)]
                                                               : String();
}
