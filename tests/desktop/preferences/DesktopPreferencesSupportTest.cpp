// Support & Community and Privacy & Data of App Preferences on the simulated device: the link rows,
// the social buttons, the Support ID row and its copy, the privacy switches and the status notice.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "desktop/preferences/DesktopPreferencesController.h"
#include "platform/engine/Application.h"
#include "services/links/VirelExternalLinks.h"
#include "session/preferences/VirelPreferencesService.h"
#include "tests/desktop/preferences/AppPreferencesFixture.h"

namespace virel::desktop::testing {
namespace {

using Prefs = DesktopPreferencesController;
using services::VirelExternalLinks;

// Drives the support, social and privacy rows of App Preferences with clicks and direct page
// calls, then checks what they leave in labels, opened URLs, the clipboard, the log and the
// preferences service. Each test begins with OpenAppPreferences, which goes from Home to the right
// tab and sets the page pointer the later steps use. Opened URLs sit in static engine state, so
// the tests compare with a count or with the newest entry instead of assuming an empty list. Rows
// are found by their path under the page, so renaming an object in the layout breaks the lookups
// here.
class DesktopPreferencesSupportTest : public AppPreferencesTest {
protected:
    // Takes the route a user would: Home, the preferences button, then the App Preferences tab.
    // The page can only be fetched from the tabs object, so OpenHome must have filled that in
    // first.
    void OpenAppPreferences() {
        OpenHome();
        ASSERT_NE(tabs, nullptr);
        Press(tabs->preferencesButton.Get());
        page = tabs->Preferences();
        ASSERT_NE(page, nullptr);
        Press(page->tabShell().AppPreferencesTabButton().Get());
        Step();
    }
    static std::string Text(const engine::Ref<ui::Label>& label) { return label ? label->text : "<none>"; }
};

TEST_F(DesktopPreferencesSupportTest, LinkRowsOpenTheirAddressesAndSixSocialButtonsFillTheRow) {
    OpenAppPreferences();
    // The list is shared and only its growth matters: one click must add exactly one entry.
    const std::size_t opened = engine::Application::OpenedUrls().size();
    Click("General Settings Container/App ActionRow Visit Our Website");
    // An ASSERT, because back() on the next line needs a non-empty list.
    ASSERT_EQ(engine::Application::OpenedUrls().size(), opened + 1);
    EXPECT_EQ(engine::Application::OpenedUrls().back(), VirelExternalLinks::WebsiteUrl());
    EXPECT_FALSE(NoticeShown());

    const auto platforms = VirelExternalLinks::GetSocialPlatforms();
    // Stops the test before platforms[1] is indexed further down.
    ASSERT_EQ(platforms.size(), 6u);
    for (std::size_t i = 0; i < platforms.size(); ++i) {
        ui::RectTransform* button =
            Find("General Settings Container/App Social Row/Social Link " + VirelExternalLinks::GetSocialLabel(platforms[i]));
        ASSERT_NE(button, nullptr) << i;
        // Buttons 32 wide on a pitch of 44 leave gaps of 12: the first stands at 508 and the sixth
        // at 508 + 5 * 44 = 728.
        EXPECT_EQ(button->anchoredPosition.x, 508 + 44.0f * static_cast<float>(i));
        EXPECT_EQ(button->sizeDelta.x, 32);
    }
    Click("General Settings Container/App Social Row/Social Link " + VirelExternalLinks::GetSocialLabel(platforms[1]));
    EXPECT_EQ(engine::Application::OpenedUrls().back(), VirelExternalLinks::GetSocialUrl(platforms[1]));
}

TEST_F(DesktopPreferencesSupportTest, UnlinkedDestinationsReportThroughTheStatusNotice) {
    OpenAppPreferences();
    // The address is two spaces, not an empty string: a blank address must count as unlinked too.
    page->OpenExternalUrl("Website", "  ");
    Step();
    EXPECT_TRUE(NoticeShown());
    EXPECT_EQ(Text(page->supportSection().StatusTitleText()), "Website is not linked yet");
    EXPECT_EQ(Text(page->supportSection().StatusDetailsText()), "External destination still needs confirmation.");
    EXPECT_TRUE(Logged("[DesktopPreferencesController] Website is displayed in App Preferences but still needs a "
                       "confirmed external URL."));

    // Each case pairs a page call with the title, details and log line it must produce. The log
    // texts leave out the controller's prefix, which the loop adds.
    const struct {
        std::function<void()> call;
        std::string title, details, log;
    } cases[] = {
        {[&] { page->OpenKnownLegalUrl("Terms of Service", ""); }, "Terms of Service is not linked yet",
         "Legal document destination still needs confirmation.",
         "Terms of Service is displayed in App Preferences but still needs a confirmed legal document destination."},
        {[&] { page->HandleLeaveFeedbackClicked(); }, "Feedback destination is not linked yet",
         "Feedback copy is ready in Preferences, but the final form, email, or support URL still needs confirmation.",
         "Leave feedback is displayed in App Preferences but still needs a confirmed feedback destination."},
        {[&] { page->HandleOpenSourceLicensesClicked(); }, "Open-source licenses are not linked yet",
         "License files exist, but the release-ready in-app license index still needs confirmation.",
         "Open-source licenses are displayed in App Preferences but still need a confirmed release-ready license "
         "index."},
        {[&] { page->ShowDeferredAppRoute("Community", "Soon."); }, "Community is not linked yet", "Soon.",
         "Community is displayed in App Preferences but still needs a confirmed destination."},
    };
    for (const auto& c : cases) {
        // Read again before each call, because the previous case has already raised it.
        const int revision = page->supportSection().StatusRevision();
        c.call();
        // A rise of exactly one shows that this call set the notice, and set it once. The text
        // alone could not tell a second, identical update from the first.
        EXPECT_EQ(page->supportSection().StatusRevision(), revision + 1);
        EXPECT_EQ(Text(page->supportSection().StatusTitleText()), c.title);
        EXPECT_EQ(Text(page->supportSection().StatusDetailsText()), c.details);
        EXPECT_TRUE(Logged("[DesktopPreferencesController] " + c.log)) << c.log;
    }

    // Details alone still show the notice; clearing hides it and empties both texts.
    page->ShowAppPreferencesStatus("", "Only details");
    EXPECT_TRUE(NoticeShown());
    page->ClearAppPreferencesStatus();
    EXPECT_FALSE(NoticeShown());
    EXPECT_EQ(Text(page->supportSection().StatusDetailsText()), "");
}

TEST_F(DesktopPreferencesSupportTest, TheSupportIdRowCopiesAndOffersARetryWhenNoIdCanBeHad) {
    OpenAppPreferences();
    // Waits for the load to end before reading the row. Both outcomes are accepted below, so the
    // test does not depend on whether an ID could be had.
    ASSERT_TRUE(RunUntil([&] { return !page->supportSection().SupportIdLoadInProgress(); }, 5));
    // What the analytics service gave is what the row shows.
    if (page->supportSection().SupportId().empty()) {
        EXPECT_EQ(Text(page->supportSection().SupportIdValueText()),
                  "Support ID is temporarily unavailable. Click to retry.");
        EXPECT_EQ(Text(page->supportSection().SupportIdActionText()), "<u>Retry</u>");
    } else {
        EXPECT_EQ(Text(page->supportSection().SupportIdValueText()), page->supportSection().SupportId());
    }

    // A fixed ID makes the rest of the test independent of the branch taken above. The labels are
    // checked only after RefreshSupportIdRow has been called for the new ID.
    page->supportSection().SetSupportId("vr-1234-abcd");
    page->RefreshSupportIdRow();
    EXPECT_EQ(Text(page->supportSection().SupportIdActionText()), "<u>Copy</u>");
    Click("General Settings Container/Support ID Row");
    EXPECT_EQ(engine::Application::ClipboardText(), "vr-1234-abcd");
    EXPECT_EQ(Text(page->supportSection().SupportIdActionText()), "<u>Copied</u>");
    // Halfway through the wait of the first copy, so the second click comes while the label still
    // reads Copied.
    Run(1);
    // A second copy within the two seconds restarts the wait.
    Click("General Settings Container/Support ID Row");
    // Now 2.5 s after the first copy but 1.5 s after the second. Had the second click not
    // restarted the wait, the label would have gone back to Copy at 2 s.
    Run(1.5);
    EXPECT_EQ(Text(page->supportSection().SupportIdActionText()), "<u>Copied</u>");
    // Brings the time since the second copy to 2.2 s, just past its two seconds.
    Run(0.7);
    EXPECT_EQ(Text(page->supportSection().SupportIdActionText()), "<u>Copy</u>");
}

// The page may be rebuilt while Home shows another tab (an update check ending there), when no layout
// pass runs: the rows and what stands under their stacks must come out as in a build on screen.
TEST_F(DesktopPreferencesSupportTest, ARebuildWhileHiddenPlacesTheRowsAndWhatStandsUnderThem) {
    OpenAppPreferences();
    // A mix of rows inside the stacks and items placed below them: a wrong stack height would
    // leave the rows right but shift the header and the notice.
    const std::string paths[] = {"Notification Settings Container/App ToggleRow News & Promotions",
                                 "General Settings Container/Support ID Row",
                                 "General Settings Container/Support ID Row/Support ID Divider",
                                 "Privacy & Data Header",
                                 "Privacy Data Container/App ToggleRow Crash Reporting",
                                 "Privacy Data Notice"};
    std::vector<engine::Vector2> shown;
    for (const std::string& path : paths) {
        ASSERT_NE(Find(path), nullptr) << path;
        // Copies the position of the build on screen, which is the reference for the hidden
        // rebuild.
        shown.push_back(Find(path)->anchoredPosition);
    }
    const float feedbackY = page->appFeedbackSectionY();
    const int builds = page->BuildCount();

    // The order is the point of the test: the rebuild must run while the object is inactive, and
    // it is shown again only afterwards.
    page->gameObject().SetActive(false);
    page->RebuildLayoutPreservingScroll();
    page->gameObject().SetActive(true);
    Step();
    // Exactly one more build. A further build on reactivation would lay the page out on screen and
    // hide a wrong result of the hidden one.
    ASSERT_EQ(page->BuildCount(), builds + 1);
    for (std::size_t i = 0; i < std::size(paths); ++i) {
        // Looked up again by path, since a rebuild may replace the objects found before.
        ASSERT_NE(Find(paths[i]), nullptr) << paths[i];
        EXPECT_EQ(Find(paths[i])->anchoredPosition, shown[i]) << paths[i];
    }
    EXPECT_EQ(page->appFeedbackSectionY(), feedbackY);
}

TEST_F(DesktopPreferencesSupportTest, ThePrivacySwitchesFlipTheStoredChoices) {
    OpenAppPreferences();
    auto* service = session::VirelPreferencesService::EnsureInstance();
    // The starting values are read instead of assumed, so the test checks a flip whichever way the
    // switches stand.
    const bool analytics = service->AnalyticsEnabled();
    const bool crashes = service->CrashReportsEnabled();
    Click("Privacy Data Container/App ToggleRow Usage Analytics");
    EXPECT_EQ(service->AnalyticsEnabled(), !analytics);
    // Flipping analytics must leave the crash report choice alone; the two are stored separately.
    EXPECT_EQ(service->CrashReportsEnabled(), crashes);
    Click("Privacy Data Container/App ToggleRow Crash Reporting");
    EXPECT_EQ(service->CrashReportsEnabled(), !crashes);

    const std::size_t opened = engine::Application::OpenedUrls().size();
    Click("Privacy Data Notice");
    // Whether a policy address exists is left open: with one, the click opens exactly one URL;
    // without one, nothing opens and the status notice names the policy.
    const bool linked = engine::Application::OpenedUrls().size() == opened + 1;
    EXPECT_EQ(linked, !VirelExternalLinks::PrivacyPolicyUrl().empty());
    if (!linked) {
        EXPECT_EQ(Text(page->supportSection().StatusTitleText()), "Privacy Policy is not linked yet");
    }
}

}  // namespace
}  // namespace virel::desktop::testing
