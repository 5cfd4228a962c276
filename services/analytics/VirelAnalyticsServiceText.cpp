/*
 * Reduces free-form input to short, predictable texts for analytics: codes, versions, serials,
 * hashes and bucket or surface names. NormalizeTransport, NormalizeParameterKey,
 * BuildConnectionStyle and SurfaceOfScene build on NormalizeCode, so a change to its rules alters
 * their results too. NormalizeCode has a bytewise path for ASCII and a decoding path for other
 * text, and the two must agree on every ASCII input. Length limits count code points, so a cut
 * never splits a valid UTF-8 sequence. The state kept between calls is the locale handle and the
 * last scene with its surface.
 */
#include "services/analytics/VirelAnalyticsService.h"

#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <cstddef>

#include "link/odor/OdorAsset.h"
#include "platform/engine/Application.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Text.h"
#include "services/analytics/VirelAnalyticsDigest.h"
#include "session/supervisor/VirelAppManager.h"

namespace virel::services {

using engine::text::IsBlank;
namespace {

constexpr std::size_t kMaxCodeLength = 64;
constexpr std::size_t kMaxVersionLength = 40;
constexpr std::size_t kMaxHardwareSerialLength = 128;

// Unicode classes and case mapping from a fixed locale, so the process locale plays no part.
locale_t UnicodeLocale() {
    // Created once, on first use, and kept for the life of the process. The handle is null if the
    // system lacks this locale, so callers test it before use.
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return locale;
}

// Decodes one code point at text[i], advancing i; an invalid byte decodes as U+FFFD and is consumed
// alone.
char32_t NextCodePoint(std::string_view text, std::size_t& i) {
    // The cast matters where char is signed: a lead byte such as 0xC3 would otherwise compare as
    // negative. The caller must ensure i < text.size().
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    char32_t cp = 0;
    if (lead < 0x80) {
        ++i;
        // C0 and C1 could only start overlong forms and F5 to FF would exceed U+10FFFF, so the
        // lead ranges here leave them out, along with stray continuation bytes.
        return lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, cp = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, cp = lead & 0x07;
    } else {
        ++i;
        return 0xFFFD;
    }
    // A sequence cut off by the end of the text consumes just its lead byte; the bytes after it
    // are then decoded, and rejected, one by one.
    if (i + length > text.size()) {
        ++i;
        return 0xFFFD;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        // Each continuation byte adds six bits: C3 A9 starts as 0x03 and becomes (0x03 << 6) |
        // 0x29 = 0xE9.
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // Two-byte overlongs are already excluded by the lead range. E0 80 AF passes the byte checks
    // but yields 0x2F, below 0x800, and is refused here, as are UTF-16 surrogates.
    const bool overlong = (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
    if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += length;
    return cp;
}

// Letters and digits of the basic multilingual plane; a character beyond it is two UTF-16 units,
// neither of which is a letter, so it counts as another character.
bool IsLetterOrDigit(char32_t cp) {
    if (cp < 0x80) return (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z') || (cp >= '0' && cp <= '9');
    if (cp > 0xFFFF) return false;
    // Without the locale, characters beyond ASCII count as separators rather than letters.
    const locale_t locale = UnicodeLocale();
    return locale && iswalnum_l(static_cast<wint_t>(cp), locale);
}

// Maps one code point to one code point, so the length of a code does not change. Without the
// locale, characters beyond ASCII stay as they are.
char32_t ToLower(char32_t cp) {
    if (cp < 0x80) return (cp >= 'A' && cp <= 'Z') ? cp + 32 : cp;
    const locale_t locale = UnicodeLocale();
    return locale ? static_cast<char32_t>(towlower_l(static_cast<wint_t>(cp), locale)) : cp;
}

bool ContainsIgnoreCase(std::string_view text, std::string_view part) {
    return engine::text::ToLowerInvariant(text).find(engine::text::ToLowerInvariant(part)) != std::string::npos;
}

// The first maxLength code points.
std::string CutCodePoints(std::string_view text, std::size_t maxLength) {
    std::size_t i = 0, count = 0;
    while (i < text.size() && count < maxLength) {
        // An invalid byte counts as one code point and is copied unchanged, since the result is a
        // slice of the input.
        NextCodePoint(text, i);
        ++count;
    }
    return std::string(text.substr(0, i));
}

// Compared as unsigned, because a signed char of 0x80 or above is negative and would pass for
// ASCII.
bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// NormalizeCode of a text without other than ASCII characters (every key and almost every value),
// without decoding it: each byte is its own code point.
std::string AsciiCode(std::string_view text) {
    std::string code;
    code.reserve(std::min(text.size(), kMaxCodeLength));
    // A separator is only remembered here and written once the next letter or digit arrives, so a
    // run gives one '_' and a trailing run gives none.
    bool separatorDue = false;
    for (const char c : text) {
        if (IsLetterOrDigit(static_cast<unsigned char>(c))) {
            // Separators before the first letter or digit and after the last are dropped.
            if (separatorDue && !code.empty()) code += '_';
            separatorDue = false;
            code += static_cast<char>(ToLower(static_cast<unsigned char>(c)));
        } else {
            separatorDue = true;
        }
    }
    // The cut comes after the separators are settled, as in NormalizeCode, so both paths give the
    // same 64 characters.
    if (code.size() > kMaxCodeLength) code.resize(kMaxCodeLength);
    return code;
}

}  // namespace

// Lower-cases letters and digits, joins every run of other characters into one '_' and drops it at
// both ends: " Game-Link: ON " becomes "game_link_on". Text without a letter or digit gives an
// empty code.
std::string VirelAnalyticsService::NormalizeCode(std::string_view text) {
    if (IsBlank(text)) return {};
    if (IsAscii(text)) return AsciiCode(text);
    // Held as code points, so that the length limit below counts characters and not UTF-8 bytes.
    std::u32string code;
    bool lastWasOther = false;
    for (std::size_t i = 0; i < text.size();) {
        const char32_t cp = NextCodePoint(text, i);
        if (IsLetterOrDigit(cp)) {
            code += ToLower(cp);
            lastWasOther = false;
        } else if (!lastWasOther) {
            code += U'_';
            lastWasOther = true;
        }
    }
    // Here leading and trailing separators are written first and stripped afterwards: "Café
    // Noir!" is "café_noir_" at this point and ends as "café_noir".
    const auto first = code.find_first_not_of(U'_');
    if (first == std::u32string::npos) return {};
    const auto last = code.find_last_not_of(U'_');
    code = code.substr(first, last - first + 1).substr(0, kMaxCodeLength);
    return engine::text::CodePointsToUtf8(code);
}

std::string VirelAnalyticsService::NormalizeVersion(std::string_view text) {
    if (IsBlank(text)) return {};
    // Trimmed before the cut, so leading blanks do not use up the 40 code points.
    return CutCodePoints(engine::text::Trim(text), kMaxVersionLength);
}

std::string VirelAnalyticsService::NormalizeHardwareSerial(std::string_view serial, bool isCartridgeSerial) {
    if (IsBlank(serial)) return {};
    const std::string trimmed = engine::text::Trim(serial);
    // The whole trimmed text must match, in either case: "unknown" gives an empty result, while
    // "UNKNOWN-7" is kept as a serial.
    for (const std::string_view placeholder : {"ERROR", "UNKNOWN", "N/A", "NULL"})
        if (engine::text::EqualsIgnoreCase(trimmed, placeholder)) return {};
    // The firmware reports this serial when no cartridge is in.
    if (isCartridgeSerial && trimmed == session::VirelAppManager::FirmwareMissingCartridgeSerial) return {};
    std::string kept;
    std::size_t count = 0;
    for (std::size_t i = 0; i < trimmed.size() && count < kMaxHardwareSerialLength;) {
        const std::size_t start = i;
        const char32_t cp = NextCodePoint(trimmed, i);
        // Control characters (U+0000 to U+001F, U+007F to U+009F) are skipped before the count
        // goes up, so they take nothing from the 128 allowed.
        if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) continue;
        // Copies the source bytes, not the decoded value, so an invalid byte stays itself instead
        // of turning into U+FFFD.
        kept.append(trimmed, start, i - start);
        ++count;
    }
    // Trimmed again, since a dropped control character or the length cut can leave a blank at the
    // end.
    return engine::text::Trim(kept);
}

// Surrounding blanks do not affect the hash, but letter case does. Blank identities share the
// literal "unknown", which is not a hash.
std::string VirelAnalyticsService::HashStable(std::string_view identity) {
    if (IsBlank(identity)) return "unknown";
    return Sha256HexPrefix(engine::text::Trim(identity));
}

// Matches on the normalized code, so "Serial State" becomes "serial_state" and then "Serial".
// Codes outside the list pass through in lower case: "WebSocket" gives "websocket".
std::string VirelAnalyticsService::NormalizeTransport(std::string_view text) {
    const std::string code = NormalizeCode(text);
    if (code.empty()) return "Unknown";
    if (code == "usb" || code == "serial_state") return "Serial";
    if (code == "ble_state") return "BLE";
    return code;
}

std::string VirelAnalyticsService::NormalizeParameterKey(std::string_view key) {
    // Lower case first changes nothing: the code lower-cases the same letters itself.
    return NormalizeCode(key);
}

std::string VirelAnalyticsService::Truncate(std::string_view text, int maxLength) {
    // A negative limit is raised to 0 before the cast; cast directly it would become a huge number
    // and nothing would be cut.
    const auto limit = static_cast<std::size_t>(std::max(maxLength, 0));
    // No more bytes than the limit: no more code points either.
    if (text.size() <= limit) return std::string(text);
    return CutCodePoints(text, limit);
}

std::string VirelAnalyticsService::BuildIntensityBucket(float intensity) {
    // Values above 1 are read on a 0 to 255 scale and capped: 128 becomes about 0.502 and lands in
    // "51_75", 300 becomes 1 and lands in "76_100". Exactly 1 is already full intensity.
    if (intensity > 1.0f) intensity = std::min(intensity / 255.0f, 1.0f);
    if (intensity < 0.0f) return "0_25";
    // Upper bounds are inclusive, so 0.25 still belongs to "0_25".
    if (intensity <= 0.25f) return "0_25";
    if (intensity <= 0.5f) return "26_50";
    if (intensity <= 0.75f) return "51_75";
    return "76_100";
}

// A null asset gives an empty key; the asset's own odorName goes before GetName().
std::string VirelAnalyticsService::ResolveOdorKey(const Kyt::OdorAsset* odorAsset) {
    if (!odorAsset) return {};
    if (!IsBlank(odorAsset->odorName)) return odorAsset->odorName;
    return odorAsset->GetName();
}

// The checks run by precedence: a serial state decides alone, then a source naming a bridge
// overrides the BLE style, and the style counts last.
std::string VirelAnalyticsService::BuildConnectionStyle(Kyt::API::DeviceState state,
                                                        Kyt::API::BLEConnectionStyle style, std::string_view source) {
    if (state == Kyt::API::DeviceState::SERIAL_STATE) return "serial_auto";
    // An empty source contains neither word and falls through to the style.
    const std::string sourceCode = NormalizeCode(source);
    if (ContainsIgnoreCase(sourceCode, "websocket") || ContainsIgnoreCase(sourceCode, "companion"))
        return "websocket_bridge";
    switch (style) {
        case Kyt::API::BLEConnectionStyle::OS: return "system_picker";
        case Kyt::API::BLEConnectionStyle::InApp: return "in_app_ble";
        case Kyt::API::BLEConnectionStyle::SCAN: break;
    }
    return "manual_scan";
}

std::string VirelAnalyticsService::ResolveCurrentSurface() {
    const std::string& name = engine::SceneManager::GetActiveScene().name;
    // Device events ask for it at every change of the device's readiness; the scene rarely changes.
    static std::string lastName, lastSurface;
    // An empty lastSurface means nothing is cached. Without that test a first call with an unnamed
    // scene would match the empty lastName and return "" instead of "unknown". The statics have no
    // lock, so calls belong on one thread.
    if (!lastSurface.empty() && name == lastName) return lastSurface;
    lastSurface = SurfaceOfScene(name);
    lastName = name;
    return lastSurface;
}

std::string VirelAnalyticsService::SurfaceOfScene(const std::string& name) {
    if (IsBlank(name)) return "unknown";
    const std::string lowerName = engine::text::ToLowerInvariant(name);
    // The list order settles names that contain several words: "MobileMinigame" is "mobile". A
    // name with none of them becomes its code, as "Main Menu" becomes "main_menu".
    for (const std::string_view surface : {"mobile", "desktop", "minigame"})
        if (lowerName.find(surface) != std::string::npos) return std::string(surface);
    return NormalizeCode(name);
}

bool VirelAnalyticsService::IsBleSupportedByPlatform() {
    using engine::RuntimePlatform;
    switch (engine::Application::Platform()) {
        case RuntimePlatform::OSXPlayer:
        case RuntimePlatform::WindowsPlayer:
        case RuntimePlatform::Android:
        case RuntimePlatform::IPhonePlayer: return true;
        // Other platforms count only when running in the editor.
        default: return engine::Application::IsEditor();
    }
}

// Narrower than the BLE check: Android and iPhone players fall to the default and get false
// outside the editor.
bool VirelAnalyticsService::IsWebSocketSupportedByPlatform() {
    using engine::RuntimePlatform;
    switch (engine::Application::Platform()) {
        case RuntimePlatform::OSXPlayer:
        case RuntimePlatform::WindowsPlayer: return true;
        default: return engine::Application::IsEditor();
    }
}

}  // namespace virel::services
