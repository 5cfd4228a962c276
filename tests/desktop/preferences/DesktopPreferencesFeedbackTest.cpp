// The Send Feedback form on the simulated device: when the send button becomes clickable, the
// compliment form's shape and what it sends, the prefill from a device-error notification, and the
// send's outcome in the status notice.
#include <gtest/gtest.h>

#include <chrono>

#include "desktop/preferences/DesktopPreferencesController.h"
#include "notifications/panel/VirelNotificationFeedbackContext.h"
#include "platform/storage/KeyValueStore.h"
#include "session/errors/VirelDeviceErrorCatalog.h"
#include "session/preferences/VirelPreferenceKeys.h"
#include "tests/desktop/preferences/AppPreferencesFixture.h"
#include "tests/platform/net/NetTestSupport.h"

namespace virel::desktop::testing {
namespace {

using Prefs = DesktopPreferencesController;

// Drives the real Preferences page through the home screen: OpenFeedback presses the home's
// preferences button, keeps the page it finds and shows the feedback section. The tests then type
// into the inputs or click widgets by path, and read the result from the form, the built
// submission or the status notice. OpenFeedback has to run first, because SendClickable and the
// tests use the page without a null check.
class DesktopPreferencesFeedbackTest : public AppPreferencesTest {
protected:
    // An ASSERT in a helper leaves only the helper, so after a failed one the test body still runs
    // on.
    void OpenFeedback() {
        OpenHome();
        ASSERT_NE(tabs, nullptr);
        Press(tabs->preferencesButton.Get());
        page = tabs->Preferences();
        ASSERT_NE(page, nullptr);
        page->ShowFeedbackSection();
        Step();
    }
    // A missing button counts as not clickable, the same as a disabled one. The tests therefore
    // also reach a state where this is true, which proves that the button exists.
    bool SendClickable() const {
        return page->feedbackSection().SubmitButton() && page->feedbackSection().SubmitButton()->interactable();
    }
};

TEST_F(DesktopPreferencesFeedbackTest, TheComplimentFormNeedsOneTextAndSendsNoSeverityOrSteps) {
    OpenFeedback();
    EXPECT_FALSE(SendClickable());
    page->feedbackSection().HappenedInput()->SetText("It froze");
    EXPECT_FALSE(SendClickable());
    // Three spaces are not a text: a bug report needs both inputs to hold something other than
    // blanks.
    page->feedbackSection().ExpectedInput()->SetText("   ");
    EXPECT_FALSE(SendClickable());
    page->feedbackSection().ExpectedInput()->SetText("Keep going");
    EXPECT_TRUE(SendClickable());
    EXPECT_EQ(page->feedbackSection().SubmitLabelText()->text, "Send Bug Report");

    Click("Feedback Form/Feedback Type Compliment");
    ASSERT_EQ(page->feedbackSection().Form().Kind(), Prefs::AppFeedbackType::Compliment);
    // Choosing a type changes which topics are on offer and drops a selected one that the new type
    // lacks.
    EXPECT_EQ(page->feedbackSection().Topics().count("Crashes / Freezes"), 0u);
    EXPECT_NE(Find("Feedback Form/Feedback Topic Device Experience"), nullptr);
    EXPECT_EQ(Find("Feedback Form/Feedback Severity Low"), nullptr);
    EXPECT_FALSE(page->feedbackSection().StepsInput());
    EXPECT_EQ(page->feedbackSection().SubmitLabelText()->text, "Send Compliment");
    // The bug report's two texts do not carry over to the compliment, otherwise the button would
    // be clickable here already.
    EXPECT_FALSE(SendClickable());
    page->feedbackSection().HappenedInput()->SetText("The scents");
    // One text is enough for a compliment, while the bug report above was refused with the second
    // one blank.
    EXPECT_TRUE(SendClickable());
    page->feedbackSection().ExpectedInput()->SetText("More please");
    Click("Feedback Form/Feedback Topic Device Experience");
    Click("Feedback Form/Feedback Topic Bluetooth");
    // The submission is built directly, so its fields can be compared without sending anything.
    const services::VirelFeedbackSubmission sent = page->BuildFeedbackSubmission();
    EXPECT_EQ(sent.FeedbackType, "Compliment");
    EXPECT_EQ(sent.Severity, "");
    EXPECT_EQ(sent.StepsToReproduce, "");
    EXPECT_EQ(sent.WhatHappened, "The scents");
    EXPECT_EQ(sent.ExpectedBehavior, "More please");
    // Topics are joined with a comma and a space. The order is not the sorted one of a std::set,
    // which would put Bluetooth first.
    EXPECT_EQ(sent.Topic, "Device Experience, Bluetooth");
    EXPECT_EQ(sent.Surface, "desktop_app_preferences");

    // Back to a bug report: its own texts come back, Device Experience goes, Crashes is not re-chosen.
    Click("Feedback Form/Feedback Type Bug Report");
    EXPECT_EQ(page->feedbackSection().HappenedInput()->text(), "It froze");
    EXPECT_EQ(page->feedbackSection().ExpectedInput()->text(), "Keep going");
    // Bluetooth was chosen on the compliment and is on offer for both types, so the choice
    // survives the switch.
    EXPECT_EQ(page->feedbackSection().Topics(), (std::set<std::string>{"Bluetooth"}));
    Click("Feedback Form/Feedback Severity Critical");
    Click("Feedback Form/Feedback System Info Checkbox Row");
    const services::VirelFeedbackSubmission bug = page->BuildFeedbackSubmission();
    EXPECT_EQ(bug.Severity, "Critical");
    EXPECT_TRUE(bug.IncludeSystemInfo);
    Click("Feedback Form/Feedback Topic Bluetooth");
    // The second click on a chosen topic takes it off, and with none left the field is empty.
    EXPECT_EQ(page->BuildFeedbackSubmission().Topic, "");
}

TEST_F(DesktopPreferencesFeedbackTest, ADeviceErrorNotificationPrefillsWithoutReplacingTypedTexts) {
    OpenFeedback();
    page->feedbackSection().HappenedInput()->SetText("I was mid-game");
    notifications::VirelNotificationInboxItem error;
    // The number after the prefix is hexadecimal: 79 is 7 * 16 + 9 = 121, the number the expected
    // text below names.
    error.Id = std::string(session::VirelDeviceErrorCatalog::NotificationEventIdPrefix) + "79";  // error 121
    error.DeepLink = "preferences/feedback";
    // The context is prepared before the route is opened, so the page finds the error when it
    // shows the form.
    ASSERT_TRUE(notifications::VirelNotificationFeedbackContext::PrepareFromNotification(&error));
    ASSERT_TRUE(tabs->TryOpenDesktopNotificationRoute("preferences/feedback"));
    Step();
    // The prefill goes field by field: the typed text stays and only the empty input is filled.
    EXPECT_EQ(page->feedbackSection().HappenedInput()->text(), "I was mid-game");
    EXPECT_EQ(page->feedbackSection().ExpectedInput()->text(),
              "Virel should continue operating without reporting Error 121.");
    EXPECT_EQ(page->feedbackSection().Topics(), (std::set<std::string>{"Crashes / Freezes", "Scent Playback"}));
    EXPECT_TRUE(SendClickable());
}

TEST_F(DesktopPreferencesFeedbackTest, TheSendReportsItsOutcomeAndASuccessHidesAfterFiveSeconds) {
    // The backend is a closed loopback port: the send fails without leaving the machine.
    const std::string endpoint = "http://127.0.0.1:" + std::to_string(virel::testing::FreePort()) + "/v1/feedback";
    ::setenv("VIREL_FEEDBACK_ENDPOINT", endpoint.c_str(), 1);
    OpenFeedback();
    // The first connection's settings reads end by taking the device's LED and sleep settings as
    // preferences, and a change of preferences clears the notice: send once they are taken.
    ASSERT_TRUE(RunUntil(
        [] { return storage::Prefs::HasKey(session::VirelPreferenceKeys::SleepTimerEnabledKey); }, 10));
    page->feedbackSection().HappenedInput()->SetText("It froze");
    page->feedbackSection().ExpectedInput()->SetText("Keep going");
    Click("Feedback Form/Send Feedback Button");
    EXPECT_TRUE(page->feedbackSection().Form().SubmitInProgress());
    EXPECT_EQ(page->supportSection().StatusTitleText()->text, "Sending feedback...");
    EXPECT_EQ(page->feedbackSection().SubmitLabelText()->text, "Sending...");
    EXPECT_FALSE(SendClickable());
    // The wait runs in real time, up to 30 seconds, and steps a frame between tries so that the
    // page can take in the result.
    ASSERT_TRUE(virel::testing::PollUntil([&] { return !page->feedbackSection().Form().SubmitInProgress(); },
                                          std::chrono::seconds(30), [] { Step(); }));
    ::unsetenv("VIREL_FEEDBACK_ENDPOINT");
    // The service's failure shows, and the form stays filled.
    EXPECT_TRUE(NoticeShown());
    EXPECT_EQ(page->supportSection().StatusTitleText()->text, "Feedback failed to send");
    EXPECT_TRUE(Logged("[DesktopPreferencesController] Feedback submit completed without success. status="));
    EXPECT_EQ(page->feedbackSection().HappenedInput()->text(), "It froze");
    // A failed send makes the button clickable again with the same texts, so the user can retry.
    EXPECT_TRUE(SendClickable());

    // The success is handed to the page directly, which tests its handling without a reachable
    // server.
    page->CompleteFeedbackSubmission(services::VirelFeedbackSubmitResult::Submitted());
    EXPECT_EQ(page->supportSection().StatusTitleText()->text, "Feedback sent");
    Run(1);
    EXPECT_TRUE(NoticeShown());
    // 1 + 4.2 = 5.2 seconds after the success, just past the five it stays up.
    Run(4.2);
    EXPECT_FALSE(NoticeShown());

    // A newer message shown meanwhile stays.
    page->CompleteFeedbackSubmission(services::VirelFeedbackSubmitResult::Submitted());
    Run(1);
    page->ShowAppPreferencesStatus("Something else", "Details");
    // 1 + 5.5 = 6.5 seconds after the success, so its hiding time has passed and must not have
    // touched the newer message.
    Run(5.5);
    EXPECT_TRUE(NoticeShown());
    EXPECT_EQ(page->supportSection().StatusTitleText()->text, "Something else");
}

}  // namespace
}  // namespace virel::desktop::testing
