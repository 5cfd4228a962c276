// The inbox item's JSON form with its key aliases and time forms, the stored form, visibility and
// the inbox order.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>

#include "notifications/inbox/VirelNotificationInboxInternal.h"
#include "notifications/inbox/VirelNotificationInboxService.h"
#include "platform/engine/Application.h"
#include "platform/engine/BoundedJson.h"
#include "platform/engine/Text.h"

namespace virel::notifications {

namespace detail {

// Aliases are tried in the order given, and each gets an exact lookup before the scan that ignores
// case, so an earlier alias in odd casing still beats a later one spelled exactly:
// {"headline":"B","TITLE":"A"} read with title, headline gives A. A field holding JSON null counts
// as found and hides later aliases. The pointer refers into the object and must not outlive it.
const nlohmann::ordered_json* FindField(const nlohmann::ordered_json& object,
                                        std::initializer_list<std::string_view> keys) {
    for (const std::string_view key : keys) {
        if (const auto it = object.find(std::string(key)); it != object.end()) return &*it;
        for (const auto& [name, value] : object.items())
            if (engine::text::EqualsIgnoreCase(name, key)) return &value;
    }
    return nullptr;
}

// Strings come back without quotes and other values as their JSON text, so 42 gives "42" and true
// gives "true". A null would give the word "null", which is why ReadString and ReadBool test for
// null before calling this.
std::string TextOf(const nlohmann::ordered_json& value) {
    return value.is_string() ? value.get<std::string>() : value.dump();
}

}  // namespace detail

namespace {

using detail::FindField;
using detail::TextOf;

using engine::DateTime;
using Json = nlohmann::ordered_json;
using Aliases = std::initializer_list<std::string_view>;
namespace text = engine::text;

// The size of a number tells its unit: 1'700'000'000 is read as seconds, 1'700'000'000'000 as
// milliseconds and 638'000'000'000'000'000 as ticks.
constexpr std::int64_t kTicksThreshold = 100'000'000'000'000'000;  // 10^17
constexpr std::int64_t kMillisecondsThreshold = 1'000'000'000'000;  // 10^12
constexpr std::int64_t kSecondsThreshold = 1'000'000'000;           // 10^9, itself a fallback
// The largest Unix time that still converts to a valid DateTime, at 10'000'000 ticks a second.
// Comparing with it before multiplying keeps the product within 64 bits; the next constant does
// the same for milliseconds at 10'000 ticks each.
constexpr std::int64_t kMaxUnixSeconds = (DateTime::MaxTicks - DateTime::UnixEpochTicks) / 10'000'000;
constexpr std::int64_t kMaxUnixMilliseconds = (DateTime::MaxTicks - DateTime::UnixEpochTicks) / 10'000;

std::string ReadString(const Json& object, Aliases aliases) {
    const Json* value = FindField(object, aliases);
    return value && !value->is_null() ? TextOf(*value) : std::string();
}

// Accepts a JSON boolean, the words true and false in either case, and integers, where non-zero
// means true. So 1 and "1" give true, "0" gives false, and text such as "yes" gives the fallback.
bool ReadBool(const Json& object, Aliases aliases, bool fallback) {
    const Json* value = FindField(object, aliases);
    if (!value || value->is_null()) return fallback;
    if (value->is_boolean()) return value->get<bool>();
    const std::string trimmed = text::Trim(TextOf(*value));
    if (text::EqualsIgnoreCase(trimmed, "true")) return true;
    if (text::EqualsIgnoreCase(trimmed, "false")) return false;
    int number = 0;
    return text::TryParseInt(trimmed, number) ? number != 0 : fallback;
}

// The tests must run from the largest unit down, because a tick count also exceeds the two smaller
// thresholds. For 1'700'000'000 the result is the epoch plus 17'000'000'000'000'000 ticks. Zero,
// negative numbers and values up to and including 10^9 give the fallback. Exactly 10^12 fails the
// millisecond test, is too large for seconds, and gives the fallback too.
std::int64_t NumericToTicks(std::int64_t n, std::int64_t fallback) {
    if (n < 1) return fallback;
    if (n > kTicksThreshold) return n <= DateTime::MaxTicks ? n : fallback;
    if (n > kMillisecondsThreshold)
        return n <= kMaxUnixMilliseconds ? DateTime::UnixEpochTicks + n * 10'000 : fallback;
    if (n > kSecondsThreshold) return n <= kMaxUnixSeconds ? DateTime::UnixEpochTicks + n * 10'000'000 : fallback;
    return fallback;
}

// UTC ticks of a time field, or the fallback ticks.
std::int64_t ReadUtcTicks(const Json& object, Aliases aliases, std::int64_t fallback) {
    const Json* value = FindField(object, aliases);
    if (!value || value->is_null()) return fallback;
    // In this JSON library is_number_integer is also true for unsigned numbers, so they are
    // excluded here and range-checked separately below.
    if (value->is_number_integer() && !value->is_number_unsigned()) return NumericToTicks(value->get<std::int64_t>(), fallback);
    if (value->is_number_unsigned()) {
        const auto n = value->get<std::uint64_t>();
        // Beyond signed 64 bits no reading is possible.
        if (n > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return fallback;
        return NumericToTicks(static_cast<std::int64_t>(n), fallback);
    }
    if (value->is_number_float()) {
        const double rounded = std::nearbyint(value->get<double>());
        // The bounds lie just inside the signed 64-bit range, so the cast below is defined.
        // Written as a negated condition, the test also turns away NaN, for which both comparisons
        // are false.
        if (!(rounded > -9.2e18 && rounded < 9.2e18)) return fallback;
        return NumericToTicks(static_cast<std::int64_t>(rounded), fallback);
    }
    const std::string trimmed = text::Trim(TextOf(*value));
    std::int64_t n = 0;
    // Digits are tried before date text, so "1700000000" in quotes is converted by the same unit
    // rules as the bare number.
    if (text::TryParseInt(trimmed, n)) return NumericToTicks(n, fallback);
    DateTime parsed;
    if (DateTime::TryParse(trimmed, parsed)) return parsed.Ticks();  // with a zone already UTC; else taken as UTC
    return fallback;
}

bool IsListSeparator(char c) { return c == ',' || c == ';' || c == '|'; }

// Takes either a JSON array or one text split at commas, semicolons and bars. Array elements are
// not split further: ["ios,win"] stays one entry, while "ios,win" gives two. Entries are trimmed
// and blank ones dropped in both forms.
std::vector<std::string> ReadStringArray(const Json& object, Aliases aliases) {
    std::vector<std::string> out;
    const Json* value = FindField(object, aliases);
    if (!value || value->is_null()) return out;
    if (value->is_array()) {
        for (const auto& element : *value)
            if (std::string entry = text::Trim(TextOf(element)); !entry.empty()) out.push_back(std::move(entry));
        return out;
    }
    const std::string all = TextOf(*value);
    std::size_t start = 0;
    // The index runs one past the last character so that the final entry, which has no separator
    // after it, is also taken. With "ios;;win" it stops at 3 for ios, at 4 for an empty piece that
    // is dropped, and at 8 for win.
    for (std::size_t i = 0; i <= all.size(); ++i) {
        if (i < all.size() && !IsListSeparator(all[i])) continue;
        if (std::string entry = text::Trim(std::string_view(all).substr(start, i - start)); !entry.empty())
            out.push_back(std::move(entry));
        start = i + 1;
    }
    return out;
}

}  // namespace

// Produces the key form used for ids, categories and platform names: " Low Battery! " becomes
// "low_battery". Normalizing a result again leaves it unchanged, so callers may do so freely.
// Inputs that differ just in punctuation share a code, as "a-b" and "a b" both give "a_b". Input
// without a usable character gives an empty string, which callers treat as no code.
std::string VirelNotificationInboxService::NormalizeCode(std::string_view input) {
    const std::string trimmed = text::Trim(input);
    if (trimmed.empty()) return {};
    // Character by character, as other systems count them (UTF-16 units).
    const std::u16string units = text::Utf8ToUtf16(text::ToLowerInvariant(trimmed));
    std::string out;
    out.reserve(units.size());
    // Each unit outside the kept set becomes one underscore, so an accented letter gives one and
    // an emoji stored as a surrogate pair gives two. Changing this count would change ids that are
    // already stored.
    for (const char16_t c : units) {
        const bool kept = (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_';
        out += kept ? static_cast<char>(c) : '_';
    }
    const auto first = out.find_first_not_of('_');
    if (first == std::string::npos) return {};
    return out.substr(first, out.find_last_not_of('_') - first + 1);
}

std::string VirelNotificationInboxService::CleanDisplayString(std::string_view input) { return text::Trim(input); }

// Accepts an object, or a JSON string whose content is an object, and unwraps such a string once;
// a second layer of quoting fails the object test. The output argument is written on success and
// left alone otherwise.
bool VirelNotificationInboxService::TryParseObject(std::string_view json, Json& object) {
    if (text::IsBlank(json)) return false;
    Json parsed = engine::ParseBoundedJson<Json>(json, false);
    if (parsed.is_discarded()) return false;
    if (parsed.is_string()) {
        const std::string inner = parsed.get<std::string>();
        if (text::IsBlank(inner)) return false;
        parsed = engine::ParseBoundedJson<Json>(inner, false);
        if (parsed.is_discarded()) return false;
    }
    if (!parsed.is_object()) return false;
    object = std::move(parsed);
    return true;
}

// An item needs an id and a title; the other fields have defaults. Everything is collected in a
// local item first, so the caller's item is unchanged when this returns false.
bool VirelNotificationInboxService::TryParseItem(std::string_view fallbackKey, std::string_view json,
                                                 VirelNotificationInboxItem& item) {
    Json object;
    if (!TryParseObject(json, object)) return false;
    VirelNotificationInboxItem parsed;
    parsed.Id = NormalizeCode(ReadString(object, {"id", "notificationId", "notification_id"}));
    // The fallback applies after normalizing, so an id made up of punctuation, such as "--", is
    // replaced by the key just as a missing one is.
    if (parsed.Id.empty()) parsed.Id = NormalizeCode(fallbackKey);
    parsed.Title = CleanDisplayString(ReadString(object, {"title", "headline", "subject"}));
    parsed.Body = CleanDisplayString(ReadString(object, {"body", "message", "text"}));
    if (parsed.Id.empty() || parsed.Title.empty()) return false;

    // An item without a usable creation time takes the moment of parsing and therefore sorts among
    // the newest. The publishing time is an alias here and for the start below, so a single
    // publishedUtc in the future also delays the item's appearance.
    parsed.CreatedUtcTicks = ReadUtcTicks(
        object, {"createdUtc", "created_utc", "createdAt", "created_at", "publishedUtc", "published_utc"},
        engine::WallClock::UtcNow().Ticks());
    parsed.StartsUtcTicks = ReadUtcTicks(
        object, {"startsUtc", "starts_utc", "startUtc", "start_utc", "publishedUtc", "published_utc"}, 0);
    parsed.ExpiresUtcTicks =
        ReadUtcTicks(object, {"expiresUtc", "expires_utc", "expiresAt", "expires_at", "endUtc", "end_utc"}, 0);
    parsed.PushEligible = ReadBool(object, {"pushEligible", "push_eligible", "sendPush", "send_push"}, false);
    // The alert flag falls back to the push flag, so PushEligible has to be read first. The toast
    // flag does not inherit and stays false unless it is given.
    parsed.NativeAlertEligible = ReadBool(object,
                                          {"nativeAlertEligible", "native_alert_eligible", "desktopAlertEligible",
                                           "desktop_alert_eligible", "alertEligible", "alert_eligible"},
                                          parsed.PushEligible);
    parsed.ToastEligible = ReadBool(object,
                                    {"toastEligible", "toast_eligible", "desktopToastEligible",
                                     "desktop_toast_eligible", "inAppToastEligible", "in_app_toast_eligible"},
                                    false);
    parsed.LinkText = CleanDisplayString(
        ReadString(object, {"linkText", "link_text", "ctaText", "cta_text", "actionText", "action_text"}));
    parsed.Category = NormalizeCode(ReadString(object, {"category", "type", "messageType", "message_type"}));
    parsed.Severity = NormalizeCode(ReadString(object, {"severity", "level"}));
    parsed.Surface = NormalizeCode(ReadString(object, {"surface", "targetSurface", "target_surface"}));
    parsed.DeepLink = CleanDisplayString(ReadString(object, {"deepLink", "deep_link", "route"}));
    parsed.Source = NormalizeCode(ReadString(object, {"source", "origin"}));
    parsed.Platforms = ReadStringArray(object, {"platforms", "targetPlatforms", "target_platforms", "platform"});
    item = std::move(parsed);
    return true;
}

// The minimum date stands for an unset time and is written as empty text. Seven fraction digits
// hold a single 100 ns tick, so a stored time can be read back without rounding.
std::string VirelNotificationInboxService::FormatUtc(std::int64_t ticks) {
    const DateTime utc = VirelNotificationInboxItem::TicksToUtc(ticks);
    if (utc == DateTime::MinValue()) return {};
    return utc.ToString("yyyy-MM-dd'T'HH:mm:ss.fffffff'Z'");
}

// Each key is the first alias that TryParseItem looks for, so a stored item can go back through
// the same parser; a renamed key has to stay among those aliases. The read and dismissed flags are
// left out because they follow from the id sets in the state document.
Json VirelNotificationInboxService::SerializeItem(const VirelNotificationInboxItem& item) {
    Json object = Json::object();
    object["id"] = item.Id;
    object["title"] = item.Title;
    object["body"] = item.Body;
    object["linkText"] = item.LinkText;
    object["category"] = item.Category;
    object["severity"] = item.Severity;
    object["surface"] = item.Surface;
    object["deepLink"] = item.DeepLink;
    object["source"] = item.Source;
    object["platforms"] = Json::array();
    for (const auto& platform : item.Platforms) object["platforms"].push_back(platform);
    object["createdUtc"] = FormatUtc(item.CreatedUtcTicks);
    object["startsUtc"] = FormatUtc(item.StartsUtcTicks);
    object["expiresUtc"] = FormatUtc(item.ExpiresUtcTicks);
    object["pushEligible"] = item.PushEligible;
    object["nativeAlertEligible"] = item.NativeAlertEligible;
    object["toastEligible"] = item.ToastEligible;
    return object;
}

// The window includes its start and excludes its end: an item from 10:00 to 11:00 shows at 10:00
// and is gone at 11:00. The minimum date leaves that side open.
bool VirelNotificationInboxService::ShouldIncludeItem(const VirelNotificationInboxItem* item, DateTime nowUtc) {
    if (!item) return false;
    const DateTime starts = item->StartsUtc();
    if (starts != DateTime::MinValue() && starts > nowUtc) return false;
    const DateTime expires = item->ExpiresUtc();
    if (expires != DateTime::MinValue() && expires <= nowUtc) return false;
    return PlatformMatches(item->Platforms);
}

std::set<std::string> VirelNotificationInboxService::BuildCurrentPlatformAliases() {
    using engine::RuntimePlatform;
    std::set<std::string> aliases{"plexo"};
    const RuntimePlatform platform = engine::Application::Platform();
    switch (platform) {
        case RuntimePlatform::OSXPlayer:
        case RuntimePlatform::OSXEditor:
            aliases.insert({"desktop", "mac", "macos", "osx"});
            break;
        case RuntimePlatform::WindowsPlayer:
        case RuntimePlatform::WindowsEditor:
            aliases.insert({"desktop", "windows", "win"});
            break;
        case RuntimePlatform::IPhonePlayer:
            aliases.insert({"mobile", "ios", "iphone"});
            break;
        case RuntimePlatform::Android:
            aliases.insert({"mobile", "android"});
            break;
        // Other platforms count as desktop and also answer to their own normalized name. This
        // branch returns early, so the editor alias is not added for them.
        default:
            aliases.insert({"desktop", NormalizeCode(engine::RuntimePlatformName(platform))});
            return aliases;
    }
    if (engine::Application::IsEditor()) aliases.insert("editor");
    return aliases;
}

// One matching entry is enough. An empty list targets every platform, and so does an entry that
// normalizes to nothing, such as "*".
bool VirelNotificationInboxService::PlatformMatches(const std::vector<std::string>& platforms) {
    if (platforms.empty()) return true;
    const auto aliases = BuildCurrentPlatformAliases();
    for (const auto& entry : platforms) {
        const std::string code = NormalizeCode(entry);
        if (code.empty() || code == "all" || code == "any" || aliases.contains(code)) return true;
    }
    return false;
}

// A negative result puts a first. Newer items come first, and equal times are ordered by id in
// byte order, so the result does not depend on where the items came from. A null item counts as
// time 0 with an empty id.
int VirelNotificationInboxService::CompareItems(const VirelNotificationInboxItem* a,
                                                const VirelNotificationInboxItem* b) {
    const std::int64_t createdA = a ? a->CreatedUtcTicks : 0;
    const std::int64_t createdB = b ? b->CreatedUtcTicks : 0;
    if (createdA != createdB) return createdA > createdB ? -1 : 1;
    const std::string_view idA = a ? std::string_view(a->Id) : std::string_view();
    const std::string_view idB = b ? std::string_view(b->Id) : std::string_view();
    const int order = idA.compare(idB);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// ApplyVisibleItemCapacity relies on this order, as it takes the end of the list to be the oldest.
void VirelNotificationInboxService::SortItems(VirelNotificationInboxItemList& items) {
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return CompareItems(&a, &b) < 0; });
}

}  // namespace virel::notifications
