// Number texts read with a culture's symbols, and values picked from JSON by dotted paths.
#include "platform/engine/Culture.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/engine/JsonPath.h"

namespace virel::engine {
namespace {

// Swaps the roles of comma and dot compared with the invariant culture and puts a multi-byte
// currency symbol to use.
const Culture DecimalComma{"de-DE", ",", ".", "\xE2\x82\xAC"};

struct ParseCase {
    const char* text;
    const Culture* culture;
    bool currency;  // the amount styles, else the float ones
    bool ok;
    double value;
};

TEST(CultureTest, ReadsNumbersWithTheCulturesSymbols) {
    const Culture& inv = Culture::Invariant();
    const Culture& us = Culture::EnUs();
    for (const ParseCase& c : {
             // The amount style takes surrounding spaces, group separators, a trailing minus and
             // the culture's symbol, but no parentheses or exponent. The float style takes the
             // exponent but no grouping or trailing minus, so "4,5" fails with the invariant
             // culture and is 4.5 where the comma is the decimal separator.
             ParseCase{" 5.00 ", &inv, true, true, 5},
             ParseCase{"1,234.5", &inv, true, true, 1234.5},
             ParseCase{"4.99-", &inv, true, true, -4.99},
             ParseCase{"$12.50", &us, true, true, 12.5},
             ParseCase{"-$3", &us, true, true, -3},
             ParseCase{"(5)", &inv, true, false, 0},
             ParseCase{"1e3", &inv, true, false, 0},
             ParseCase{"ten", &inv, true, false, 0},
             ParseCase{"12,5 \xE2\x82\xAC", &DecimalComma, true, true, 12.5},
             ParseCase{"1e3", &inv, false, true, 1000},
             ParseCase{"4,5", &inv, false, false, 0},  // no group separators in a float
             ParseCase{"4,5", &DecimalComma, false, true, 4.5},
             ParseCase{"5-", &inv, false, false, 0},
             ParseCase{"", &inv, false, false, 0},
         }) {
        // No accepted case expects -1, so a parse that reports success without storing a value is
        // noticed.
        double value = -1;
        const auto styles = c.currency ? NumberStyles::Currency() : NumberStyles::Float();
        EXPECT_EQ(TryParseNumber(c.text, *c.culture, styles, value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(value, c.value) << c.text;
        }
    }
}

TEST(CultureTest, CurrentCultureIsEnUsUntilSet) {
    EXPECT_EQ(Culture::Current().name, "en-US");
    Culture::SetCurrent(DecimalComma);
    EXPECT_EQ(Culture::Current().decimalSeparator, ",");
}

TEST(JsonPathTest, FirstStringTakesTheFirstPathWithText) {
    const auto root = nlohmann::json::parse(R"({"a":{"b":" x ","n":18.56,"i":7,"t":true,"o":{},"z":null},
        "when":"2024-05-01T10:00:00Z","blank":"  "})");
    // Absent keys and white-space text are passed over until a path gives real text, which comes
    // back trimmed: " x " becomes "x".
    EXPECT_EQ(FirstString(root, {"missing", "a.missing.deeper", "blank", "", "a.b"}), "x");
    EXPECT_EQ(FirstString(root, {"a.n"}), "18.56");
    EXPECT_EQ(FirstString(root, {"a.i"}), "7");
    // Numbers and booleans count as text too; true is written with a capital.
    EXPECT_EQ(FirstString(root, {"a.t"}), "True");
    // An object, a null and a step into a string give no text, and when no path is left the result
    // is empty rather than an error.
    EXPECT_EQ(FirstString(root, {"a.o", "a.z", "a.b.c"}), "");
    EXPECT_EQ(FirstString(root, {"when"}), "2024-05-01T10:00:00Z");  // a date keeps its own text
}

}  // namespace
}  // namespace virel::engine
