// The App Preferences tab: the App Updates release-text cleaning, release card and banner check
// against a manifest server on loopback TLS, and the notification switches, driven by clicks.
#include <gtest/gtest.h>

#include <filesystem>

#include "desktop/preferences/DesktopPreferencesController.h"
#include "platform/cloud/AppUpdateManifest.h"
#include "platform/engine/Application.h"
#include "platform/engine/Files.h"
#include "session/preferences/VirelPreferencesService.h"
#include "tests/desktop/preferences/AppPreferencesFixture.h"
#include "tests/services/support/LoopbackHttpServer.h"
#include "tests/services/update/UpdateTestSupport.h"

namespace virel::desktop::testing {
namespace {

using Prefs = DesktopPreferencesController;
using Release = Prefs::AppRelease;

// Feeds single raw lines through the cleaner. An empty result marks a line with nothing to show,
// such as a code fence, a heading, an image or blanks, and the bullet builder skips those.
TEST(DesktopAppUpdatesText, ReleaseNoteLinesAreCleanedOfMarkup) {
    // 150 characters with the gap placed at the cut: the first 101 are the 100 letters and one
    // space, and that space is dropped before the dots. The expected text is therefore 100 letters
    // plus "...", not 101.
    const std::string longLine = std::string(100, 'a') + "  " + std::string(48, 'b');
    // The length rows fix the limit at 104 characters including the dots: 150 become 101 + 3,
    // while exactly 104 pass uncut. In the tag row only the angle brackets go, so "<b>Bold</b>"
    // keeps its letters and slash as "bBold/b".
    const struct {
        std::string raw, shown;
    } cases[] = {
        {"- [x] **Word**", "Word"},
        {"* * Word", "Word"},
        {"\xE2\x80\xA2 [ ] Bullet", "Bullet"},
        {"<b>Bold</b>", "bBold/b"},
        {"```cpp", ""},
        {"   ``` ", ""},
        {"## Heading", ""},
        {"![shot](a.png)", ""},
        {"   ", ""},
        {"  __Fixed__ `crash` ", "Fixed crash"},
        {std::string(150, 'x'), std::string(101, 'x') + "..."},
        {longLine, std::string(100, 'a') + "..."},
        {std::string(104, 'y'), std::string(104, 'y')},
    };
    for (const auto& c : cases) EXPECT_EQ(Prefs::CleanReleaseNoteLine(c.raw), c.shown) << c.raw;
    EXPECT_EQ(Prefs::CleanReleaseDisplayText("  **v1.2**  "), "v1.2");
}

// Checks the card's texts on releases made in memory, without a page or a server: one with blank
// fields and too many notes, one with full fields and no usable note.
TEST(DesktopAppUpdatesText, CardTextsFallBackAndBulletsStopAtThree) {
    std::vector<std::string> ten;
    for (int i = 0; i < 10; ++i) ten.push_back("- Change " + std::to_string(i));
    // The title is a single space rather than empty, to show that a blank field takes the fallback
    // text too.
    const Release many("", " ", "", "", ten);
    EXPECT_EQ(Prefs::BuildAppUpdateBulletLines(&many),
              (std::vector<std::string>{"Change 0", "Change 1", "Change 2"}));
    EXPECT_EQ(Prefs::BuildAppUpdateVersionText(&many), "Latest app update");
    EXPECT_EQ(Prefs::BuildAppUpdateTitleText(&many), "Latest Virel Aromadesk update");
    EXPECT_EQ(Prefs::BuildAppUpdateDateText(&many), "--");
    EXPECT_EQ(Prefs::BuildAppUpdateMetaText(&many), "Type: App update");

    // Four note lines, but each one cleans to nothing. The fallback sentence therefore depends on
    // what remains after cleaning, not on whether the list is empty.
    const Release headings("1.4.0", "Spring", "Mar 2, 2026", "Hotfix", {"# Notes", "![x](y)", "", "```"});
    EXPECT_EQ(Prefs::BuildAppUpdateBulletLines(&headings),
              std::vector<std::string>{"Release notes have not been added for this app version."});
    EXPECT_EQ(Prefs::BuildAppUpdateMetaText(&headings), "Type: Hotfix");
    EXPECT_EQ(Prefs::BuildAppUpdateDateText(&headings), "Mar 2, 2026");
}

// Adds the update section's helpers to the shared page fixture. A test prepares its build and
// manifest source first, then opens the page, then clicks: the banner's opening text already
// depends on that source.
class DesktopAppUpdatesTest : public AppPreferencesTest {
protected:
    // The device's start-up reads end in a settings sync that clears the page's status notice, so
    // the page is opened after them: a slow update check must not race the sync.
    Prefs* OpenAppPreferences() {
        // GoogleTest's fatal assertions work only in functions returning void, so each failure
        // here comes back as null and the caller's ASSERT_NE ends the test before the page is
        // used.
        OpenHome();
        if (!tabs) return nullptr;
        const auto* service = session::VirelPreferencesService::Instance();
        if (!service || !RunUntil([&] { return service->HasCompleteDeviceSettingsReadback(); }, 10)) return nullptr;
        Step(2);
        Press(tabs->preferencesButton.Get());
        // Fills the base fixture's pointer, which Find, Click and NoticeShown read. None of them
        // may be called before this has succeeded.
        page = tabs->Preferences();
        if (!page) return nullptr;
        Press(page->tabShell().AppPreferencesTabButton().Get());
        Step();
        return page;
    }
    // The check runs on real sockets: frames are stepped until it lands, 10 s of real time at most.
    bool CheckCompletes() {
        // Steps one frame per poll, so the page keeps running while the sockets are served. It
        // waits only for the in-progress flag to drop, so the click that starts the check has to
        // come first.
        return virel::testing::PollUntil([&] { return !page->appUpdatesSection().CheckInProgress(); },
                                         std::chrono::seconds(10), [] { engine::Engine::Step(); });
    }
    static std::string Text(const engine::Ref<ui::Label>& label) { return label ? label->text : "<none>"; }
    // The banner is green with its check only for a check that said so, red for a failed one.
    bool DrawnAs(engine::Color accent) const {
        // The banner is filled with the surface colour derived from the accent, not with the
        // accent itself, so the expected value goes through the same function. Both sides are
        // reduced to 8-bit channels before they are compared.
        return engine::Color32::FromColor(page->appUpdatesSection().BannerBackgroundImage()->color) ==
               engine::Color32::FromColor(Prefs::GetNoticeSurfaceColor(accent));
    }
    bool SuccessIconShown() const {
        return page->appUpdatesSection().BannerSuccessIconRoot()->gameObject().activeSelf();
    }
};

// Follows one check from the untouched banner through the running state to the offered update, and
// then the click that opens the download page.
TEST_F(DesktopAppUpdatesTest, CheckFindsAnUpdateAndGetUpdateOpensThePageOnce) {
    virel::testing::TempAssetRoot assets;
    virel::testing::InstallBuild(assets, "1.2.3", 7);
    virel::testing::LoopbackHttpServer server(virel::testing::LoopbackHttpServer::Kind::Tls);
    virel::testing::ConfigureManifestUrl(assets, server.Url("/manifest.json"));
    // The manifest is ahead of the installed build in both values, 1.3.0 against 1.2.3 and 9
    // against 7.
    server.Respond(200, virel::testing::Manifest("1.3.0", 9, "https://downloads.virel.example/app"));
    ASSERT_NE(OpenAppPreferences(), nullptr);
    EXPECT_EQ(Text(page->appUpdatesSection().BannerTitleText()), "Not checked for updates yet");
    EXPECT_EQ(Text(page->appUpdatesSection().CheckButtonText()), "Check for updates");
    EXPECT_FALSE(SuccessIconShown());
    EXPECT_FALSE(DrawnAs(Prefs::SuccessColor));

    Click("App Update Notice Banner/Check App Updates Button");
    EXPECT_EQ(Text(page->appUpdatesSection().BannerTitleText()), "Checking for app updates...");
    EXPECT_EQ(Text(page->appUpdatesSection().CheckButtonText()), "Checking...");
    // The button is locked while a check runs, which keeps a further click from starting a second
    // one.
    EXPECT_FALSE(page->appUpdatesSection().CheckButton()->interactable());
    ASSERT_TRUE(CheckCompletes());
    Step();

    EXPECT_EQ(Text(page->appUpdatesSection().BannerTitleText()), "App update available");
    EXPECT_EQ(Text(page->appUpdatesSection().BannerDetailsText()),
              "Virel Aromadesk v1.3.0 is ready for " +
                  services::VirelBuildVersion::GetPlatformDisplayName(services::VirelBuildVersion::CurrentPlatform()) +
                  ".");
    EXPECT_EQ(Text(page->appUpdatesSection().CheckButtonText()), "Get update");
    EXPECT_TRUE(page->appUpdatesSection().CheckButton()->interactable());
    EXPECT_EQ(page->supportSection().StatusTitle(), "App update available");
    EXPECT_EQ(page->supportSection().StatusDetails(), "Select Get update to open the public download or store page.");

    // The list of opened addresses belongs to the application and not to this page, so the test
    // counts from its current length instead of expecting exactly one entry.
    const std::size_t opened = engine::Application::OpenedUrls().size();
    const int revision = page->supportSection().StatusRevision();
    // The same button now opens the page instead of checking. Of two clicks in a row only the
    // first may act, so both the address count and the notice revision rise by one.
    Click("App Update Notice Banner/Check App Updates Button");
    Click("App Update Notice Banner/Check App Updates Button");
    ASSERT_EQ(engine::Application::OpenedUrls().size(), opened + 1);
    EXPECT_EQ(engine::Application::OpenedUrls().back(), "https://downloads.virel.example/app");
    EXPECT_EQ(page->supportSection().StatusRevision(), revision + 1);
    EXPECT_EQ(page->supportSection().StatusTitle(), "Opening the app update page");
    // Still the single request from the first click: neither opening the page nor "Get update"
    // asks the server again.
    EXPECT_EQ(server.Requests().size(), 1u);
}

// Runs a failed check and then a good one on the same page, to see what the second result replaces
// and what it leaves standing.
TEST_F(DesktopAppUpdatesTest, FailedCheckOffersTryAgainAndUpToDateKeepsTheStatus) {
    virel::testing::TempAssetRoot assets;
    virel::testing::InstallBuild(assets, "1.2.3", 7);
    virel::testing::LoopbackHttpServer server(virel::testing::LoopbackHttpServer::Kind::Tls);
    virel::testing::ConfigureManifestUrl(assets, server.Url("/manifest.json"));
    server.Respond(503, "{}");
    ASSERT_NE(OpenAppPreferences(), nullptr);

    Click("App Update Notice Banner/Check App Updates Button");
    ASSERT_TRUE(CheckCompletes());
    EXPECT_EQ(Text(page->appUpdatesSection().BannerTitleText()), "Unable to check for updates");
    // The banner carries the check result's own message, while the status notice below shows a
    // fixed sentence.
    EXPECT_EQ(Text(page->appUpdatesSection().BannerDetailsText()),
              page->appUpdatesSection().LatestCheckResult()->Message());
    EXPECT_EQ(Text(page->appUpdatesSection().CheckButtonText()), "Try again");
    EXPECT_TRUE(DrawnAs(Prefs::DangerColor));
    EXPECT_FALSE(SuccessIconShown());
    EXPECT_EQ(page->supportSection().StatusDetails(),
              "The update server could not be reached. Please try again later.");

    // The same version and number as the installed build, so the retry finds nothing newer.
    server.Respond(200, virel::testing::Manifest("1.2.3", 7, "https://downloads.virel.example/app"));
    const int revision = page->supportSection().StatusRevision();
    Click("App Update Notice Banner/Check App Updates Button");
    ASSERT_TRUE(CheckCompletes());
    EXPECT_EQ(Text(page->appUpdatesSection().BannerTitleText()), "You're up to date");
    EXPECT_EQ(Text(page->appUpdatesSection().CheckButtonText()), "Check again");
    EXPECT_TRUE(DrawnAs(Prefs::SuccessColor));
    EXPECT_TRUE(SuccessIconShown());
    // An up-to-date result changes only the banner. The notice gets no new revision, so the title
    // from the failed check before it is still there.
    EXPECT_EQ(page->supportSection().StatusRevision(), revision);
    EXPECT_EQ(page->supportSection().StatusTitle(), "Unable to check for updates");
    EXPECT_EQ(server.Requests().size(), 2u);
}

// The shipped configuration names no server: the local manifest file answers, and without one
// there is no update source, which is not an error.
TEST_F(DesktopAppUpdatesTest, WithoutAServerTheLocalManifestAnswersTheCheck) {
    virel::testing::TempAssetRoot assets;
    virel::testing::InstallBuild(assets, "1.2.3", 7);
    virel::testing::ConfigureManifestUrl(assets, "");
    ASSERT_NE(OpenAppPreferences(), nullptr);
    // Shown before any click, so the page works out that it has no source when it opens.
    EXPECT_EQ(Text(page->appUpdatesSection().BannerTitleText()), "No app update source");
    Click("App Update Notice Banner/Check App Updates Button");
    ASSERT_TRUE(CheckCompletes());
    EXPECT_EQ(Text(page->appUpdatesSection().BannerTitleText()), "No app update source");
    EXPECT_FALSE(DrawnAs(Prefs::DangerColor));
    EXPECT_FALSE(DrawnAs(Prefs::SuccessColor));

    // The folder may not exist yet under the fresh asset root, and the file can't be written
    // without it.
    std::filesystem::create_directories(cloud::AppUpdateManifest::FilePath().parent_path());
    // Written while the page is already open, so the next check has to look at the file again. The
    // manifest's number is 0 here, below the installed 7, and the higher version 1.3.0 is still
    // offered.
    ASSERT_TRUE(engine::WriteFile(cloud::AppUpdateManifest::FilePath(),
                                  virel::testing::Manifest("1.3.0", 0, "https://downloads.virel.example/app")));
    Click("App Update Notice Banner/Check App Updates Button");
    ASSERT_TRUE(CheckCompletes());
    EXPECT_EQ(Text(page->appUpdatesSection().BannerTitleText()), "App update available");
    EXPECT_EQ(Text(page->appUpdatesSection().CheckButtonText()), "Get update");
}

TEST_F(DesktopAppUpdatesTest, FoldingTheReleaseCardMovesTheNextSectionUp) {
    ASSERT_NE(OpenAppPreferences(), nullptr);
    // Positions are compared with this starting value, so the test doesn't depend on how tall the
    // sections above are.
    const float open = page->appFeedbackSectionY();
    ASSERT_NE(Find("App Update Info Card/App Update Meta"), nullptr);
    EXPECT_EQ(Find("App Update Info Card")->sizeDelta.y, 189);

    Click("App Update Info Card/App Update Header Toggle");
    EXPECT_FALSE(page->appUpdatesSection().DetailsExpanded());
    // The section moves up by exactly what the card loses: 189 - 62.78125 = 126.21875.
    EXPECT_FLOAT_EQ(page->appFeedbackSectionY(), open - 126.21875f);
    // Folded details must not be found under the card at all, and the second toggle has to bring
    // them back.
    EXPECT_EQ(Find("App Update Info Card/App Update Meta"), nullptr);
    EXPECT_FLOAT_EQ(Find("App Update Info Card")->sizeDelta.y, 62.78125f);

    Click("App Update Info Card/App Update Header Toggle");
    EXPECT_FLOAT_EQ(page->appFeedbackSectionY(), open);
    EXPECT_NE(Find("App Update Info Card/App Update Bullet Row/App Update Bullet Text"), nullptr);
    // The release has no notes of its own: its one line gets one bullet, and no empty ones follow.
    const engine::Transform& card = Find("App Update Info Card")->transform();
    int bullets = 0;
    // Adds each comparison as 0 or 1 and looks at direct children only, which is where the bullet
    // rows sit.
    for (int i = 0; i < card.childCount(); ++i) bullets += card.GetChild(i)->gameObject().name() == "App Update Bullet Row";
    EXPECT_EQ(bullets, 1);
}

TEST_F(DesktopAppUpdatesTest, NotificationSwitchesFollowTheStoredPreferences) {
    ASSERT_NE(OpenAppPreferences(), nullptr);
    const std::string container = "Notification Settings Container/";
    ASSERT_NE(Find(container + "App ToggleRow Enable Notifications"), nullptr);
    // The setup run denied notifications, so the master switch is off and turning it on waits for the OS.
    ASSERT_FALSE(preferences->NotificationsEnabled());
    // The stored value may be either, so the later expectations are worked out from it: if it is
    // on, the knob goes from 20 to 2, otherwise from 2 to 20.
    const bool news = preferences->NewsPromotionsNotificationsEnabled();
    // The knob sits right for on, left for off.
    auto knobX = [&](const std::string& title) {
        // Finds the knob anew on each call, so a reading taken after a click doesn't rely on a
        // pointer from before it.
        return Find(container + "App ToggleRow " + title + "/Toggle Switch/Toggle Knob")->anchoredPosition.x;
    };
    EXPECT_EQ(knobX("Enable Notifications"), 2);
    EXPECT_EQ(knobX("News & Promotions"), news ? 20 : 2);

    // The click alone changes neither the stored preference nor the knob, so the switch never
    // shows on before the permission is there.
    Click(container + "App ToggleRow Enable Notifications");
    EXPECT_FALSE(preferences->NotificationsEnabled());
    EXPECT_EQ(knobX("Enable Notifications"), 2);
    // This switch is stored and redrawn at once even though the master switch is still off.
    Click(container + "App ToggleRow News & Promotions");
    EXPECT_EQ(preferences->NewsPromotionsNotificationsEnabled(), !news);
    EXPECT_EQ(knobX("News & Promotions"), news ? 2 : 20);
}

}  // namespace
}  // namespace virel::desktop::testing
