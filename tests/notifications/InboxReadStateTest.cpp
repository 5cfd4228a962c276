// Read and dismissed state: the stored document and its earlier formats, the cloud copy, marking
// read, the cap of seven visible items, dismissing and attention.
#include <nlohmann/json.hpp>

#include "platform/cloud/Authentication.h"
#include "platform/cloud/CloudServices.h"
#include "platform/cloud/PlayerData.h"
#include "platform/storage/KeyValueStore.h"
#include "session/preferences/VirelPreferencesService.h"
#include "tests/notifications/InboxTestSupport.h"

namespace virel::notifications::testing {
namespace {

using session::VirelNotificationCategory;
using session::VirelNotificationPreferenceGroup;
using storage::Prefs;

// Stored documents are put into Prefs before StartInbox, because the inbox takes up its saved
// state when it starts.
class InboxReadStateTest : public InboxTest {
protected:
    // Local events item0 (oldest) .. item<n-1> (newest), one minute apart.
    void AddLocalItems(int count, const std::string& category = "") {
        for (int i = 0; i < count; ++i) {
            VirelNotificationInboxItem item;
            item.Id = "item" + std::to_string(i);
            item.Title = "Item " + std::to_string(i);
            item.Category = category;
            // item0 is 60 minutes old and item9 is 51, so none starts out newer than the test
            // clock.
            item.CreatedUtcTicks = TestNow().AddMinutes(-60 + i).Ticks();
            // A failed ASSERT leaves this helper but not the calling test, which is why some tests
            // assert the item count afterwards.
            ASSERT_TRUE(inbox_->UpsertLocalEvent(item));
        }
    }
    // The default "{}" lets the parse succeed when nothing has been stored yet.
    static nlohmann::json StoredState() { return nlohmann::json::parse(Prefs::GetString(Inbox::LocalStateKey, "{}")); }
    static std::vector<std::string> Ids(const nlohmann::json& array) { return array.get<std::vector<std::string>>(); }
};

// In these documents a dismissed id comes back as read and no longer as dismissed. A missing
// version, the string "3" and the number 2 are all treated this way, and both key spellings are
// accepted.
TEST_F(InboxReadStateTest, ADocumentOfAnEarlierFormatReadsDismissedAsReadAndIsSavedAgain) {
    const struct {
        std::string document;
        // False for the row with no dismissed ids: nothing has to move, so the stored text stays
        // as it was, old version number included.
        bool savedAgain;
    } cases[] = {
        {R"({"dismissedIds": ["A"], "readIds": ["b"]})", true},
        {R"({"version": "3", "dismissed_ids": ["a"], "read_ids": ["b"]})", true},
        {R"({"version": 2, "dismissedIds": ["a"], "readIds": ["b"]})", true},
        {R"({"version": 1, "dismissedIds": [], "readIds": ["a", "b"]})", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.document);
        Prefs::SetString(Inbox::LocalStateKey, c.document);
        StartInbox();
        EXPECT_TRUE(inbox_->IsRead("a"));
        EXPECT_TRUE(inbox_->IsRead("b"));
        EXPECT_FALSE(inbox_->IsDismissed("a"));
        const auto stored = StoredState();
        if (c.savedAgain) {
            // Comparing the full text pins the key order, the normalised "A" and the sorted ids,
            // as well as a timestamp that depends on the fixed test clock.
            EXPECT_EQ(Prefs::GetString(Inbox::LocalStateKey),
                      R"({"version":3,"updatedUtc":"2026-03-01T12:00:00.0000000Z","readIds":["a","b"],)"
                      R"("dismissedIds":[]})");
        } else {
            EXPECT_EQ(Prefs::GetString(Inbox::LocalStateKey), c.document);
        }
        // Removes this round's inbox at once, so its ids cannot carry over into the next row's
        // document.
        engine::DestroyImmediate(&inbox_->gameObject());
    }
}

TEST_F(InboxReadStateTest, TheCloudCopyAddsItsIdsAndIsWrittenOnChanges) {
    // This document is in the current format, so its dismissed list would be kept as dismissed,
    // unlike the earlier formats above.
    Prefs::SetString(Inbox::LocalStateKey, R"({"version":3,"readIds":["local"],"dismissedIds":[]})");
    StartInbox();
    // Sign in the way the inbox will, then put a document of another install into the account.
    auto start = cloud::CloudServices::InitializeAsync();
    Complete(start);
    auto signIn = cloud::Authentication::SignInAnonymouslyAsync();
    Complete(signIn);
    auto save = cloud::PlayerData::SaveAsync(std::string(Inbox::PlayerStateKey),
                                             R"({"version":3,"readIds":["remote"],"dismissedIds":["Gone"]})");
    Complete(save);

    // The refresh merges by union: ids known on either side are kept, and "Gone" is normalised on
    // the way in.
    EXPECT_TRUE(Refresh().Success);
    EXPECT_TRUE(inbox_->IsRead("local"));
    EXPECT_TRUE(inbox_->IsRead("remote"));
    EXPECT_TRUE(inbox_->IsDismissed("gone"));
    // The merged result is also written to local storage, so the remote ids survive without the
    // cloud.
    EXPECT_EQ(Ids(StoredState()["dismissedIds"]), (std::vector<std::string>{"gone"}));

    AddLocalItems(1);
    auto mark = inbox_->MarkReadAsync("Item0");
    Complete(mark);
    auto load = cloud::PlayerData::LoadAsync(std::string(Inbox::PlayerStateKey));
    Complete(load);
    ASSERT_TRUE(load.Result().has_value());
    const auto cloudCopy = nlohmann::json::parse(*load.Result());
    // The whole merged set is uploaded, not just the newly marked id; "local" had existed only in
    // Prefs until now.
    EXPECT_EQ(Ids(cloudCopy["readIds"]), (std::vector<std::string>{"item0", "local", "remote"}));
    EXPECT_EQ(Ids(cloudCopy["dismissedIds"]), (std::vector<std::string>{"gone"}));
}

TEST_F(InboxReadStateTest, MarkingReadRaisesAChangeOnlyForANewId) {
    StartInbox();
    AddLocalItems(2);
    // Taken after the items are added, so changes raised by adding them are not counted.
    const int before = changes_;
    auto first = inbox_->MarkReadAsync(" ITEM1 ");
    Complete(first);
    EXPECT_EQ(changes_, before + 1);
    // The newest item comes first, so index 0 is item1.
    EXPECT_TRUE(inbox_->Items()[0].IsRead);
    EXPECT_EQ(inbox_->UnreadCount(), 1);
    auto again = inbox_->MarkReadAsync("item1");
    Complete(again);
    EXPECT_EQ(changes_, before + 1);
    // This id normalises to nothing; the call must still complete.
    auto empty = inbox_->MarkReadAsync("!!");
    Complete(empty);
}

TEST_F(InboxReadStateTest, MarkingAllReadKeepsSevenVisibleAndDismissesTheOldest) {
    StartInbox();
    AddLocalItems(10);
    // All ten are visible at first because unread items do not count as surplus. Once all are
    // read, 10 - 7 = 3 are dismissed, starting with the oldest.
    ASSERT_EQ(inbox_->Items().size(), 10u);
    auto all = inbox_->MarkAllVisibleReadAsync();
    Complete(all);
    EXPECT_EQ(VisibleIds(), (std::vector<std::string>{"item9", "item8", "item7", "item6", "item5", "item4", "item3"}));
    for (const char* id : {"item0", "item1", "item2"}) EXPECT_TRUE(inbox_->IsDismissed(id)) << id;
    EXPECT_EQ(Ids(StoredState()["dismissedIds"]), (std::vector<std::string>{"item0", "item1", "item2"}));
}

TEST_F(InboxReadStateTest, UnreadItemsAreNeverCappedWhileAReadOneGoesWhereverItStands) {
    StartInbox();
    AddLocalItems(10);
    VirelNotificationInboxItem read;
    read.Id = "read_one";
    read.Title = "Read";
    // This is the same minute as item5. The tie is broken by id, "item5" before "read_one", which
    // puts it sixth from the top, inside the first seven.
    read.CreatedUtcTicks = TestNow().AddMinutes(-55).Ticks();  // between item4 and item5
    ASSERT_TRUE(inbox_->UpsertLocalEvent(read));
    ASSERT_EQ(inbox_->Items().size(), 11u);
    auto mark = inbox_->MarkReadAsync("read_one");
    Complete(mark);
    // Eleven items are four over the cap, but just one of them is read, so one is dismissed and
    // ten unread items remain.
    EXPECT_EQ(inbox_->Items().size(), 10u);
    EXPECT_TRUE(inbox_->IsDismissed("read_one"));
    EXPECT_EQ(inbox_->UnreadCount(), 10);
}

TEST_F(InboxReadStateTest, OnlyAReadVisibleItemCanBeDismissed) {
    StartInbox();
    AddLocalItems(2);
    // Dismissing an unread item completes without any effect; it has to be marked read first.
    auto unread = inbox_->DismissAsync("item0");
    Complete(unread);
    EXPECT_EQ(inbox_->Items().size(), 2u);
    EXPECT_FALSE(inbox_->IsDismissed("item0"));
    auto unknown = inbox_->DismissAsync("nothing");
    Complete(unknown);

    auto mark = inbox_->MarkReadAsync("item0");
    Complete(mark);
    // Marking read raises its own change, so the count is taken after it to isolate the one from
    // dismissing.
    const int before = changes_;
    auto dismiss = inbox_->DismissAsync("Item0");
    Complete(dismiss);
    EXPECT_EQ(VisibleIds(), (std::vector<std::string>{"item1"}));
    EXPECT_EQ(changes_, before + 1);
    EXPECT_EQ(Ids(StoredState()["dismissedIds"]), (std::vector<std::string>{"item0"}));
    // The dismissal must reach the cloud copy as well as local storage, without this test asking
    // for a refresh.
    auto load = cloud::PlayerData::LoadAsync(std::string(Inbox::PlayerStateKey));
    Complete(load);
    ASSERT_TRUE(load.Result().has_value());
    EXPECT_EQ(Ids(nlohmann::json::parse(*load.Result())["dismissedIds"]), (std::vector<std::string>{"item0"}));
}

// The category "Game Trailer" falls under the content experiences group, so switching that group
// off removes both items from the attention count. The unread count ignores preferences and stays
// at 2.
TEST_F(InboxReadStateTest, AttentionFollowsTheNotificationPreferences) {
    StartInbox();
    AddLocalItems(2, "Game Trailer");
    auto* preferences = session::VirelPreferencesService::EnsureInstance();
    EXPECT_EQ(inbox_->AttentionCount(), 2);
    preferences->SetContentExperiencesNotificationsEnabled(false);
    EXPECT_EQ(inbox_->AttentionCount(), 0);
    preferences->SetNotificationsEnabled(false);
    EXPECT_EQ(inbox_->AttentionCount(), 0);
    EXPECT_EQ(inbox_->UnreadCount(), 2);
}

// The two mappings are independent: a category may have a group, a single preference, both or
// neither. "cassette_updates" shows that order matters, since the cassette keyword wins over the
// one for updates.
TEST_F(InboxReadStateTest, CategoriesMapToPreferencesByKeyword) {
    using G = VirelNotificationPreferenceGroup;
    using C = VirelNotificationCategory;
    const struct {
        const char* category;
        std::optional<G> group;
        std::optional<C> preference;
    } cases[] = {
        {"Game Trailer", G::ContentExperiences, std::nullopt},
        {"Firmware", std::nullopt, C::UpdateAvailable},
        {"low_battery", std::nullopt, C::LowBattery},
        {"cassette_updates", std::nullopt, C::ScentEmptyOrExpired},
        {"device_health", G::ProductDeviceUpdates, std::nullopt},
        {"product_device_updates", G::ProductDeviceUpdates, C::UpdateAvailable},
        {"Community Event", G::NewsPromotions, std::nullopt},
        {"product_news", std::nullopt, C::ProductNews},
        {"app_crash", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        // The raw category text is passed in, so the mapping itself has to cope with capitals and
        // spaces.
        EXPECT_EQ(Inbox::MapToPreferenceGroup(c.category), c.group) << c.category;
        EXPECT_EQ(Inbox::MapToPreferenceCategory(c.category), c.preference) << c.category;
    }
}

}  // namespace
}  // namespace virel::notifications::testing
