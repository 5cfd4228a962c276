/*
 * Converts text between UTF-8, UTF-16 and code points, formats and parses numbers without the
 * process locale, and offers byte-wise string operations that fold ASCII letters only. Conversion,
 * validation and length counting share one UTF-8 decoder, so they agree on how malformed bytes are
 * counted. Finite floating-point values are turned into decimal digits first, then rounded on
 * those digits and rendered; integers join the same path unless a decimal or hexadecimal format
 * handles them directly. A format that cannot be parsed yields nullopt inside and makes the outer
 * functions fall back to plain text. The functions share no mutable state, and the parsers write
 * their output argument only on success.
 */
#include "platform/engine/Text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <system_error>

namespace virel::engine::text {

namespace {
constexpr char32_t kReplacement = 0xFFFD;

// Decodes the code point at bytes[i] and advances i past it; on a malformed sequence advances by
// one byte and returns nullopt.
std::optional<char32_t> DecodeUtf8(std::string_view bytes, std::size_t& i) {
    // The caller must pass i < bytes.size(), because the lead byte is read unchecked.
    const auto lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    int length;
    char32_t cp;
    // Smallest code point that really needs this length. Comparing against it later rejects
    // overlong forms: C0 80 decodes to 0, which is below 0x80.
    char32_t min;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, cp = lead & 0x1F, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, cp = lead & 0x0F, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, cp = lead & 0x07, min = 0x10000;
    } else {
        // Reached by a stray continuation byte (0x80 to 0xBF) and by leads from 0xF8 up.
        ++i;
        return std::nullopt;
    }
    // A sequence cut off by the end of the text. Only the lead is skipped, so the bytes after it
    // are decoded again on their own: a final E2 82 gives two failures.
    if (i + length > bytes.size()) {
        ++i;
        return std::nullopt;
    }
    for (int k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(bytes[i + k]);
        // i still points at the lead here, so the byte that broke the sequence is not lost: E2 41
        // gives one failure and then 'A'.
        if ((next & 0xC0) != 0x80) {
            ++i;
            return std::nullopt;
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return std::nullopt;
    }
    i += length;
    return cp;
}

// Bytes of 0x80 and above pass through unchanged, so changing case byte by byte cannot damage a
// multi-byte UTF-8 sequence.
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// A finite non-negative number in decimal: 0.d1d2d3... x 10^point. No leading or trailing zeros
// in digits; zero has no digits.
struct Decimal {
    // Kept apart from the digits, even for zero: RenderGeneral prints "-0" for it, while
    // RenderFixed drops the sign.
    bool negative = false;
    std::string digits;
    // 123.45 is digits "12345" with point 3; 0.00123 is digits "123" with point -2.
    int point = 0;
};

// Restores the invariant of Decimal after its digits were changed. Trailing zeros carry no value,
// but each leading zero removed must lower point by one: "00120" with point 3 becomes "12" with
// point 1, still 1.2.
void StripZeros(Decimal& d) {
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    std::size_t lead = 0;
    while (lead < d.digits.size() && d.digits[lead] == '0') ++lead;
    d.digits.erase(0, lead);
    d.point -= static_cast<int>(lead);
    // Gives zero a single form, whatever exponent it came with.
    if (d.digits.empty()) d.point = 0;
}

// Shortest round-trip digits of a finite value.
template <typename Float>
Decimal ToDecimal(Float value) {
    Decimal d;
    d.negative = std::signbit(value);
    char buffer[64];
    // Scientific form always has one digit before the point and an exponent, which makes the text
    // easy to take apart: 1234.5 gives "1.2345e+03", so digits "12345" and exponent 3. The buffer
    // is larger than any shortest float or double needs, and fabs keeps the sign out of the text.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific);
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const auto e = text.find('e');
    for (char c : text.substr(0, e))
        if (c != '.') d.digits.push_back(c);
    int exponent = 0;
    std::string_view expText = text.substr(e + 1);
    // from_chars accepts a leading '-' but not a '+'.
    if (!expText.empty() && expText.front() == '+') expText.remove_prefix(1);
    std::from_chars(expText.data(), expText.data() + expText.size(), exponent);
    // The text has one digit before the point and Decimal has none, so the exponent goes up by
    // one: 1.2345e+03 is 0.12345 x 10^4.
    d.point = exponent + 1;
    StripZeros(d);
    return d;
}

// Rounds half away from zero to `fraction` digits after the point.
void RoundTo(Decimal& d, int fraction) {
    // Number of leading digits that survive. For 2.675 and two digits, point 1 gives keep 3; the
    // digit at index 3 is '5', so "267" becomes "268".
    const int keep = d.point + fraction;
    if (keep < 0) {
        // The first digit lies at least two places beyond the last kept one, so the value is under
        // a tenth of a unit there and rounds to zero: 0.004 to one digit has keep -1.
        d.digits.clear();
    } else if (keep < static_cast<int>(d.digits.size())) {
        const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
        d.digits.resize(static_cast<std::size_t>(keep));
        if (up) {
            int i = keep - 1;
            while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') d.digits[static_cast<std::size_t>(i--)] = '0';
            if (i >= 0) {
                ++d.digits[static_cast<std::size_t>(i)];
            } else {
                // The carry ran off the front, either because all kept digits were nines or
                // because none were kept. 9.99 to one digit goes "99", "00", "100" with point 2,
                // which is 10; 0.06 to one digit has keep 0 and becomes "1" with point 0, which is
                // 0.1.
                d.digits.insert(d.digits.begin(), '1');
                ++d.point;
            }
        }
    }
    // Removes zeros left by the carry, and leaves digits empty when the result is zero, which
    // RenderFixed relies on to omit the sign.
    StripZeros(d);
}

// Writes an already rounded number in fixed notation.
std::string RenderFixed(const Decimal& d, int minInteger, int minFraction, int maxFraction, bool group) {
    std::string integer;
    // Positions past the stored digits are zeros that StripZeros removed: "12" with point 4 gives
    // "1200". With point at or below zero the integer part stays empty, and minInteger decides
    // whether a zero is shown, so 0.5 with minInteger 0 prints ".5".
    for (int i = 0; i < d.point; ++i)
        integer.push_back(i < static_cast<int>(d.digits.size()) ? d.digits[static_cast<std::size_t>(i)] : '0');
    if (static_cast<int>(integer.size()) < minInteger)
        integer.insert(0, static_cast<std::size_t>(minInteger) - integer.size(), '0');
    if (group && integer.size() > 3) {
        std::string grouped;
        const std::size_t head = integer.size() % 3;
        for (std::size_t i = 0; i < integer.size(); ++i) {
            if (i != 0 && (i - head) % 3 == 0) grouped.push_back(',');
            grouped.push_back(integer[i]);
        }
        integer = std::move(grouped);
    }
    std::string fraction;
    // Builds maxFraction digits, then drops trailing zeros down to minFraction. A negative index
    // is a zero between the point and the first digit, as in 0.00123, where point is -2. Digits
    // past maxFraction are cut, not rounded, so RoundTo must have run before.
    for (int i = 0; i < maxFraction; ++i) {
        const int index = d.point + i;
        fraction.push_back(index >= 0 && index < static_cast<int>(d.digits.size())
                               ? d.digits[static_cast<std::size_t>(index)]
                               : '0');
    }
    while (static_cast<int>(fraction.size()) > minFraction && fraction.back() == '0') fraction.pop_back();
    std::string out;
    // Empty digits mean zero, so -0.001 rounded to two digits prints "0.00".
    if (d.negative && !d.digits.empty()) out.push_back('-');
    out += integer;
    if (!fraction.empty()) out += "." + fraction;
    return out;
}

// The shortest form in the general notation: fixed unless the exponent is large or very negative.
std::string RenderGeneral(const Decimal& d, int precision) {
    if (d.digits.empty()) return d.negative ? "-0" : "0";
    // The limit grows with the number of digits, so a whole number never switches to exponent form
    // while its own digits reach the units place: 1234567890123456 has point 16 and prints in
    // full, although precision is 15.
    const int maxDigits = std::max(static_cast<int>(d.digits.size()), precision);
    // 0.0001 has point -3 and stays fixed; 0.00001 has point -4 and prints "1E-05".
    if (d.point > maxDigits || d.point < -3) {
        std::string out = d.negative ? "-" : "";
        out.push_back(d.digits[0]);
        if (d.digits.size() > 1) out += "." + d.digits.substr(1);
        // Undoes the shift made in ToDecimal, since one digit stands before the point again.
        const int exponent = d.point - 1;
        out += exponent < 0 ? "E-" : "E+";
        std::string expDigits = std::to_string(std::abs(exponent));
        if (expDigits.size() < 2) expDigits.insert(0, "0");
        return out + expDigits;
    }
    // Exactly the digits that exist after the point, so RenderFixed neither cuts nor pads: 0.00123
    // needs 3 - (-2) = 5.
    const int fraction = std::max(0, static_cast<int>(d.digits.size()) - d.point);
    return RenderFixed(d, 1, fraction, fraction, false);
}

struct StandardFormat {
    char letter;
    int precision;  // -1 when none was given
};

// "F2", "n0", "X4": one letter and up to two digits.
std::optional<StandardFormat> ParseStandard(std::string_view format) {
    // Three characters at most keep the precision at 99 or below, so the sum cannot overflow.
    if (format.empty() || format.size() > 3) return std::nullopt;
    const char letter = format[0];
    if (!((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z'))) return std::nullopt;
    int precision = -1;
    if (format.size() > 1) {
        precision = 0;
        for (char c : format.substr(1)) {
            if (c < '0' || c > '9') return std::nullopt;
            precision = precision * 10 + (c - '0');
        }
    }
    // The letter keeps its case, because 'X' and 'x' choose different hexadecimal digits.
    return StandardFormat{letter, precision};
}

// What a pattern asks for: "#,##0.0#" gives minInteger 1, minFraction 1, maxFraction 2 and group
// true.
struct CustomFormat {
    int minInteger = 0;
    int minFraction = 0;
    int maxFraction = 0;
    bool group = false;
};

// Patterns of '0', '#', ',' (thousands separator between integer placeholders) and one '.'.
std::optional<CustomFormat> ParseCustom(std::string_view format) {
    CustomFormat custom;
    const auto dot = format.find('.');
    // Without a dot the whole pattern is the integer part. A second dot ends up in the fraction
    // and is rejected there.
    const std::string_view integer = format.substr(0, dot);
    const std::string_view fraction = dot == std::string_view::npos ? std::string_view{} : format.substr(dot + 1);
    int placeholders = 0;
    // Index of the first '0' placeholder. It and each placeholder after it are mandatory, even a
    // '#': "0#" asks for two integer digits.
    int firstZero = -1;
    bool pendingComma = false;
    for (char c : integer) {
        if (c == ',') {
            if (placeholders == 0) return std::nullopt;
            pendingComma = true;
        } else if (c == '0' || c == '#') {
            if (c == '0' && firstZero < 0) firstZero = placeholders;
            // A comma counts only once another placeholder follows it, so the flag waits until
            // then.
            if (pendingComma) custom.group = true;
            pendingComma = false;
            ++placeholders;
        } else {
            return std::nullopt;
        }
    }
    // A trailing comma would mean scaling by 1000, which is not supported.
    if (pendingComma) return std::nullopt;
    if (firstZero >= 0) custom.minInteger = placeholders - firstZero;
    for (std::size_t i = 0; i < fraction.size(); ++i) {
        if (fraction[i] == '0') {
            // The last '0' decides, so "#0" requires two fraction digits.
            custom.minFraction = static_cast<int>(i) + 1;
        } else if (fraction[i] != '#') {
            return std::nullopt;
        }
    }
    custom.maxFraction = static_cast<int>(fraction.size());
    // Rejects "" and ".", which lets an empty format reach the caller's fallback.
    if (placeholders == 0 && custom.maxFraction == 0) return std::nullopt;
    return custom;
}

// F, N and custom formats; nullopt for anything else.
std::optional<std::string> FormatDecimal(Decimal d, std::string_view format) {
    // d is a copy because rounding changes it. A letter format other than F or N stops here and is
    // never tried as a pattern.
    if (auto standard = ParseStandard(format)) {
        const char letter = AsciiUpper(standard->letter);
        if (letter != 'F' && letter != 'N') return std::nullopt;
        // Two digits when none were given, and 15 at most: "F20" prints 15.
        const int precision = standard->precision < 0 ? 2 : std::min(standard->precision, 15);
        RoundTo(d, precision);
        return RenderFixed(d, 1, precision, precision, letter == 'N');
    }
    if (auto custom = ParseCustom(format)) {
        RoundTo(d, custom->maxFraction);
        return RenderFixed(d, custom->minInteger, custom->minFraction, custom->maxFraction, custom->group);
    }
    return std::nullopt;
}

// Must be asked before ToDecimal, which expects text with digits and an exponent; NaN and infinity
// have neither.
std::optional<std::string> NonFiniteText(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    return std::nullopt;
}
}  // namespace

bool IsValidUtf8(std::string_view bytes) {
    // DecodeUtf8 moves i forward by at least one byte, even on failure, so this loop and the
    // others like it end.
    for (std::size_t i = 0; i < bytes.size();)
        if (!DecodeUtf8(bytes, i)) return false;
    return true;
}

void AppendUtf8(std::string& out, char32_t cp) {
    // Replacing here gives the UTF-16 and code point converters the same treatment of values that
    // UTF-8 cannot encode.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const char16_t unit = utf16[i];
        // The length test comes before the read of the next unit, so a high surrogate at the very
        // end is handled as a lone one.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            // Each half carries ten bits above 0x10000: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
            // 0x1F600.
            AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
            ++i;
        } else {
            AppendUtf8(out, unit);  // a lone surrogate is replaced by AppendUtf8
        }
    }
    return out;
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    // An upper bound, since no UTF-8 sequence has fewer bytes than the UTF-16 units it turns into.
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t cp = DecodeUtf8(utf8, i).value_or(kReplacement);
        if (cp >= 0x10000) {
            // The reverse of the pairing in Utf16ToUtf8: the upper ten bits go to the high
            // surrogate, the lower ten to the low one.
            out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::string CodePointsToUtf8(std::u32string_view codePoints) {
    std::string out;
    out.reserve(codePoints.size());
    for (char32_t cp : codePoints) AppendUtf8(out, cp);
    return out;
}

std::string ToAscii(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto cp = DecodeUtf8(utf8, i);
        out.push_back(cp && *cp < 0x80 ? static_cast<char>(*cp) : '?');
    }
    return out;
}

std::size_t CodePointLength(std::string_view utf8) {
    std::size_t count = 0;
    // Only the movement of i matters, so the decoded value is ignored.
    for (std::size_t i = 0; i < utf8.size(); ++count) DecodeUtf8(utf8, i);
    return count;
}

namespace {
// An invalid byte counts as one unit, matching the single U+FFFD that Utf8ToUtf16 writes for it.
std::size_t Utf16Units(const std::optional<char32_t>& codePoint) { return codePoint && *codePoint > 0xFFFF ? 2 : 1; }
}  // namespace

std::size_t Utf16Length(std::string_view utf8) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < utf8.size();) units += Utf16Units(DecodeUtf8(utf8, i));
    return units;
}

std::string TruncateUtf16(std::string_view utf8, std::size_t maxUnits) {
    std::size_t units = 0;
    std::size_t end = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        units += Utf16Units(DecodeUtf8(utf8, i));
        if (units > maxUnits) break;
        // end trails i and marks the last boundary that still fits. A character that exceeds the
        // limit is left out whole: a limit of 1 on a text starting with U+1F600 gives an empty
        // string.
        end = i;
    }
    return std::string(utf8.substr(0, end));
}

std::string FormatNumber(double value, std::string_view format) {
    if (auto special = NonFiniteText(value)) return *special;
    if (auto text = FormatDecimal(ToDecimal(value), format)) return *text;
    return ToInvariantString(value);
}

namespace detail {
std::string FormatInteger(bool negative, std::uint64_t magnitude, int bits, std::string_view format) {
    const auto standard = ParseStandard(format);
    if (standard) {
        const char letter = AsciiUpper(standard->letter);
        // A missing precision is -1 and becomes 1 here.
        const int minDigits = std::max(standard->precision, 1);
        if (letter == 'D') {
            std::string digits = std::to_string(magnitude);
            // Zeros are added before the sign, so they count digits only: -5 with "D3" is "-005".
            if (static_cast<int>(digits.size()) < minDigits)
                digits.insert(0, static_cast<std::size_t>(minDigits) - digits.size(), '0');
            return (negative ? "-" : "") + digits;
        }
        if (letter == 'X') {
            // Rebuilds the two's complement from the magnitude, then cuts it to the width of the
            // type: -1 with 32 bits becomes FFFFFFFF.
            std::uint64_t raw = negative ? ~magnitude + 1 : magnitude;
            // A shift by 64 would be undefined, so the full width skips the mask.
            if (bits < 64) raw &= (std::uint64_t{1} << bits) - 1;
            const char* alphabet = standard->letter == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
            std::string digits;
            // The body runs at least once, so zero prints "0".
            do {
                digits.insert(digits.begin(), alphabet[raw & 0xF]);
                raw >>= 4;
            } while (raw != 0);
            if (static_cast<int>(digits.size()) < minDigits)
                digits.insert(0, static_cast<std::size_t>(minDigits) - digits.size(), '0');
            return digits;
        }
    }
    // The digits come straight from the integer, not through a double, so large 64-bit values keep
    // every digit.
    Decimal d;
    d.negative = negative;
    d.digits = std::to_string(magnitude);
    // Has to be set before zeros are stripped: 1200 becomes "12" but keeps point 4.
    d.point = static_cast<int>(d.digits.size());
    StripZeros(d);
    if (auto text = FormatDecimal(d, format)) return *text;
    return (negative ? "-" : "") + std::to_string(magnitude);
}
}  // namespace detail

std::string BoolText(bool value) { return value ? "True" : "False"; }

std::string ToInvariantString(double value) {
    if (auto special = NonFiniteText(value)) return *special;
    return RenderGeneral(ToDecimal(value), 15);
}

std::string ToInvariantString(float value) {
    if (auto special = NonFiniteText(value)) return *special;
    // The float overload takes the shortest digits for a float, so 0.1f prints "0.1" and not the
    // longer digits of its double value.
    return RenderGeneral(ToDecimal(value), 7);
}

namespace {
// Trimmed text with a leading '+' removed; a '-' stays for from_chars. Empty when the text has a
// sign but nothing after it.
std::string_view PrepareNumber(std::string_view text) {
    text = TrimView(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // With the '+' gone, from_chars would accept the rest of "+-5", so a second sign is
        // refused here.
        if (!text.empty() && text.front() == '-') return {};
    }
    return text;
}
}  // namespace

namespace {
template <class Integer>
bool TryParseInteger(std::string_view text, Integer& value) {
    text = PrepareNumber(text);
    if (text.empty()) return false;
    Integer parsed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // Parsing must reach the end of the text, so "12x" fails although from_chars read 12.
    if (error != std::errc{} || end != text.data() + text.size()) return false;
    value = parsed;
    return true;
}
}  // namespace

bool TryParseInt(std::string_view text, int& value) { return TryParseInteger(text, value); }
bool TryParseInt(std::string_view text, std::int64_t& value) { return TryParseInteger(text, value); }

bool TryParseDouble(std::string_view text, double& value) {
    text = PrepareNumber(text);
    if (text.empty()) return false;
    const bool negative = text.front() == '-';
    // Used only for the checks below; from_chars gets the text with its '-'.
    const std::string_view body = negative ? text.substr(1) : text;
    if (EqualsIgnoreCase(body, "NaN")) {
        // The sign is ignored, so "-NaN" is accepted too.
        value = std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    if (EqualsIgnoreCase(body, "Infinity")) {
        value = negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
        return true;
    }
    // from_chars would also take "inf" and "nan(...)"; only digits or a point may start a number.
    if (body.empty() || !((body[0] >= '0' && body[0] <= '9') || body[0] == '.')) return false;
    double parsed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (error != std::errc{} || end != text.data() + text.size()) return false;
    value = parsed;
    return true;
}

std::string FirstCodePoints(std::string_view text, int count) {
    size_t end = 0;
    // Finds boundaries by skipping continuation bytes, without validating. On malformed text a
    // stray continuation byte joins the one before it, so counts can differ from CodePointLength.
    // A count of zero or less gives an empty string.
    for (int n = 0; end < text.size() && n < count; ++n) {
        ++end;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    }
    return std::string(text.substr(0, end));
}

std::string Trim(std::string_view text) { return std::string(TrimView(text)); }

// The result points into the caller's text and is valid only as long as that is.
std::string_view TrimView(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

bool IsBlank(std::string_view text) { return std::all_of(text.begin(), text.end(), IsSpace); }

std::string ToLowerInvariant(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = AsciiLower(c);
    return out;
}

std::string ToUpperInvariant(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = AsciiUpper(c);
    return out;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    // ASCII folding never changes the length, so different sizes cannot match.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

bool EndsWithIgnoreCase(std::string_view text, std::string_view suffix) {
    // The size test must come first, or the subtraction would wrap around.
    return text.size() >= suffix.size() && EqualsIgnoreCase(text.substr(text.size() - suffix.size()), suffix);
}

bool ContainsIgnoreCase(std::string_view text, std::string_view fragment) {
    if (fragment.size() > text.size()) return false;
    // The bound is inclusive, so a fragment at the very end is found and an empty fragment matches
    // at 0, even in an empty text.
    for (std::size_t i = 0; i + fragment.size() <= text.size(); ++i)
        if (EqualsIgnoreCase(text.substr(i, fragment.size()), fragment)) return true;
    return false;
}

std::vector<std::string> Split(std::string_view text, std::string_view separator, bool removeEmptyEntries) {
    std::vector<std::string> parts;
    // An empty separator would be found at start each time without moving it, and the loop below
    // would never end.
    if (separator.empty()) {
        if (!(removeEmptyEntries && text.empty())) parts.emplace_back(text);
        return parts;
    }
    std::size_t start = 0;
    while (true) {
        const auto at = text.find(separator, start);
        const auto part = text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start);
        // "a,,b" gives "a", "", "b", and a text ending in the separator gives a last empty part,
        // unless empty parts are removed.
        if (!(removeEmptyEntries && part.empty())) parts.emplace_back(part);
        if (at == std::string_view::npos) break;
        // May equal text.size(), which both find and substr accept.
        start = at + separator.size();
    }
    return parts;
}

std::string Join(std::span<const std::string> parts, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i != 0) out += separator;
        out += parts[i];
    }
    return out;
}

std::string Replace(std::string_view text, std::string_view from, std::string_view to) {
    // As in Split, an empty search text would never advance.
    if (from.empty()) return std::string(text);
    std::string out;
    std::size_t start = 0;
    while (true) {
        const auto at = text.find(from, start);
        if (at == std::string_view::npos) break;
        out += text.substr(start, at - start);
        out += to;
        // Continues after the match in the source, so inserted text is not searched again:
        // replacing "aa" by "a" in "aaa" gives "aa".
        start = at + from.size();
    }
    out += text.substr(start);
    return out;
}

std::string ToHex(std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        // High half first, so the byte 0x0A gives "0a".
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 15]);
    }
    return out;
}

}  // namespace virel::engine::text
