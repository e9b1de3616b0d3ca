// Text routines: integer conversions at their edges, Format's directives, Pos and the
// command line.
#include <gtest/gtest.h>

#include "platform/system/Exceptions.h"
#include "platform/system/SysUtils.h"
#include "platform/system/Text.h"

// Each row goes through both conversions: StrToIntDef must give the value or the caller's default,
// StrToInt the value or EConvertError. The rows pin the accepted form: leading spaces, a sign,
// then decimal digits or hex digits after $ or 0x, with no tab, no gap after the sign and nothing
// behind the digits. Hex is held to the signed range too, so 0x80000000, which is 2147483648, is
// refused and not wrapped to INT32_MIN.
TEST(SysUtils, StrToIntAcceptsAndRefuses) {
    struct Case {
        const char16_t* Text;
        bool Ok;
        int32_t Value;
    } cases[] = {
        {u"0", true, 0},
        {u"42", true, 42},
        {u"   -17", true, -17},
        {u"+8", true, 8},
        {u"007", true, 7},
        {u"$1F", true, 31},
        {u"0x1f", true, 31},
        {u"-$10", true, -16},
        {u"2147483647", true, INT32_MAX},
        {u"-2147483648", true, INT32_MIN},
        {u"2147483648", false, 0},
        {u"-2147483649", false, 0},
        {u"99999999999999999999", false, 0},
        {u"0x80000000", false, 0},
        {u"", false, 0},
        {u"   ", false, 0},
        {u"-", false, 0},
        {u"$", false, 0},
        {u"12 ", false, 0},
        {u"12a", false, 0},
        {u"1F", false, 0},
        {u"\t5", false, 0},
        {u"- 5", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.Text));
        // No row has -99 as its value, so the default cannot be mistaken for a converted number.
        EXPECT_EQ(StrToIntDef(c.Text, -99), c.Ok ? c.Value : -99);
        if (c.Ok)
            EXPECT_EQ(StrToInt(c.Text), c.Value);
        else
            EXPECT_THROW(StrToInt(c.Text), EConvertError);
    }
    try {
        StrToInt(u"x1");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), u"'x1' is not a valid integer value");
    }
}

TEST(SysUtils, IntToStrAndFormat) {
    EXPECT_EQ(IntToStr(0), u"0");
    EXPECT_EQ(IntToStr(-2147483648LL), u"-2147483648");
    EXPECT_EQ(Format(u"clocks%.2d", {7}), u"clocks07");
    EXPECT_EQ(Format(u"clocks%.2d", {11}), u"clocks11");
    EXPECT_EQ(Format(u"%.2d", {123}), u"123");
    // The precision counts digits and leaves the sign out: three digits for -5 give the four
    // characters -005.
    EXPECT_EQ(Format(u"%.3d", {-5}), u"-005");
    EXPECT_EQ(Format(u"Image \"%s\" does not exist", {u"fire"}), u"Image \"fire\" does not exist");
    // The index counts from zero, so %1:s goes back to the second argument, ab, after the plain
    // directives have taken all four in turn.
    EXPECT_EQ(Format(u"%d%%|%4s|%-4d|%.2s|%1:s", {5, u"ab", -2, u"xyz"}), u"5%|  ab|-2  |xy|ab")
        << "the index form picks its argument";
}

TEST(SysUtils, FormatRefusesMismatches) {
    EXPECT_THROW(Format(u"%d", {u"text"}), EConvertError);
    EXPECT_THROW(Format(u"%s", {3}), EConvertError);
    EXPECT_THROW(Format(u"%d %d", {3}), EConvertError);
    EXPECT_THROW(Format(u"%", {3}), EConvertError);
    EXPECT_THROW(Format(u"%q", {3}), EConvertError);
}

TEST(SysUtils, Pos) {
    // Positions count from 1, which leaves 0 free to mean not found; an empty search text gives 0
    // as well.
    EXPECT_EQ(Pos(u"dev", u"/home/dev/qorn"), 7);
    EXPECT_EQ(Pos(u"/", u"/x"), 1);
    EXPECT_EQ(Pos(u"DEV", u"/home/dev"), 0);
    EXPECT_EQ(Pos(u"", u"abc"), 0);
    EXPECT_EQ(Pos(u"abcd", u"abc"), 0);
}

TEST(SysUtils, CommandLine) {
    const char* argv[] = {"vlscrsav", "/p", "12345", "Zw\xc3\xb6lf"};
    SetCommandLine(4, argv);
    EXPECT_EQ(ParamCount(), 3);
    // Argument 0 is the full path of the running executable, not what the caller typed.
    EXPECT_EQ(ParamStr(0).substr(0, 1), u"/");
    EXPECT_NE(ParamStr(0), u"vlscrsav");
    EXPECT_EQ(ParamStr(1), u"/p");
    EXPECT_EQ(ParamStr(2), u"12345");
    EXPECT_EQ(ParamStr(3), u"Zw\u00f6lf");
    EXPECT_EQ(ParamStr(4), u"");
    EXPECT_EQ(ParamStr(-1), u"");
    // A new call replaces the earlier command line. With a count of 1 only the program is left, so
    // argument 1 reads as empty although argv still holds /p.
    SetCommandLine(1, argv);
    EXPECT_EQ(ParamCount(), 0);
    EXPECT_EQ(ParamStr(1), u"");
}
