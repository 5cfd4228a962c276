// Feedback delivered to the backend on a loopback server: the request, the status texts, the
// endpoint rules and the settings' sources.
#include <nlohmann/json.hpp>

#include "platform/cloud/Authentication.h"
#include "platform/cloud/CloudServices.h"
#include "platform/cloud/UserReporting.h"
#include "tests/services/feedback/FeedbackTestSupport.h"

namespace virel::services {
namespace {

using Status = VirelFeedbackSubmitStatus;

// Adds nothing to the shared fixture but gives these tests a suite name of their own.
class FeedbackBackendTest : public virel::testing::FeedbackTest {};

std::vector<std::string> KeysOf(const std::string& json) {
    std::vector<std::string> keys;
    // ordered_json keeps the keys as they stand in the text. Plain json sorts them, and the order
    // could not be checked.
    const auto parsed = nlohmann::ordered_json::parse(json);
    for (const auto& [key, value] : parsed.items()) keys.push_back(key);
    return keys;
}

TEST_F(FeedbackBackendTest, PostsTheFormWithTheBearerTokenAndTheKeysInOrder) {
    virel::testing::LoopbackHttpServer server;
    // The reply carries a marker text that the log is searched for at the end.
    server.Respond(201, "{\"id\":\"secret-response\"}");
    // The blanks around the address must be trimmed before use, and the query gives the log check
    // something that must not be printed.
    SetEndpoint("  " + server.Url("/v1/feedback?key=q") + " ");

    const VirelFeedbackSubmitResult result = Submit(BugReport());
    EXPECT_EQ(result.Status(), Status::Submitted);
    EXPECT_EQ(result.Title(), "Feedback sent");
    EXPECT_EQ(result.Details(), "Your feedback was submitted to the Virel feedback backend.");

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& request = requests[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/v1/feedback");
    EXPECT_EQ(request.Header("Content-Type"), "application/json");
    const std::string token = cloud::Authentication::AccessToken();
    // An empty token would let the header check pass with a bare "Bearer ", and searching the log
    // for an empty text would match every line.
    ASSERT_FALSE(token.empty());
    EXPECT_EQ(request.Header("Authorization"), "Bearer " + token);

    EXPECT_EQ(KeysOf(request.body),
              (std::vector<std::string>{"message", "category", "severity", "surface", "platform", "allowContact",
                                        "includeDiagnostics", "contactEmail", "stepsToReproduce", "expectedBehavior",
                                        "appVersion", "buildNumber", "os", "deviceModel", "plexoUserReportId",
                                        "transport", "connectionState"}));
    const auto body = nlohmann::json::parse(request.body);
    EXPECT_EQ(body["category"], "bug");
    EXPECT_EQ(body["severity"], "high");
    EXPECT_EQ(body["platform"], "android");
    EXPECT_EQ(body["os"], "");
    // No link or status model exists in this test, so these are the feedback service's answers for
    // that case.
    EXPECT_EQ(body["transport"], "none");
    EXPECT_EQ(body["connectionState"], "unknown");
    // dump() without arguments writes no spaces or line breaks, so equality shows that the body is
    // compact. It needs ordered_json too, or the keys would come back sorted.
    EXPECT_EQ(request.body, nlohmann::ordered_json::parse(request.body).dump()) << "compact JSON";

    EXPECT_TRUE(log_->Contains(
        "[VirelFeedbackService] Custom feedback backend configured. endpoint=127.0.0.1/v1/feedback, "
        "plexo_user_report=enabled"));
    EXPECT_TRUE(log_->Contains("submit succeeded. status=201, endpoint=127.0.0.1/v1/feedback"));
    // The lines must name the endpoint by host and path alone, and none may hold the token, the
    // query or the reply's text.
    for (const std::string& line : log_->Messages()) {
        EXPECT_EQ(line.find(token), std::string::npos) << line;
        EXPECT_EQ(line.find("key=q"), std::string::npos) << line;
        EXPECT_EQ(line.find("secret-response"), std::string::npos) << line;
    }
}

TEST_F(FeedbackBackendTest, StatusCodesGiveTheirTexts) {
    virel::testing::LoopbackHttpServer server;
    SetEndpoint(server.Url("/feedback"));
    const std::string authorization = "This build could not be authorized by the feedback service. Try again later.";
    const std::string busy = "The feedback service is busy. Wait a moment and try again.";
    const std::string notAccepted =
        "The feedback service could not accept the submission. Review the report and try again.";
    // 401 and 403 share a text, and so do 408 and 429. 404 has its own, and 400 and 418 show the
    // text for other refused requests.
    const struct {
        int status;
        std::string details;
    } cases[] = {
        {401, authorization},
        {403, authorization},
        {404, "The feedback service is not available for this build. Try again later."},
        {408, busy},
        {429, busy},
        {400, notAccepted},
        {418, notAccepted},
        {503, "The feedback service is temporarily unavailable. Try again later."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        // Only the reply changes between rows. The endpoint stays the same, so the settings
        // resolved by the first submit serve the whole loop.
        server.Respond(c.status, "{\"error\":\"body-of-failure\"}");
        const VirelFeedbackSubmitResult result = Submit(BugReport());
        EXPECT_EQ(result.Status(), Status::Failed);
        EXPECT_EQ(result.Title(), "Feedback failed to send");
        EXPECT_EQ(result.Details(), c.details);
        EXPECT_TRUE(log_->Contains("[VirelFeedbackService] Custom feedback backend submit failed. status=" +
                                   std::to_string(c.status) + ", endpoint=127.0.0.1/feedback. Response content omitted."));
    }
    // The log is not cleared in this test, so one check after the loop covers the replies of each
    // row.
    EXPECT_FALSE(log_->Contains("body-of-failure"));
}

TEST_F(FeedbackBackendTest, NoServerMeansTheBackendCouldNotBeReached) {
    std::string endpoint;
    {
        // The server is started just to obtain a local address and is gone at the end of this
        // block, so nothing answers there when the form is sent. With no HTTP reply, the logged
        // status is 0.
        virel::testing::LoopbackHttpServer closed;
        endpoint = closed.Url("/feedback");
    }
    SetEndpoint(endpoint);
    const VirelFeedbackSubmitResult result = Submit(BugReport());
    EXPECT_EQ(result.Status(), Status::Failed);
    EXPECT_EQ(result.Details(), "The feedback backend could not be reached. Check your connection and try again.");
    EXPECT_TRUE(log_->Contains("submit failed. status=0, endpoint=127.0.0.1/feedback. Response content omitted."));
}

TEST_F(FeedbackBackendTest, AnEndpointThatIsNotHttpsIsNotConfigured) {
    // Removes the diagnostic report service too, so an invalid endpoint leaves the form with
    // nowhere to go and the result is NotConfigured and not a partial success.
    cloud::UserReporting::Unregister(cloud::UserReporting::ServiceName);
    virel::testing::LoopbackHttpServer server;
    // Plain http is refused for a host that is not loopback, and ftp is refused even for
    // 127.0.0.1. An address without a scheme and a file address fail as well.
    for (const std::string& endpoint : {std::string("http://feedback.example.com/v1"), std::string("ftp://127.0.0.1/x"),
                                       std::string("feedback.example.com/v1"), std::string("file:///tmp/feedback")}) {
        SCOPED_TRACE(endpoint);
        engine::Engine::Shutdown();  // a new run: the settings are resolved once per run
        engine::Engine::Boot();
        // Empties the log so that the count below belongs to this endpoint alone.
        log_->Clear();
        SetEndpoint(endpoint);
        const VirelFeedbackSubmitResult result = Submit(BugReport());
        EXPECT_EQ(result.Status(), Status::NotConfigured);
        const auto warnings = log_->Messages(engine::LogType::Warning);
        // The invalid endpoint is reported once per run, as the first warning, and under the word
        // "invalid" instead of the address itself.
        EXPECT_EQ(log_->CountContaining("endpoint=invalid"), 1u);
        ASSERT_FALSE(warnings.empty());
        EXPECT_NE(warnings.front().find("endpoint=invalid"), std::string::npos);
    }
    FeedbackBackendConfig config{true, "http://localhost:8080/x", true};
    EXPECT_TRUE(config.IsConfigured()) << "plain http only for loopback hosts";
    config.Endpoint = "https://user:pw@feedback.example.com:8443/v1/send?k=1#f";
    // The log form keeps host and path only: the scheme, "user:pw@", the port 8443, the query and
    // the fragment are all left out. A blank endpoint is logged as "missing", which tells it apart
    // from an invalid one.
    EXPECT_EQ(config.EndpointForLog(), "feedback.example.com/v1/send");
    config.Endpoint = " ";
    EXPECT_EQ(config.EndpointForLog(), "missing");
    EXPECT_TRUE(server.Requests().empty());
}

// Goes through three runs: the asset alone, the variable over the same asset, and an asset that
// cannot be used. Settings are resolved once per run, so each change needs a Shutdown and Boot to
// take effect.
TEST_F(FeedbackBackendTest, TheAssetConfiguresTheBackendAndTheVariableOverridesItsEndpoint) {
    virel::testing::LoopbackHttpServer server;
    assets_.Write(VirelFeedbackService::BackendConfigResourceName,
                  "{\"endpoint\": \"" + server.Url("/from-asset") + "\", \"submitPlexoUserReport\": false}");
    VirelFeedbackSubmission form = BugReport();
    // Asks for system info so that the plain success text shows the asset's false winning over the
    // form.
    form.IncludeSystemInfo = true;
    EXPECT_EQ(Submit(form).Details(), "Your feedback was submitted to the Virel feedback backend.")
        << "no diagnostic report when the asset turns it off";
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].path, "/from-asset");

    engine::Engine::Shutdown();
    engine::Engine::Boot();
    SetEndpoint(server.Url("/from-variable"));
    Submit(BugReport());
    // The server outlives the restarts and keeps counting, so the second run's request is at index
    // 1.
    ASSERT_EQ(server.Requests().size(), 2u);
    EXPECT_EQ(server.Requests()[1].path, "/from-variable");

    engine::Engine::Shutdown();
    engine::Engine::Boot();
    // Left in place, the variable would still supply an endpoint and cover up the bad asset.
    unsetenv("VIREL_FEEDBACK_ENDPOINT");
    cloud::UserReporting::Unregister(cloud::UserReporting::ServiceName);
    // This is valid JSON, but the endpoint is a number where a text is needed. That is reported
    // like a parse failure and leaves the backend unconfigured.
    assets_.Write(VirelFeedbackService::BackendConfigResourceName, "{\"endpoint\": 5}");
    EXPECT_EQ(Submit(BugReport()).Status(), Status::NotConfigured);
    EXPECT_TRUE(log_->Contains("[VirelFeedbackService] Could not parse VirelFeedbackBackendConfig resource. "));
    EXPECT_EQ(server.Requests().size(), 2u);
}

TEST_F(FeedbackBackendTest, ACloudStartThatFailedIsNotRetriedInTheRun) {
    virel::testing::LoopbackHttpServer server;
    SetEndpoint(server.Url("/feedback"));
    int starts = 0;
    cloud::CloudServices::SetStartHook([&starts] {
        ++starts;
        // Returns a task that has already failed instead of throwing from the hook, so the error
        // arrives the way a failed asynchronous start would deliver it.
        return engine::Task<void>::FromException(std::make_exception_ptr(cloud::CloudServicesError("offline")));
    });
    // Both submits fall in one run. The second gets the same failure text without calling the hook
    // again, so the count stays at 1 and the log line appears once.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const VirelFeedbackSubmitResult result = Submit(BugReport());
        EXPECT_EQ(result.Status(), Status::Failed);
        EXPECT_EQ(result.Details(),
                  "The feedback service could not establish a secure app session. Check your connection and try again.");
    }
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(log_->CountContaining("Plexo Services initialization failed. Feedback submit will no-op. offline"), 1u);
    // The failed start ends the submit before anything is posted, although the endpoint itself is
    // valid and the server is listening.
    EXPECT_TRUE(server.Requests().empty());
}

}  // namespace
}  // namespace virel::services
