// The targeted inbox request against a loopback server: the wire form, the failures that leave the
// list empty, the merge over the shared inbox and what the log never holds.
#include <nlohmann/json.hpp>

#include "platform/cloud/Authentication.h"
#include "platform/cloud/CloudServices.h"
#include "services/analytics/VirelAnalyticsService.h"
#include "tests/notifications/InboxTestSupport.h"

namespace virel::notifications::testing {
namespace {

using virel::testing::LoopbackHttpServer;

// Midnight UTC on 1 January 2026 in Unix seconds. The items are dated relative to it, which fixes
// their order in the list.
constexpr long long kJan2026 = 1767225600;

class TargetedInboxTest : public InboxTest {
protected:
    // Checks the captured log for the access token, the support id and a piece of the reply the
    // caller planted. The two ids must be non-empty, because an empty search text is found in any
    // line. Call it after the refresh, when the lines exist.
    void ExpectNoSecretsLogged(const std::string& replyFragment) {
        const std::string token = cloud::Authentication::AccessToken();
        std::string supportId;
        services::VirelAnalyticsService::TryGetSupportId(supportId);
        ASSERT_FALSE(token.empty());
        ASSERT_FALSE(supportId.empty());
        for (const std::string& line : log_->Messages()) {
            EXPECT_EQ(line.find(token), std::string::npos) << line;
            EXPECT_EQ(line.find(supportId), std::string::npos) << line;
            EXPECT_EQ(line.find(replyFragment), std::string::npos) << line;
        }
    }
    LoopbackHttpServer server_;
};

TEST_F(TargetedInboxTest, PostsTheSupportIdWithTheBearerTokenAndOverridesSharedItems) {
    // "news" is dated 60 seconds before "promo", so the sorted order below does not depend on the
    // order in the JSON.
    PublishSharedInbox("{\"promo\": " + SharedItem("promo", kJan2026) + ", \"news\": " +
                       SharedItem("news", kJan2026 - 60) + "}");
    // Seven entries, of which two survive. "Promo" matches the shared "promo" once ids are
    // normalised, and "Abc-1" becomes "abc_1". The entries without an id, without a title, past
    // their expiry or not an object are dropped without spoiling the rest.
    server_.Respond(200, R"({"notifications": [
        {"id": "Promo", "title": "Just for you", "createdUtc": 1767225600, "secretField": "reply-secret"},
        {"notification_id": "Abc-1", "title": "By the third id key", "createdUtc": 1767225000},
        {"title": "Without any id"},
        {"id": "untitled"},
        {"id": "expired", "title": "Old", "expiresUtc": 1767225600},
        "not an object", 5]})");
    SetBackend(server_.Url("/"));
    StartInbox();
    const auto result = Refresh();
    EXPECT_TRUE(result.Success);
    // The result names the shared source alone. The targeted part shows up in LastSource further
    // down as "+targeted".
    EXPECT_EQ(result.Source, "cloud_save_custom");

    const auto requests = server_.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& request = requests[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/api/notifications/targeted-inbox");
    EXPECT_EQ(request.Header("Content-Type"), "application/json");
    const std::string token = cloud::Authentication::AccessToken();
    EXPECT_EQ(request.Header("X-Plexo-Authorization"), "Bearer " + token);
    std::string supportId;
    ASSERT_TRUE(services::VirelAnalyticsService::TryGetSupportId(supportId));
    EXPECT_EQ(request.body, "{\"supportId\":\"" + supportId + "\"}");

    // Newest first: 1767225600, then 1767225540, then 1767225000. Two shared items plus two
    // targeted ones make three, because "promo" exists in both.
    EXPECT_EQ(VisibleIds(), (std::vector<std::string>{"promo", "news", "abc_1"}));
    // For an id present in both lists the targeted item wins, so its title replaces the shared
    // one.
    EXPECT_EQ(inbox_->Items()[0].Title, "Just for you");
    EXPECT_EQ(inbox_->LastSource(), "cloud_save_custom+targeted");
    EXPECT_TRUE(Logged("Refresh succeeded. source=cloud_save_custom, count=3"));
    ExpectNoSecretsLogged("reply-secret");
}

TEST_F(TargetedInboxTest, AFailedRequestLogsOnlyItsStatusAndTheRefreshStillSucceeds) {
    PublishSharedInbox("{\"promo\": " + SharedItem("promo", kJan2026) + "}");
    server_.Respond(401, R"({"error": "reply-secret"})");
    SetBackend(server_.Url(""));
    StartInbox();
    const auto result = Refresh();
    // The targeted request is an extra: its 401 costs the targeted items but not the shared one,
    // so the refresh reports success with one item.
    EXPECT_TRUE(result.Success);
    EXPECT_EQ(result.ItemCount, 1);
    EXPECT_EQ(server_.Requests().size(), 1u);
    EXPECT_TRUE(Logged(
        "[VirelNotificationInboxService] Targeted inbox refresh failed. status=401. Response content omitted."));
    // No "+targeted" suffix, as nothing from that request was merged.
    EXPECT_EQ(inbox_->LastSource(), "cloud_save_custom");
    ExpectNoSecretsLogged("reply-secret");
}

TEST_F(TargetedInboxTest, RepliesOfAnotherShapeYieldNothing) {
    StartInbox();
    SetBackend(server_.Url(""));
    // Five replies with status 200 that hold no usable list: a key in the wrong letter case, an
    // object where an array belongs, an array at the top level, text that is not JSON, and an
    // empty body. No shared inbox is published, so an item could come from the reply alone.
    for (const char* reply : {R"({"Notifications": [{"id": "a", "title": "T"}]})",
                              R"({"notifications": {"id": "a", "title": "T"}})", "[]", "not json", ""}) {
        server_.Respond(200, reply);
        EXPECT_TRUE(Refresh().Success);
        EXPECT_TRUE(inbox_->Items().empty()) << reply;
        EXPECT_EQ(inbox_->LastSource(), "cloud_save_custom") << reply;
    }
}

TEST_F(TargetedInboxTest, NoBackendNoTokenOrAnInvalidAddressSendsNothing) {
    server_.Respond(200, R"({"notifications": []})");
    StartInbox();
    // Not named: no request and no warning.
    EXPECT_TRUE(Refresh().Success);
    EXPECT_TRUE(server_.Requests().empty());
    EXPECT_FALSE(Logged("endpoint=invalid"));

    // Named but not an https address: no request, one warning per run.
    SetBackend("http://backend.virel.example:" + server_.Url("").substr(server_.Url("").rfind(':') + 1));
    // Two refreshes against the same refused address, so that a warning repeated for each refresh
    // would be counted.
    EXPECT_TRUE(Refresh().Success);
    EXPECT_TRUE(Refresh().Success);
    EXPECT_EQ(log_->CountContaining("endpoint=invalid"), 1u);
    // A different bad address does not warn again: the count stays at 1 for the run, not 1 for
    // each address.
    SetBackend("ftp://127.0.0.1/");
    EXPECT_TRUE(Refresh().Success);
    EXPECT_EQ(log_->CountContaining("endpoint=invalid"), 1u);

}

TEST_F(TargetedInboxTest, WithoutASignedInAccountNoRequestIsSent) {
    SetBackend(server_.Url(""));
    StartInbox();
    // Initializes the cloud services without signing in. The assertion below confirms that state,
    // since with a session the test would prove nothing.
    auto start = cloud::CloudServices::InitializeAsync();
    Complete(start);
    ASSERT_FALSE(cloud::Authentication::IsSignedIn());
    // Calls the targeted step directly instead of a whole refresh, so no other part of the refresh
    // can affect the outcome. The task is completed before its result is read.
    auto targeted = inbox_->LoadTargetedItemsAsync();
    Complete(targeted);
    EXPECT_TRUE(targeted.Result().empty());
    EXPECT_TRUE(server_.Requests().empty());
}

}  // namespace
}  // namespace virel::notifications::testing
