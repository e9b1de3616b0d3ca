// Platform basics: rectangle intersection with the system's empty rules, Windows-1252 and
// UTF-8 conversions, ASCII-only case mapping and the string list.
#include <gtest/gtest.h>

#include "platform/system/Exceptions.h"
#include "platform/system/StringList.h"
#include "platform/system/Text.h"
#include "platform/system/Types.h"

// Checks the basic helpers against fixed expected values, each test building its own input and
// sharing no state with the others. The conversion tests send text out and back and also pin
// single characters, since a round trip alone would accept two errors that cancel out. The list
// tests fill a list and then query it by position and by text, first in insertion order and then
// sorted.
TEST(IntersectRect, SystemRules) {
    struct Case {
        TRect A, B, Expected;
        bool Result;
    } cases[] = {
        {{0, 0, 10, 10}, {5, 5, 15, 15}, {5, 5, 10, 10}, true},
        {{0, 0, 10, 10}, {10, 0, 20, 10}, {0, 0, 0, 0}, false},  // touching edge
        {{0, 0, 10, 10}, {10, 10, 20, 20}, {0, 0, 0, 0}, false}, // touching corner
        {{0, 0, 0, 10}, {-5, -5, 5, 5}, {0, 0, 0, 0}, false},    // empty input
        {{5, 5, 1, 1}, {0, 0, 10, 10}, {0, 0, 0, 0}, false},     // inverted input
        {{-3, -3, 3, 3}, {-1, -10, 1, 10}, {-1, -3, 1, 3}, true},
    };
    for (const Case& c : cases) {
        TRect out{7, 7, 7, 7};
        EXPECT_EQ(IntersectRect(out, c.A, c.B), c.Result);
        EXPECT_EQ(out, c.Expected);
    }
    TRect same{0, 0, 4, 4};
    EXPECT_TRUE(IntersectRect(same, same, TRect{2, 2, 8, 8})); // output may alias an input
    EXPECT_EQ(same, (TRect{2, 2, 4, 4}));
}

TEST(Text, Windows1252RoundTripAndUndefinedBytes) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    // Byte n becomes the character at index n, so the checks below can index the result by byte
    // value.
    const String wide = FromAnsi(all);
    ASSERT_EQ(wide.size(), 256u);
    EXPECT_EQ(wide[0x80], u'\u20AC');
    EXPECT_EQ(wide[0x8A], u'\u0160');
    EXPECT_EQ(wide[0x9A], u'\u0161');
    EXPECT_EQ(wide[0x81], u'\u0081'); // undefined bytes map to their C1 code point
    EXPECT_EQ(wide[0xE9], u'\u00E9');
    EXPECT_EQ(ToAnsi(wide), all);
    // Each of the two characters is a single UTF-16 unit and gives one question mark, so the
    // length stays at four.
    EXPECT_EQ(ToAnsi(u"a\u2603b\u4E2D"), "a?b?"); // unmappable characters
}

TEST(Text, Utf8AndCaseMapping) {
    // The last character lies above U+FFFF and takes two UTF-16 units, so the round trip covers
    // surrogate pairs too.
    const String s = u"Caf\u00e9 \u20AC \U0001F384";
    EXPECT_EQ(FromUtf8(ToUtf8(s)), s);
    EXPECT_EQ(ToUtf8(u"\u00e9"), "\xC3\xA9");
    EXPECT_EQ(UpperCase(u"abc\u00e9xyz"), u"ABC\u00e9XYZ");
    EXPECT_EQ(LowerCase(u"ABC\u00c9XYZ"), u"abc\u00c9xyz");
    Exception e("broken \xC3\xA9");
    EXPECT_EQ(e.Message(), u"broken \u00e9");
    EXPECT_STREQ(e.what(), "broken \xC3\xA9");
}

TEST(StringList, PlainListExchangeMovesObjects) {
    TStringList list;
    TObject a, b;
    EXPECT_EQ(list.AddObject(u"one", &a), 0);
    EXPECT_EQ(list.AddObject(u"two", &b), 1);
    EXPECT_EQ(list.Add(u"one"), 2); // duplicates kept when not sorted
    list.Exchange(0, 1);
    EXPECT_EQ(list.Strings(0), u"two");
    EXPECT_EQ(list.Objects(0), &b);
    EXPECT_EQ(list.Objects(1), &a);
    // After the exchange "one" stands at 1 and again at 2; the search ignores case and returns the
    // first.
    EXPECT_EQ(list.IndexOf(u"ONE"), 1);
    EXPECT_THROW(list.Strings(3), EListError);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST(StringList, SortedIgnoresDuplicatesWithoutCase) {
    TStringList list;
    list.SetSorted(true);
    for (const char16_t* s : {u"pear", u"Apple", u"fig", u"APPLE", u"apple", u"Fig"})
        list.Add(s);
    // Six additions leave three entries: "APPLE", "apple" and "Fig" equal earlier ones without
    // case, and the spelling added first stays.
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Strings(0), u"Apple");
    EXPECT_EQ(list.Strings(1), u"fig");
    EXPECT_EQ(list.Strings(2), u"pear");
    int32_t index = -1;
    EXPECT_TRUE(list.Find(u"PEAR", index));
    EXPECT_EQ(index, 2);
    // "grape" sorts after "fig" at 1 and before "pear" at 2.
    EXPECT_FALSE(list.Find(u"grape", index));
    EXPECT_EQ(index, 2); // where it would go
    EXPECT_EQ(list.IndexOf(u"kiwi"), -1);
}
