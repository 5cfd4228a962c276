/*
 * Checks the text helpers in virel::engine::text against fixed tables of inputs and expected
 * strings: UTF-8 checks and conversions, number formatting and parsing, and trimming, case, split,
 * join and replace. Most tables run through one loop that puts the current row into a
 * SCOPED_TRACE, so a failure names its input. The parsing tests also pin what happens to the
 * output variable when parsing fails. Formatting and parsing meet in the round-trip test, where
 * the text made from a finite double must parse back to the same value. The tests share no state
 * and can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/engine/Text.h"

namespace virel::engine::text {
namespace {

TEST(Utf8Test, Validation) {
    struct Case {
        // A std::string rather than a char pointer, because the row holding "a\0b" must keep its
        // length of 3 and not end at the NUL.
        std::string bytes;
        bool valid;
    };
    const Case cases[] = {
        {"plain", true},
        {"caf\xC3\xA9", true},
        {"\xE2\x82\xAC", true},          // euro sign
        {"\xF0\x9F\x98\x80", true},      // emoji
        {"\xC3", false},                 // truncated
        {"\x80", false},                 // stray continuation byte
        {"\xC0\xAF", false},             // overlong '/'
        {"\xED\xA0\x80", false},         // surrogate
        {"\xF4\x90\x80\x80", false},     // past U+10FFFF
        {"\xFF", false},
        {std::string("a\0b", 3), true},  // NUL is a valid code point
    };
    for (const auto& c : cases) {
        // PrintToString escapes bytes that are not printable, so the trace stays readable for the
        // malformed rows.
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        EXPECT_EQ(IsValidUtf8(c.bytes), c.valid);
    }
}

TEST(Utf8Test, FromUtf16AndCodePoints) {
    EXPECT_EQ(Utf16ToUtf8(u"caf\u00E9 \u20AC"), "caf\xC3\xA9 \xE2\x82\xAC");
    EXPECT_EQ(Utf16ToUtf8(u"\U0001F600"), "\xF0\x9F\x98\x80");  // surrogate pair
    // 0xD800 opens a surrogate pair, but u'b' cannot close it. The lone half becomes U+FFFD (EF BF
    // BD) and the 'b' after it must survive. The final 0 ends the string, since the array is
    // passed without a length.
    const char16_t lone[] = {u'a', 0xD800, u'b', 0};
    // The literal is split before "b" because a hex escape takes in every hex digit that follows,
    // so \xBDb would be read as one escape.
    EXPECT_EQ(Utf16ToUtf8(lone), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(CodePointsToUtf8(U"A\u00E9\U0001F600"), "A\xC3\xA9\xF0\x9F\x98\x80");
    // 0x110000 is one past the last code point and 0xDC00 is a surrogate, which is no character by
    // itself. Each gets its own replacement character instead of being dropped or merged.
    const char32_t invalid[] = {0x110000, 0xDC00, 0};
    EXPECT_EQ(CodePointsToUtf8(invalid), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(Utf8Test, ToUtf16) {
    EXPECT_EQ(Utf8ToUtf16("caf\xC3\xA9 \xE2\x82\xAC"), u"caf\u00E9 \u20AC");
    EXPECT_EQ(Utf8ToUtf16("\xF0\x9F\x98\x80"), u"\U0001F600");  // surrogate pair
    // 0xC3 announces a two-byte sequence, but 'b' is no continuation byte. The lead byte alone is
    // replaced and decoding resumes at 'b'.
    EXPECT_EQ(Utf8ToUtf16("a\xC3" "b"), u"a\uFFFDb");
}

TEST(Utf8Test, AsciiAndLength) {
    // One '?' stands for a whole code point, not for a byte: the two bytes of U+00E9 give one, and
    // so do the four bytes of the emoji.
    EXPECT_EQ(ToAscii("caf\xC3\xA9 \xF0\x9F\x98\x80!"), "caf? ?!");
    EXPECT_EQ(ToAscii("a\xFF" "b"), "a?b");
    const std::string text = "caf\xC3\xA9 \xE2\x82\xAC";
    // Three ASCII letters, two bytes, a space and three bytes make 9 bytes, but 3 + 1 + 1 + 1 = 6
    // code points.
    EXPECT_EQ(text.size(), 9u);
    EXPECT_EQ(CodePointLength(text), 6u);
    EXPECT_EQ(CodePointLength(""), 0u);
}

TEST(FormatNumberTest, Patterns) {
    struct Case {
        double value;
        const char* format;
        const char* expected;
    };
    // The rows cover digit patterns ('0' forces a digit, '#' shows one if needed, ',' groups by
    // thousands) and the letters N and F with a count of decimals, two when F has none. The double
    // nearest 2.675 lies just below it, so rounding the binary value would give 2.67; rounding the
    // decimal text gives 2.68. A carry may lengthen the number: 9.999 becomes 10.00, and 999.5
    // gains a group as 1,000. NaN and the infinities ignore the format.
    const Case cases[] = {
        {3.14159, "0", "3"},
        {2.5, "0", "3"},  // half away from zero
        {-2.5, "0", "-3"},
        {3.14159, "0.#", "3.1"},
        {3.0, "0.#", "3"},
        {3.14159, "0.##", "3.14"},
        {2.675, "0.##", "2.68"},  // rounds the decimal form, not the binary one
        {1.005, "0.##", "1.01"},
        {0.5, "0.##", "0.5"},
        {1.0005, "0.###", "1.001"},
        {-0.001, "0.##", "0"},  // no "-0"
        {3.1, "0.00", "3.10"},
        {0.0, "0.00", "0.00"},
        {1234567.891, "#,0", "1,234,568"},
        {999.5, "#,0", "1,000"},
        {12.0, "#,0", "12"},
        {0.0, "#,0", "0"},
        {-1234.5, "#,0.0", "-1,234.5"},
        {7.0, "00", "07"},
        {1234.5678, "N0", "1,235"},
        {1234.5678, "N1", "1,234.6"},
        {1234.5678, "N2", "1,234.57"},
        {-1234567.0, "N2", "-1,234,567.00"},
        {0.125, "F2", "0.13"},
        {1.0, "F0", "1"},
        {0.5, "F0", "1"},
        {9.999, "F2", "10.00"},
        {3.14159265, "F6", "3.141593"},
        {1e21, "F0", "1000000000000000000000"},
        {1e-7, "F3", "0.000"},
        {2.0, "F", "2.00"},
        {1.5, "f1", "1.5"},
        {std::nan(""), "0.00", "NaN"},
        {std::numeric_limits<double>::infinity(), "F2", "Infinity"},
        {-std::numeric_limits<double>::infinity(), "N0", "-Infinity"},
        {0.1, "", "0.1"},
        {0.1, "Q7", "0.1"},  // not supported: shortest text
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " " << c.format);
        EXPECT_EQ(FormatNumber(c.value, c.format), c.expected);
    }
}

// The number after D or X is a minimum count of digits, so longer values are never cut: 12345 with
// "D3" stays 12345. The minus sign is not counted, hence -7 with "D3" is -007. The case of the X
// also sets the case of the hex digits.
TEST(FormatIntegerTest, DecimalAndHexadecimal) {
    EXPECT_EQ(FormatInteger(7, "D2"), "07");
    EXPECT_EQ(FormatInteger(7, "D3"), "007");
    EXPECT_EQ(FormatInteger(-7, "D3"), "-007");
    EXPECT_EQ(FormatInteger(12345, "D3"), "12345");
    EXPECT_EQ(FormatInteger(255, "X2"), "FF");
    EXPECT_EQ(FormatInteger(255, "x2"), "ff");
    EXPECT_EQ(FormatInteger(10, "X2"), "0A");
    EXPECT_EQ(FormatInteger(0xBEEF, "X4"), "BEEF");
    EXPECT_EQ(FormatInteger(0x1F, "X4"), "001F");
    EXPECT_EQ(FormatInteger(0x12345, "X2"), "12345");
    EXPECT_EQ(FormatInteger(std::uint8_t{0xA5}, "X2"), "A5");
    EXPECT_EQ(FormatInteger(-1, "X"), "FFFFFFFF");  // two's complement of the type's width
    // The argument must keep its own type down to the hex conversion. If the int8_t were widened
    // to int first, -2 would print as FFFFFFFE instead of FE.
    EXPECT_EQ(FormatInteger(std::int8_t{-2}, "X2"), "FE");
    EXPECT_EQ(FormatInteger(std::int64_t{-1}, "x"), "ffffffffffffffff");
    // The smallest int64 has no positive counterpart in that type, so a formatter that simply
    // negated the value would overflow here.
    EXPECT_EQ(FormatInteger(std::numeric_limits<std::int64_t>::min(), "D"), "-9223372036854775808");
    EXPECT_EQ(FormatInteger(1234567, "N0"), "1,234,567");
    // This is 2^53 + 1, the first positive integer a double cannot hold; a detour through double
    // would end in 992.
    EXPECT_EQ(FormatInteger(9007199254740993LL, "#,0"), "9,007,199,254,740,993");  // no loss through double
    EXPECT_EQ(FormatInteger(42, "0.00"), "42.00");
    EXPECT_EQ(FormatInteger(-42, ""), "-42");
}

TEST(ToInvariantStringTest, ShortestRoundTrip) {
    struct Case {
        double value;
        const char* expected;
    };
    // Size alone does not decide when an exponent appears: 1e15 is written 1E+15, while
    // 1234567890123456 is larger and stays plain because all its digits matter. On the small side
    // 0.0001 stays plain and 0.00001 becomes 1E-05. The exponent carries a sign and at least two
    // digits. Negative zero keeps its sign here, unlike in FormatNumber, where -0.001 with "0.##"
    // gives "0".
    const Case cases[] = {
        {0.0, "0"},
        {-0.0, "-0"},
        {1.0, "1"},
        {-60.0, "-60"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1.0 / 3.0, "0.3333333333333333"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E+15"},
        {1234567890123456.0, "1234567890123456"},
        {1.5e20, "1.5E+20"},
        {0.0001, "0.0001"},
        {0.00001, "1E-05"},
        {-1.25e-7, "-1.25E-07"},
        {std::numeric_limits<double>::max(), "1.7976931348623157E+308"},
        {5e-324, "5E-324"},
        {std::nan(""), "NaN"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(ToInvariantString(c.value), c.expected);
        double back = 0;
        // NaN is unequal to itself and would fail the comparison below, so non-finite rows check
        // the text alone. The sign of -0.0 is likewise proved by the text, since -0.0 == 0.0.
        if (std::isfinite(c.value)) {
            ASSERT_TRUE(TryParseDouble(ToInvariantString(c.value), back));
            EXPECT_EQ(back, c.value);
        }
    }
    // The float overload looks for the shortest text that identifies the float. Widened to double
    // first, 0.1f would print as 0.10000000149011612.
    EXPECT_EQ(ToInvariantString(0.1f), "0.1");
    EXPECT_EQ(ToInvariantString(1.0f / 3.0f), "0.33333334");
    EXPECT_EQ(ToInvariantString(1234567.0f), "1234567");
    EXPECT_EQ(ToInvariantString(1e7f), "1E+07");
    EXPECT_EQ(ToInvariantString(16777216.0f), "16777216");
    EXPECT_EQ(BoolText(true), "True");
    EXPECT_EQ(BoolText(false), "False");
}

TEST(ParseTest, Int) {
    struct Case {
        const char* text;
        bool ok;
        int value;
    };
    // Spaces around the number and one leading sign are accepted; a second sign, a fraction, a hex
    // prefix or trailing text is not. The smallest int is written as -2147483647 - 1 because
    // 2147483648 does not fit an int before the minus applies.
    const Case cases[] = {
        {"42", true, 42},           {"  -17 ", true, -17},        {"+8", true, 8},
        {"2147483647", true, 2147483647}, {"-2147483648", true, -2147483647 - 1},
        {"2147483648", false, 0},   {"", false, 0},               {"   ", false, 0},
        {"12a", false, 0},          {"1.5", false, 0},            {"+-1", false, 0},
        {"--1", false, 0},          {"+", false, 0},              {"0x10", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // No row expects -99, so a parser that wrote 0 or a partial result before failing would be
        // noticed.
        int value = -99;
        EXPECT_EQ(TryParseInt(c.text, value), c.ok);
        EXPECT_EQ(value, c.ok ? c.value : -99);  // untouched on failure
    }
}

TEST(ParseTest, Int64) {
    struct Case {
        const char* text;
        bool ok;
        std::int64_t value;
    };
    // The type of the output variable sets the range: 2147483648 fails in the int test and passes
    // here. The limits of the 64-bit range parse, one above the maximum fails, and a space between
    // digits is an error.
    const Case cases[] = {
        {" 638000000000000000 ", true, 638000000000000000},
        {"2147483648", true, 2147483648},
        {"9223372036854775807", true, INT64_MAX},
        {"-9223372036854775808", true, INT64_MIN},
        {"9223372036854775808", false, 0},
        {"12 34", false, 0},
        {"", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::int64_t value = -99;
        EXPECT_EQ(TryParseInt(c.text, value), c.ok);
        EXPECT_EQ(value, c.ok ? c.value : -99);
    }
}

TEST(ParseTest, Double) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    // Digits may be missing on one side of the point, but a comma is rejected both as decimal mark
    // and as group separator. A number too large for a double, such as 1e400, fails rather than
    // turning into infinity. The word Infinity is accepted in either case shown, while the short
    // form inf is not.
    const Case cases[] = {
        {"3.5", true, 3.5},     {" -0.25 ", true, -0.25}, {"+1e3", true, 1000.0}, {".5", true, 0.5},
        {"5.", true, 5.0},      {"1E-05", true, 1e-5},    {"12", true, 12.0},     {"1,5", false, 0},
        {"1,000.5", false, 0},  {"", false, 0},           {"abc", false, 0},      {"1e400", false, 0},
        {"inf", false, 0},      {"0x1p3", false, 0},      {"1.5x", false, 0},     {"-", false, 0},
        {"Infinity", true, std::numeric_limits<double>::infinity()},
        {"-infinity", true, -std::numeric_limits<double>::infinity()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        double value = -99;
        EXPECT_EQ(TryParseDouble(c.text, value), c.ok);
        EXPECT_EQ(value, c.ok ? c.value : -99);
    }
    // NaN is checked apart from the table because it compares unequal even to itself.
    double nan = 0;
    ASSERT_TRUE(TryParseDouble("NaN", nan));
    EXPECT_TRUE(std::isnan(nan));
}

TEST(StringTest, TrimAndCase) {
    EXPECT_EQ(Trim(" \t hello world\r\n"), "hello world");
    EXPECT_EQ(Trim("   "), "");
    EXPECT_TRUE(IsBlank(""));
    EXPECT_TRUE(IsBlank(" \t\r\n\v\f"));
    EXPECT_FALSE(IsBlank(" \t x "));
    EXPECT_EQ(ToLowerInvariant("MiXeD 123 \xC3\x89"), "mixed 123 \xC3\x89");  // non-ASCII untouched
    EXPECT_EQ(ToUpperInvariant("istanbul"), "ISTANBUL");                    // no Turkish dotted I
    EXPECT_TRUE(EqualsIgnoreCase("Virel_Key", "virel_KEY"));
    EXPECT_FALSE(EqualsIgnoreCase("abc", "abcd"));
    EXPECT_TRUE(StartsWithIgnoreCase("HTTPS://x", "https://"));
    EXPECT_FALSE(StartsWithIgnoreCase("ht", "https"));
    EXPECT_TRUE(EndsWithIgnoreCase("photo.PNG", ".png"));
    EXPECT_FALSE(EndsWithIgnoreCase("photo.png", ".jpg"));
    EXPECT_TRUE(ContainsIgnoreCase("Card Not Triggered Overlay", "not triggered"));
    // An empty search text counts as contained, as it does in std::string::find.
    EXPECT_TRUE(ContainsIgnoreCase("abc", ""));
    EXPECT_FALSE(ContainsIgnoreCase("ab", "abc"));
}

TEST(StringTest, SplitJoinReplace) {
    using Parts = std::vector<std::string>;
    EXPECT_EQ(Split("a,b,,c", ","), (Parts{"a", "b", "", "c"}));
    EXPECT_EQ(Split("a,b,,c,", ",", true), (Parts{"a", "b", "c"}));
    EXPECT_EQ(Split("a::b::c", "::"), (Parts{"a", "b", "c"}));
    // Empty input still yields one empty part; with the third argument set, that part is removed
    // and the list is empty.
    EXPECT_EQ(Split("", ","), (Parts{""}));
    EXPECT_EQ(Split("", ",", true), Parts{});
    // An empty separator cannot divide anything, so the text comes back whole as a single part.
    EXPECT_EQ(Split("abc", ""), (Parts{"abc"}));
    EXPECT_EQ(Join(Parts{"a", "b", "c"}, ", "), "a, b, c");
    EXPECT_EQ(Join(Parts{}, ","), "");
    EXPECT_EQ(Join(Split("x|y|z", "|"), "|"), "x|y|z");
    EXPECT_EQ(Replace("one two one", "one", "1"), "1 two 1");
    // The match at index 0 becomes "b" and the search goes on at index 2, where a single 'a' is
    // left and copied.
    EXPECT_EQ(Replace("aaa", "aa", "b"), "ba");  // left to right, no overlap
    // An empty search text leaves the input as it is; it matches at every position, so a plain
    // find loop might never advance.
    EXPECT_EQ(Replace("abc", "", "x"), "abc");
    EXPECT_EQ(Replace("abc", "b", ""), "ac");
}

}  // namespace
}  // namespace virel::engine::text
