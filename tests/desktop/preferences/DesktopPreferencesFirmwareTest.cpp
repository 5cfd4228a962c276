// The Firmware Updates section on the simulated device over the real link, against a loopback
// release host: the check from the banner button, the hand-over to the setup flow's installer, and
// the release card's texts.
#include <gtest/gtest.h>

#include <chrono>

#include "desktop/preferences/DesktopPreferencesController.h"
#include "firmware/FirmwareServicesForPreferences.h"
#include "firmware/release/QimUploadManager.h"
#include "session/firmware/VirelFirmwareUpdateServices.h"
#include "platform/engine/Time.h"
#include "session/status/DeviceStatus.h"
#include "tests/desktop/home/DesktopHomeFixture.h"
#include "tests/firmware/release/ReleaseTestSupport.h"
#include "tests/services/analytics/RecorderTestSupport.h"

namespace virel::desktop::testing {
namespace {

using firmware::QimUploadManager;
using Prefs = DesktopPreferencesController;
using Release = Prefs::FirmwareRelease;

// Puts a scripted loopback release host beside the simulated device, so a whole update check runs
// from the button press to the banner. A test opens the page, sets the host's answer with Publish,
// presses the button and reads the banner's texts, colours and icons. OpenPreferences comes first:
// it hands the host's address to the release service and sets the page pointer that the other
// helpers use unchecked.
class DesktopPreferencesFirmwareTest : public DesktopHomeTest {
protected:
    // Home open on its Preferences page; the release service comes afterwards, so the setup run
    // before it finds none, as on a machine without a release address.
    void OpenPreferences() {
        OpenHome();
        ASSERT_NE(tabs, nullptr);
        // The address is set before the manager component is added, and the services are installed
        // before the page opens, so the page starts with a working release service.
        QimUploadManager::SetReleaseApiHost(host.Origin());
        auto* object = engine::GameObject::Create("QimUploadManager");
        engine::DontDestroyOnLoad(object);
        object->AddComponent<QimUploadManager>();
        firmware::InstallFirmwareServicesForPreferences();
        Press(tabs->preferencesButton.Get());
        page = tabs->Preferences();
        ASSERT_NE(page, nullptr);
        Step();
    }
    void TearDown() override {
        // The installed services are static and would outlive this test, so they are taken out
        // before the base fixture tears down the objects behind them.
        session::VirelFirmwareUpdateServices::Install(nullptr);
        DesktopHomeTest::TearDown();
    }
    // Answers the release path with one asset named after the tag: "v3.5.0" gives
    // "virel-v3.5.0.bin" of 2048 bytes. It can be called again, or after an error answer, to
    // change what the next check finds.
    void Publish(const std::string& tag, int size = 2048) {
        host.Answer(firmware::testing::kReleasePath,
                    {200, firmware::testing::ReleaseJson(
                              tag, {firmware::testing::Asset("virel-" + tag + ".bin", host.Url("/a.bin"), size)})});
    }
    // The host answers over a real socket, so the limit is in real seconds, while frames are
    // stepped between tries to let the page move on.
    bool PollFrames(const std::function<bool()>& condition, int seconds = 20) {
        return virel::testing::PollUntil(condition, std::chrono::seconds(seconds), [] { Step(); });
    }
    // One button both checks and installs, depending on the last result, so the tests use this
    // helper for either. Scrolling to the top first brings the banner's button back into its
    // place.
    void ClickCheckButton() {
        page->ScrollDeviceSettingsTo(0);
        Step();
        Press(page->firmwareSection().CheckButton().Get());
    }
    // Clicked, and run until the check is over.
    void CheckAndWait() {
        ClickCheckButton();
        // A press that starts no check passes this wait at once, so callers have to look at the
        // banner to learn what happened.
        ASSERT_TRUE(PollFrames([&] { return !page->firmwareSection().CheckInProgress(); }));
        Step();
    }
    static std::string Text(const engine::Ref<ui::Label>& label) { return label ? label->text : "<none>"; }
    // Looks at the whole chain of parents, so an icon that is active itself but sits under a
    // hidden one counts as not shown.
    static bool Shown(const engine::Ref<ui::RectTransform>& rect) { return rect && rect->gameObject().activeInHierarchy(); }
    // The banner's surface colour is the tone's: green only for a check that said so.
    engine::Color32 Surface() const {
        // Compared in 8-bit channels, where tiny float differences in a colour disappear.
        return engine::Color32::FromColor(page->firmwareSection().BannerBackgroundImage()->color);
    }
    // The expected surface is derived from the accent by the page's own function, so the tests
    // name a tone and not its pale shade.
    static engine::Color32 SurfaceOf(engine::Color accent) {
        return engine::Color32::FromColor(Prefs::GetNoticeSurfaceColor(accent));
    }

    firmware::testing::ReleaseHost host;
    // Null until OpenPreferences has run.
    Prefs* page = nullptr;
};

TEST_F(DesktopPreferencesFirmwareTest, ANewerReleaseTurnsTheButtonIntoInstallWhichOpensTheSetupInstaller) {
    OpenPreferences();
    Publish("v3.5.0");
    // Before a check nothing is claimed.
    EXPECT_EQ(Text(page->firmwareSection().BannerTitleText()), "Not checked for updates yet");
    // v3.4.0 is what the simulated device reports as installed. It is shown before any check,
    // since it comes from the device and not from the release host.
    EXPECT_EQ(Text(page->firmwareSection().BannerDetailsText()), "Virel Firmware v3.4.0");
    EXPECT_FALSE(Shown(page->firmwareSection().BannerSuccessIconRoot()));
    EXPECT_NE(Surface(), SurfaceOf(Prefs::SuccessColor));

    ClickCheckButton();
    ASSERT_TRUE(page->firmwareSection().CheckInProgress());
    EXPECT_EQ(Text(page->firmwareSection().BannerTitleText()), "Checking for firmware updates...");
    EXPECT_EQ(Text(page->firmwareSection().BannerDetailsText()), "Hang tight!");
    EXPECT_FALSE(page->firmwareSection().CheckButton()->gameObject().activeSelf());
    EXPECT_TRUE(Shown(page->firmwareSection().BannerSpinnerRoot()));
    EXPECT_FALSE(Shown(page->firmwareSection().BannerSuccessIconRoot()));
    // White is the neutral surface: a running check has no good or bad result to colour yet.
    EXPECT_EQ(engine::Color32::FromColor(page->firmwareSection().BannerBackgroundImage()->color), Rgb(255, 255, 255));
    // Copied by value, because the transform's own rotation changes in the next frame. Any
    // difference after one step proves that the spinner turns.
    const engine::Quaternion before = page->firmwareSection().BannerSpinnerRoot()->transform().localRotation;
    Step();
    EXPECT_NE(page->firmwareSection().BannerSpinnerRoot()->transform().localRotation, before);

    ASSERT_TRUE(PollFrames([&] { return !page->firmwareSection().CheckInProgress(); }));
    Step();
    EXPECT_EQ(Text(page->firmwareSection().BannerTitleText()), "Firmware update available");
    EXPECT_EQ(Text(page->firmwareSection().BannerDetailsText()), "A newer firmware version is available: v3.5.0.");
    // The same button now has a new label and a new job, so the next press must not start another
    // check.
    EXPECT_EQ(Text(page->firmwareSection().CheckButtonText()), "Install Update");
    // The offered update is the way on: navy, its label white.
    EXPECT_EQ(C32(page->firmwareSection().CheckButton()->colors.normalColor), C32(DesktopButtonStyle::PrimaryFill));
    EXPECT_EQ(C32(page->firmwareSection().CheckButtonText()->color), C32(DesktopButtonStyle::PrimaryLabel));
    EXPECT_EQ(Text(page->firmwareSection().LatestVersionText()), "v3.5.0");
    EXPECT_EQ(Text(page->firmwareSection().LatestDateText()), "May 1, 2026");
    EXPECT_FALSE(Shown(page->firmwareSection().BannerSpinnerRoot()));
    // Not the success title: the status dot instead of the check, and the larger bold title.
    EXPECT_TRUE(page->firmwareSection().BannerMarkerImage()->gameObject().activeSelf());
    EXPECT_FALSE(Shown(page->firmwareSection().BannerSuccessIconRoot()));
    EXPECT_EQ(page->firmwareSection().BannerTitleText()->fontSize, 15);
    EXPECT_EQ(page->firmwareSection().BannerTitleText()->font, page->figmaInterBoldFont);

    // Events may have been recorded before this point, so the test counts from here and expects
    // exactly one more.
    const std::size_t choicesBefore = services::testing::Sent("vad_firmware_update_choice").size();
    ClickCheckButton();
    Step();
    // The page installs nothing itself: it brings up the setup flow at its update page, where the
    // user still has to agree.
    EXPECT_EQ(flow->currentPageState, State::FirmwareUpdateAvailable);
    EXPECT_TRUE(flow->gameObject().activeSelf());
    const auto choices = services::testing::Sent("vad_firmware_update_choice");
    ASSERT_EQ(choices.size(), choicesBefore + 1);
    EXPECT_EQ(choices.back().value("choice", std::string()), "open_update_flow");

    // Maybe later comes back with the offer in the banner.
    flow->HandleUpdateAvailableMaybeLater();
    Step();
    // Coming back keeps the result of the check, so the offer does not need a second lookup.
    EXPECT_EQ(Text(page->firmwareSection().BannerTitleText()), "Firmware update available");
}

// An offer holds only for the device version it was made for. The device starts at 3.4.0 and is
// offered v3.6.0, then reports 3.6.0 itself, so the next press checks again and finds nothing
// newer.
TEST_F(DesktopPreferencesFirmwareTest, AChangedDeviceVersionRechecksInsteadOfInstallingAndComesOutUpToDate) {
    OpenPreferences();
    Publish("v3.6.0");
    CheckAndWait();
    ASSERT_EQ(Text(page->firmwareSection().CheckButtonText()), "Install Update");
    // The device now reports another version than the one the result was for.
    session::DeviceStatus::instance()->firmwareVersion = "3.6.0";
    // The press falls on a button that read "Install Update" a moment ago, yet it must start a
    // check and not open the installer.
    CheckAndWait();
    EXPECT_NE(flow->currentPageState, State::FirmwareUpdateAvailable);
    EXPECT_EQ(Text(page->firmwareSection().BannerTitleText()), "You're up to date");
    EXPECT_EQ(Text(page->firmwareSection().BannerDetailsText()), "Virel Firmware v3.6.0");
    EXPECT_EQ(Text(page->firmwareSection().CheckButtonText()), "Check for updates");
    EXPECT_TRUE(Shown(page->firmwareSection().BannerSuccessIconRoot()));
    EXPECT_EQ(Surface(), SurfaceOf(Prefs::SuccessColor));
    EXPECT_FALSE(page->firmwareSection().BannerMarkerImage()->gameObject().activeSelf());
    // The success title is smaller and lighter than the 15 point bold one of the other states, and
    // the check icon takes the place of the dot.
    EXPECT_EQ(page->firmwareSection().BannerTitleText()->fontSize, 14);
    EXPECT_EQ(page->firmwareSection().BannerTitleText()->font, page->figmaInterMediumFont);
}

TEST_F(DesktopPreferencesFirmwareTest, AFailedLookupAndADisconnectionDuringACheckShowWhatHappened) {
    OpenPreferences();
    // The host is reachable but answers with a server error, which the banner treats as a failed
    // lookup.
    host.Answer(firmware::testing::kReleasePath, {500, "down"});
    CheckAndWait();
    EXPECT_EQ(Text(page->firmwareSection().BannerTitleText()), "Unable to check for updates");
    EXPECT_EQ(Text(page->firmwareSection().BannerDetailsText()),
              "The firmware update service could not be reached. Try again later.");
    EXPECT_FALSE(Shown(page->firmwareSection().BannerSuccessIconRoot()));
    EXPECT_EQ(Surface(), SurfaceOf(Prefs::DangerColor));
    EXPECT_EQ(engine::Color32::FromColor(page->firmwareSection().BannerMarkerImage()->color),
              engine::Color32::FromColor(Prefs::DangerColor));
    // Only the fixed start of the log line is compared, as the reason after it can vary.
    EXPECT_TRUE(Logged("[DesktopPreferencesController] Firmware update check failed: "));

    // A good release is published first, so what follows can only come from the lost connection
    // and not from the earlier error.
    Publish("v3.5.0");
    ClickCheckButton();
    ASSERT_TRUE(page->firmwareSection().CheckInProgress());
    // The link is dropped while the check is still running. The page must end the check by itself,
    // and the request to connect must win over any result for v3.5.0.
    device->DropLink("gone");
    ASSERT_TRUE(RunUntil([&] { return !Kyt::ConnectionManager::instance()->isConnected; }, 10));
    Step();
    EXPECT_FALSE(page->firmwareSection().CheckInProgress());
    EXPECT_EQ(Text(page->firmwareSection().BannerTitleText()), "Connect Virel to check updates");
    EXPECT_EQ(Text(page->firmwareSection().BannerDetailsText()),
              "Connect your Virel device to read the installed firmware version.");
    EXPECT_EQ(Text(page->firmwareSection().CheckButtonText()), "Check for updates");
}

// No release host and an empty local catalogue: the check offers nothing and claims nothing.
TEST_F(DesktopPreferencesFirmwareTest, WithoutAPublishedReleaseTheCheckSaysSoWithoutAnError) {
    OpenPreferences();
    // Cleared only after OpenPreferences, which sets the host's address itself and would undo an
    // earlier call.
    QimUploadManager::SetReleaseApiHost("");
    CheckAndWait();
    EXPECT_EQ(Text(page->firmwareSection().BannerTitleText()), "No firmware update offered");
    EXPECT_EQ(Text(page->firmwareSection().BannerDetailsText()),
              "Virel Firmware v3.4.0 is installed; no firmware release is published.");
    EXPECT_EQ(Text(page->firmwareSection().CheckButtonText()), "Check for updates");
    EXPECT_FALSE(Shown(page->firmwareSection().BannerSuccessIconRoot()));
    EXPECT_NE(Surface(), SurfaceOf(Prefs::SuccessColor));
    // Neither green nor red: having no release is not a failure, but it does not prove that the
    // device is up to date either.
    EXPECT_NE(Surface(), SurfaceOf(Prefs::DangerColor));
    EXPECT_FALSE(Logged("Firmware update check failed"));
    // Without an address no request may go out, so the host, though running, must have seen none.
    EXPECT_TRUE(host.Requests().empty());
}

TEST_F(DesktopPreferencesFirmwareTest, TheExpandedCardListsUpToThreeNotesAndItsMeta) {
    OpenPreferences();
    // The release is filled in by hand and given to the section directly, so the texts can be
    // tested on values a host would rarely send.
    Release release;
    release.version = "v3.5.0";
    release.title = "**Spring** update";
    release.publishedAt = "not a date";
    release.assetSizeBytes = 1048576;
    release.usedCachedResponse = true;
    // Mixes \r\n, \n and a lone \r as line ends, and "-", "*" and "- [x]" as markers. The heading
    // is skipped, the markers are cut off, and of the five notes only one, two and three are kept.
    release.body = "# Heading\r\n- one\n* two\r- [x] three\n- four\n- five";
    page->firmwareSection().SetLatestRelease(release);
    page->ScrollDeviceSettingsTo(0);
    Step();
    Press(page->tabShell()
              .DeviceSettingsRoot()
              ->transform()
              .Find("Firmware History Card/Firmware History Header Toggle")
              ->gameObject()
              .GetComponent<ui::Button>());
    Step();
    ASSERT_TRUE(page->firmwareSection().HistoryExpanded());
    EXPECT_EQ(page->tabShell()
                  .DeviceSettingsRoot()
                  ->transform()
                  .Find("Firmware History Card")
                  ->gameObject()
                  .GetComponent<ui::RectTransform>()
                  ->sizeDelta.y,
              189);
    // The Markdown asterisks around Spring are removed for display.
    EXPECT_EQ(Text(page->firmwareSection().LatestTitleText()), "Spring update");
    // A date that cannot be parsed is shown as it came, so the row does not go blank.
    EXPECT_EQ(Text(page->firmwareSection().LatestDateText()), "not a date");
    // The escaped bytes are the UTF-8 form of the middle dot. 1048576 bytes are 1024 * 1024, hence
    // 1.0 MB.
    EXPECT_EQ(Text(page->firmwareSection().LatestMetaText()),
              "Type: Firmware release \xC2\xB7 Size: 1.0 MB \xC2\xB7 Cached");
    ASSERT_EQ(page->firmwareSection().BulletRows().size(), 3u);
    std::vector<std::string> lines;
    for (const auto& b : page->firmwareSection().BulletRows()) lines.push_back(b.Text->text);
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three"}));

    // Only headings and images: one row with the stock line, the other two hidden.
    release.body = "## Title\n![shot](a.png)\n\n";
    page->firmwareSection().SetLatestRelease(release);
    page->Refresh();
    // A heading and an image give no note, and the stock line keeps the card from opening on an
    // empty list.
    EXPECT_EQ(page->firmwareSection().BulletRows()[0].Text->text, "Release notes were not provided for this firmware.");
    EXPECT_TRUE(page->firmwareSection().BulletRows()[0].Row->gameObject().activeSelf());
    EXPECT_FALSE(page->firmwareSection().BulletRows()[1].Row->gameObject().activeSelf());
    EXPECT_FALSE(page->firmwareSection().BulletRows()[2].Row->gameObject().activeSelf());
}

// These are static functions of their arguments alone, so no fixture, page or device is needed.
TEST(DesktopPreferencesFirmwareTexts, SizesVersionsAndDefaultBannerTexts) {
    // Zero and negative sizes count as unknown. One byte still shows as 1 KB and not 0, 1048575
    // bytes round up to 1024 KB because they are one short of a megabyte, and 1572864 / 1048576
    // gives 1.5 MB.
    const std::pair<int, const char*> sizes[] = {
        {0, "Size: --"}, {-5, "Size: --"}, {1, "Size: 1 KB"}, {1048575, "Size: 1024 KB"}, {1048576, "Size: 1.0 MB"},
        {1572864, "Size: 1.5 MB"}};
    for (const auto& [bytes, expected] : sizes) EXPECT_EQ(Prefs::FormatFirmwareAssetSize(bytes), expected) << bytes;
    // Blanks are trimmed and a v is added, but a version that already starts with V keeps its own
    // letter.
    EXPECT_EQ(Prefs::BuildFirmwareVersionDisplay(" 3.4.0 "), "v3.4.0");
    EXPECT_EQ(Prefs::BuildFirmwareVersionDisplay("V3"), "V3");
    // The word error stands for a failed reading in either case of letters, so it never reaches
    // the screen as a version.
    EXPECT_EQ(Prefs::BuildFirmwareVersionDisplay("ERROR"), "");
    EXPECT_EQ(Prefs::BuildDefaultFirmwareBannerTitle(false, "3.4.0"), "Connect Virel to check updates");
    EXPECT_EQ(Prefs::BuildDefaultFirmwareBannerTitle(true, "error"), "Firmware version unavailable");
    EXPECT_EQ(Prefs::BuildDefaultFirmwareBannerDetails(true, " "),
              "Connected device has not reported its firmware version yet.");
}

}  // namespace
}  // namespace virel::desktop::testing
