// The setup flow's firmware step on a Windows player: the check against a loopback release host,
// the install over the Windows transport on the simulated device, the restart verification and its
// ends, the entry from Preferences, and the installer's progress bars.
#include <gtest/gtest.h>

#include <chrono>

#include "desktop/home/DesktopMainMenuTabsController.h"
#include "desktop/preferences/DesktopPreferencesController.h"
#include "desktop/setup/OnboardingDfuController.h"
#include "firmware/debug/VirelAppDebugSettings.h"
#include "firmware/dfu/MCUBootDFU.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Files.h"
#include "firmware/release/QimUploadManager.h"
#include "link/protocol/MessageQueueManager.h"
#include "link/protocol/MessageTypes.h"
#include "tests/desktop/DesktopSetupFixture.h"
#include "tests/firmware/release/ReleaseTestSupport.h"
#include "tests/firmware/support/McubootTestImage.h"
#include "tests/support/TempFolder.h"

namespace virel::desktop::testing {
namespace {

using firmware::QimUploadManager;
using services::testing::Sent;
using services::testing::SentResults;

// Each test gets its own release host and its own session. The usual path is Publish, then
// PairAndSkipPermissions, which starts the check, then PollFrames until the page or log line under
// test appears.
class DesktopFirmwareTest : public DesktopSetupTest {
protected:
    // Set in the constructor because gtest builds the fixture before it calls SetUp, so the
    // platform is already chosen when the base SetUp chain runs.
    DesktopFirmwareTest() { bootPlatform = engine::RuntimePlatform::WindowsPlayer; }

    void SetUp() override {
        DesktopSetupTest::SetUp();
        // The host address goes in before any session starts, so a check started by a test asks
        // the loopback host. A test that wants no host overrides this with an empty string before
        // it pairs.
        QimUploadManager::SetReleaseApiHost(host.Origin());
        firmware::testing::CreateFirmwareInstallers();
    }

    void Publish(const std::string& tag, const std::vector<std::uint8_t>& image) {
        firmware::testing::PublishFirmwareImage(host, tag, image);
    }
    // The version passed here goes into the image itself and is separate from the release tag
    // given to Publish. Image(1, 4) is what the device later reports in its slot as "1.4.0".
    static std::vector<std::uint8_t> Image(std::uint8_t major, std::uint8_t minor) {
        return ::virel::testing::McubootTestImage{.bodyBytes = 2048, .major = major, .minor = minor}.Build();
    }

    // Paired, named and past the permission page: the check starts.
    void PairAndSkipPermissions(sim::DeviceDescription description) {
        // The description is a by-value copy, so moving it away here leaves the caller's object
        // untouched. A failed ASSERT in this helper leaves only the helper; the calling test then
        // runs on.
        StartSession(std::move(description));
        LoadDesktop();
        PairFirstRow();
        // The onward click waits until the device name fetch has ended, and the page is asserted
        // afterwards, so a run stuck on naming fails here and not later as a puzzling update
        // result.
        ASSERT_TRUE(RunUntil([&] { return !flow->deviceNameFetching; }, 10));
        flow->HandleOnwardClicked();
        ASSERT_EQ(flow->currentPageState, State::Permissions);
        flow->HandleSkipPermissionsClicked();
    }
    // Frames until the condition holds, for at most that much real time (the release host answers
    // on its own thread).
    bool PollFrames(const std::function<bool()>& condition, int seconds = 20) {
        // Each poll advances one frame through Step, so the flow keeps running while the host's
        // thread prepares its answer.
        return virel::testing::PollUntil(condition, std::chrono::seconds(seconds), [] { Step(); });
    }

    // Only the firmware version differs from the default device. Its id stays the default one,
    // which is why the log lines expected below can spell the id out.
    static sim::DeviceDescription OnFirmware(std::string version) {
        auto description = sim::DefaultDeviceDescription();
        description.firmware = std::move(version);
        return description;
    }

    // As a member it exists before SetUp asks for its origin, and it is new for each test, so
    // Requests() counts this test's traffic alone.
    firmware::testing::ReleaseHost host;
};

// One published release tag and whether a device on 3.4.0 should be offered it.
struct CheckCase {
    const char* release;
    bool offered;
};

class DesktopCheckTest : public DesktopFirmwareTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(DesktopCheckTest, AnUpToDateDeviceGoesOnToTheNextScreenAndANewerReleaseIsOffered) {
    const CheckCase& c = GetParam();
    // The image says 3.5 in both cases and only the tag changes. With tag 3.4.0 no update is
    // expected although the image inside is newer, so the decision has to come from the release
    // and not from the image header.
    Publish(c.release, Image(3, 5));
    PairAndSkipPermissions(OnFirmware("3.4.0"));
    EXPECT_EQ(flow->currentPageState, State::CheckingForUpdates);
    // Waits for the log line and not for a page, because the two cases end on different screens
    // while both write this line.
    ASSERT_TRUE(PollFrames([&] { return Logged("Firmware check result"); }));
    // For tag 3.5.0 the line reads latest='v3.5.0', asset='virel-3.5.0.bin', updateAvailable=True.
    // The empty error shows that "no update" was a real answer and not a failed request.
    EXPECT_TRUE(Logged("[DesktopSetupFlowController] Firmware check result: device='3.4.0', latest='v" +
                       std::string(c.release) + "', asset='virel-" + c.release + ".bin', updateAvailable=" +
                       (c.offered ? "True" : "False") + ", error=''."));
    if (c.offered) {
        EXPECT_EQ(flow->currentPageState, State::FirmwareUpdateAvailable);
        // activeInHierarchy also proves that the parents of the offer are on. For the serial
        // variant its own flag being off is enough to show it is hidden.
        EXPECT_TRUE(Firmware().contentFirmwareUpdateAvailable->activeInHierarchy());
        EXPECT_FALSE(Firmware().contentFirmwareUpdateAvailableSerial->activeSelf());
    } else {
        // An up-to-date device leaves setup altogether: the next screen is on and the setup object
        // is off, so there is no setup page left to compare.
        EXPECT_TRUE(flow->ScreenParts().nextScreenRoot->activeSelf());
        EXPECT_FALSE(flow->gameObject().activeSelf());
    }
}

INSTANTIATE_TEST_SUITE_P(Releases, DesktopCheckTest,
                         ::testing::Values(CheckCase{"3.4.0", false}, CheckCase{"3.5.0", true}));

TEST_F(DesktopFirmwareTest, AReleaseErrorShowsNoNetworkWhoseSkipForNowGoesOnToTheFinalScreen) {
    // The 500 answer has to be in place before pairing, since skipping the permission page starts
    // the check.
    host.Answer(firmware::testing::kReleasePath, {500, "{}"});
    PairAndSkipPermissions(OnFirmware("3.4.0"));
    ASSERT_TRUE(PollFrames([&] { return flow->currentPageState == State::NoNetwork; }));
    // An event without a reason is kept as an empty string. Comparing the whole list then checks
    // the reason and also that exactly one result was recorded.
    std::vector<std::string> reasons;
    for (const auto& p : Sent("vad_firmware_check_result")) reasons.push_back(p.value("reason", std::string()));
    EXPECT_EQ(reasons, (std::vector<std::string>{"network_or_api_error"}));
    for (ui::Button* button : {Firmware().noNetworkRetryButton.Get(), Firmware().noNetworkSkipButton.Get(),
                               Firmware().noNetworkContactSupportButton.Get()}) {
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->gameObject().activeInHierarchy()) << button->gameObject().name();
    }
    // The click below is raised on the button's event directly and not through a pointer, so
    // whether a user could press the button is asserted separately.
    ASSERT_TRUE(Firmware().noNetworkSkipButton->interactable());
    Firmware().noNetworkSkipButton->onClick.Raise();
    Step();
    EXPECT_TRUE(flow->ScreenParts().nextScreenRoot->activeSelf());
    EXPECT_FALSE(flow->gameObject().activeSelf());
}

// No host and an empty local catalogue: nothing is published, so setup goes on without a word.
TEST_F(DesktopFirmwareTest, WithoutAPublishedReleaseSetupGoesOnToTheFinalScreen) {
    // Replaces the address that SetUp installed. The loopback host keeps running, which lets the
    // last line show that nothing reached it.
    QimUploadManager::SetReleaseApiHost("");
    PairAndSkipPermissions(OnFirmware("3.4.0"));
    ASSERT_TRUE(PollFrames([&] { return flow->ScreenParts().nextScreenRoot->activeSelf(); }));
    // Each string is the result and its reason joined by a slash. A missing release source counts
    // as a success here, unlike the 500 answer above, which ends on NoNetwork.
    EXPECT_EQ(SentResults("vad_firmware_check_result"), std::vector<std::string>{"success/not_configured"});
    EXPECT_NE(flow->currentPageState, State::NoNetwork);
    EXPECT_TRUE(host.Requests().empty());
}

TEST_F(DesktopFirmwareTest, ADeviceWhoseVersionNeverArrivesEndsOnNoNetworkWithoutAskingTheReleaseService) {
    // A newer release is published on purpose: with a known version of 3.4.0 it would be offered,
    // so ending on NoNetwork can only come from the missing version.
    Publish("3.5.0", Image(3, 5));
    StartSession(OnFirmware("3.4.0"));
    // The pairing steps are written out here because this line has to fall between the start of
    // the session and the first connection. Set later, a version request could already have been
    // answered.
    device->IgnoreFrames(static_cast<std::uint8_t>(Kyt::API::MessageTypes::FIRMWARE_VERSION_REQUEST));
    LoadDesktop();
    PairFirstRow();
    ASSERT_TRUE(RunUntil([&] { return !flow->deviceNameFetching; }, 30));
    flow->HandleOnwardClicked();
    flow->HandleSkipPermissionsClicked();
    // Brackets the wait for the version: the flow is still checking after 7.5 seconds and must
    // have given up within the next 2.
    Run(7.5);
    EXPECT_EQ(flow->currentPageState, State::CheckingForUpdates);
    ASSERT_TRUE(RunUntil([&] { return flow->currentPageState == State::NoNetwork; }, 2));
    const auto checks = Sent("vad_firmware_check_result");
    ASSERT_EQ(checks.size(), 1u);
    // Only the prefix is fixed, so the test accepts whichever metadata reason follows it.
    EXPECT_TRUE(checks[0].value("reason", std::string()).starts_with("device_metadata_"));
    EXPECT_TRUE(host.Requests().empty());
}

TEST_F(DesktopFirmwareTest, TheManifestHelpersPickTheAddressEncodeTheLatin1CredentialsAndReadTheVersion) {
    StartSession(sim::DefaultDeviceDescription());
    LoadDesktop();
    flow->internalFirmwareManifestUrl = "https://internal.example/manifest.json";
    flow->publicFirmwareManifestUrl = "https://public.example/manifest.json";
    // Both addresses are filled in, so the internalApp flag alone decides which one is returned.
    status->internalApp = true;
    EXPECT_EQ(flow->GetFirmwareUrl(), "https://internal.example/manifest.json");
    status->internalApp = false;
    EXPECT_EQ(flow->GetFirmwareUrl(), "https://public.example/manifest.json");

    // The password holds "ä" as the two UTF-8 bytes C3 A4, which must become the single Latin-1
    // byte E4 before encoding. The last base64 group then has two bytes and ends in "="; left as
    // UTF-8 it would have three bytes and no padding.
    EXPECT_EQ(Flow::BuildBasicAuthHeader("virel", "p\xC3\xA4"), "Basic dmlyZWw6cOQ=");
    // A blank user name or an empty password gives no header at all, not a header with half the
    // credentials.
    EXPECT_EQ(Flow::BuildBasicAuthHeader(" ", "secret"), "");
    EXPECT_EQ(Flow::BuildBasicAuthHeader("virel", ""), "");
    EXPECT_EQ(Flow::ParseFirmwareVersion(R"({"Version":"1.4.0"})"), "1.4.0");
    // Empty, blank, broken, non-object and non-string input all end as an empty version, and none
    // of them may throw.
    for (const char* bad : {"", "  ", "{", "[1]", R"({"Version":4})"}) EXPECT_EQ(Flow::ParseFirmwareVersion(bad), "") << bad;
}

// The whole update on the Windows transport: download, upload, the announced reset, the restart
// page, the same device found again and its version checked against the release.
struct InstallCase {
    // The name becomes the suffix of the test's name, keepsOldVersion makes the device report its
    // former version after the reset, and result is the last update result expected.
    const char* name;
    bool keepsOldVersion;
    const char* result;
};

class DesktopInstallTest : public DesktopFirmwareTest, public ::testing::WithParamInterface<InstallCase> {};

TEST_P(DesktopInstallTest, TheInstalledDeviceComesBackAndItsVersionDecides) {
    // The tag is "1.4" while the restarted device reports "1.4.0". The verified case passes only
    // if the two are treated as the same version.
    Publish("1.4", Image(1, 4));
    auto description = OnFirmware("1.3.0");
    description.smp.rebootSeconds = 1;
    description.smp.keepsOldVersionAfterReset = GetParam().keepsOldVersion;
    // A value unlike the one used during the install, so the later check for 30 proves that the
    // earlier setting was put back and not just some default.
    engine::Screen::SetSleepTimeout(30);
    PairAndSkipPermissions(description);
    ASSERT_TRUE(PollFrames([&] { return flow->currentPageState == State::FirmwareUpdateAvailable; }));

    // The page and the sleep setting are checked right after the call with no frame in between, so
    // both must change inside the handler.
    flow->HandleUpdateAvailableStart();
    EXPECT_EQ(flow->currentPageState, State::FirmwareDownloading);
    EXPECT_EQ(engine::Screen::SleepTimeout(), -1);
    ASSERT_TRUE(PollFrames([&] { return flow->currentPageState == State::FirmwareUpdating; }));
    EXPECT_TRUE(Kyt::MessageQueueManager::bIsDoingOTA);
    ASSERT_TRUE(PollFrames([&] { return flow->currentPageState == State::FirmwareUpdateComplete; }, 60));
    EXPECT_TRUE(Logged("[DesktopSetupFlowController] Firmware reset expected. deviceId='C8:4B:10:7F:3A:01'"));
    // There is nothing for the user to confirm on this page; the flow moves on to the restart page
    // by itself.
    EXPECT_FALSE(Firmware().proceedDfuButton->gameObject().activeSelf());
    EXPECT_EQ(engine::Screen::SleepTimeout(), 30);
    EXPECT_FALSE(Kyt::MessageQueueManager::bIsDoingOTA);
    // The complete page stays for about two seconds: still shown after 1.9, and left before 2.4.
    Run(1.9);
    EXPECT_EQ(flow->currentPageState, State::FirmwareUpdateComplete);
    ASSERT_TRUE(RunUntil([&] { return flow->currentPageState == State::FirmwareRestarting; }, 0.5));
    EXPECT_TRUE(Firmware().contentFirmwareRestarting->activeInHierarchy());
    EXPECT_TRUE(Firmware().firmwareRestartProgressBar->running());
    const double restartEntered = engine::Time::Realtime();

    // Verified: the next screen replaces the setup screen; a mismatch shows the failure page.
    ASSERT_TRUE(RunUntil([&] { return !flow->gameObject().activeSelf() || flow->currentPageState != State::FirmwareRestarting; }, 30));
    // Guards against a verification that finishes at once, for example by reading the version of
    // the connection that is about to drop.
    EXPECT_GE(engine::Time::Realtime() - restartEntered, 0.5);
    EXPECT_TRUE(Logged("Expected firmware restart device rediscovered. deviceId='C8:4B:10:7F:3A:01'"));
    EXPECT_TRUE(Logged("Disconnected. reason=ExpectedFirmwareRestart"));
    const auto updates = SentResults("vad_firmware_update_result");
    ASSERT_FALSE(updates.empty());
    // Only the last entry is compared, because the finished transfer records its own "transferred"
    // result before the restart is judged.
    EXPECT_EQ(updates.back(), GetParam().result);
    if (GetParam().keepsOldVersion) {
        EXPECT_EQ(flow->currentPageState, State::FirmwareUpdateFailed);
    } else {
        EXPECT_TRUE(flow->ScreenParts().nextScreenRoot->activeSelf());
        EXPECT_EQ(status->firmwareVersion, "1.4.0");
    }
    // Holds in both cases: the new image really was written. The mismatch case therefore tests the
    // version the device reports, not a failed write.
    EXPECT_EQ(device->Slot0().version, "1.4.0");
}

INSTANTIATE_TEST_SUITE_P(
    Versions, DesktopInstallTest,
    ::testing::Values(InstallCase{"Verified", false, "success/target_version_verified_after_restart"},
                      InstallCase{"OldVersionBack", true, "failed/firmware_version_mismatch_after_restart"}),
    [](const auto& info) { return std::string(info.param.name); });

// A refused upload: the installer's failed and finished(false) events make one failure.
TEST_F(DesktopFirmwareTest, AFailedInstallIsShownAndRecordedOnce) {
    Publish("1.4", Image(1, 4));
    PairAndSkipPermissions(OnFirmware("1.3.0"));
    // Set once the device is paired but before the offer is accepted, so pairing and the check run
    // normally and only the transfer is hit.
    device->RefuseUploads(3);
    ASSERT_TRUE(PollFrames([&] { return flow->currentPageState == State::FirmwareUpdateAvailable; }));
    flow->HandleUpdateAvailableStart();
    ASSERT_TRUE(PollFrames([&] { return flow->currentPageState == State::FirmwareUpdateFailed; }, 60));
    // Leaves a second for a late duplicate event to be recorded; without it the single-result
    // check could pass too early.
    Run(1);
    EXPECT_EQ(SentResults("vad_firmware_update_result"), (std::vector<std::string>{"failed/dfu_failed"}));
    EXPECT_FALSE(flow->onboardingDfuController->isRunning);
    EXPECT_FALSE(Kyt::MessageQueueManager::bIsDoingOTA);
}

// Another caller's install request while ours transfers is refused; ours goes on to its one result.
TEST_F(DesktopFirmwareTest, ASecondInstallRequestDuringTheTransferLeavesOneTransferAndOneResult) {
    Publish("1.4", Image(1, 4));
    auto description = OnFirmware("1.3.0");
    description.smp.rebootSeconds = 1;
    PairAndSkipPermissions(description);
    ASSERT_TRUE(PollFrames([&] { return flow->currentPageState == State::FirmwareUpdateAvailable; }));
    flow->HandleUpdateAvailableStart();
    ASSERT_TRUE(PollFrames([&] { return flow->currentPageState == State::FirmwareUpdating; }));
    Step();
    auto* installer = firmware::MCUBootDFU::Instance();
    // Asserted so that the second request surely falls inside a running transfer. Otherwise the
    // refusal below would prove nothing.
    ASSERT_TRUE(installer->IsDfuInProgress());
    // Goes straight to the installer, past the setup flow. The refusal is expected in the log with
    // no frame in between, so it must come before the coroutine first yields.
    installer->StartCoroutine(installer->PerformDFU(Image(1, 4)));
    EXPECT_TRUE(Logged("[MCUBootDFU] DfuAlreadyInProgress"));
    EXPECT_EQ(flow->currentPageState, State::FirmwareUpdating);
    ASSERT_TRUE(PollFrames([&] { return flow->currentPageState == State::FirmwareUpdateComplete; }, 60));
    // The list is read before the restart is judged, so one "transferred" entry is the full
    // record. A second transfer or a failure from the refused call would add another.
    EXPECT_EQ(SentResults("vad_firmware_update_result"), (std::vector<std::string>{"transferred/restart_validation_pending"}));
}

TEST_F(DesktopFirmwareTest, ADeviceThatNeverDropsAfterTheResetTimesOutAfterSeventyFiveSecondsBackToBase) {
    Publish("1.4", Image(1, 4));
    PairAndSkipPermissions(OnFirmware("1.3.0"));
    // The upload still works, but the device ignores the reset command and keeps its link, so the
    // restart page waits for a drop that does not come.
    device->IgnoreSmpReset(true);
    ASSERT_TRUE(PollFrames([&] { return flow->currentPageState == State::FirmwareUpdateAvailable; }));
    flow->HandleUpdateAvailableStart();
    ASSERT_TRUE(PollFrames([&] { return flow->currentPageState == State::FirmwareRestarting; }, 60));
    // The deadline is pinned from both sides: still waiting after 74 seconds, back on Base within
    // 2 more.
    Run(74);
    EXPECT_EQ(flow->currentPageState, State::FirmwareRestarting);
    ASSERT_TRUE(RunUntil([&] { return flow->currentPageState == State::Base; }, 2));
    EXPECT_TRUE(Logged("Firmware restart/reconnect did not become ready; returning to the existing scan flow. "
                       "reason=restart_reconnect_timeout"));
    EXPECT_TRUE(flow->gameObject().activeSelf());
}

TEST_F(DesktopFirmwareTest, PreferencesOpensTheOfferOnlyWhileConnectedAndMaybeLaterReturns) {
    StartSession(sim::DefaultDeviceDescription());
    LoadDesktop();
    // Without a connection the call returns false, logs why and leaves the page alone, so the
    // caller can stay where it is.
    EXPECT_FALSE(flow->OpenFirmwareUpdateFromPreferences());
    EXPECT_TRUE(Logged("[DesktopSetupFlowController] Preferences cannot open the firmware update flow without a "
                       "connected Virel."));
    EXPECT_EQ(flow->currentPageState, State::Base);

    PairFirstRow();
    // No release is published in this test, and the offer is up as soon as the call returns, so
    // this entry does not wait for a check.
    ASSERT_TRUE(flow->OpenFirmwareUpdateFromPreferences());
    EXPECT_EQ(flow->currentPageState, State::FirmwareUpdateAvailable);
    EXPECT_EQ(flow->FirmwareUpdateSurface(), "desktop_preferences");
    flow->HandleUpdateAvailableMaybeLater();
    // Back on Home's Preferences page, the offer still standing in the firmware banner.
    auto* tabs = engine::FindObjectOfType<DesktopMainMenuTabsController>(true);
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->SelectedTab(), DesktopMainMenuTabsController::TabId::Preferences);
    ASSERT_NE(tabs->Preferences(), nullptr);
    EXPECT_EQ(tabs->Preferences()->firmwareSection().StatusOverride(), "Firmware update available");
    EXPECT_FALSE(Logged("DesktopMainMenuTabsController was not found."));
    EXPECT_FALSE(flow->gameObject().activeSelf());
    EXPECT_TRUE(flow->ScreenParts().homeScreenRoot->activeSelf());
    // The return flag is spent once the way back has been taken. Left set, a later update run
    // would also be sent to Preferences.
    EXPECT_FALSE(flow->returnToPreferencesAfterFirmwareUpdate);
}

// A restart expected without a target version cannot be verified: the device that comes back is
// refused with its own reason.
TEST_F(DesktopFirmwareTest, ARestartExpectedWithoutATargetVersionFailsAsExpectedVersionMissing) {
    StartSession(OnFirmware("1.4.0"));
    LoadDesktop();
    PairFirstRow();
    ASSERT_TRUE(RunUntil([&] { return !flow->deviceNameFetching; }, 10));
    // The blank target is trimmed to nothing, as the expected='' in the log line below shows. It
    // must be announced before the restart wait begins.
    flow->NotifyFirmwareRestartExpected("  ");
    flow->BeginFirmwareRestartWait();
    ASSERT_EQ(flow->currentPageState, State::FirmwareRestarting);
    // The device ends the link itself, as a real reset would, and stays in range so that the flow
    // can find it again.
    device->DropLink("reset");
    ASSERT_TRUE(RunUntil([&] { return flow->currentPageState != State::FirmwareRestarting; }, 40));
    EXPECT_EQ(flow->currentPageState, State::FirmwareUpdateFailed);
    EXPECT_EQ(SentResults("vad_firmware_update_result"), (std::vector<std::string>{"failed/expected_version_missing"}));
    EXPECT_TRUE(Logged("[DesktopSetupFlowController] Firmware restart completed without the expected target version. "
                       "expected='', actual='1.4.0'."));
}

// Opened from Preferences, a device that never comes back ends on the Preferences warning path
// rather than the first run's connection page.
TEST_F(DesktopFirmwareTest, ARestartTimeOutOpenedFromPreferencesReturnsThereWithTheWarning) {
    StartSession(OnFirmware("1.3.0"));
    LoadDesktop();
    PairFirstRow();
    ASSERT_TRUE(RunUntil([&] { return !flow->deviceNameFetching; }, 10));
    // Entering this way is what makes the timeout return to Preferences; the same timeout in a
    // first run ends on Base.
    ASSERT_TRUE(flow->OpenFirmwareUpdateFromPreferences());
    flow->NotifyFirmwareRestartExpected("1.4");
    // The device goes out of range with the reset and is not seen again.
    const std::string id = device->Description().id;
    radio->RemoveDevice(id);
    flow->BeginFirmwareRestartWait();
    // The reset's drop is seen at once; the scan then finds nothing until the deadline.
    ASSERT_TRUE(RunUntil([&] { return Logged("[DesktopSetupFlowController] Expected firmware restart disconnect observed."); }, 5));
    EXPECT_FALSE(Kyt::ConnectionManager::instance()->IsBleConnected());
    Run(73);
    EXPECT_TRUE(flow->gameObject().activeSelf());
    EXPECT_EQ(flow->currentPageState, State::FirmwareRestarting);
    // Shows that the flow has not given up yet, so the log line checked after the deadline belongs
    // to the timeout itself.
    EXPECT_FALSE(Logged("reason=restart_reconnect_timeout"));
    ASSERT_TRUE(RunUntil([&] { return !flow->gameObject().activeSelf(); }, 2));
    EXPECT_TRUE(Logged("Firmware restart/reconnect did not become ready; returning to the existing scan flow. "
                       "reason=restart_reconnect_timeout"));
    EXPECT_FALSE(flow->gameObject().activeSelf());
    EXPECT_TRUE(flow->ScreenParts().homeScreenRoot->activeSelf());
    EXPECT_FALSE(flow->returnToPreferencesAfterFirmwareUpdate);
    auto* tabs = engine::FindObjectOfType<DesktopMainMenuTabsController>(true);
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->SelectedTab(), DesktopMainMenuTabsController::TabId::Preferences);
}

// The debug simulation with the real disconnect: nothing is installed, but the link is dropped and
// the same device found and connected again before the flow goes on.
TEST_F(DesktopFirmwareTest, TheDebugSimulationReallyDropsAndReconnectsTheSameDevice) {
    virel::testing::TempFolder assets;
    ASSERT_TRUE(engine::WriteFile(assets / "VirelAppDebugSettings.json",
                                  std::string_view(R"({"simulateFirmwareUpdateFlow": true,
                                                       "simulatedRestartReconnectDelaySeconds": 1})")));
    const auto shipped = engine::Assets::FirstExistingRoot();
    ASSERT_TRUE(shipped);
    engine::Assets::SetRoot(assets.path());
    // The settings must be read while the temporary root is active. Once the shipped root is back,
    // later calls still see the simulated values because the first read is kept.
    ASSERT_NE(firmware::VirelAppDebugSettings::Settings(), nullptr);  // read once and kept
    engine::Assets::SetRoot(*shipped);
    ASSERT_TRUE(firmware::VirelAppDebugSettings::IsFirmwareUpdateFlowSimulationEnabled());

    PairAndSkipPermissions(OnFirmware("1.3.0"));
    // No release is published, so the offer can only come from the simulation.
    ASSERT_TRUE(PollFrames([&] { return flow->currentPageState == State::FirmwareUpdateAvailable; }));
    flow->HandleUpdateAvailableStart();
    ASSERT_TRUE(RunUntil([&] { return flow->currentPageState == State::FirmwareUpdateComplete; }, 20));
    EXPECT_TRUE(Logged("[DesktopSetupFlowController] Captured BLE device before simulated firmware restart. "
                       "deviceId='C8:4B:10:7F:3A:01'"));
    ASSERT_TRUE(RunUntil([&] { return flow->currentPageState == State::FirmwareRestarting; }, 5));
    ASSERT_TRUE(RunUntil([&] { return Logged("Disconnected. reason=ManualFirmwareRestartSimulation"); }, 2));
    // The "1" in this line is the reconnect delay from the JSON above, which shows that the file's
    // value was used.
    EXPECT_TRUE(Logged("[DesktopSetupFlowController] Simulated firmware restart transport disconnected; waiting 1 "
                       "seconds before same-device scanning."));
    ASSERT_TRUE(RunUntil([&] { return !flow->gameObject().activeSelf(); }, 40));
    EXPECT_TRUE(Logged("Expected firmware restart device rediscovered. deviceId='C8:4B:10:7F:3A:01'"));
    EXPECT_TRUE(flow->ScreenParts().nextScreenRoot->activeSelf());
    EXPECT_TRUE(Kyt::ConnectionManager::instance()->IsBleConnected());
    EXPECT_EQ(device->Slot0().version, "1.3.0");  // nothing was written
    // A simulated run must not appear in the analytics as a real update.
    EXPECT_TRUE(Sent("vad_firmware_update_result").empty());
}

// The installer's bars: one looping bar alone carries both phases; on the shipped scene the
// download slider wins over the looping bar beside it.
TEST_F(DesktopFirmwareTest, OneBarCarriesBothPhasesAndTheShippedSliderWinsOverItsLoopingBar) {
    auto* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<ui::RectTransform>()->sizeDelta = {1000, 100};
    auto* track = engine::GameObject::Create("Track", &canvas->transform());
    auto* trackRect = track->AddComponent<ui::RectTransform>();
    trackRect->sizeDelta = {1000, 8};
    auto* barObject = engine::GameObject::Create("Bar", &track->transform());
    auto* barRect = barObject->AddComponent<ui::RectTransform>();
    barRect->sizeDelta = {100, 8};
    auto* looping = track->AddComponent<views::LoopingProgressBar>();
    looping->bar = barRect;
    auto* holder = engine::GameObject::Create("Installer");
    // The holder stays inactive while the controller is added, so the four paths are in place
    // before activation lets it look up its bars.
    holder->SetActive(false);
    auto* installer = holder->AddComponent<OnboardingDfuController>();
    installer->downloadLoopingProgressBarPath = "Track";
    installer->updateLoopingProgressBarPath = "";
    installer->downloadProgressSliderPath = "";
    installer->updateProgressSliderPath = "";
    holder->SetActive(true);
    Step();
    ASSERT_FALSE(installer->HasSeparateProgressBars());
    // True when the bar stands within 0.005 of the value: it has passed a point just below it and
    // not yet one just above it.
    const auto shows = [&](float value) { return looping->IsNearEnd(value - 0.005f) && !looping->IsNearEnd(value + 0.005f); };
    // The expected values fit a bar whose first fifth is the download and whose rest is the
    // install: 0.5 × 0.2 = 0.1 here, and 0.2 + 0.5 × 0.8 = 0.6 for the install below.
    installer->SetDownloadProgress(0.5f);
    EXPECT_TRUE(shows(0.1f));
    EXPECT_FALSE(looping->running());
    installer->HandleDfuProgress(0.5f);
    EXPECT_TRUE(shows(0.6f));
    // Progress above 1 must leave the bar full, not push it past the end of its track.
    installer->HandleDfuProgress(1.5f);
    EXPECT_TRUE(looping->IsNearEnd(0.999f));
    // The handmade objects go before the real scene loads, so its lookups cannot meet the "Track"
    // built here. The Step lets the destruction take effect.
    engine::Destroy(canvas);
    engine::Destroy(holder);
    Step();

    LoadDesktop();
    OnboardingDfuController* shipped = flow->onboardingDfuController.Get();
    ASSERT_NE(shipped, nullptr);
    ASSERT_TRUE(shipped->downloadProgressSlider);
    EXPECT_FALSE(shipped->downloadLoopingProgressBar);
    // The looping bar sits on the slider's parent. It has to exist and be disabled, since a
    // missing one would make the check on the empty reference meaningless.
    const auto* downloadBar =
        shipped->downloadProgressSlider->transform().parent()->gameObject().GetComponent<views::LoopingProgressBar>();
    ASSERT_NE(downloadBar, nullptr);
    EXPECT_FALSE(downloadBar->enabled());
    // The installation page has its own slider too, which wins over its looping bar the same way.
    ASSERT_TRUE(shipped->updateProgressSlider);
    EXPECT_FALSE(shipped->updateLoopingProgressBar);
    EXPECT_TRUE(shipped->HasSeparateProgressBars());
    // With a bar for each phase the values pass through unscaled: 0.25 stays 0.25 and 0.6 stays
    // 0.6, and the second call does not disturb the first bar.
    shipped->SetUpdateProgress(0.25f);
    EXPECT_FLOAT_EQ(shipped->updateProgressSlider->value(), 0.25f);
    shipped->SetDownloadProgress(0.6f);
    EXPECT_FLOAT_EQ(shipped->downloadProgressSlider->value(), 0.6f);
}

}  // namespace
}  // namespace virel::desktop::testing
