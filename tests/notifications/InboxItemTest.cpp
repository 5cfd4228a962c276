// The inbox item's JSON form, stored form, visibility and order.
#include <functional>

#include "tests/notifications/InboxTestSupport.h"

namespace virel::notifications::testing {
namespace {

using engine::DateTime;
using engine::DateTimeKind;

// Builds UTC ticks, the unit the item's time fields are compared in below. One tick is 100
// nanoseconds, so a second is 10,000,000 ticks.
std::int64_t Utc(int y, int mo, int d, int h, int mi, int s) { return DateTime(y, mo, d, h, mi, s, DateTimeKind::Utc).Ticks(); }

class InboxItemTest : public InboxTest {};

// Each character that is not a letter or digit becomes one underscore, runs are not collapsed, and
// underscores at the ends are dropped. So "a--b" keeps two underscores, while "!!!" and "__x__"
// lose theirs and give "" and "x". Callers must therefore expect an empty code from non-empty
// text.
TEST_F(InboxItemTest, NormalizeCodeLowersAndReplacesEachCharacter) {
    // The last row holds a two-byte UTF-8 letter. It gives one underscore and the space after it
    // another, hence "caf__au_lait"; replacing byte by byte would give three.
    const std::pair<const char*, const char*> cases[] = {
        {" Device Alert! ", "device_alert"}, {"a--b", "a__b"},   {"Local_Device_Error_0A", "local_device_error_0a"},
        {"!!!", ""},                         {"__x__", "x"},     {"", ""},
        {"caf\xC3\xA9 au lait", "caf__au_lait"},  // a letter with a diacritic is one character
    };
    for (const auto& [input, expected] : cases) EXPECT_EQ(Inbox::NormalizeCode(input), expected) << input;
}

// Each row feeds one JSON text to TryParseItem. A row is rejected when no title is left after
// trimming, when neither the JSON nor the fallback gives an id, or when the text is not an object.
// A bad time or flag does not reject the item; it takes a default instead.
TEST_F(InboxItemTest, ParsesAliasesTimesAndFlags) {
    // An item whose creation time is absent, too small or out of range counts as created now. The
    // rows with 0 and 1000000000 both end here, whereas an unusable start time becomes 0.
    const std::int64_t now = TestNow().Ticks();
    // The same instant as Unix time 1700000000. The rows reach it from seconds, from milliseconds
    // and from seconds in a string, so the unit is chosen by size; 638000000000000000 is large
    // enough to be taken as ticks unchanged.
    const std::int64_t nov14 = Utc(2023, 11, 14, 22, 13, 20);
    using Check = std::function<void(const VirelNotificationInboxItem&)>;
    // The fallback supplies the id when the JSON has no usable one. Rejected rows leave check
    // empty, and calling an empty std::function throws, so the loop calls it just for parsed rows.
    const struct {
        const char* fallback;
        std::string json;
        bool parsed;
        Check check;
    } cases[] = {
        {"key", R"({"ID": "Promo-2025/01", "Headline": "Hello"})", true,
         [](const auto& item) {
             // The id goes through the code normalisation, so both "-" and "/" turn into "_".
             EXPECT_EQ(item.Id, "promo_2025_01");
             EXPECT_EQ(item.Title, "Hello");
             EXPECT_EQ(item.Body, "");
         }},
        // The first alias present wins even when it is null.
        {"Fallback Key", R"({"id": null, "notificationId": "abc", "title": "T"})", true,
         [](const auto& item) { EXPECT_EQ(item.Id, "fallback_key"); }},
        {"key", R"("{\"id\": \"inner\", \"title\": \"Doubly encoded\"}")", true,
         [](const auto& item) { EXPECT_EQ(item.Id, "inner"); }},
        {"key", R"({"id": "x", "title": "   "})", false, {}},
        {"key", R"({"id": "x", "body": "no title"})", false, {}},
        {"", R"({"title": "no id"})", false, {}},
        {"key", R"([{"id": "x", "title": "an array"}])", false, {}},
        {"key", "not json", false, {}},
        {"key", R"({"title": "T", "createdUtc": 1700000000})", true,
         [&](const auto& item) { EXPECT_EQ(item.CreatedUtcTicks, nov14); }},
        {"key", R"({"title": "T", "created_at": 1700000000000})", true,
         [&](const auto& item) { EXPECT_EQ(item.CreatedUtcTicks, nov14); }},
        {"key", R"({"title": "T", "createdUtc": 638000000000000000})", true,
         [](const auto& item) { EXPECT_EQ(item.CreatedUtcTicks, 638000000000000000); }},
        {"key", R"({"title": "T", "createdUtc": "1700000000"})", true,
         [&](const auto& item) { EXPECT_EQ(item.CreatedUtcTicks, nov14); }},
        {"key", R"({"title": "T", "createdUtc": 1000000000})", true,
         [&](const auto& item) { EXPECT_EQ(item.CreatedUtcTicks, now); }},
        {"key", R"({"title": "T", "createdUtc": 0})", true,
         [&](const auto& item) { EXPECT_EQ(item.CreatedUtcTicks, now); }},
        // Beyond signed 64 bits, as a number or as digits.
        {"key", R"({"title": "T", "createdUtc": 18446744073709551615, "startsUtc": "99999999999999999999"})", true,
         [&](const auto& item) {
             EXPECT_EQ(item.CreatedUtcTicks, now);
             EXPECT_EQ(item.StartsUtcTicks, 0);
         }},
        {"key", R"({"title": "T", "startsUtc": "2025-03-01T10:00:00+02:00", "expires_at": "2025-03-01 10:00"})", true,
         [](const auto& item) {
             // An offset is subtracted to reach UTC, so 10:00+02:00 is 08:00. The expiry in this
             // row has no offset and is read as UTC already.
             EXPECT_EQ(item.StartsUtcTicks, Utc(2025, 3, 1, 8, 0, 0));
             EXPECT_EQ(item.ExpiresUtcTicks, Utc(2025, 3, 1, 10, 0, 0));
         }},
        {"key", R"({"title": "T", "startsUtc": "next tuesday"})", true,
         [](const auto& item) { EXPECT_EQ(item.StartsUtcTicks, 0); }},
        {"key", R"({"title": "T", "pushEligible": "1", "toastEligible": "yes"})", true,
         [](const auto& item) {
             // The string "1" counts as true, but "yes" is not recognised and leaves the toast
             // flag false.
             EXPECT_TRUE(item.PushEligible);
             EXPECT_TRUE(item.NativeAlertEligible);  // falls back to the push flag
             EXPECT_FALSE(item.ToastEligible);
         }},
        {"key", R"({"title": "T", "send_push": true, "alert_eligible": "FALSE", "in_app_toast_eligible": 2})", true,
         [](const auto& item) {
             EXPECT_TRUE(item.PushEligible);
             // An explicit false, in whatever case, beats the fallback to the push flag, which
             // applies when the alert flag is absent.
             EXPECT_FALSE(item.NativeAlertEligible);
             EXPECT_TRUE(item.ToastEligible);
         }},
        {"key",
         R"({"title": "  T  ", "message": " Body\nline ", "cta_text": " Open ", "type": "Game Trailer",
             "level": "Warning", "target_surface": "Desktop Home", "route": " scent_lab ", "origin": "Cloud",
             "platforms": "ios, android;|"})",
         true,
         [](const auto& item) {
             // Display text is trimmed at its ends only, so the line break inside the body
             // survives. Category, severity, surface and source are normalised as codes.
             EXPECT_EQ(item.Title, "T");
             EXPECT_EQ(item.Body, "Body\nline");
             EXPECT_EQ(item.LinkText, "Open");
             EXPECT_EQ(item.Category, "game_trailer");
             EXPECT_EQ(item.Severity, "warning");
             EXPECT_EQ(item.Surface, "desktop_home");
             EXPECT_EQ(item.DeepLink, "scent_lab");
             EXPECT_EQ(item.Source, "cloud");
             // A platform string is split at commas, semicolons and bars, and the empty pieces
             // after "android" are dropped.
             EXPECT_EQ(item.Platforms, (std::vector<std::string>{"ios", "android"}));
         }},
        {"key", R"({"title": 5, "platform": [" Desktop ", "", 7]})", true,
         [](const auto& item) {
             EXPECT_EQ(item.Title, "5");
             // Array entries are trimmed and numbers become text, but case is kept; matching
             // against the current platform has to normalise them later.
             EXPECT_EQ(item.Platforms, (std::vector<std::string>{"Desktop", "7"}));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        VirelNotificationInboxItem item;
        // Asserting here stops the test before a check could read an item that was not filled.
        ASSERT_EQ(Inbox::TryParseItem(c.fallback, c.json, item), c.parsed);
        if (c.parsed) c.check(item);
    }
}

TEST_F(InboxItemTest, SerializeWritesTheSixteenKeysInOrderAndReadsBack) {
    VirelNotificationInboxItem item;
    item.Id = "promo_1";
    item.Title = "Hello";
    item.Body = "Body";
    item.LinkText = "Open page";
    item.Category = "product_news";
    item.Severity = "info";
    item.Surface = "mobile";
    item.DeepLink = "https://www.virel.example/news";
    item.Source = "cloud";
    item.Platforms = {"android", "ios"};
    item.CreatedUtcTicks = Utc(2025, 1, 31, 12, 0, 0);
    // Adds 0.1234567 of a second. Seven decimals are exactly one tick, so the written form loses
    // nothing when read back.
    item.StartsUtcTicks = Utc(2025, 1, 31, 12, 0, 0) + 1234567;
    item.ExpiresUtcTicks = 0;
    item.PushEligible = true;
    item.NativeAlertEligible = false;
    item.ToastEligible = true;
    item.IsRead = true;  // never written

    // The default nlohmann::json sorts keys by name, so this order needs an object type that keeps
    // insertion order.
    const std::string json = Inbox::SerializeItem(item).dump();
    EXPECT_EQ(json,
              R"({"id":"promo_1","title":"Hello","body":"Body","linkText":"Open page","category":"product_news",)"
              R"("severity":"info","surface":"mobile","deepLink":"https://www.virel.example/news","source":"cloud",)"
              R"("platforms":["android","ios"],"createdUtc":"2025-01-31T12:00:00.0000000Z",)"
              R"("startsUtc":"2025-01-31T12:00:00.1234567Z","expiresUtc":"","pushEligible":true,)"
              R"("nativeAlertEligible":false,"toastEligible":true})");

    VirelNotificationInboxItem back;
    // The fallback "other" must lose to the id in the document, or the comparison below fails.
    ASSERT_TRUE(Inbox::TryParseItem("other", json, back));
    // The read flag is not part of the JSON, so it is cleared here to match the parsed copy.
    item.IsRead = false;
    // The tuple holds references into the item, so the parameter must stay a reference; by value
    // they would dangle. A field added to the item has to be added here too, or its loss goes
    // unnoticed.
    const auto fields = [](const VirelNotificationInboxItem& i) {
        return std::tie(i.Id, i.Title, i.Body, i.LinkText, i.Category, i.Severity, i.Surface, i.DeepLink, i.Source,
                        i.Platforms, i.CreatedUtcTicks, i.StartsUtcTicks, i.ExpiresUtcTicks, i.PushEligible,
                        i.NativeAlertEligible, i.ToastEligible, i.IsRead, i.IsDismissed);
    };
    EXPECT_TRUE(fields(back) == fields(item));

    // Ticks beyond the calendar are written as unset.
    item.CreatedUtcTicks = DateTime::MaxTicks + 1;
    EXPECT_EQ(Inbox::SerializeItem(item)["createdUtc"], "");
}

// The window includes its start and excludes its expiry, and 0 leaves that side open. With now at
// t, an item starting at t is shown, while one expiring at t is already hidden.
TEST_F(InboxItemTest, VisibilityFollowsTheTimeWindowAndThePlatform) {
    const DateTime now = TestNow();
    const auto visible = [&](std::int64_t starts, std::int64_t expires, std::vector<std::string> platforms) {
        VirelNotificationInboxItem item;
        item.StartsUtcTicks = starts;
        item.ExpiresUtcTicks = expires;
        item.Platforms = std::move(platforms);
        return Inbox::ShouldIncludeItem(&item, now);
    };
    const std::int64_t t = now.Ticks();
    EXPECT_TRUE(visible(0, 0, {}));
    EXPECT_TRUE(visible(t, t + 1, {}));
    EXPECT_FALSE(visible(t + 1, 0, {}));
    EXPECT_FALSE(visible(0, t, {}));
    EXPECT_FALSE(Inbox::ShouldIncludeItem(nullptr, now));

    // Android (the fixture's platform).
    EXPECT_TRUE(visible(0, 0, {"ios", "android"}));
    EXPECT_FALSE(visible(0, 0, {"desktop"}));
    // One matching entry is enough, and "All" matches every platform whatever its case.
    EXPECT_TRUE(visible(0, 0, {"desktop", "All"}));
    EXPECT_TRUE(visible(0, 0, {"!!"}));  // normalises to ""
    EXPECT_TRUE(visible(0, 0, {"Plexo"}));

    // The same list {"desktop"} was hidden a moment ago, so the platform must be read on each call
    // and not cached.
    engine::Application::SetPlatform(engine::RuntimePlatform::WindowsEditor);
    EXPECT_TRUE(visible(0, 0, {"desktop"}));
    EXPECT_TRUE(visible(0, 0, {"editor"}));
    EXPECT_FALSE(visible(0, 0, {"mobile", "mac"}));
    engine::Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
    // Comparing whole sets also catches an extra alias, which the visibility checks above could
    // miss.
    EXPECT_EQ(Inbox::BuildCurrentPlatformAliases(), (std::set<std::string>{"plexo", "desktop", "linuxplayer"}));
}

TEST_F(InboxItemTest, OrderIsNewestFirstThenById) {
    // "b" is placed before "a" with equal times, so the expected result needs the id to break the
    // tie: 9, then 5 with "a", 5 with "b", then 1.
    VirelNotificationInboxItemList items(4);
    items[0].Id = "b";
    items[0].CreatedUtcTicks = 5;
    items[1].Id = "a";
    items[1].CreatedUtcTicks = 5;
    items[2].Id = "old";
    items[2].CreatedUtcTicks = 1;
    items[3].Id = "new";
    items[3].CreatedUtcTicks = 9;
    Inbox::SortItems(items);
    std::vector<std::string> ids;
    for (const auto& item : items) ids.push_back(item.Id);
    EXPECT_EQ(ids, (std::vector<std::string>{"new", "a", "b", "old"}));
    // A negative result puts the first argument ahead, so a null item sorts after a real one.
    EXPECT_LT(Inbox::CompareItems(&items[0], nullptr), 0);
}

}  // namespace
}  // namespace virel::notifications::testing
