#pragma once
// The current culture's number symbols, for texts typed by people (config values, amounts). It is
// en-US unless set; the process locale is never read. Main thread only.
#include <string>
#include <string_view>

namespace virel::engine {

struct Culture {
    std::string name;
    std::string decimalSeparator;
    std::string groupSeparator;
    std::string currencySymbol;

    static const Culture& Invariant();  // ".", ",", "¤"
    static const Culture& EnUs();       // ".", ",", "$"
    static Culture Current();
    static void SetCurrent(Culture culture);
};

// What a number text may hold beside digits.
struct NumberStyles {
    bool decimalPoint = true;
    bool exponent = false;
    bool groupSeparators = false;
    bool trailingSign = false;
    bool currencySymbol = false;

    // A float as people write it: sign, point, exponent.
    static constexpr NumberStyles Float() { return {true, true, false, false, false}; }
    // An amount: sign before or after, point, group separators and the currency symbol.
    static constexpr NumberStyles Currency() { return {true, false, true, true, true}; }
};

// Surrounding white space is always allowed, and a leading sign; parentheses never.
bool TryParseNumber(std::string_view text, const Culture& culture, NumberStyles styles, double& value);

}  // namespace virel::engine
