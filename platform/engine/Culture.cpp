/*
 * Holds the current culture and reads numbers typed with a culture's symbols. TryParseNumber
 * strips currency symbol and sign from the ends of the text, rewrites the rest with "." and no
 * group separators, and leaves the conversion to TryParseDouble. A static reset puts en-US back.
 */
#include "platform/engine/Culture.h"

#include <utility>

#include "platform/engine/StaticReset.h"
#include "platform/engine/Text.h"

namespace virel::engine {

namespace {

Culture g_current = Culture::EnUs();
[[maybe_unused]] const bool kResetRegistered = StaticReset::Register([] { Culture::SetCurrent(Culture::EnUs()); });

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool ConsumePrefix(std::string_view& text, std::string_view prefix) {
    // Every text starts with an empty prefix, so without this test an empty group separator would
    // match forever in the digit loop without consuming anything.
    if (prefix.empty() || !text.starts_with(prefix)) return false;
    text.remove_prefix(prefix.size());
    return true;
}

bool ConsumeSuffix(std::string_view& text, std::string_view suffix) {
    if (suffix.empty() || !text.ends_with(suffix)) return false;
    text.remove_suffix(suffix.size());
    return true;
}

// A sign at one end; the currency symbol may sit on either side of it.
bool TakeSign(std::string_view& text, bool atEnd, bool& negative, bool& signSeen) {
    auto take = atEnd ? ConsumeSuffix : ConsumePrefix;
    if (take(text, "-")) negative = true;
    else if (!take(text, "+")) return false;
    signSeen = true;
    // Trimming again allows a gap after the sign, as in "- 5".
    text = text::TrimView(text);
    return true;
}

}  // namespace

const Culture& Culture::Invariant() {
    static const Culture culture{"", ".", ",", "\xC2\xA4"};
    return culture;
}

const Culture& Culture::EnUs() {
    static const Culture culture{"en-US", ".", ",", "$"};
    return culture;
}

// Returned by value, so a caller's copy is unaffected by a later SetCurrent.
Culture Culture::Current() { return g_current; }
void Culture::SetCurrent(Culture culture) { g_current = std::move(culture); }

bool TryParseNumber(std::string_view text, const Culture& culture, NumberStyles styles, double& value) {
    text = text::TrimView(text);
    bool negative = false, signSeen = false, currencySeen = false;
    auto takeCurrency = [&](bool atEnd) {
        if (!styles.currencySymbol || currencySeen) return;
        if ((atEnd ? ConsumeSuffix : ConsumePrefix)(text, culture.currencySymbol)) {
            currencySeen = true;
            text = text::TrimView(text);
        }
    };
    // Trying the symbol before and after each sign accepts "$-5", "-$5", "5-$" and "5$-", while
    // currencySeen limits it to one. A trailing sign is tried only without a leading one, so "-5-"
    // keeps its last character and fails below.
    takeCurrency(false);
    TakeSign(text, false, negative, signSeen);
    takeCurrency(false);
    takeCurrency(true);
    if (styles.trailingSign && !signSeen) TakeSign(text, true, negative, signSeen);
    takeCurrency(true);

    std::string normal = negative ? "-" : "";
    bool digits = false, point = false;
    // With Currency styles in en-US, "1,234.5-" becomes "-1234.5". Group sizes are not checked:
    // "1,2" reads as 12.
    while (!text.empty()) {
        const char c = text.front();
        if (IsDigit(c)) {
            normal += c;
            digits = true;
            text.remove_prefix(1);
        } else if (styles.decimalPoint && !point && ConsumePrefix(text, culture.decimalSeparator)) {
            normal += '.';
            point = true;
        } else if (styles.groupSeparators && !point && digits && ConsumePrefix(text, culture.groupSeparator)) {
        } else {
            break;
        }
    }
    if (!digits) return false;
    if (styles.exponent && !text.empty() && (text.front() == 'e' || text.front() == 'E')) {
        normal += 'e';
        text.remove_prefix(1);
        if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
            normal += text.front();
            text.remove_prefix(1);
        }
        // An exponent mark needs a digit after it, so "1e" and "1e+" fail.
        if (text.empty() || !IsDigit(text.front())) return false;
        while (!text.empty() && IsDigit(text.front())) {
            normal += text.front();
            text.remove_prefix(1);
        }
    }
    // Leftover characters refuse the whole text; value is untouched up to here.
    if (!text.empty()) return false;
    return text::TryParseDouble(normal, value);
}

}  // namespace virel::engine
