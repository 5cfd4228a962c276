// The local event store: normalising, replacing, clearing by id and prefix, and the stored form
// across restarts.
#include <nlohmann/json.hpp>

#include "platform/storage/KeyValueStore.h"
#include "tests/notifications/InboxTestSupport.h"

namespace virel::notifications::testing {
namespace {

using storage::Prefs;

// Raises events on the inbox and checks them in three places: the map of local events, the visible
// list and the document stored in Prefs. The map and the list can differ, since a dismissed event
// or one for another platform is kept without being shown. Restart replaces the inbox, so what is
// seen afterwards was rebuilt from the stored document. Wall-clock time moves only when a test
// advances it, which lets times be compared exactly.
class LocalEventStoreTest : public InboxTest {
protected:
    // An id and a title are the least an upsert accepts. The creation time is left unset, so the
    // inbox fills in the current time.
    static VirelNotificationInboxItem Event(const std::string& id, const std::string& title = "A title") {
        VirelNotificationInboxItem item;
        item.Id = id;
        item.Title = title;
        return item;
    }
    void Restart() {
        // After this inbox_ dangles, as does any reference taken from its events, until StartInbox
        // sets the pointer to the new inbox.
        engine::DestroyImmediate(&inbox_->gameObject());
        StartInbox();
    }
};

TEST_F(LocalEventStoreTest, EventsAreNormalisedAndStoredInTheirStoredForm) {
    StartInbox();
    VirelNotificationInboxItem item = Event("Local_Device_Battery_Low", "  Battery low  ");
    item.Body = " Plug it in. ";
    item.Category = "Low Battery";
    // Nothing of "!!" is left after normalising, so the source falls back to local_app_event.
    item.Source = "!!";
    item.PushEligible = true;
    item.ToastEligible = true;
    item.StartsUtcTicks = TestNow().AddHours(-1).Ticks();
    ASSERT_TRUE(inbox_->UpsertLocalEvent(item));
    ASSERT_EQ(inbox_->LocalEvents().count("local_device_battery_low"), 1u);
    const auto& stored = inbox_->LocalEvents().at("local_device_battery_low");
    EXPECT_EQ(stored.Title, "Battery low");
    EXPECT_EQ(stored.Body, "Plug it in.");
    EXPECT_EQ(stored.Category, "low_battery");
    EXPECT_EQ(stored.Source, "local_app_event");
    // An event raised on the device is not a push, so that flag is cleared whatever the caller
    // set, while the toast flag is kept.
    EXPECT_FALSE(stored.PushEligible);
    EXPECT_TRUE(stored.ToastEligible);
    EXPECT_EQ(stored.CreatedUtcTicks, TestNow().Ticks());
    EXPECT_EQ(stored.StartsUtcTicks, TestNow().AddHours(-1).Ticks());  // a given start stays
    EXPECT_EQ(VisibleIds(), (std::vector<std::string>{"local_device_battery_low"}));

    // ordered_json keeps the keys as written. Plain json would sort them to items, updatedUtc,
    // version and hide the stored order.
    const auto document = nlohmann::ordered_json::parse(Prefs::GetString(Inbox::LocalEventsKey));
    std::vector<std::string> keys;
    for (const auto& [key, value] : document.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"version", "updatedUtc", "items"}));
    EXPECT_EQ(document["version"], 1);
    EXPECT_EQ(document["updatedUtc"], "2026-03-01T12:00:00.0000000Z");
    EXPECT_EQ(document["items"][0]["id"], "local_device_battery_low");

    // An id that normalises to nothing and a title of spaces are both refused.
    EXPECT_FALSE(inbox_->UpsertLocalEvent(Event("!!!")));
    EXPECT_FALSE(inbox_->UpsertLocalEvent(Event("id", "  ")));
    EXPECT_TRUE(inbox_->ClearLocalEvent("local_device_battery_low"));
    EXPECT_FALSE(inbox_->ClearLocalEvent("local_device_battery_low"));
    EXPECT_TRUE(inbox_->Items().empty());
}

TEST_F(LocalEventStoreTest, ARaisedAgainEventKeepsItsReadStateAndAClearedOneForgetsIt) {
    StartInbox();
    ASSERT_TRUE(inbox_->UpsertLocalEvent(Event("low", "First")));
    auto mark = inbox_->MarkReadAsync("low");
    Complete(mark);
    engine::WallClock::Advance(engine::TimeSpan(0, 1, 0));
    // The id becomes low again, so the event is replaced and not added. Its read mark belongs to
    // the id and outlives the new title and the later time.
    ASSERT_TRUE(inbox_->UpsertLocalEvent(Event("LOW", "Second")));
    ASSERT_EQ(inbox_->Items().size(), 1u);
    EXPECT_EQ(inbox_->Items()[0].Title, "Second");
    EXPECT_TRUE(inbox_->Items()[0].IsRead);

    auto dismiss = inbox_->DismissAsync("low");
    Complete(dismiss);
    EXPECT_TRUE(inbox_->Items().empty());
    EXPECT_EQ(inbox_->LocalEvents().size(), 1u);  // hidden, still stored
    EXPECT_TRUE(inbox_->ClearLocalEvent("low"));
    // Clearing drops the dismissed and read marks with the event. Otherwise the third event under
    // this id would stay hidden or come up as read.
    EXPECT_FALSE(inbox_->IsDismissed("low"));
    EXPECT_FALSE(inbox_->IsRead("low"));
    ASSERT_TRUE(inbox_->UpsertLocalEvent(Event("low", "Third")));
    ASSERT_EQ(inbox_->Items().size(), 1u);
    EXPECT_FALSE(inbox_->Items()[0].IsRead);
}

TEST_F(LocalEventStoreTest, ClearingByPrefixRemovesEveryMatchingEvent) {
    StartInbox();
    for (const char* id : {"local_device_error_65", "local_device_error_depleted_channels", "local_device_battery_low"})
        ASSERT_TRUE(inbox_->UpsertLocalEvent(Event(id)));
    const int before = changes_;
    EXPECT_TRUE(inbox_->ClearLocalEventsByPrefix("Local_Device_Error_"));
    // Two events go, but the change is announced once.
    EXPECT_EQ(changes_, before + 1);
    EXPECT_EQ(VisibleIds(), (std::vector<std::string>{"local_device_battery_low"}));
    EXPECT_FALSE(inbox_->ClearLocalEventsByPrefix("local_device_error_"));
    // The battery event is still stored here, so a prefix of bare underscores must not act as an
    // empty one that matches everything.
    EXPECT_FALSE(inbox_->ClearLocalEventsByPrefix("__"));
}

TEST_F(LocalEventStoreTest, AfterARestartTheEventsReturnAndAnExpiredOneIsGone) {
    StartInbox();
    VirelNotificationInboxItem lasting = Event("lasting", "Stays");
    lasting.Body = "Body text";
    // Five minutes older than the other two, which get the current time; this puts lasting after
    // expiring in the newest-first list.
    lasting.CreatedUtcTicks = TestNow().AddMinutes(-5).Ticks();
    VirelNotificationInboxItem expiring = Event("expiring", "Goes");
    expiring.ExpiresUtcTicks = TestNow().AddMinutes(30).Ticks();
    VirelNotificationInboxItem elsewhere = Event("elsewhere", "Other platform");
    elsewhere.Platforms = {"desktop"};
    for (const auto& item : {lasting, expiring, elsewhere}) ASSERT_TRUE(inbox_->UpsertLocalEvent(item));
    EXPECT_EQ(VisibleIds(), (std::vector<std::string>{"expiring", "lasting"}));

    // Moves the clock from 12:00 to 13:00, past the 12:30 expiry.
    engine::WallClock::Advance(engine::TimeSpan(1, 0, 0));
    Restart();
    EXPECT_EQ(VisibleIds(), (std::vector<std::string>{"lasting"}));
    const auto& back = inbox_->LocalEvents().at("lasting");
    EXPECT_EQ(back.Title, "Stays");
    EXPECT_EQ(back.Body, "Body text");
    EXPECT_EQ(back.CreatedUtcTicks, TestNow().AddMinutes(-5).Ticks());
    // Not only the expired event is gone: elsewhere, meant for desktop, was accepted earlier but
    // is not loaded back either.
    EXPECT_EQ(inbox_->LocalEvents().size(), 1u);
}

TEST_F(LocalEventStoreTest, AnUnreadableStoreLoadsEmpty) {
    // In turn: text that is not JSON, a root that is not an object, items that are not an array,
    // and a list whose entries are a number and an event with a blank title.
    for (const char* stored : {"not json", "[]", R"({"items": {}})", R"({"Events": [5, {"id": "x", "title": " "}]})"}) {
        Prefs::SetString(Inbox::LocalEventsKey, stored);
        StartInbox();
        EXPECT_TRUE(inbox_->LocalEvents().empty()) << stored;
        // Removes the inbox so that the next pass builds one that reads the new text.
        engine::DestroyImmediate(&inbox_->gameObject());
    }
}

}  // namespace
}  // namespace virel::notifications::testing
