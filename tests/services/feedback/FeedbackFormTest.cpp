// The shared feedback form: when it may be sent, and a send from start to its reported outcome,
// with the failure logged by type under the host's prefix.
#include <gtest/gtest.h>

#include "platform/cloud/UserReporting.h"
#include "platform/engine/Object.h"
#include "services/feedback/VirelFeedbackForm.h"
#include "tests/services/feedback/FeedbackTestSupport.h"

namespace virel::testing {
namespace {

using services::VirelFeedbackForm;
using services::VirelFeedbackKind;
using services::VirelFeedbackSeverity;
using services::VirelFeedbackSubmitResult;
using services::VirelFeedbackSubmitStatus;

// The form is a plain object, so the test needs some component on which to start its send
// coroutine; this empty one serves.
class RoutineHost : public engine::Component {
    VIREL_COMPONENT("Test.FeedbackRoutineHost")
};

// Stands in for the form's owner, counting starts and keeping results in order of arrival, so a
// test can tell one completion from a repeated one.
class RecordingHost : public services::VirelFeedbackFormHost {
public:
    void OnFeedbackSubmitStarted() override { ++started; }
    void OnFeedbackSubmitCompleted(const VirelFeedbackSubmitResult& result) override { results.push_back(result); }
    int started = 0;
    std::vector<VirelFeedbackSubmitResult> results;
};

class FeedbackFormTest : public FeedbackTest {
protected:
    // Must stay above form_, which is constructed with a reference to it: members are built in
    // declaration order and destroyed in reverse, so the host outlives the form.
    RecordingHost host_;
    VirelFeedbackForm form_{host_, "[Test] Feedback submit", VirelFeedbackSeverity::Low};
};

TEST_F(FeedbackFormTest, AReportNeedsBothTextsAndAComplimentOnlyTheFirst) {
    const struct {
        VirelFeedbackKind kind;
        const char *first, *second;
        bool sendable;
    } cases[] = {
        {VirelFeedbackKind::BugReport, "It froze", "Keep going", true},
        {VirelFeedbackKind::BugReport, "It froze", " \n", false},
        {VirelFeedbackKind::FeatureRequest, "  ", "More", false},
        {VirelFeedbackKind::GeneralFeedback, "Nice", "", false},
        {VirelFeedbackKind::Compliment, "Lovely", "", true},
        {VirelFeedbackKind::Compliment, "\t", "Extra", false},
    };
    // Text made of whitespace counts as missing: " \n" blocks a bug report although its first text
    // is filled, and a compliment with "\t" is blocked although its second text is "Extra".
    for (const auto& c : cases) {
        SCOPED_TRACE(VirelFeedbackForm::KindLabel(c.kind) + ": '" + c.first + "' / '" + c.second + "'");
        form_.SetKind(c.kind);
        EXPECT_EQ(form_.CanSubmit(c.first, c.second), c.sendable);
    }
}

TEST_F(FeedbackFormTest, ASendThatIsNotConfiguredEndsFreeAndLogsItsStatus) {
    // The fixture already leaves the backend asset blank and the endpoint variable unset, so
    // removing this service takes away the last destination.
    cloud::UserReporting::Unregister(cloud::UserReporting::ServiceName);
    auto* runner = engine::GameObject::Create("Runner")->AddComponent<RoutineHost>();
    runner->StartCoroutine(form_.Submit(BugReport()));
    // Checked before a frame is stepped: starting the coroutine must itself notify the host.
    EXPECT_EQ(host_.started, 1);
    ASSERT_TRUE(PollUntil([&] { return !form_.SubmitInProgress(); }, std::chrono::seconds(10),
                          [] { engine::Engine::Step(); }));
    ASSERT_EQ(host_.results.size(), 1u);
    EXPECT_EQ(host_.results[0].Status(), VirelFeedbackSubmitStatus::NotConfigured);
    EXPECT_TRUE(log_->Contains("[Test] Feedback submit completed without success. status=NotConfigured"));
}

TEST_F(FeedbackFormTest, NoResultIsReportedAsAFailureAndASuccessIsNotLogged) {
    form_.Complete(std::nullopt);
    ASSERT_EQ(host_.results.size(), 1u);
    EXPECT_EQ(host_.results[0].Status(), VirelFeedbackSubmitStatus::Failed);
    EXPECT_EQ(host_.results[0].Details(), "The feedback service returned no result. Try again later.");
    EXPECT_TRUE(log_->Contains("[Test] Feedback submit completed without success. status=Failed"));
    // Drops the failure line logged above; otherwise the search for the bare prefix below would
    // find it and fail.
    log_->Clear();
    form_.Complete(VirelFeedbackSubmitResult::Submitted());
    EXPECT_TRUE(host_.results.back().Success());
    EXPECT_FALSE(log_->Contains("[Test] Feedback submit"));
}

}  // namespace
}  // namespace virel::testing
