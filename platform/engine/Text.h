#pragma once
// Text helpers: UTF-8 handling and invariant-culture (en-US) number formatting and parsing, as
// the app's log texts and data files expect. Nothing here reads the process locale.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace virel::engine::text {

// --- UTF-8 ---

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool IsValidUtf8(std::string_view bytes);
// Unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view utf16);
// Each byte that is not valid UTF-8 becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);
// Surrogates and values past U+10FFFF become U+FFFD.
std::string CodePointsToUtf8(std::u32string_view codePoints);
void AppendUtf8(std::string& out, char32_t codePoint);
// One '?' for every non-ASCII code point and for every byte that is not valid UTF-8.
std::string ToAscii(std::string_view utf8);
// Number of code points; each invalid byte counts as one. The byte length is utf8.size().
std::size_t CodePointLength(std::string_view utf8);
// Number of UTF-16 code units, as other systems count a text's length: characters past U+FFFF take
// two; each invalid byte counts as one.
std::size_t Utf16Length(std::string_view utf8);
// The longest start of the text of at most maxUnits UTF-16 code units; never splits a character.
std::string TruncateUtf16(std::string_view utf8, std::size_t maxUnits);

// --- Formatting ---
//
// Supported formats:
//   ""/"G"/"R"  shortest round-trip text (see ToInvariantString)
//   "F0".."F15" fixed point; "N0".."N15" fixed point with thousands separators ("F"/"N" = 2 digits)
//   custom patterns of '0', '#', ',' and '.', for example "0", "0.##", "0.00", "#,0", "#,0.0#"
// Rounding is half away from zero on the shortest decimal form of the value, so 2.675 -> "2.68".
// A value that rounds to zero has no minus sign. NaN and infinities print "NaN", "Infinity" and
// "-Infinity". A format outside this set falls back to the shortest round-trip text.
std::string FormatNumber(double value, std::string_view format);

namespace detail {
std::string FormatInteger(bool negative, std::uint64_t magnitude, int bits, std::string_view format);
}

// As FormatNumber, plus "D<n>" (at least n digits) and "X<n>"/"x<n>" (hexadecimal, at least n digits;
// a negative value prints the two's complement of its type's width).
template <std::integral T>
std::string FormatInteger(T value, std::string_view format) {
    const bool negative = value < 0;
    const auto wide = static_cast<std::uint64_t>(value);
    const std::uint64_t magnitude = negative ? ~wide + 1 : wide;
    return detail::FormatInteger(negative, magnitude, static_cast<int>(sizeof(T) * 8), format);
}

// "True" / "False".
std::string BoolText(bool value);

// Shortest text that parses back to the same double: fixed notation while the decimal exponent is
// below 15 and above -5, otherwise "1E+15", "1.5E-05". -0.0 prints "-0".
std::string ToInvariantString(double value);
// As above for float, switching to exponent notation past 7 digits before the point.
std::string ToInvariantString(float value);

// --- Parsing (surrounding white space and a leading sign allowed) ---

// Decimal digits only; false on overflow.
bool TryParseInt(std::string_view text, int& value);
bool TryParseInt(std::string_view text, std::int64_t& value);
// Digits with an optional '.' and exponent, or "NaN"/"Infinity"/"-Infinity" in any case. No
// thousands separators; false when out of the double range.
bool TryParseDouble(std::string_view text, double& value);

// --- Strings (case folding is ASCII-only and ordinal) ---

std::string Trim(std::string_view text);
// The same part of the text, without a copy.
std::string_view TrimView(std::string_view text);
// The first count code points of UTF-8 text (all of it when shorter).
std::string FirstCodePoints(std::string_view text, int count);
// Empty or only white space.
bool IsBlank(std::string_view text);
std::string ToLowerInvariant(std::string_view text);
std::string ToUpperInvariant(std::string_view text);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix);
bool EndsWithIgnoreCase(std::string_view text, std::string_view suffix);
// An empty fragment is contained in every text.
bool ContainsIgnoreCase(std::string_view text, std::string_view fragment);
// Splits at every occurrence of separator. Empty parts are kept unless removeEmptyEntries; an empty
// separator gives the whole text as the only part.
std::vector<std::string> Split(std::string_view text, std::string_view separator, bool removeEmptyEntries = false);
std::string Join(std::span<const std::string> parts, std::string_view separator);
// Replaces every occurrence of from, left to right; an empty from leaves the text as it is.
std::string Replace(std::string_view text, std::string_view from, std::string_view to);

// Two lower-case hexadecimal digits per byte, no separator: "0aff".
std::string ToHex(std::span<const std::uint8_t> bytes);

}  // namespace virel::engine::text
