// The push subscription against a loopback backend (wire form, collapsing, failures) and the
// remote-notification handler (inbox refresh, opening the panel).
#include "notifications/NotificationsManager.h"
#include "notifications/panel/VirelNotificationInboxOverlay.h"
#include "notifications/push/VirelPushSubscriptionService.h"
#include "platform/cloud/Authentication.h"
#include "platform/storage/KeyValueStore.h"
#include "services/analytics/VirelAnalyticsService.h"
#include "session/preferences/VirelPreferenceKeys.h"
#include "tests/notifications/InboxTestSupport.h"

namespace virel::notifications::testing {
namespace {

using Keys = session::VirelPreferenceKeys;
using Subscription = VirelPushSubscriptionService;
using storage::Prefs;
using virel::testing::LoopbackHttpServer;

// Runs the sync loop against a local server, with the engine stepped by hand. A request makes
// progress while a helper polls, so a test has to wait through the helpers before it looks at the
// server.
class PushSubscriptionTest : public InboxTest {
protected:
    void SetUp() override {
        InboxTest::SetUp();
        // Seeds a grant, because a refused one turns the payload to disabled with no categories,
        // as the table test further down shows.
        Prefs::SetInt(NotificationsManager::NotificationsGrantedKey, 1);
    }
    // Frames until the sync loop has ended.
    void SyncToEnd() {
        // Steps the engine between polls, since the sync needs frames to move on. The ten seconds
        // bound a hang. A failed ASSERT here leaves this helper, not the calling test.
        ASSERT_TRUE(virel::testing::PollUntil([] { return !Subscription::IsSyncInFlight(); }, std::chrono::seconds(10),
                                              [] { engine::Engine::Step(); }));
    }
    // Waits until the server has received the given number of requests. Together with Hold it
    // proves that a sync is really in flight before the test queues more.
    void WaitForRequests(size_t count) {
        ASSERT_TRUE(virel::testing::PollUntil([&] { return server_.Requests().size() >= count; },
                                              std::chrono::seconds(10), [] { engine::Engine::Step(); }));
    }
    // A body without a pushToken gives an empty string, which then fails the caller's comparison,
    // while a body that is not JSON makes parse throw.
    static std::string TokenOf(const virel::testing::RecordedRequest& request) {
        return nlohmann::json::parse(request.body).value("pushToken", "");
    }
    LoopbackHttpServer server_;
};

TEST_F(PushSubscriptionTest, PostsTheSubscriptionWithTheBearerTokenAndNoSecretInTheLog) {
    SetBackend(server_.Url(""));
    server_.Respond(200, R"({"echo": "reply-secret"})");
    // The blanks around the token are deliberate: the body below must carry the trimmed
    // "push-token-1".
    Subscription::RequestSync("  push-token-1 ");
    SyncToEnd();

    const auto requests = server_.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/api/notifications/subscription");
    EXPECT_EQ(requests[0].Header("Content-Type"), "application/json");
    const std::string accessToken = cloud::Authentication::AccessToken();
    // Must not be empty, because searching a log line for an empty string succeeds at position 0
    // and the loop below would fail on each line.
    ASSERT_FALSE(accessToken.empty());
    EXPECT_EQ(requests[0].Header("X-Plexo-Authorization"), "Bearer " + accessToken);
    std::string supportId;
    ASSERT_TRUE(services::VirelAnalyticsService::TryGetSupportId(supportId));
    // Compared as text and not as parsed JSON, so the order of the fields and the absence of
    // spaces are part of what is checked. A new or moved payload field needs a change here.
    EXPECT_EQ(requests[0].body,
              R"({"enabled":true,"platform":"android","pushToken":"push-token-1",)"
              R"("categories":["system","product_device_updates","content_experiences","news_promotions"],"appVersion":")" +
                  engine::Application::Version() + R"(","developmentBuild":)" +
                  (engine::Application::IsDebugBuild() ? "true" : "false") + R"(,"supportId":")" + supportId + R"("})");
    EXPECT_TRUE(Logged("[VirelPushSubscriptionService] Mobile notification preferences synchronized."));
    // Walks the captured log for three values: the push token, the access token and a fragment of
    // the server's reply.
    for (const std::string& line : log_->Messages()) {
        EXPECT_EQ(line.find("push-token-1"), std::string::npos) << line;
        EXPECT_EQ(line.find(accessToken), std::string::npos) << line;
        EXPECT_EQ(line.find("reply-secret"), std::string::npos) << line;
    }
}

TEST_F(PushSubscriptionTest, RequestsDuringOneInFlightCollapseIntoOneWithTheNewestToken) {
    SetBackend(server_.Url(""));
    // The server keeps its answer back until Release, so the first sync stays in flight while
    // further requests arrive.
    server_.Hold();
    Subscription::RequestSync("in-flight");
    WaitForRequests(1);
    Subscription::RequestSync("token-a");
    Subscription::RequestSync("token-b");
    Subscription::RequestSync("token-c");
    // A blank token must not replace the waiting one. If it did, the second request would not
    // carry "token-c".
    Subscription::RequestSync("   ");
    server_.Release();
    SyncToEnd();
    const auto requests = server_.Requests();
    // Five calls give two requests: the one already under way and one for the newest usable token,
    // so token-a and token-b are never sent.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(TokenOf(requests[0]), "in-flight");
    EXPECT_EQ(TokenOf(requests[1]), "token-c");
}

TEST_F(PushSubscriptionTest, AFailedReplyWarnsWithItsStatusAndWaitsForTheNextTrigger) {
    SetBackend(server_.Url(""));
    server_.Respond(401, R"({"error": "reply-secret"})");
    server_.Hold();
    Subscription::RequestSync("first");
    WaitForRequests(1);
    // Queued behind the request that is about to fail. The failure drops this follow-up, so
    // "second" never reaches the server.
    Subscription::RequestSync("second");
    server_.Release();
    SyncToEnd();
    // Ten more frames give a stray follow-up or automatic retry the chance to show itself before
    // the requests are counted.
    engine::Engine::RunFrames(10);
    EXPECT_EQ(server_.Requests().size(), 1u);
    EXPECT_TRUE(Logged(
        "[VirelPushSubscriptionService] Mobile notification preference sync failed. status=401. Response content omitted."));
    EXPECT_FALSE(Logged("reply-secret"));

    // After a failure the service is still usable: a fresh trigger sends its own token, not the
    // one dropped before.
    server_.Respond(200);
    Subscription::RequestSync("third");
    SyncToEnd();
    ASSERT_EQ(server_.Requests().size(), 2u);
    EXPECT_EQ(TokenOf(server_.Requests()[1]), "third");
}

TEST_F(PushSubscriptionTest, NothingIsSentForABlankTokenNoBackendOrAnInvalidOne) {
    // No backend has been set yet, so this covers a valid token with nowhere to send it.
    Subscription::RequestSync("token");
    SyncToEnd();
    SetBackend(server_.Url(""));
    Subscription::RequestSync(" \t ");
    SyncToEnd();
    // A plain http address on a host other than the loopback one is refused. The second request
    // below meets the same address and must not add a second warning.
    SetBackend("http://backend.virel.example/");
    Subscription::RequestSync("token");
    SyncToEnd();
    Subscription::RequestSync("token");
    SyncToEnd();
    EXPECT_TRUE(server_.Requests().empty());
    EXPECT_EQ(log_->CountContaining("[VirelPushSubscriptionService] The notification backend is not an https address"),
              1u);
}

TEST_F(PushSubscriptionTest, ThePayloadFollowsTheGrantAndThePreferenceGroups) {
    // Each row gives the grant, the stored preference keys and the expected result. In "only
    // product news" the battery, scent and update keys are all 0, which removes
    // product_device_updates, and the content key removes content_experiences. "system" stays, as
    // it hangs on no single group. With the main switch at 0 the list is empty although the grant
    // is 1.
    const struct {
        const char* name;
        int granted;
        std::vector<std::pair<std::string_view, int>> stored;
        bool enabled;
        std::vector<std::string> categories;
    } cases[] = {
        {"refused", 0, {}, false, {}},
        {"granted, nothing chosen", 1, {}, true,
         {"system", "product_device_updates", "content_experiences", "news_promotions"}},
        {"only product news",
         1,
         {{Keys::LowBatteryNotificationsEnabledKey, 0},
          {Keys::ScentEmptyOrExpiredNotificationsEnabledKey, 0},
          {Keys::UpdateAvailableNotificationsEnabledKey, 0},
          {Keys::ContentExperiencesNotificationsEnabledKey, 0},
          {Keys::ProductNewsNotificationsEnabledKey, 1}},
         true,
         {"system", "news_promotions"}},
        {"app switch off", 1, {{Keys::NotificationsEnabledKey, 0}}, false, {}},
    };
    for (const auto& c : cases) {
        // Clears the keys of the previous row, and with them the grant from SetUp, which is why
        // the grant is written again on the next line.
        Prefs::DeleteAll();
        Prefs::SetInt(NotificationsManager::NotificationsGrantedKey, c.granted);
        for (const auto& [key, value] : c.stored) Prefs::SetInt(key, value);
        const auto payload = Subscription::BuildPayload("t");
        EXPECT_EQ(payload.enabled, c.enabled) << c.name;
        EXPECT_EQ(payload.categories, c.categories) << c.name;
        EXPECT_EQ(payload.platform, "android") << c.name;
    }
}

TEST_F(PushSubscriptionTest, RemotePayloadsRefreshTheInboxAndOpenThePanelByTheirFlag) {
    PublishSharedInbox("{\"promo\": " + SharedItem("promo", 1767225600) + "}");
    StartInbox();
    // A null payload is accepted and logged, without any key to list.
    NotificationsManager::HandlePxsRemoteNotificationReceived(nullptr);
    EXPECT_TRUE(Logged("[NotificationsManager] PXS remote notification received with no payload."));

    // The log may name the keys of a payload but not their values, so one value is made easy to
    // search for.
    const cloud::PushPayload refresh{{"NotificationID", "abc"}, {"title", "secret value"}};
    NotificationsManager::HandlePxsRemoteNotificationReceived(&refresh);
    EXPECT_TRUE(Logged("[NotificationsManager] PXS remote notification received. Keys: NotificationID, title"));
    EXPECT_FALSE(Logged("secret value"));
    // The inbox was empty until the notification came, so an item appearing shows that the payload
    // set off a refresh. Without an open flag the panel stays closed.
    ASSERT_TRUE(engine::Engine::RunUntil([&] { return !inbox_->Items().empty(); }, 20.0));
    EXPECT_FALSE(VirelNotificationInboxOverlay::IsOpen());

    // The flag is found under several spellings, whatever the letter case, and with or without the
    // underscore. Just "1" and "true" open the panel here. "yes", a padded zero, a missing value
    // and "False" do not.
    const struct {
        cloud::PushPayload payload;
        bool opens;
    } cases[] = {
        {{{"open_inbox", "1"}}, true},
        {{{"openInbox", "yes"}}, false},
        {{{"OPENINBOX", "true"}}, true},
        {{{"show_inbox", " 0 "}}, false},
        {{{"showInbox", std::nullopt}}, false},
        {{{"SHOW_INBOX", "False"}}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NotificationsManager::ShouldOpenInboxFromRemoteNotification(&c.payload), c.opens)
            << c.payload.begin()->first;
    }
    // Runs the first row through the full handler, so the decision tested above leads to an open
    // panel that names its source.
    NotificationsManager::HandlePxsRemoteNotificationReceived(&cases[0].payload);
    ASSERT_TRUE(VirelNotificationInboxOverlay::IsOpen());
    EXPECT_EQ(VirelNotificationInboxOverlay::Current()->surface(), "mobile_push");
}

TEST_F(PushSubscriptionTest, ADesktopNeverRegistersForPush) {
    // The platform is switched before the component exists, so the manager also starts up as on a
    // desktop.
    engine::Application::SetPlatform(engine::RuntimePlatform::WindowsPlayer);
    auto* manager = engine::GameObject::Create("Notifications Manager")->AddComponent<NotificationsManager>();
    engine::Engine::Step();
    manager->RegisterPxsPushNotificationsIfEnabled();
    EXPECT_TRUE(Logged("[NotificationsManager] PXS push registration skipped outside Android/iOS player."));
    // The skip leaves no registration state behind, not even a failed one.
    EXPECT_FALSE(Prefs::HasKey(NotificationsManager::PxsPushRegistrationStateKey));
}

}  // namespace
}  // namespace virel::notifications::testing
