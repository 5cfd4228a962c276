// The preferences view of the phone flow without a device: its lane and width rebuild, the device
// card offline, the App Preferences layout and anchors, the update banner without a manifest, the
// Support ID without the cloud services, and the feedback form up to its submission record.
#include <gtest/gtest.h>

#include <fstream>

#include "mobile/flow/MainMobileFlowBootstrap.h"
#include "platform/cloud/CloudServices.h"
#include "platform/cloud/UserReporting.h"
#include "mobile/preferences/MobilePreferencesRuntimeView.h"
#include "notifications/panel/VirelNotificationFeedbackContext.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/ui/controls/InputField.h"
#include "platform/ui/controls/ScrollRect.h"
#include "platform/ui/rect/RectTransform.h"
#include "platform/ui/text/RichText.h"
#include "services/build/VirelAppReleaseInfo.h"
#include "session/preferences/VirelPreferencesService.h"
#include "session/status/DeviceStatus.h"
#include "tests/mobile/MainMobileTestScene.h"
#include "tests/services/support/AssetRoot.h"
#include "tests/support/EngineTest.h"

namespace virel::mobile {
namespace {

using View = MainMobileFlowController::MobilePreferencesRuntimeView;
using A = MobileAppPreferencesAnchor;

// SetUp prepares only the screen and the assets and loads no scene. Each test does that itself
// through Start or StartOnABareScene, which leaves room to set up failing services beforehand.
class MobilePreferencesViewTest : public testing::EngineTest {
protected:
    void SetUp() override {
        testing::EngineTest::SetUp();
        engine::Screen::SetSize(375, 812);
        // No manifest and no feedback backend: nothing here may reach a placeholder host.
        assets_.Write("VirelAppUpdateConfig", "{}");
        assets_.Write("VirelFeedbackBackendConfig", "");
        // The context is shared by the whole process, so a prefill left by an earlier test would
        // otherwise turn up in this one's form.
        notifications::VirelNotificationFeedbackContext::Clear();
    }

    MainMobileFlowController* Start() {
        test::LoadScene();
        flow = test::AttachFlow();
        return flow;
    }
    // A bare scene without the shipped canvas scaler, so the page widths follow the screen's.
    MainMobileFlowController* StartOnABareScene() {
        test::LoadScene([] { test::BuildBareScene({}); });
        // The designed Home root covers the screen.
        if (auto* home = engine::GameObject::Find("Canvas/Mobile Screen Home Screen - with"))
            MobileUiKit::StretchToFill(ui::RectTransform::Of(*home));
        // Attached only after the Home root has been stretched, so the flow finds the full screen
        // width from its first frame.
        flow = test::AttachFlow();
        return flow;
    }

    // Returns the view as it is after two frames. The flow may replace the view later, so do not
    // hold on to the pointer across a change of width.
    View* Open(Page page) {
        flow->SetPage(page, true);
        Frames(2);
        return flow->preferencesView();
    }

    static void Frames(int n) {
        for (int i = 0; i < n; ++i) engine::Engine::Step(1.0 / 60);
    }
    static void Advance(double seconds) {
        // Steps whole frames until the time is reached; 0.5 seconds are 30 frames. The small
        // tolerance keeps the rounding error of the repeated addition from adding one frame too
        // many.
        for (double t = 0; t < seconds - 1e-9; t += 1.0 / 60) engine::Engine::Step(1.0 / 60);
    }

    ui::RectTransform* Find(std::string_view name) const {
        auto* view = flow->preferencesView();
        if (!view || !view->root()) return nullptr;
        auto* node = MobileSceneLookup::FindDeepExact(&view->root()->transform(), name);
        return node ? ui::RectTransform::Of(node->gameObject()) : nullptr;
    }
    // Top edge below the top of the scroll content, through the stacks that place it.
    float YInAppContent(const ui::RectTransform* rect) const {
        const engine::Transform* content = &flow->preferencesView()->appScrollRect()->content->transform();
        float y = 0;
        // Adds up the offsets of the node and its parents, leaving out the content itself, whose
        // own position changes with scrolling. Positions are negative downwards, hence the
        // subtraction. The result is comparable with an anchor only if the node lies below the app
        // page's content.
        for (const engine::Transform* t = &rect->transform(); t && t != content; t = t->parent())
            y -= ui::RectTransform::Of(t->gameObject())->anchoredPosition.y;
        return y;
    }

    testing::TempAssetRoot assets_;
    MainMobileFlowController* flow = nullptr;
};

TEST(MobilePreferencesLaneTest, TheLaneFollowsItsFormula) {
    // The expected lanes follow width * 343 / 375 and never fall below 343: 600 gives 548.8, while
    // 300 would give 274.4 and gets 343. A width of 2000 still grows in proportion, so there is no
    // upper limit up to there.
    const struct {
        float width, lane;
    } cases[] = {{375, 343}, {414, 378.6672f}, {600, 548.8f}, {300, 343}, {2000, 1829.3334f}};
    for (const auto& c : cases) EXPECT_NEAR(View::ResolveContentLaneWidth(c.width), c.lane, 0.01f) << c.width;
}

TEST_F(MobilePreferencesViewTest, AWidthChangeAboveOneUnitRebuildsTheViewOnTheSamePage) {
    ASSERT_TRUE(StartOnABareScene());
    View* view = Open(Page::DeviceSettings);
    ASSERT_TRUE(view);
    EXPECT_FLOAT_EQ(view->contentWidth(), 343);
    // The lane is centred: (375 - 343) / 2 = 16 here, and (600 - 548.8) / 2 = 25.6 after the
    // rebuild.
    EXPECT_FLOAT_EQ(view->contentLeft(), 16);
    auto* oldRoot = view->root();
    // The raw pointer serves only to compare addresses. This reference notices when the object is
    // destroyed, so it can be tested at the end without touching a deleted node.
    engine::Ref<ui::RectTransform> oldRef(oldRoot);

    engine::Screen::SetSize(376, 812);
    Frames(3);
    EXPECT_EQ(flow->preferencesView(), view) << "a change of 1 unit keeps the view";
    EXPECT_EQ(view->root(), oldRoot);

    // The step from 376 to 600 is far above the limit, so the root must be a new one.
    engine::Screen::SetSize(600, 812);
    Frames(3);
    // Fetched again because the earlier pointer belongs to the view from before the change.
    View* rebuilt = flow->preferencesView();
    ASSERT_TRUE(rebuilt);
    EXPECT_NE(rebuilt->root(), oldRoot);
    EXPECT_FLOAT_EQ(rebuilt->pageWidth(), 600);
    EXPECT_NEAR(rebuilt->contentWidth(), 548.8f, 0.01f);
    EXPECT_NEAR(rebuilt->contentLeft(), 25.6f, 0.01f);
    EXPECT_EQ(flow->currentPage(), Page::DeviceSettings);
    // The rebuild has to restore which page is visible as well; a new view that opened on its main
    // page would leave the flow and the screen in disagreement.
    EXPECT_TRUE(rebuilt->devicePage()->gameObject().activeInHierarchy());
    EXPECT_FALSE(rebuilt->mainPage()->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(rebuilt->deviceScrollRect()->verticalNormalizedPosition(), 1) << "shown from the top";
    Frames(1);
    EXPECT_FALSE(oldRef) << "the old view is gone";
}

TEST_F(MobilePreferencesViewTest, TheOfflineDeviceCardNamesTheSavedDevice) {
    ASSERT_TRUE(Start());
    auto* preferences = session::VirelPreferencesService::EnsureInstance();
    ASSERT_TRUE(preferences);
    View* view = Open(Page::Preferences);
    ASSERT_TRUE(view);
    // With neither a connection nor a saved name, the general name is the last resort.
    EXPECT_EQ(view->mainDeviceNameText()->text, "Virel");
    EXPECT_EQ(view->mainDeviceDetailText()->text, "No Virel connected");

    // Saving alone does not redraw the card, so every change in this test is followed by a
    // Refresh.
    preferences->SaveConnectedBleDeviceName("Nova");
    view->Refresh();
    EXPECT_EQ(view->mainDeviceNameText()->text, "Nova");
    EXPECT_EQ(view->mainDeviceDetailText()->text, "Last connection: Nova");

    // A name reported by the device is shown as written, never as markup.
    auto* status = engine::GameObject::Create("Device Status")->AddComponent<session::DeviceStatus>();
    // These two texts stand for a name that could not be read. They must not displace the saved
    // name.
    for (const char* skipped : {"ERROR", "--"}) {
        status->deviceName = skipped;
        view->Refresh();
        EXPECT_EQ(view->mainDeviceNameText()->text, "Nova") << skipped;
    }
    status->deviceName = "<b>X</b>";
    view->Refresh();
    EXPECT_EQ(view->mainDeviceNameText()->text, ui::EscapeRichText("<b>X</b>"));
    // The comparison with the escaped text alone would also pass if the escaping returned its
    // input unchanged, so the raw text is ruled out separately.
    EXPECT_NE(view->mainDeviceNameText()->text, "<b>X</b>");
}

TEST_F(MobilePreferencesViewTest, AppPreferencesAnchorsStayPutWhileTheHistoryCardOpensAndCloses) {
    ASSERT_TRUE(Start());
    View* view = Open(Page::AppPreferences);
    ASSERT_TRUE(view);
    // Distances from the top of the scroll content to each section. They are fixed for this width,
    // so a change in height of one section moves all the anchors after it.
    const struct {
        A anchor;
        float y;
    } anchors[] = {{A::AppUpdates, 0}, {A::Notifications, 355}, {A::General, 642}, {A::PrivacyData, 1186},
                   {A::SendFeedback, 1421}};
    for (const auto& a : anchors) EXPECT_FLOAT_EQ(view->AppPreferenceAnchor(a.anchor), a.y);
    auto* content = view->appScrollRect()->content.Get();
    EXPECT_FLOAT_EQ(content->sizeDelta.y, 2286);

    // The history starts open: the first toggle closes it and the second opens it again. The card
    // goes between 48 and 237 high, yet the next section must not move, since the anchors rely on
    // its place.
    for (bool expanded : {false, true}) {
        view->ToggleAppVersionHistoryExpanded();
        Frames(1);
        auto* heading = Find("NOTIFICATIONS Label");
        ASSERT_TRUE(heading);
        // The heading lies 28 below its section's anchor: 355 + 28 = 383.
        EXPECT_FLOAT_EQ(YInAppContent(heading), 383) << "history open: " << expanded;
        auto* card = Find("App Version History Card");
        ASSERT_TRUE(card);
        EXPECT_FLOAT_EQ(card->sizeDelta.y, expanded ? 237 : 48);
    }

    view->SelectFeedbackType(View::MobileFeedbackType::Compliment);
    Frames(1);
    // The compliment form is 69 shorter than the bug form, 2286 - 2217. The feedback section comes
    // after all the other anchors, so none of them is affected.
    EXPECT_FLOAT_EQ(view->appScrollRect()->content->sizeDelta.y, 2217);
}

TEST_F(MobilePreferencesViewTest, AnAnchorRowScrollsAppPreferencesOnTheNextFrame) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Open(Page::Preferences));
    auto* row = Find("Send Feedback Row");
    ASSERT_TRUE(row);
    row->gameObject().GetComponent<ui::Button>()->onClick.Raise();
    View* view = flow->preferencesView();
    EXPECT_EQ(flow->currentPage(), Page::AppPreferences);
    // A position of 1 is the top and 0 the bottom. The scroll waits for the next frame, so right
    // after the tap the page still stands at its top.
    EXPECT_FLOAT_EQ(view->appScrollRect()->verticalNormalizedPosition(), 1) << "at the top until the next frame";
    Frames(2);
    auto* scroll = view->appScrollRect();
    // Only the part of the content that does not fit the viewport can be scrolled. If the viewport
    // were 686 high, 2286 of content would leave a range of 1600, and the section at 1421 would
    // need the position 1 - 1421 / 1600, about 0.11.
    const float range = scroll->content->rect().height - scroll->viewport->rect().height;
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1 - 1421 / range, 0.01f);
}

// Rebuilt while hidden (an update check ending on another page), the page is laid out once shown:
// the anchor row still lands on its section.
TEST_F(MobilePreferencesViewTest, AnAnchorRowFindsItsSectionAfterARebuildWhileHidden) {
    ASSERT_TRUE(Start());
    View* view = Open(Page::Preferences);
    ASSERT_TRUE(view);
    // Makes sure the page really is hidden, because the rebuild on the next line would prove
    // nothing on a visible page.
    ASSERT_FALSE(view->appPage()->gameObject().activeInHierarchy());
    view->RebuildAppPreferencesContentPreservingScroll();
    auto* row = Find("Send Feedback Row");
    ASSERT_TRUE(row);
    row->gameObject().GetComponent<ui::Button>()->onClick.Raise();
    Frames(2);
    // The anchor must have its usual value again once the page is laid out. A stale or zero value
    // here would make the scroll land on the wrong section.
    EXPECT_FLOAT_EQ(view->AppPreferenceAnchor(A::SendFeedback), 1421);
    auto* scroll = view->appScrollRect();
    const float range = scroll->content->rect().height - scroll->viewport->rect().height;
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1 - 1421 / range, 0.01f);
}

TEST_F(MobilePreferencesViewTest, TheBannerWithoutAManifestEndsNotConfiguredAndIgnoresTapsWhileChecking) {
    ASSERT_TRUE(Start());
    View* view = Open(Page::AppPreferences);
    ASSERT_TRUE(view);
    // Taken from the same provider the banner relies on, so the test does not break with a new
    // release.
    const std::string version = services::VirelAppReleaseInfoProvider::BuildDisplayVersionLine();
    EXPECT_EQ(view->appUpdateBannerTitleText()->text, "No app update source");
    EXPECT_EQ(view->appUpdateBannerDetailText()->text, version);
    view->HandleAppUpdateBannerPressed();
    // The check runs over several frames, so the flag is already set when the handler returns, and
    // the title changes at once.
    EXPECT_TRUE(view->appUpdateCheckInProgress());
    EXPECT_EQ(view->appUpdateBannerTitleText()->text, "Checking for app updates...");
    view->HandleAppUpdateBannerPressed();  // ignored while the check runs
    // Waits for at most 60 frames. A check that never ends then fails at the next assertion
    // instead of hanging the test.
    for (int i = 0; i < 60 && view->appUpdateCheckInProgress(); ++i) Frames(1);
    ASSERT_FALSE(view->appUpdateCheckInProgress());
    EXPECT_EQ(view->appUpdateBannerTitleText()->text, "No app update source");
    EXPECT_EQ(view->appUpdateBannerDetailText()->text, version);
    EXPECT_FALSE(view->appStatusText()->text.empty()) << "the result's message";
}

TEST_F(MobilePreferencesViewTest, CopyPutsTheSupportIdOnTheClipboardAndSaysCopiedForTwoSeconds) {
    ASSERT_TRUE(Start());
    View* view = Open(Page::AppPreferences);
    ASSERT_TRUE(view);
    // The Support ID is fetched asynchronously; half a second gives it time to arrive before it is
    // read.
    Advance(0.5);
    const std::string id = view->supportId();
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(view->supportIdValueText()->text, id);
    EXPECT_EQ(view->supportIdActionText()->text, "Copy");
    view->HandleCopySupportIdClicked();
    Frames(2);
    EXPECT_EQ(engine::Application::ClipboardText(), id);
    EXPECT_EQ(view->supportIdActionText()->text, "Copied");
    Advance(1.5);
    view->HandleCopySupportIdClicked();  // a second copy restarts the 2 s
    // About 3 seconds after the first copy but only 1.5 after the second. The word would be gone
    // by now if the first wait were still the one that counts.
    Advance(1.5);
    EXPECT_EQ(view->supportIdActionText()->text, "Copied");
    view->ToggleAppVersionHistoryExpanded();  // a rebuild keeps the word while the wait runs
    EXPECT_EQ(view->supportIdActionText()->text, "Copied");
    // Brings the time since the second copy to 2.2 seconds, just past the end of its wait.
    Advance(0.7);
    EXPECT_EQ(view->supportIdActionText()->text, "Copy");
}

TEST_F(MobilePreferencesViewTest, ABlankSupportIdOffersARetryAndCopiesNothing) {
    // Has to be set before the flow starts, so that the very first attempt to start the services
    // fails.
    cloud::CloudServices::SetStartHook([] {
        return engine::Task<void>::FromException(std::make_exception_ptr(std::runtime_error("offline")));
    });
    ASSERT_TRUE(Start());
    View* view = Open(Page::AppPreferences);
    ASSERT_TRUE(view);
    // A known text on the clipboard, so that an unwanted copy would show.
    engine::Application::SetClipboardText("before");
    Advance(0.5);
    EXPECT_EQ(view->supportIdValueText()->text, "Support ID is temporarily unavailable. Tap to retry.");
    EXPECT_EQ(view->supportIdActionText()->text, "Retry");
    // In this state the button asks for the ID again instead of copying. The start fails once
    // more, so after the wait the offer to retry must be back.
    view->HandleCopySupportIdClicked();
    Advance(0.5);
    EXPECT_EQ(engine::Application::ClipboardText(), "before");
    EXPECT_EQ(view->supportIdActionText()->text, "Retry");
}

// The form's record and completeness, per kind: what the service is handed.
TEST_F(MobilePreferencesViewTest, TheFormBuildsItsRecordAsTyped) {
    ASSERT_TRUE(Start());
    View* view = Open(Page::AppPreferences);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->feedbackWhatCounterText()->text, "0 / 1000");
    EXPECT_FALSE(view->CanSubmitFeedback());
    EXPECT_FALSE(view->feedbackSubmitButton()->interactable());

    // The steps are filled on the next line, so the blanks in this field are the only reason left
    // for the form to count as incomplete.
    view->feedbackWhatHappenedInput()->SetText("   ");
    view->feedbackStepsInput()->SetText("1. Tap Play");
    EXPECT_FALSE(view->CanSubmitFeedback()) << "a first field of blanks only";
    view->feedbackWhatHappenedInput()->SetText(" It stopped ");
    EXPECT_TRUE(view->CanSubmitFeedback());
    EXPECT_TRUE(view->feedbackSubmitButton()->interactable());
    EXPECT_EQ(view->feedbackSubmitText()->text, "Send Bug Report");
    auto bug = view->BuildFeedbackSubmission();
    EXPECT_EQ(bug.FeedbackType, "Bug Report");
    EXPECT_EQ(bug.Severity, "Low");
    EXPECT_EQ(bug.Topic, "Mobile App Preferences");
    // Blanks are ignored only when judging completeness; the text itself is passed on untrimmed.
    EXPECT_EQ(bug.WhatHappened, " It stopped ") << "sent as typed";
    // For a bug report this is a fixed sentence, not something the user typed.
    EXPECT_EQ(bug.ExpectedBehavior, "See steps to reproduce.");
    EXPECT_EQ(bug.StepsToReproduce, "1. Tap Play");
    EXPECT_EQ(bug.Surface, "mobile_app_preferences");
    // Counts the outer blanks too: 1 + 2 + 1 + 7 + 1 = 12.
    EXPECT_EQ(view->feedbackWhatCounterText()->text, "12 / 1000");

    // Feature shares the texts; the compliment has its own and needs only the first.
    view->SelectFeedbackType(View::MobileFeedbackType::Feature);
    EXPECT_EQ(view->feedbackWhatHappenedInput()->text(), " It stopped ");
    EXPECT_EQ(view->BuildFeedbackSubmission().FeedbackType, "Feature Request");
    view->SelectFeedbackType(View::MobileFeedbackType::Compliment);
    // The compliment keeps its own text, so switching to it shows an empty field without losing
    // the bug's text, which is back after the return to Bug below.
    EXPECT_EQ(view->feedbackWhatHappenedInput()->text(), "");
    view->feedbackWhatHappenedInput()->SetText("Lovely");
    EXPECT_TRUE(view->CanSubmitFeedback()) << "the second field is optional";
    auto compliment = view->BuildFeedbackSubmission();
    EXPECT_EQ(compliment.FeedbackType, "Compliment");
    EXPECT_EQ(compliment.Severity, "");
    EXPECT_EQ(compliment.ExpectedBehavior, "");
    EXPECT_EQ(compliment.StepsToReproduce, "");
    view->SelectFeedbackType(View::MobileFeedbackType::Bug);
    EXPECT_EQ(view->feedbackWhatHappenedInput()->text(), " It stopped ");

    // The limit counts characters, not bytes.
    view->feedbackWhatHappenedInput()->SetText(std::string(1200, 'a'));
    EXPECT_EQ(view->feedbackWhatCounterText()->text, "1000 / 1000");
    std::string accents;
    // Each of these letters takes two bytes in UTF-8, so 1001 of them are 2002 bytes. A limit on
    // bytes would keep only 500; the right one keeps 1000 and drops a single letter.
    for (int i = 0; i < 1001; ++i) accents += "é";
    view->feedbackWhatHappenedInput()->SetText(accents);
    EXPECT_EQ(view->feedbackWhatCounterText()->text, "1000 / 1000");
    EXPECT_EQ(engine::text::CodePointLength(view->BuildFeedbackSubmission().WhatHappened), 1000u);
}

TEST_F(MobilePreferencesViewTest, ANotificationPrefillSelectsBugMediumAndFillsOnlyABlankField) {
    ASSERT_TRUE(Start());
    View* view = Open(Page::AppPreferences);
    ASSERT_TRUE(view);
    session::VirelNotificationInboxItem item;
    item.Id = "local_device_error_12";
    item.DeepLink = "preferences/feedback";
    // The first pass leaves the field blank and expects it to be filled; the second has a typed
    // text, which must survive.
    for (bool typedFirst : {false, true}) {
        SCOPED_TRACE(typedFirst);
        view->SelectFeedbackType(View::MobileFeedbackType::Compliment);
        view->SelectFeedbackType(View::MobileFeedbackType::Bug);
        // Bug was selected just before, so the text goes into the bug report's field, the one the
        // prefill would write to.
        view->feedbackWhatHappenedInput()->SetText(typedFirst ? "Mine" : "");
        ASSERT_TRUE(notifications::VirelNotificationFeedbackContext::PrepareFromNotification(&item));
        // Moves away from Bug, so that finding it selected afterwards can only be the work of the
        // prefill. Feature shares its texts with Bug, which leaves the typed text as it is.
        view->SelectFeedbackType(View::MobileFeedbackType::Feature);
        ASSERT_TRUE(flow->TryOpenMobileNotificationRoute("preferences/feedback"));
        view = flow->preferencesView();
        EXPECT_EQ(view->feedbackType(), View::MobileFeedbackType::Bug);
        // Differs from the form's initial severity of Low, so the prefill must have set it.
        EXPECT_EQ(view->feedbackSeverity(), View::MobileFeedbackSeverity::Medium);
        const std::string text = view->feedbackWhatHappenedInput()->text();
        if (typedFirst)
            EXPECT_EQ(text, "Mine");
        else
            EXPECT_EQ(text.rfind("Virel reported Error ", 0), 0u) << text;
    }
}

class MobileFeedbackSendTest : public MobilePreferencesViewTest {
protected:
    // Fills in both fields a bug report needs. Returns null when the flow could not be started, so
    // callers assert the result.
    View* FilledForm() {
        if (!Start()) return nullptr;
        View* view = Open(Page::AppPreferences);
        view->feedbackWhatHappenedInput()->SetText("It stopped");
        view->feedbackStepsInput()->SetText("Tap Play");
        return view;
    }
    static void WaitForSend(View* view) {
        // Gives up after 600 frames, which is 10 seconds. It reports nothing itself, so the caller
        // has to check that the send has ended.
        for (int i = 0; i < 600 && view->feedbackSubmitInProgress(); ++i) Frames(1);
    }
};

TEST_F(MobileFeedbackSendTest, AFailedSendShowsTheServiceResultAndKeepsIt) {
    // Removed before the scene starts, so the send has no service to fall back on.
    cloud::UserReporting::Unregister(cloud::UserReporting::ServiceName);
    View* view = FilledForm();
    ASSERT_TRUE(view);
    // The incomplete form comes first: a press must explain what is missing and must not start a
    // send.
    view->feedbackStepsInput()->SetText("");
    view->HandleSendFeedbackClicked();
    EXPECT_EQ(view->appStatusText()->text, "Add what happened and the steps to reproduce before sending feedback.");
    EXPECT_FALSE(view->feedbackSubmitInProgress());
    view->feedbackStepsInput()->SetText("Tap Play");
    view->HandleSendFeedbackClicked();
    WaitForSend(view);
    ASSERT_FALSE(view->feedbackSubmitInProgress());
    // No backend and no user-report service in this run: the service's own title and details.
    const std::string status = view->appStatusText()->text;
    EXPECT_EQ(status.find("Feedback reporting is not configured: "), 0u) << status;
    EXPECT_EQ(view->feedbackSubmitText()->text, "Send Bug Report");
    EXPECT_EQ(view->feedbackWhatHappenedInput()->text(), "It stopped") << "the texts stay for another try";
    // Longer than the five seconds after which a success message is cleared, so a failure treated
    // the same way would be gone by now.
    Advance(6);
    EXPECT_EQ(view->appStatusText()->text, status) << "only a success is dismissed";
}

TEST_F(MobileFeedbackSendTest, ASuccessIsClearedAfterFiveSecondsUnlessANewerMessageCameIn) {
    View* view = FilledForm();
    ASSERT_TRUE(view);
    // Every report is one line in the file, so counting lines counts reports. If the file cannot
    // be opened, the loop ends at once and the count is 0.
    auto sentReports = [] {
        std::ifstream reports(cloud::UserReporting::ReportsFilePath());
        int sent = 0;
        for (std::string line; std::getline(reports, line);) ++sent;
        return sent;
    };
    // Reports from earlier runs may already be in the file, so only the difference is compared.
    const int before = sentReports();
    for (bool newerMessage : {false, true}) {
        SCOPED_TRACE(newerMessage);
        // The second pass sends without filling in the form again, so it also depends on a success
        // leaving the texts in place.
        view->HandleSendFeedbackClicked();
        WaitForSend(view);
        ASSERT_EQ(view->appStatusText()->text.find("Feedback sent: "), 0u) << view->appStatusText()->text;
        Advance(2);
        if (newerMessage) view->OpenExternalUrl("", "Website");
        // Together 5.5 seconds, past the five-second limit. The clearing is due in both passes,
        // but may only remove the message it was started for.
        Advance(3.5);
        EXPECT_EQ(view->appStatusText()->text, newerMessage ? "Website is not linked yet." : "");
    }
    EXPECT_EQ(sentReports() - before, 2) << "one report per Send";
}

}  // namespace
}  // namespace virel::mobile
