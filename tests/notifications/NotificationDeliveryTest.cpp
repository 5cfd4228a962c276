// Background delivery on the virtual clock (Windows, with the recording shell): the poll schedule,
// the baseline, which items are alerted, the stored ids and a service destroyed mid-poll.
#include "notifications/NotificationsManager.h"
#include "notifications/delivery/VirelNotificationDeliveryService.h"
#include "platform/cloud/OperationHook.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/windows/WindowsShell.h"
#include "session/preferences/VirelPreferenceKeys.h"
#include "tests/notifications/InboxTestSupport.h"

namespace virel::notifications::testing {
namespace {

using Delivery = VirelNotificationDeliveryService;
using storage::Prefs;
using windows::RecordingWindowsShell;

// Item ages and the stored poll time are both counted from TestNow, so they can be compared
// exactly.
const long long kNow = TestNow().ToUnixTimeSeconds();

class NotificationDeliveryTest : public InboxTest {
protected:
    // The grant is stored directly, so delivery is permitted without a permission request. The
    // shell pointer is taken after the base SetUp and is not owned here.
    void SetUp() override {
        InboxTest::SetUp();
        engine::Application::SetPlatform(engine::RuntimePlatform::WindowsPlayer);
        Prefs::SetInt(NotificationsManager::NotificationsGrantedKey, 1);
        shell_ = RecordingWindowsShell::Installed();
    }
    // An eligible shared item created that many seconds before now.
    static std::string Eligible(const std::string& id, long long secondsAgo, const std::string& extra = "") {
        // The extra text is pasted in as raw JSON and has to begin with a comma, as in the battery
        // item further down.
        return SharedItem(id, kNow - secondsAgo, ", \"nativeAlertEligible\": true" + extra);
    }
    // Builds one JSON object keyed by id. The text starts as a single brace, so a size above 1
    // means an item is already there and a comma is needed. Ids are not escaped, so they must not
    // contain quotes.
    static void Publish(const std::vector<std::pair<std::string, std::string>>& items) {
        std::string json = "{";
        for (const auto& [id, item] : items) json += (json.size() > 1 ? ", \"" : "\"") + id + "\": " + item;
        PublishSharedInbox(json + "}");
    }
    // The last poll as if the app last polled that long ago.
    static void StoreLastPoll(long long secondsAgo) {
        Prefs::SetString(Delivery::LastBackgroundPollTicksKey,
                         std::to_string(TestNow().AddSeconds(-static_cast<double>(secondsAgo)).Ticks()));
    }
    // Polls are counted by the inbox's success line, so a refresh made by the test itself would
    // count as well.
    size_t Polls() { return log_->CountContaining("[VirelNotificationInboxService] Refresh succeeded."); }
    std::vector<std::string> ToastTitles() const {
        std::vector<std::string> titles;
        // The first text of a toast is its title; a toast without texts would be read out of
        // bounds.
        for (const auto& toast : shell_->ShownToasts()) titles.push_back(toast.texts[0].text);
        return titles;
    }
    // An absent key is parsed as an empty object instead of making the parser throw.
    static nlohmann::json StoredAlerted() {
        return nlohmann::json::parse(Prefs::GetString(Delivery::AlertedIdsKey, "{}"));
    }

    RecordingWindowsShell* shell_ = nullptr;
};

TEST_F(NotificationDeliveryTest, TheFirstStartIsTheBaselineAndPollsFollowAFocusLoss) {
    Publish({{"a", Eligible("a", 60)}, {"b", Eligible("b", 120)}, {"c", Eligible("c", 180)},
             {"d", Eligible("d", 240)}, {"e", Eligible("e", 300)}});
    Delivery* delivery = Delivery::EnsureInstance();
    // With no stored poll time, the first start writes the current time. The five items are 60 to
    // 300 seconds older than that, so the first poll alerts none of them.
    EXPECT_EQ(Prefs::GetString(Delivery::LastBackgroundPollTicksKey), std::to_string(TestNow().Ticks()));
    engine::Engine::RunFor(60);
    EXPECT_EQ(Polls(), 0u) << "never while focused";

    engine::Engine::SendFocus(false);
    // The two steps bracket the first poll: none 9.5 s after the focus loss, one by 10.5 s.
    engine::Engine::RunFor(9.5);
    EXPECT_EQ(Polls(), 0u);
    engine::Engine::RunFor(1.0);
    EXPECT_EQ(Polls(), 1u);
    EXPECT_TRUE(shell_->ShownToasts().empty()) << "items older than the first start";
    // The second poll is bracketed the same way: still one at 300.5 s after the focus loss, two by
    // 315.5 s.
    engine::Engine::RunFor(290);
    EXPECT_EQ(Polls(), 1u);
    engine::Engine::RunFor(15);
    EXPECT_EQ(Polls(), 2u);

    engine::Engine::SendFocus(true);
    // 700 s would hold two more polls at the background pace.
    engine::Engine::RunFor(700);
    EXPECT_EQ(Polls(), 2u) << "polling pauses in the foreground";
    EXPECT_FALSE(delivery->PollInFlight());
}

TEST_F(NotificationDeliveryTest, TheThreeNewestNewItemsAreAlertedOnce) {
    // The baseline lies an hour back: the item of 7200 s is too old, while n1 to n5, 50 to 10 s
    // old, are new.
    StoreLastPoll(3600);
    Publish({{"old", Eligible("old", 7200)}, {"n1", Eligible("n1", 50)}, {"n2", Eligible("n2", 40)},
             {"n3", Eligible("n3", 30)}, {"n4", Eligible("n4", 20)}, {"n5", Eligible("n5", 10)}});
    Delivery::EnsureInstance();
    engine::Engine::SendFocus(false);
    engine::Engine::RunFor(11);
    // Of the five new items the three youngest are shown, youngest first.
    EXPECT_EQ(ToastTitles(), (std::vector<std::string>{"Title n5", "Title n4", "Title n3"}));
    const auto stored = StoredAlerted();
    EXPECT_EQ(stored["version"], 1);
    // The ids are saved in sorted order, not in the order shown, and n1 and n2 are not recorded as
    // alerted.
    EXPECT_EQ(stored["alertedIds"], nlohmann::json({"n3", "n4", "n5"}));
    EXPECT_EQ(stored["updatedUtc"], TestNow().ToString("O"));
    // The poll ran before the 11 s were over, yet its time equals TestNow, so running frames does
    // not move this clock.
    EXPECT_EQ(Prefs::GetString(Delivery::LastBackgroundPollTicksKey), std::to_string(TestNow().Ticks()));
    EXPECT_TRUE(Logged("[VirelNotificationDeliveryService] Delivered 3 native notification alert(s). "
                       "source=cloud_save_custom, surface=desktop_background_poll"));

    // The next poll starts from this one: the other two stay without an alert.
    engine::Engine::RunFor(300);
    EXPECT_EQ(Polls(), 2u);
    // The first poll moved the baseline to now, and n1 and n2, 50 and 40 s older, fall behind it.
    EXPECT_EQ(shell_->ShownToasts().size(), 3u);
}

// Five items each carry a reason to be skipped. The control item has none, and its toast shows
// that the poll really delivered.
TEST_F(NotificationDeliveryTest, ReadDismissedIneligibleSwitchedOffOrAlertedItemsAreNotAlerted) {
    StoreLastPoll(3600);
    Prefs::SetInt(session::VirelPreferenceKeys::LowBatteryNotificationsEnabledKey, 0);
    // The list uses the other spelling of the key and holds a padded id, an empty one and a
    // number. Just the trimmed "alerted" may survive loading.
    Prefs::SetString(Delivery::AlertedIdsKey, R"({"version": 1, "alerted_ids": ["  alerted ", "", 5]})");
    Publish({{"read", Eligible("read", 10)},
             {"dismissed", Eligible("dismissed", 20)},
             {"plain", SharedItem("plain", kNow - 30)},
             {"battery", Eligible("battery", 40, ", \"category\": \"battery\"")},
             {"alerted", Eligible("alerted", 50)},
             {"control", Eligible("control", 60)}});
    // Read and dismissed marks are made before the delivery service exists, so its first poll
    // already meets them.
    StartInbox();
    Refresh();
    auto read = inbox_->MarkReadAsync("read");
    Complete(read);
    auto readToo = inbox_->MarkReadAsync("dismissed");
    Complete(readToo);
    auto dismiss = inbox_->DismissAsync("dismissed");
    Complete(dismiss);

    Delivery::EnsureInstance();
    EXPECT_EQ(Delivery::Instance()->AlertedIds(), (std::set<std::string>{"alerted"}));
    engine::Engine::SendFocus(false);
    engine::Engine::RunFor(11);
    EXPECT_EQ(ToastTitles(), (std::vector<std::string>{"Title control"}));
    // The loaded id is kept beside the new one, and the list is written back under alertedIds.
    EXPECT_EQ(StoredAlerted()["alertedIds"], nlohmann::json({"alerted", "control"}));
}

TEST_F(NotificationDeliveryTest, TheSavedIdsAreTheFirst256InOrdinalOrder) {
    StoreLastPoll(3600);
    nlohmann::json ids = nlohmann::json::array();
    std::vector<std::string> expected;
    // The ids are stored from 299 down to 0, so the expected order has to come from the service.
    // Three padded digits make text order equal to number order.
    for (int i = 299; i >= 0; --i) {
        char id[16];
        std::snprintf(id, sizeof id, "Id_%03d", i);
        ids.push_back(id);
    }
    for (int i = 0; i < 256; ++i) {
        char id[16];
        std::snprintf(id, sizeof id, "Id_%03d", i);
        expected.push_back(id);
    }
    // In ordinal order lower case follows upper case, so this id comes last and is cut. A
    // comparison that ignores case would put it first and push Id_255 out.
    ids.push_back("a_lower_case_id_sorts_after_upper");
    Prefs::SetString(Delivery::AlertedIdsKey, nlohmann::json{{"version", 1}, {"alertedIds", ids}}.dump());
    Delivery::EnsureInstance();
    engine::Engine::SendFocus(false);
    engine::Engine::RunFor(11);
    // This test publishes no item, so the poll rewrites the list even without a new alert. The set
    // in memory is cut to 256 as well.
    EXPECT_EQ(StoredAlerted()["alertedIds"], nlohmann::json(expected));
    EXPECT_EQ(Delivery::Instance()->AlertedIds().size(), 256u);
}

TEST_F(NotificationDeliveryTest, AServiceDestroyedDuringTheRefreshAlertsAndStoresNothing) {
    StoreLastPoll(3600);
    const std::string baseline = Prefs::GetString(Delivery::LastBackgroundPollTicksKey);
    Publish({{"n1", Eligible("n1", 10)}});
    engine::TaskCompletionSource<void> held;
    // The lambda's copy of held shares its state with the outer one, which is why the later
    // TrySetResult releases the load. Other cloud operations complete at once, so the poll stops
    // exactly at this load.
    cloud::CloudOperationHook::Set([held](cloud::CloudOperation operation) {
        return operation == cloud::CloudOperation::LoadCustomData ? held.GetTask() : engine::Task<void>::Completed();
    });
    Delivery* delivery = Delivery::EnsureInstance();
    engine::Engine::SendFocus(false);
    engine::Engine::RunFor(11);
    ASSERT_TRUE(delivery->PollInFlight());
    // The frame after Destroy carries out the destruction, so the delivery pointer must not be
    // used after it. Releasing the load then lets the refresh resume with its service gone.
    engine::Destroy(&delivery->gameObject());
    engine::Engine::Step();
    held.TrySetResult();
    engine::Engine::RunFor(5);
    EXPECT_TRUE(shell_->ShownToasts().empty());
    // With the old baseline still stored, n1 remains a new item for the next instance.
    EXPECT_EQ(Prefs::GetString(Delivery::LastBackgroundPollTicksKey), baseline);
    EXPECT_FALSE(Prefs::HasKey(Delivery::AlertedIdsKey));

    // A new instance polls on its own schedule, 20 s after it wakes in the background.
    cloud::CloudOperationHook::Set({});
    // The app is still unfocused here, so this start uses the 20 s delay and not the 10 s that
    // follow a focus loss: no toast at 19 s, one by 21 s.
    Delivery::EnsureInstance();
    engine::Engine::RunFor(19);
    EXPECT_TRUE(shell_->ShownToasts().empty());
    engine::Engine::RunFor(2);
    EXPECT_EQ(ToastTitles(), (std::vector<std::string>{"Title n1"}));
}

TEST_F(NotificationDeliveryTest, APhoneNeverPolls) {
    // The other conditions match those that lead to an alert on Windows, and 400 s would cover two
    // polls, so the platform alone accounts for the silence.
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    StoreLastPoll(3600);
    Publish({{"n1", Eligible("n1", 10)}});
    Delivery::EnsureInstance();
    engine::Engine::SendFocus(false);
    engine::Engine::RunFor(400);
    EXPECT_EQ(Polls(), 0u);
    EXPECT_FALSE(Prefs::HasKey(Delivery::AlertedIdsKey));
}

}  // namespace
}  // namespace virel::notifications::testing
