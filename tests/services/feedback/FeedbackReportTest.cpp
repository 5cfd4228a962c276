// The form's validation, the user-report fallback and diagnostic report, and the text rules.
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/cloud/UserReporting.h"
#include "platform/engine/Files.h"
#include "services/analytics/VirelAnalyticsService.h"
#include "tests/services/feedback/FeedbackTestSupport.h"

namespace virel::services {
namespace {

using Status = VirelFeedbackSubmitStatus;

class FeedbackReportTest : public virel::testing::FeedbackTest {
protected:
    // Reads the local report store, which holds one JSON document per line. A store that was never
    // written fails to open, the loop does not run and the result is empty; a malformed line makes
    // parse throw and fails the test.
    std::vector<nlohmann::json> SentReports() const {
        std::vector<nlohmann::json> reports;
        std::ifstream in(cloud::UserReporting::ReportsFilePath());
        for (std::string line; std::getline(in, line);) reports.push_back(nlohmann::json::parse(line));
        return reports;
    }
};

// Each form breaks one rule, and the details text tells which rule stopped it. The compliment
// never gets a WhatHappened, so it meets its own wording instead of the bug report's. The
// user-report service is still registered here, so the empty store at the end shows that
// validation comes before delivery.
TEST_F(FeedbackReportTest, InvalidFormsAreNotSent) {
    VirelFeedbackSubmission noWhat = BugReport();
    noWhat.WhatHappened = "  ";
    VirelFeedbackSubmission compliment;
    compliment.FeedbackType = "Compliment";
    VirelFeedbackSubmission noExpected = BugReport();
    noExpected.ExpectedBehavior = "";
    const struct {
        std::optional<VirelFeedbackSubmission> form;
        std::string details;
    } cases[] = {
        {std::nullopt, "Feedback was empty."},
        {noWhat, "Add what happened before sending feedback."},
        {compliment, "Tell us what you enjoyed before sending your compliment."},
        {noExpected, "Add what you expected before sending feedback."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.details);
        const VirelFeedbackSubmitResult result = Submit(c.form);
        EXPECT_EQ(result.Status(), Status::Invalid);
        EXPECT_EQ(result.Title(), "Feedback needs more detail");
        EXPECT_EQ(result.Details(), c.details);
    }
    EXPECT_TRUE(SentReports().empty());
}

TEST_F(FeedbackReportTest, WithoutAnyDestinationNothingIsConfigured) {
    cloud::UserReporting::Unregister(cloud::UserReporting::ServiceName);
    // ExpectedBehavior stays unset on purpose. Reaching NotConfigured rather than Invalid shows
    // that the form passed validation and then found no destination.
    VirelFeedbackSubmission compliment;
    compliment.FeedbackType = "Compliment";
    compliment.WhatHappened = "Lovely scents.";
    const VirelFeedbackSubmitResult result = Submit(compliment);
    EXPECT_EQ(result.Status(), Status::NotConfigured) << "a compliment needs no expected behaviour";
    EXPECT_EQ(result.Title(), "Feedback reporting is not configured");
    EXPECT_FALSE(result.Success());
    EXPECT_TRUE(log_->Contains("[VirelFeedbackService] Custom feedback backend config is not present"));
    EXPECT_TRUE(log_->Contains("Plexo User Reporting package is not available. Feedback submit no-op."));
}

TEST_F(FeedbackReportTest, WithoutABackendTheFormGoesToTheUserReportService) {
    VirelFeedbackSubmission form = BugReport();
    // Longer than the 4000 characters the description keeps, so the same send also covers the cut.
    form.WhatHappened = std::string(5000, 'w');
    const VirelFeedbackSubmitResult result = Submit(form);
    EXPECT_EQ(result.Status(), Status::Submitted);
    EXPECT_EQ(result.Details(), "Your report was submitted through Plexo User Reporting.");

    const auto reports = SentReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0]["summary"], "Bug Report - Scent Lab - High");
    const std::string description = reports[0]["description"];
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The 4000 letters must be followed at once by the next heading: one letter more or less in
    // the report and rfind returns npos instead of 0.
    EXPECT_EQ(description.rfind("What happened:\n" + std::string(4000, 'w') + "\n\nExpected behavior:\nA short burst.\n", 0),
              0u);
    EXPECT_NE(description.find("\nSteps to reproduce:\nPress Play twice.\n"), std::string::npos);
    EXPECT_NE(description.find("Surface: mobile_app_preferences\nIncluded system info: No\n"), std::string::npos);
    // These two lists are checked by position as well as content, so adding or reordering entries
    // in the report changes what this test must expect.
    EXPECT_EQ(reports[0]["metadata"].size(), 5u) << "no system metadata without consent";
    EXPECT_EQ(reports[0]["metadata"][0], (nlohmann::json{{"key", "feedback_type"}, {"value", "bug_report"}}));
    EXPECT_EQ(reports[0]["dimensions"][3], (nlohmann::json{{"dimension", "Surface"}, {"value", "mobile_app_preferences"}}));
    EXPECT_TRUE(log_->Contains("Submitting Plexo User Report. project_id=missing, type=bug_report, topic=scent_lab, "
                               "surface=mobile_app_preferences"));
}

TEST_F(FeedbackReportTest, TheShippedConfigurationKeepsEachReportOnceInTheLocalStore) {
    // Takes the configuration from the source tree and writes it over the fixture's blank asset,
    // so the test follows the file the app really ships with. If that file gains a working
    // backend, the expectations below no longer hold.
    const auto shipped = engine::ReadFile(std::string(VIREL_SOURCE_ASSETS_DIR) + "/VirelFeedbackBackendConfig.json");
    ASSERT_TRUE(shipped);
    assets_.Write(VirelFeedbackService::BackendConfigResourceName, *shipped);
    // Two different texts are sent so that the store can be checked for both failures at once: a
    // second send overwriting the first, which would leave one report, and a send stored twice,
    // which would leave more than two.
    for (const char* what : {"The preview did not play.", "The lid squeaks."}) {
        VirelFeedbackSubmission form = BugReport();
        form.WhatHappened = what;
        EXPECT_EQ(Submit(form).Status(), Status::Submitted) << what;
    }
    const auto reports = SentReports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_NE(reports[0]["description"].get<std::string>().find("The preview did not play."), std::string::npos);
    EXPECT_NE(reports[1]["description"].get<std::string>().find("The lid squeaks."), std::string::npos);
    EXPECT_TRUE(log_->Contains("[VirelFeedbackService] Custom feedback backend config is not present"));
}

TEST_F(FeedbackReportTest, SystemInfoAddsTheSupportIdAndADiagnosticReport) {
    virel::testing::LoopbackHttpServer server;
    // The variable supplies a backend although the asset is blank. The server answers 200 unless
    // told otherwise, so the feedback itself is delivered there, while the diagnostic report goes
    // to the local store.
    SetEndpoint(server.Url("/feedback"));
    engine::SystemInfo::SetOperatingSystem("Android OS 14");
    engine::SystemInfo::SetDeviceModel("Pixel Test");
    VirelFeedbackSubmission form = BugReport();
    form.IncludeSystemInfo = true;

    const VirelFeedbackSubmitResult result = Submit(form);
    EXPECT_EQ(result.Details(), "Your feedback was submitted and a diagnostic report was sent.");
    // The support id is the analytics recorder's.
    std::string supportId;
    // Asked for after the send, then compared with both the request body and the diagnostic
    // report, so the two can be matched to each other by this id.
    ASSERT_TRUE(VirelAnalyticsService::TryGetSupportId(supportId));
    ASSERT_EQ(server.Requests().size(), 1u);
    const auto body = nlohmann::ordered_json::parse(server.Requests()[0].body);
    EXPECT_EQ(body["supportId"], supportId);
    EXPECT_EQ(body["os"], "Android OS 14");
    EXPECT_EQ(body["deviceModel"], "Pixel Test");
    EXPECT_EQ(body["includeDiagnostics"], true);

    const auto reports = SentReports();
    ASSERT_EQ(reports.size(), 1u);
    std::map<std::string, std::string> metadata;
    // Turns the list of key and value pairs into a map so that order does not matter here. A key
    // that is absent reads as an empty string below, which fails the comparison with "true" or
    // "unknown" rather than throwing.
    for (const auto& pair : reports[0]["metadata"]) metadata[pair["key"]] = pair["value"];
    EXPECT_EQ(metadata["support_id"], supportId);
    EXPECT_EQ(metadata["include_system_info"], "true");
    EXPECT_EQ(metadata["firmware_version"], "unknown");
    EXPECT_EQ(metadata["connection_state"], "unknown");

    // A failing diagnostic report leaves the delivered feedback a success.
    cloud::UserReporting::Unregister(cloud::UserReporting::ServiceName);
    // The same form is sent again and the server still accepts it; just the diagnostic step has
    // lost its service. The details text therefore changes while the feedback still counts as
    // submitted.
    EXPECT_EQ(Submit(form).Details(), "Your feedback was submitted. The optional Plexo diagnostic report was not sent.");
}

TEST_F(FeedbackReportTest, AUserReportServiceWithoutItsSendOperationFails) {
    // Registers a service that can create a report and take its summary and description but is
    // given no way to send it. Creation calls back at once, so the send does not hang waiting for
    // a report. The expected status is Failed, not NotConfigured, because a service is present.
    cloud::UserReporting::Register(std::string(cloud::UserReporting::ServiceName), [] {
        auto service = std::make_shared<cloud::UserReportService>();
        service->createNewUserReport = [](std::function<void()> created) { created(); };
        service->setReportSummary = [](const std::string&) {};
        service->setReportDescription = [](const std::string&) {};
        return service;
    });
    const VirelFeedbackSubmitResult result = Submit(BugReport());
    EXPECT_EQ(result.Status(), Status::Failed);
    EXPECT_EQ(result.Details(), "Plexo User Reporting could not submit the report.");
    EXPECT_TRUE(log_->Contains("[VirelFeedbackService] Feedback submit failed. Plexo User Reporting API is missing one "
                               "or more required methods."));
}

TEST(FeedbackTextTest, CodesCategoriesSeveritiesAndCuts) {
    // Traced on the first case: the outer spaces go, letters become lower case, and the double
    // space and double hyphen each become one underscore, giving mobile_app_prefs. Blank input
    // gives "unknown", but "--!!" is not blank and has nothing left to keep, so it gives an empty
    // code. The two bytes of the accented letter are dropped without leaving an underscore.
    const struct {
        std::string in, code;
    } codes[] = {{" Mobile  App--Prefs ", "mobile_app_prefs"}, {"", "unknown"}, {" \t", "unknown"}, {"--!!", ""},
                 {"Bug Report", "bug_report"}, {"Caf\xC3\xA9 au lait", "caf_au_lait"}};
    for (const auto& c : codes) EXPECT_EQ(VirelFeedbackService::NormalizeCode(c.in), c.code) << c.in;

    // The display label and the short form of a bug share a category, compliments are filed with
    // general feedback, and a type that is not recognised falls to "other".
    const struct {
        std::string type, category;
    } categories[] = {{"Bug Report", "bug"},        {"bug", "bug"},
                      {"Feature Request", "feature_request"}, {"General Feedback", "feedback"},
                      {"Compliment", "feedback"},   {"Question", "other"}};
    for (const auto& c : categories) EXPECT_EQ(VirelFeedbackService::ResolveBackendCategory(c.type), c.category);
    EXPECT_EQ(VirelFeedbackService::ResolveBackendSeverity("Critical"), "critical");
    // An empty or unrecognised severity falls back to "medium" instead of being passed on.
    EXPECT_EQ(VirelFeedbackService::ResolveBackendSeverity(""), "medium");
    EXPECT_EQ(VirelFeedbackService::ResolveBackendSeverity("urgent"), "medium");

    // Cuts count UTF-16 code units and never split a character.
    const std::string emoji = "\xF0\x9F\x98\x80";  // two units
    // "ab" takes two units and the emoji two more. A limit of 3 would cut the emoji in half, so
    // the result stops at 2 units; a limit of 4 fits it whole and leaves out just the "c".
    EXPECT_EQ(VirelFeedbackService::Truncate("ab" + emoji + "c", 3), "ab");
    EXPECT_EQ(VirelFeedbackService::Truncate("ab" + emoji + "c", 4), "ab" + emoji);
    EXPECT_EQ(VirelFeedbackService::Truncate("abc", 0), "");
    EXPECT_EQ(VirelFeedbackService::SafeDisplayValue("  "), "Unknown");
    // The value is trimmed before it is cut to 128. In the other order the leading space would use
    // up one place and leave 127 letters.
    EXPECT_EQ(VirelFeedbackService::SafeDisplayValue(" " + std::string(200, 'x')), std::string(128, 'x'));
}

}  // namespace
}  // namespace virel::services
