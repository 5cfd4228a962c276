// The inbox refresh on the virtual clock against the cloud services' local backend: joining, the
// 15 s time-out and the late answer, newest refresh wins, the cache and the fallbacks.
#include <nlohmann/json.hpp>

#include "platform/cloud/CloudServices.h"
#include "platform/cloud/OperationHook.h"
#include "platform/storage/KeyValueStore.h"
#include "tests/notifications/InboxTestSupport.h"

namespace virel::notifications::testing {
namespace {

using cloud::CloudOperation;
using cloud::CloudOperationHook;
using engine::Task;
using storage::Prefs;

// Publishes a shared inbox record as a file of the local backend, runs refreshes on the virtual
// clock, and compares the task's result with the visible items, the stored cache, the log and the
// change counter. Tests that count, delay, hold or fail a cloud call set a CloudOperationHook, and
// do so before StartInbox. Stored state or a cache that the inbox should load at start is likewise
// written before it. A record can be replaced between refreshes, because the load reads what is
// published when it runs.
constexpr long long kJan2026 = 1767225600;  // 2026-01-01T00:00:00Z, before the fixture's now

class InboxRefreshTest : public InboxTest {
protected:
    // Ids of the stored cache, in order.
    static std::vector<std::string> CachedIds() {
        std::vector<std::string> ids;
        // The stored text is parsed here rather than asking the service, so a test sees what a
        // later run would load. A key that was never written reads as "{}", which has no items
        // array and gives an empty list.
        const auto cache = nlohmann::json::parse(Prefs::GetString(Inbox::LocalCacheKey, "{}"));
        // Each stored item must have a string id: item is const, so looking up a missing key is a
        // broken precondition and not an insertion.
        for (const auto& item : cache.value("items", nlohmann::json::array())) ids.push_back(item["id"]);
        return ids;
    }
};

TEST_F(InboxRefreshTest, RefreshesInOneFrameShareOneTaskAndOneInnerRefresh) {
    PublishSharedInbox("{\"promo\": " + SharedItem("promo", kJan2026) + "}");
    int reads = 0;
    // The hook lets every operation through at once and counts the loads of the shared record,
    // which is how one inner refresh is told from two.
    CloudOperationHook::Set([&](CloudOperation operation) {
        if (operation == CloudOperation::LoadCustomData) ++reads;
        return Task<void>::Completed();
    });
    StartInbox();
    auto first = inbox_->RefreshAsync("mobile");
    auto second = inbox_->RefreshAsync("desktop_home");
    // The first refresh must still be pending when the second is asked for. Had it ended already,
    // the second call would have had nothing to join and the count of reads would prove nothing.
    ASSERT_FALSE(first.IsCompleted());
    Complete(first);
    engine::Engine::RunFrames(5);
    ASSERT_TRUE(second.IsCompleted());
    EXPECT_EQ(reads, 1);
    EXPECT_TRUE(first.Result().Success);
    EXPECT_EQ(second.Result().Source, "cloud_save_custom");
    EXPECT_EQ(second.Result().ItemCount, 1);
    // The surface logged is the first caller's. The desktop_home call joined that refresh, so the
    // success line appears once.
    EXPECT_EQ(log_->CountContaining("Refresh succeeded. source=cloud_save_custom, count=1, surface=mobile"), 1u);
    EXPECT_EQ(VisibleIds(), (std::vector<std::string>{"promo"}));
    EXPECT_EQ(CachedIds(), (std::vector<std::string>{"promo"}));
}

TEST_F(InboxRefreshTest, ASlowSharedInboxTimesOutAt15SecondsAndItsLateAnswerStillApplies) {
    PublishSharedInbox("{\"promo\": " + SharedItem("promo", kJan2026) + "}");
    // Only the load of the shared record is slow. The other operations complete at once, so the
    // time measured below is the wait for that load.
    CloudOperationHook::Set([](CloudOperation operation) {
        return operation == CloudOperation::LoadCustomData ? engine::Tasks::Delay(20) : Task<void>::Completed();
    });
    StartInbox();
    const double start = engine::Time::Realtime();
    auto task = inbox_->RefreshAsync("Mobile Home");
    Complete(task);
    // The 20 s load is cut off at 15 s. The tolerance allows for the clock moving in frames.
    EXPECT_NEAR(engine::Time::Realtime() - start, 15.0, 0.1);
    const auto result = task.Result();
    EXPECT_FALSE(result.Success);
    // Nothing was cached yet, so the time-out has no items to offer and reports noop.
    EXPECT_EQ(result.Source, "noop");
    EXPECT_EQ(result.Details, "Timed out waiting for PXS Cloud Save after 15 seconds.");
    EXPECT_EQ(inbox_->LastSource(), "noop");
    EXPECT_TRUE(Logged("[VirelNotificationInboxService] Cloud refresh timed out; surface=mobile_home, cachedCount=0"));
    const int changesAtTimeout = changes_;
    EXPECT_GE(changesAtTimeout, 1);
    EXPECT_TRUE(inbox_->Items().empty());

    // The load ends 20 s after it began, about 5 s after the time-out, so a 6 s window is enough
    // for the late answer to arrive.
    ASSERT_TRUE(engine::Engine::RunUntil([&] { return !inbox_->Items().empty(); }, 6.0));
    EXPECT_GT(changes_, changesAtTimeout);
    EXPECT_EQ(VisibleIds(), (std::vector<std::string>{"promo"}));
    EXPECT_EQ(inbox_->LastSource(), "cloud_save_custom");
    EXPECT_EQ(CachedIds(), (std::vector<std::string>{"promo"}));

    // With a cache the time-out answers from it.
    auto again = inbox_->RefreshAsync("mobile");
    // The hook still delays the load by 20 s, so this refresh times out too, but now the cache
    // written by the late answer holds promo.
    Complete(again);
    EXPECT_EQ(again.Result().Source, "local_cache");
    EXPECT_EQ(again.Result().ItemCount, 1);
    // Its late answer lands too; nothing is left waiting when the engine shuts down.
    const int changesAtSecondTimeout = changes_;
    // The list already shows promo from the cache, so waiting for a non-empty list would end at
    // once. The change counter is what reveals the late answer.
    ASSERT_TRUE(engine::Engine::RunUntil([&] { return changes_ > changesAtSecondTimeout; }, 6.0));
    EXPECT_EQ(inbox_->LastSource(), "cloud_save_custom");
}

TEST_F(InboxRefreshTest, AnOlderRefreshEndingAfterANewerOneChangesNeitherItemsNorTheCache) {
    PublishSharedInbox("{\"first\": " + SharedItem("first", kJan2026) + "}");
    // Keeps the first load open until the test completes it by hand, so the older refresh can be
    // made to end after the newer one.
    engine::TaskCompletionSource<void> held;
    int reads = 0;
    CloudOperationHook::Set([&](CloudOperation operation) {
        if (operation != CloudOperation::LoadCustomData) return Task<void>::Completed();
        // The first load waits on held and the second passes at once. The count goes up only for
        // loads, so a sign-in does not shift which refresh is held.
        return ++reads == 1 ? held.GetTask() : Task<void>::Completed();
    });
    StartInbox();
    auto older = inbox_->RefreshAsync("mobile");
    Complete(older);
    ASSERT_EQ(older.Result().Source, "noop");  // timed out; its inner refresh still waits

    PublishSharedInbox("{\"second\": " + SharedItem("second", kJan2026) + "}");
    auto newer = inbox_->RefreshAsync("mobile");
    Complete(newer);
    ASSERT_TRUE(newer.Result().Success);
    ASSERT_EQ(VisibleIds(), (std::vector<std::string>{"second"}));

    // The older one now reads what is published and ends.
    PublishSharedInbox("{\"third\": " + SharedItem("third", kJan2026) + "}");
    const int changesBefore = changes_;
    // Releasing the load lets the older refresh read third. Because a newer refresh has been
    // applied since, that answer must be dropped; if it were applied, the list and the cache would
    // show third instead of second.
    held.TrySetResult();
    engine::Engine::RunFrames(20);
    // Still two reads, one for each refresh: the released load went on and did not start another.
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(VisibleIds(), (std::vector<std::string>{"second"}));
    EXPECT_EQ(CachedIds(), (std::vector<std::string>{"second"}));
    EXPECT_EQ(changes_, changesBefore);
    EXPECT_EQ(inbox_->LastSource(), "cloud_save_custom");
}

TEST_F(InboxRefreshTest, ExpiredAndMalformedSharedItemsNeverReachTheCache) {
    // Of the four entries only live survives. The expiry of gone is one minute into 1 January
    // 2026, long before the fixture's 1 March; later starts in 2027; the entry with the line break
    // in its key has no title. Times are given both as Unix seconds and as ISO text.
    PublishSharedInbox("{\"live\": " + SharedItem("live", kJan2026) + ", \"Gone Key\": " +
                       SharedItem("gone", kJan2026, ", \"expiresUtc\": " + std::to_string(kJan2026 + 60)) +
                       ", \"bad\\nkey\": {\"body\": \"no title\"}, \"later\": " +
                       SharedItem("later", kJan2026, ", \"startsUtc\": \"2027-01-01T00:00:00Z\"") + "}");
    StartInbox();
    EXPECT_TRUE(Refresh().Success);
    EXPECT_EQ(VisibleIds(), (std::vector<std::string>{"live"}));
    EXPECT_EQ(CachedIds(), (std::vector<std::string>{"live"}));
    // The key contains a real line break, which the log shows as a backslash and an n, keeping the
    // message on one line.
    EXPECT_TRUE(Logged("[VirelNotificationInboxService] Skipped malformed inbox item. key=bad\\nkey"));
}

TEST_F(InboxRefreshTest, ADismissedIdIsNeverListedFromTheCloudTheCacheOrALocalEvent) {
    // The read and dismissed ids are stored before StartInbox, so the first list the inbox builds
    // from the cache already leaves gone out.
    Prefs::SetString(Inbox::LocalStateKey, R"({"version":3,"readIds":["gone"],"dismissedIds":["gone"]})");
    Prefs::SetString(Inbox::LocalCacheKey, R"({"version":1,"items":[)" + SharedItem("gone", kJan2026) + "," +
                                               SharedItem("cached", kJan2026) + "]}");
    StartInbox();
    EXPECT_EQ(VisibleIds(), (std::vector<std::string>{"cached"}));
    EXPECT_EQ(inbox_->LastSource(), "local_cache");
    VirelNotificationInboxItem local;
    // Differs from the dismissed id only in case. Ids are normalised to lower case, so the
    // dismissal still covers it.
    local.Id = "Gone";
    local.Title = "A local event";
    // The upsert reports success although the event stays hidden: a dismissal affects what is
    // listed, not whether an event is accepted.
    EXPECT_TRUE(inbox_->UpsertLocalEvent(local));
    EXPECT_EQ(VisibleIds(), (std::vector<std::string>{"cached"}));
    PublishSharedInbox("{\"gone\": " + SharedItem("gone", kJan2026) + ", \"live\": " + SharedItem("live", kJan2026) + "}");
    EXPECT_TRUE(Refresh().Success);
    // cached is no longer listed, because the answer from the cloud replaces the items that came
    // from the cache.
    EXPECT_EQ(VisibleIds(), (std::vector<std::string>{"live"}));
}

TEST_F(InboxRefreshTest, AFailedSignInFallsBackToTheCacheOrToNothing) {
    CloudOperationHook::Set([](CloudOperation operation) {
        return operation == CloudOperation::SignIn
                   ? Task<void>::FromException(std::make_exception_ptr(cloud::CloudServicesError("No route to the cloud.")))
                   : Task<void>::Completed();
    });
    StartInbox();
    auto empty = Refresh();
    EXPECT_EQ(empty.Source, "noop");
    // The details carry the exception's type name before its message, while the sign-in line in
    // the log has the message alone.
    EXPECT_EQ(empty.Details, "virel::cloud::CloudServicesError: No route to the cloud.");
    EXPECT_TRUE(Logged("[VirelNotificationInboxService] Anonymous PXS sign-in failed: No route to the cloud."));
    EXPECT_TRUE(Logged("[VirelNotificationInboxService] Cloud refresh failed and no cached inbox exists. surface=mobile, "
                       "reason=virel::cloud::CloudServicesError: No route to the cloud."));

    // The list is stored under Notifications here and is still read. Of its five entries the
    // number 7 and the object without a title are skipped, which leaves the count of 3 checked
    // below.
    Prefs::SetString(Inbox::LocalCacheKey, R"({"version":1,"Notifications":[)" + SharedItem("a", kJan2026) + "," +
                                               SharedItem("b", kJan2026) + "," + SharedItem("c", kJan2026) +
                                               R"(, 7, {"body": "no title"}]})");
    ASSERT_TRUE(inbox_->Items().empty());  // the cache is read when the refresh fails
    auto cached = Refresh();
    EXPECT_EQ(cached.Source, "local_cache");
    EXPECT_EQ(cached.ItemCount, 3);
    EXPECT_EQ(cached.Details, "virel::cloud::CloudServicesError: No route to the cloud.");
    EXPECT_EQ(inbox_->LastSource(), "local_cache");
    EXPECT_EQ(inbox_->LastDetails(), cached.Details);
    EXPECT_TRUE(Logged("Cloud refresh failed; using cached inbox. surface=mobile, reason="));
}

TEST_F(InboxRefreshTest, AnUnreadableDeepOrOversizedSharedInboxFailsTheRefresh) {
    // The record comes from a server: one item nested far deeper than anything walks, or a record
    // far larger than an inbox needs, is refused before it is copied or parsed item by item.
    const std::string deepItem = std::string(200'000, '[') + std::string(200'000, ']');
    // The padding alone is as long as the limit, so any record around it is over. Spaces before
    // the closing brace are valid JSON, which leaves the size as the only ground for refusal.
    const std::string padding(cloud::CustomData::MaxRecordBytes, ' ');
    struct Case {
        std::string record;
        std::string details;
    };
    for (const Case& c : {
             Case{"[1, 2]", "The custom data record is not a JSON object."},
             Case{"{\"deep\": " + deepItem + "}", "The custom data record is not a JSON object."},
             Case{"{\"promo\": " + SharedItem("promo", kJan2026) + padding + "}",
                  "The custom data record is larger than 4 MiB."},
         }) {
        SCOPED_TRACE(c.details);
        PublishSharedInbox(c.record);
        StartInbox();
        auto result = Refresh();
        EXPECT_FALSE(result.Success);
        EXPECT_EQ(result.Details, "virel::cloud::CloudServicesError: " + c.details);
        EXPECT_TRUE(inbox_->Items().empty());
    }
}

TEST_F(InboxRefreshTest, OnlyTheNewestRemoteItemsAreShownAndCached) {
    const size_t kept = Inbox::MaxRemoteItemCount;
    std::string record = "{";
    for (size_t i = 0; i < kept + 50; ++i) {
        const std::string id = "n" + std::to_string(i);
        // Creation times rise by a minute per item, so n0 is the oldest. The record lists them
        // oldest first, and sorting by name would put n10 before n2, so the expected order can
        // only come from the creation times.
        record += (i ? ", \"" : "\"") + id + "\": " + SharedItem(id, kJan2026 + static_cast<long long>(i) * 60);
    }
    PublishSharedInbox(record + "}");
    StartInbox();
    EXPECT_TRUE(Refresh().Success);
    const auto ids = VisibleIds();
    ASSERT_EQ(ids.size(), kept);
    EXPECT_EQ(ids.front(), "n" + std::to_string(kept + 49));
    // There are 50 items too many, so the oldest, n0 to n49, are dropped and n50 is the last one
    // kept.
    EXPECT_EQ(ids.back(), "n50");
    EXPECT_EQ(CachedIds(), ids);
}

TEST_F(InboxRefreshTest, PushPayloadsRefreshByIdOrByFlag) {
    StartInbox();
    using Payload = std::map<std::string, std::optional<std::string>>;
    // A non-blank notification id or a flag set to a true value asks for a refresh. A blank or
    // null id does not count, but a null id does not stop a flag beside it from working.
    const struct {
        Payload payload;
        bool refreshes;
    } cases[] = {
        {{{"NotificationID", "abc"}}, true},
        {{{"refresh_inbox", "1"}}, true},
        {{{"inboxRefresh", "no"}}, false},
        {{{"id", std::nullopt}, {"inboxRefresh", "TRUE"}}, true},
        {{{"id", "  "}}, false},
        {{}, false},
    };
    for (const auto& c : cases) {
        // The log keeps the lines of earlier cases, so each case compares with the count taken
        // just before it.
        const std::size_t before = log_->CountContaining("surface=pxs_push");
        Inbox::HandleRemoteNotificationPayload(&c.payload);
        // One virtual second gives a started refresh time to log and end, so that the next case
        // does not join it.
        engine::Engine::RunFor(1.0);
        EXPECT_EQ(log_->CountContaining("surface=pxs_push") > before, c.refreshes) << c.payload.size();
    }
    // A null payload must simply be tolerated; the call passes by returning.
    Inbox::HandleRemoteNotificationPayload(nullptr);
}

}  // namespace
}  // namespace virel::notifications::testing
