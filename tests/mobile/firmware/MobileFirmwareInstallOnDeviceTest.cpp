// The phone's firmware install on the simulated device through the real link and its SMP server,
// with a loopback release host, on the virtual clock: the onboarding and Device Settings installs
// with the restart verification and its ends, cancelling, the transfer-only retry, a link drop
// mid-transfer and the device battery without a reading.
#include <gtest/gtest.h>

#include <chrono>

#include "firmware/debug/VirelAppDebugSettings.h"
#include "firmware/dfu/MCUBootDFU.h"
#include "firmware/release/QimUploadManager.h"
#include "link/protocol/MessageQueueManager.h"
#include "mobile/flow/MainMobileFlowBootstrap.h"
#include "mobile/preferences/MobilePreferencesRuntimeView.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/rect/RectTransform.h"
#include "platform/ui/text/Label.h"
#include "session/overlay/AppLoadingBlocker.h"
#include "session/preferences/VirelPreferencesService.h"
#include "session/status/DeviceStatus.h"
#include "tests/firmware/release/ReleaseTestSupport.h"
#include "tests/firmware/support/McubootTestImage.h"
#include "tests/link/connection/ConnectionTestSupport.h"
#include "tests/mobile/MainMobileTestScene.h"
#include "tests/platform/net/NetTestSupport.h"
#include "tests/services/analytics/RecorderTestSupport.h"
#include "tests/services/support/AssetRoot.h"

namespace virel::mobile {
namespace {

using engine::GameObject;
using firmware::QimUploadManager;
using services::testing::Sent;
using services::testing::SentResults;

// Shared set-up for the install tests. A test publishes a release if it needs one, calls Start
// with a device description, then drives the flow through its buttons and samples pages, captions,
// analytics results and log lines.
class MobileFirmwareInstallTest : public Kyt::testing::ConnectionTest {
protected:
    // The link and the device are left to Start: the device needs the test's own description, and
    // the link is created after the scene is loaded.
    MobileFirmwareInstallTest() {
        createLink = false;
        addDefaultDevice = false;
    }

    // The fresh data folder comes before the preference and the assets, so every test begins from
    // the same stored state. With onboarding marked complete, a connected device lands on Home,
    // which is the default landing page of Start.
    void SetUp() override {
        ConnectionTest::SetUp();
        dataDir_ = services::testing::UseFreshDataFolder();
        assets_.Write("VirelAppUpdateConfig", "{}");
        assets_.Write("VirelFeedbackBackendConfig", "");
        storage::Prefs::SetInt(MainMobileFlowController::MobileOnboardingCompletePrefKey, 1);
        engine::Screen::SetSize(375, 812);
        // Release look-ups go to the loopback host, so a test sees exactly the images it has
        // published there.
        QimUploadManager::SetReleaseApiHost(host.Origin());
    }
    // The base is torn down while the data folder still exists; the folder is removed last.
    void TearDown() override {
        ConnectionTest::TearDown();
        services::testing::RemoveFolder(dataDir_);
    }

    // The device on that firmware, connected and on Home (or the given page); the release service
    // and uploader exist.
    void Start(sim::DeviceDescription description, Page landing = Page::Home) {
        device = radio->AddDevice(std::move(description));
        test::LoadScene();
        CreateLink();
        status = GameObject::Create("Device Status")->AddComponent<session::DeviceStatus>();
        GameObject::Create("Global Loading Blocker")->AddComponent<session::AppLoadingBlocker>();
        firmware::testing::CreateFirmwareInstallers();
        flow = test::AttachFlow();
        ASSERT_TRUE(flow);
        session::VirelPreferencesService::EnsureInstance();
        ASSERT_EQ(flow->currentPage(), Page::Scanning);
        ASSERT_TRUE(RunUntil([&] { return !flow->deviceScan().discoveredDevices().empty(); }));
        // With the default device switched off, the one added above is the only device on the
        // radio, so the front of the list is the right one. Connecting by its reference skips the
        // scan page's own controls.
        link->ConnectToDevice(flow->deviceScan().discoveredDevices().front()->nativeDeviceRef);
        ASSERT_TRUE(RunUntil([&] { return flow->currentPage() == landing; }, 30)) << PageName(flow->currentPage());
        Run(2);
    }

    // The default reboot of one second lets the device return well inside the restart page's
    // waiting time. Tests of the waiting itself pass 200 for a device that stays away or 0.1 for
    // one that is back almost at once.
    static sim::DeviceDescription OnFirmware(std::string version, double rebootSeconds = 1) {
        auto description = sim::DefaultDeviceDescription();
        description.firmware = std::move(version);
        description.smp.rebootSeconds = rebootSeconds;
        return description;
    }
    // The version in the image is what the device reports after a successful install, so it has to
    // agree with the published tag: Image(3, 5) goes with "3.5.0". The 4096-byte body leaves room
    // to break a transfer part of the way through.
    static std::vector<std::uint8_t> Image(std::uint8_t major, std::uint8_t minor) {
        return ::virel::testing::McubootTestImage{.bodyBytes = 4096, .major = major, .minor = minor}.Build();
    }
    void Publish(const std::string& tag, const std::vector<std::uint8_t>& image) {
        firmware::testing::PublishFirmwareImage(host, tag, image);
    }
    // Frames until the condition holds, for at most that much real time (the host answers on its
    // own thread).
    bool PollFrames(const std::function<bool()>& condition, int seconds = 20) {
        // Each poll steps the app by a frame, but the limit is counted in real seconds. Use it
        // where the host must answer; RunUntil and Run suit waits that depend on the app and the
        // simulated device.
        return virel::testing::PollUntil(condition, std::chrono::seconds(seconds), [] { Step(); });
    }
    // Opens the offer page directly, so a test does not depend on an update check having run, and
    // then raises the button's click as a tap would.
    void PressUpdateOnTheOffer() {
        flow->SetPage(Page::MobileUpdateAvailable, true);
        flow->onboardingFirmware().mobileUpdateAvailableUpdateBtn()->onClick.Raise();
    }
    std::string Text(Page page, std::string_view group, std::string_view name) const {
        GameObject* root = flow->PageObject(page);
        Transform* node = root ? MobileSceneLookup::FindDeepExact(&root->transform(), group) : nullptr;
        node = node ? MobileSceneLookup::FindDeepExact(node, name) : nullptr;
        auto* label = node ? node->gameObject().GetComponent<ui::RichTextLabel>() : nullptr;
        return label ? label->text : "<none>";
    }
    bool Logged(const std::string& text) { return log->Contains(text); }

    // Captures from the fixture's construction on, so Logged covers the whole test including
    // Start. A negative check therefore means that the text has not appeared at any point so far.
    engine::ScopedLogCapture log;
    std::filesystem::path dataDir_;
    testing::TempAssetRoot assets_;
    firmware::testing::ReleaseHost host;
    // Both pointers stay null until Start has run. The objects belong to the scene, not to the
    // fixture.
    session::DeviceStatus* status = nullptr;
    MainMobileFlowController* flow = nullptr;
};

// The whole onboarding update: download, transfer with its stages, the announced reset, the
// restart page, the same device found again and its version checked against the release.
struct RestartCase {
    const char* name;
    // Makes the device restart on its previous firmware although the transfer itself went through,
    // which only the version check after the reconnect can tell.
    bool keepsOldVersion;
    // The page shown once the restart page has been left.
    Page end;
    // The last update result recorded, written as outcome, slash, reason.
    const char* result;
};

class MobileInstallRestartTest : public MobileFirmwareInstallTest, public ::testing::WithParamInterface<RestartCase> {};

// Runs the same install for both cases; they part only after the reconnect, when the reported
// version is compared with the release. Everything up to the restart page must be identical,
// including the pending result recorded at the end of the transfer.
TEST_P(MobileInstallRestartTest, TheInstalledDeviceComesBackAndItsVersionDecides) {
    Publish("3.5.0", Image(3, 5));
    auto description = OnFirmware("3.4.0");
    description.smp.keepsOldVersionAfterReset = GetParam().keepsOldVersion;
    Start(description);
    // A value different from the -1 used during the install, so the check at the end can tell a
    // restored time-out from one that was merely left alone.
    engine::Screen::SetSleepTimeout(30);
    std::vector<std::string> downloadCaptions, transferCaptions;
    PressUpdateOnTheOffer();
    EXPECT_EQ(flow->currentPage(), Page::MobileUpdateDownloading);
    EXPECT_EQ(engine::Screen::SleepTimeout(), -1) << "the screen never sleeps during the install";
    // These states exist only while the install is under way, so the polling condition notes them
    // as it runs and they are checked afterwards.
    bool otaSeenDuringTransfer = false, routeTried = false;
    ASSERT_TRUE(PollFrames([&] {
        if (flow->currentPage() == Page::MobileUpdateDownloading) downloadCaptions.push_back(flow->onboardingFirmware().mobileDownloadProgressText()->text);
        if (flow->currentPage() == Page::MobileUpdateUpdating) {
            transferCaptions.push_back(flow->onboardingFirmware().mobileUpdateProgressText()->text);
            otaSeenDuringTransfer |= Kyt::MessageQueueManager::bIsDoingOTA;
            // The page can be up before the transfer itself is running, so both are required. The
            // flag keeps the attempt to a single frame, since the condition is evaluated again on
            // every step.
            if (flow->IsMobileFirmwareTransferRunning() && !routeTried) {
                routeTried = true;
                EXPECT_FALSE(flow->TryOpenMobileNotificationRoute("home")) << "no route during a transfer";
                EXPECT_EQ(flow->currentPage(), Page::MobileUpdateUpdating);
            }
        }
        return flow->currentPage() == Page::MobileUpdateComplete;
    }, 60));
    // Guards the sampling: without these two checks, a transfer too quick to be observed would
    // pass with the route refusal untested.
    EXPECT_TRUE(otaSeenDuringTransfer);
    EXPECT_TRUE(routeTried);
    EXPECT_FALSE(Kyt::MessageQueueManager::bIsDoingOTA) << "cleared at the transfer's end";
    EXPECT_NE(std::find_if(downloadCaptions.begin(), downloadCaptions.end(),
                           [](const std::string& t) { return t.starts_with("Starting download"); }),
              downloadCaptions.end());
    EXPECT_NE(std::find_if(transferCaptions.begin(), transferCaptions.end(),
                           [](const std::string& t) { return t.starts_with("Transferring firmware — "); }),
              transferCaptions.end());
    EXPECT_FALSE(flow->onboardingFirmware().mobileUpdateCompleteGotItBtn()->gameObject().activeSelf()) << "a restart is awaited";
    // A finished transfer is not yet a success. This interim result is recorded first, and the
    // final one is appended after the version check, which is why the later check reads the last
    // entry.
    EXPECT_EQ(SentResults("vad_firmware_update_result"),
              (std::vector<std::string>{"transferred/restart_validation_pending"}));
    EXPECT_EQ(engine::Screen::SleepTimeout(), -1) << "still awake while the restart is awaited";

    // Brackets how long the completed page stays before the restart page replaces it: still there
    // after 1.9 seconds, gone within another 0.5, so the change falls at roughly two seconds.
    Run(1.9);
    EXPECT_EQ(flow->currentPage(), Page::MobileUpdateComplete);
    ASSERT_TRUE(RunUntil([&] { return flow->currentPage() == Page::MobileFirmwareRestarting; }, 0.5));
    EXPECT_EQ(Text(Page::MobileFirmwareRestarting, "ConnectionCard", "Text Body"),
              "Keep this app open and your phone close to Virel. This usually takes about a minute.");
    ASSERT_TRUE(RunUntil([&] { return flow->currentPage() != Page::MobileFirmwareRestarting; }, 30));
    // The address is part of the expected text, so reconnecting to some other device would not
    // satisfy it.
    EXPECT_TRUE(Logged("Expected firmware restart device rediscovered. deviceId='C8:4B:10:7F:3A:01'"));
    EXPECT_EQ(flow->currentPage(), GetParam().end);
    EXPECT_EQ(SentResults("vad_firmware_update_result").back(), GetParam().result);
    EXPECT_FALSE(flow->mobileFirmwareRestartExpected());
    EXPECT_EQ(engine::Screen::SleepTimeout(), 30) << "the old time-out is restored";
    if (GetParam().keepsOldVersion) {
        EXPECT_EQ(Text(Page::MobileUpdateFailed, "Dialog Firmware Update Failed", "Text Header"),
                  "Update could not be verified");
    } else {
        EXPECT_EQ(status->firmwareVersion, "3.5.0");
    }
}

// The name field becomes the suffix of the test name, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Versions, MobileInstallRestartTest,
    ::testing::Values(RestartCase{"Verified", false, Page::AlmostThere, "success/target_version_verified_after_restart"},
                      RestartCase{"OldVersionBack", true, Page::MobileUpdateFailed,
                                  "failed/firmware_version_mismatch_after_restart"}),
    [](const auto& info) { return std::string(info.param.name); });

// Covers the second entry point: the install pages are the same ones as in onboarding, but the
// verified end has to lead back to Device Settings with a status line there instead of to
// AlmostThere.
TEST_F(MobileFirmwareInstallTest, FromDeviceSettingsTheVerifiedInstallReturnsThereWithTheNewVersionUpToDate) {
    Publish("3.5.0", Image(3, 5));
    Start(OnFirmware("3.4.0"));
    flow->skipMobileFirmwareUpdateCheck = true;
    flow->HandleMobilePreferencesPressed();
    Run(0.1);
    flow->HandleMobilePreferencesDeviceCardPressed();
    Run(0.1);
    auto* view = flow->preferencesView();
    ASSERT_TRUE(view);
    view->FirmwareInstallPressed();
    // The second press arrives before any frame has run. It must be ignored because the first has
    // already marked the install as in progress; the single recorded choice below proves it.
    view->FirmwareInstallPressed();
    EXPECT_EQ(flow->currentPage(), Page::MobileUpdateDownloading);
    EXPECT_TRUE(view->firmwareInstallInProgress());
    EXPECT_FALSE(view->root()->gameObject().activeInHierarchy()) << "Device Settings is hidden behind the install pages";
    ASSERT_TRUE(PollFrames([&] { return flow->currentPage() == Page::MobileFirmwareRestarting; }, 60));
    ASSERT_TRUE(RunUntil([&] { return flow->currentPage() != Page::MobileFirmwareRestarting; }, 30));
    EXPECT_EQ(flow->currentPage(), Page::DeviceSettings);
    EXPECT_EQ(view->deviceStatusText()->text, "Firmware update installed and verified.");
    EXPECT_EQ(Sent("vad_firmware_update_choice").size(), 1u) << "two presses, one install";
    // The reason after the slash is empty for both entries, since neither a start nor a success
    // carries one.
    EXPECT_EQ(SentResults("vad_firmware_download_result"), (std::vector<std::string>{"started/", "success/"}));
    EXPECT_EQ(SentResults("vad_firmware_update_result").back(), "success/target_version_verified_after_restart");
    // The origin reads Onboarding again once the install is over, so the Device Settings origin
    // lasts no longer than the install it belongs to.
    EXPECT_EQ(flow->mobileFirmwareUpdateOrigin(), MobileFirmwareUpdateOrigin::Onboarding);
}

// The 200-second reboot outlasts the whole wait, so no reconnect can end it early. The page must
// still be up after 73 seconds and give way to scanning within the next 3.
TEST_F(MobileFirmwareInstallTest, ADeviceThatNeverComesBackReturnsToScanningAtSeventyFiveSeconds) {
    Publish("3.5.0", Image(3, 5));
    Start(OnFirmware("3.4.0", 200));
    // The shorter reconnect setting does not bring the end forward: the page is still showing at
    // 73 seconds, far beyond 30.
    flow->mobileFirmwareRestartReconnectTimeoutSeconds = 30;
    PressUpdateOnTheOffer();
    ASSERT_TRUE(PollFrames([&] { return flow->currentPage() == Page::MobileFirmwareRestarting; }, 60));
    Run(73);
    EXPECT_EQ(flow->currentPage(), Page::MobileFirmwareRestarting);
    ASSERT_TRUE(RunUntil([&] { return flow->currentPage() == Page::Scanning; }, 3));
    EXPECT_TRUE(Logged("returning to the existing mobile scan flow. reason=restart_reconnect_timeout"));
    EXPECT_FALSE(Logged("ManualFirmwareRestartReadinessTimeout")) << "nothing was connected to drop";
    EXPECT_FALSE(flow->mobileFirmwareRestartExpected());
}

// Separates a connection from a usable device: the link comes back, but the version that would
// decide the install is not answered.
TEST_F(MobileFirmwareInstallTest, ADeviceSilentAfterItsReconnectTimesOutOnTheVersionRead) {
    Publish("3.5.0", Image(3, 5));
    Start(OnFirmware("3.4.0"));
    PressUpdateOnTheOffer();
    ASSERT_TRUE(PollFrames([&] { return flow->currentPage() == Page::MobileFirmwareRestarting; }, 60));
    // The device is silenced only after the reconnect has been observed. Doing it earlier could
    // stop the reconnect itself and end the wait for a different reason.
    ASSERT_TRUE(RunUntil([&] { return flow->mobileFirmwareRestart().connectionObserved; }, 30));
    device->SetSilent(true);
    ASSERT_TRUE(RunUntil([&] { return flow->currentPage() == Page::Scanning; }, 20));
    EXPECT_TRUE(Logged("reason=firmware_version_timeout"));
    // Here a connection exists when the wait gives up, so it is dropped under this reason. In the
    // test where the device stays away there is none, and the same text must be absent.
    EXPECT_TRUE(Logged("ManualFirmwareRestartReadinessTimeout"));
}

// No release is published because nothing is installed; the restart state is driven by hand to
// reach an order of events that a normal run would not give reliably.
TEST_F(MobileFirmwareInstallTest, AConnectEventBeforeTheDropIsIgnoredAndLeavingRestartingClearsTheExpectation) {
    Start(OnFirmware("3.4.0"));
    flow->SetPage(Page::MobileUpdateUpdating, true);
    flow->NotifyMobileFirmwareRestartExpected();
    EXPECT_TRUE(flow->mobileFirmwareRestartExpected());
    EXPECT_FALSE(flow->mobileFirmwareRestart().disconnectObserved) << "the link is still up";
    // Raised by hand while the old connection is still up. Taking it for the reconnect would let
    // the firmware that is about to reset pass as the restarted one.
    link->OnBLEConnected.Raise();
    EXPECT_TRUE(Logged("BLE connected event arrived before the expected firmware restart disconnect; ignoring it"));
    EXPECT_FALSE(flow->mobileFirmwareRestart().connectionObserved);
    flow->BeginMobileFirmwareRestartWait();
    EXPECT_EQ(flow->currentPage(), Page::MobileFirmwareRestarting);
    EXPECT_TRUE(flow->mobileFirmwareRestart().recovery.IsActive());
    // The same route that is refused during a transfer is accepted while waiting for the restart.
    // Leaving the page this way must also end the expectation and its recovery, or they would go
    // on acting behind another page.
    EXPECT_TRUE(flow->TryOpenMobileNotificationRoute("home"));
    EXPECT_FALSE(flow->mobileFirmwareRestartExpected());
    EXPECT_FALSE(flow->mobileFirmwareRestart().recovery.IsActive());
    EXPECT_TRUE(Logged("Firmware restart expectation cleared. reason=restart_state_exited"));
}

TEST_F(MobileFirmwareInstallTest, CancelDuringTheDownloadShowsTheOfferAtOnceAndRecordsTheCancel) {
    Publish("3.5.0", Image(3, 5));
    Start(OnFirmware("3.4.0"));
    PressUpdateOnTheOffer();
    ASSERT_EQ(flow->currentPage(), Page::MobileUpdateDownloading);
    // No frame runs between this click and the checks below it, so the offer page and the
    // cancelled result must both come from the click handler itself.
    flow->onboardingFirmware().mobileUpdateDownloadCancelBtn()->onClick.Raise();
    EXPECT_EQ(flow->currentPage(), Page::MobileUpdateAvailable);
    EXPECT_EQ(SentResults("vad_firmware_download_result"),
              (std::vector<std::string>{"started/", "cancelled/user_cancelled"}));
    // Gives the abandoned download time to arrive. Its completion must neither move the page nor
    // begin a transfer, and an empty update result list shows that none was recorded.
    Run(6);
    EXPECT_EQ(flow->currentPage(), Page::MobileUpdateAvailable) << "the late download changes nothing";
    EXPECT_TRUE(SentResults("vad_firmware_update_result").empty());
}

// The failure happens in the transfer, after the download has succeeded, so the image is already
// held and the retry can start from there.
TEST_F(MobileFirmwareInstallTest, RetryAfterAFailedTransferResendsTheCachedImageWithoutDownloading) {
    Publish("3.5.0", Image(3, 5));
    Start(OnFirmware("3.4.0"));
    device->RefuseUploads(3);
    PressUpdateOnTheOffer();
    ASSERT_TRUE(PollFrames([&] { return flow->currentPage() == Page::MobileUpdateFailed; }, 60));
    EXPECT_EQ(SentResults("vad_firmware_update_result"), (std::vector<std::string>{"failed/dfu_failed"}));
    device->RefuseUploads(0);
    // Counted after the failure and before the retry, so any further download entry would show as
    // a larger number at the end.
    const size_t downloads = SentResults("vad_firmware_download_result").size();
    flow->onboardingFirmware().mobileUpdateFailedRetryBtn()->onClick.Raise();
    EXPECT_EQ(flow->currentPage(), Page::MobileUpdateUpdating) << "straight to the transfer";
    ASSERT_TRUE(PollFrames([&] { return flow->currentPage() == Page::MobileUpdateComplete; }, 60));
    EXPECT_EQ(SentResults("vad_firmware_download_result").size(), downloads) << "no second download";
}

TEST_F(MobileFirmwareInstallTest, ALinkDropMidTransferRecordsTheCancelAndOffersTheUpdateAgain) {
    Publish("3.5.0", Image(3, 5));
    Start(OnFirmware("3.4.0"));
    // The break falls inside the transfer: 1024 bytes are a quarter of the 4096-byte image body,
    // so the upload has started and cannot have finished.
    device->DropLinkAfterUploadBytes(1024);
    PressUpdateOnTheOffer();
    ASSERT_TRUE(PollFrames([&] { return flow->currentPage() != Page::MobileUpdateDownloading &&
                                        flow->currentPage() != Page::MobileUpdateUpdating; }, 60));
    // The lost link moves the page first, and the transfer reports its end later. Either of the
    // two pages is accepted in between; the offer page replaces it once the result is recorded.
    const Page shown = flow->currentPage();
    EXPECT_TRUE(shown == Page::PairingStart || shown == Page::Scanning) << PageName(shown);
    ASSERT_TRUE(RunUntil([&] { return !SentResults("vad_firmware_update_result").empty(); }, 30));
    EXPECT_EQ(SentResults("vad_firmware_update_result"), (std::vector<std::string>{"cancelled/user_cancelled"}));
    EXPECT_EQ(flow->currentPage(), Page::MobileUpdateAvailable) << "the transfer's end offers the update again";
    // The flag has to be cleared on this path too, not just after a completed transfer.
    EXPECT_FALSE(Kyt::MessageQueueManager::bIsDoingOTA);
}

TEST_F(MobileFirmwareInstallTest, ADeviceBatteryWithoutAReadingStopsTheInstallAfterFourSeconds) {
    Publish("3.5.0", Image(3, 5));
    auto description = OnFirmware("3.4.0");
    // The device connects normally but gives no battery level, so the install waits for a reading
    // before it touches the release host.
    description.batteryUnknown = true;
    Start(description);
    const double pressed = engine::Time::UnscaledNow();
    PressUpdateOnTheOffer();
    // The end is bracketed between the four seconds checked below and the six allowed here. The
    // empty download list shows that the install stopped before any download began.
    ASSERT_TRUE(RunUntil([&] { return flow->currentPage() == Page::MobileUpdateFailed; }, 6));
    EXPECT_GE(engine::Time::UnscaledNow() - pressed, 4.0);
    EXPECT_EQ(SentResults("vad_firmware_update_result"), (std::vector<std::string>{"blocked/battery_level_unknown"}));
    EXPECT_EQ(Text(Page::MobileUpdateFailed, "Dialog Firmware Update Failed", "Text Body"),
              "We couldn't verify your Virel's battery level. Reconnect it, wait for the battery reading, and try again.");
    EXPECT_TRUE(SentResults("vad_firmware_download_result").empty());
}

// The same-device reconnect after the reset: a connect that hangs is dropped at the attempt limit
// and the device searched for again; a reconnect faster than the page's minimum time still leaves
// the restart page up for that time.
TEST_F(MobileFirmwareInstallTest, AReconnectThatHangsIsDroppedAfterTwelveSecondsAndTheDeviceFoundAgain) {
    Publish("3.5.0", Image(3, 5));
    Start(OnFirmware("3.4.0"));
    PressUpdateOnTheOffer();
    ASSERT_TRUE(PollFrames([&] { return flow->currentPage() == Page::MobileUpdateComplete; }, 60));
    // Set after the transfer is complete, so the install is unaffected and only the reconnect
    // following the reset hangs.
    device->SetConnectNeverCompletes(true);
    ASSERT_TRUE(RunUntil([&] { return flow->mobileFirmwareRestart().connectAttemptActive; }, 30));
    // Taken when the attempt is first seen active. It must still be active after 11.5 seconds and
    // be given up within the next 2, and the measured time may not be under 12. The small
    // tolerance absorbs floating-point rounding of the clock.
    const double began = engine::Time::Realtime();
    Run(11.5);
    EXPECT_TRUE(flow->mobileFirmwareRestart().connectAttemptActive) << "still waiting on the connect";
    ASSERT_TRUE(RunUntil([&] { return !flow->mobileFirmwareRestart().connectAttemptActive; }, 2));
    EXPECT_GE(engine::Time::Realtime() - began, 12.0 - 1e-6);
    EXPECT_TRUE(Logged("Firmware restart BLE connection attempt timed out; resetting the attempt before scanning again."));
    EXPECT_EQ(flow->currentPage(), Page::MobileFirmwareRestarting);
    device->SetConnectNeverCompletes(false);
    ASSERT_TRUE(RunUntil([&] { return flow->currentPage() != Page::MobileFirmwareRestarting; }, 30));
    EXPECT_EQ(flow->currentPage(), Page::AlmostThere);
    // Once before the attempt that hung and once after it, which shows that the device was
    // searched for afresh rather than the old attempt being resumed.
    EXPECT_EQ(log->CountContaining("Expected firmware restart device rediscovered."), 2u);
    EXPECT_EQ(SentResults("vad_firmware_update_result").back(), "success/target_version_verified_after_restart");
}

TEST_F(MobileFirmwareInstallTest, AQuickReconnectStillShowsTheRestartPageForHalfASecond) {
    Publish("3.5.0", Image(3, 5));
    // Reboot, advertising and connecting take 0.1, 0.02 and 0.05 seconds, 0.17 in all, which stays
    // below the 0.2-second limit checked on the reconnect.
    auto description = OnFirmware("3.4.0", 0.1);
    description.timing.advertiseDelay = 0.02;
    description.timing.connectDelay = 0.05;
    Start(description);
    PressUpdateOnTheOffer();
    ASSERT_TRUE(PollFrames([&] { return flow->currentPage() == Page::MobileUpdateComplete; }, 60));
    ASSERT_TRUE(RunUntil([&] { return flow->currentPage() == Page::MobileFirmwareRestarting; }, 3));
    const double entered = engine::Time::Realtime();
    ASSERT_TRUE(RunUntil([&] { return flow->mobileFirmwareRestart().connectionObserved; }, 1));
    // Confirms that the reconnect really was faster than the page's minimum. Without it, a slow
    // reconnect alone could account for the half second measured below.
    EXPECT_LT(engine::Time::Realtime() - entered, 0.2);
    ASSERT_TRUE(RunUntil([&] { return flow->currentPage() != Page::MobileFirmwareRestarting; }, 5));
    EXPECT_GE(engine::Time::Realtime() - entered, 0.5 - 1e-6);
    EXPECT_EQ(flow->currentPage(), Page::AlmostThere);
}

TEST_F(MobileFirmwareInstallTest, CompletingOnboardingEndsAnAwaitedRestartWithItsHandoffReason) {
    Start(OnFirmware("3.4.0"));
    flow->SetPage(Page::MobileUpdateUpdating, true);
    flow->NotifyMobileFirmwareRestartExpected();
    flow->BeginMobileFirmwareRestartWait();
    ASSERT_EQ(flow->currentPage(), Page::MobileFirmwareRestarting);
    flow->CompleteMobileOnboardingAndShowHome();
    EXPECT_TRUE(Logged("Firmware restart expectation cleared. reason=mobile_onboarding_complete_handoff"));
    // Leaving the restart page while a restart is expected logs this other reason. Its absence
    // shows that the handoff cleared the expectation before it changed the page.
    EXPECT_FALSE(Logged("reason=restart_state_exited"));
    EXPECT_FALSE(flow->mobileFirmwareRestartExpected());
    EXPECT_FALSE(flow->mobileFirmwareRestart().recovery.IsActive());
    EXPECT_NE(flow->currentPage(), Page::MobileFirmwareRestarting);
}

// Compares the same dialog with and without its button, switching the restart expectation on and
// off and entering the page anew each time.
TEST_F(MobileFirmwareInstallTest, UpdateCompleteWithoutGotItClosesItsDialogUpUnderTheText) {
    Start(OnFirmware("3.4.0"));
    flow->SetPage(Page::MobileUpdateComplete, true);
    ui::Button* gotIt = flow->onboardingFirmware().mobileUpdateCompleteGotItBtn();
    ASSERT_TRUE(gotIt);
    // The button sits in a row and the row in the dialog. The whole row has to be hidden, since
    // hiding the button alone would leave its space in the layout.
    GameObject& row = gotIt->transform().parent()->gameObject();
    auto* dialog = ui::RectTransform::Of(row.transform().parent()->gameObject());
    const float withButton = dialog->rect().height;
    EXPECT_TRUE(gotIt->gameObject().activeInHierarchy());
    flow->NotifyMobileFirmwareRestartExpected();
    // Leaving the page and entering it again makes it lay itself out under the new expectation;
    // the same pair of steps is repeated below after the expectation has ended.
    flow->SetPage(Page::MobileUpdateUpdating, true);
    flow->SetPage(Page::MobileUpdateComplete, true);
    EXPECT_FALSE(row.activeSelf()) << "no empty button row";
    // The dialog loses 52 for the row and 24 for the spacing, 76 in all.
    EXPECT_FLOAT_EQ(dialog->rect().height, withButton - 52 - 24) << "the 52-high row and the spacing above it are gone";
    flow->StopMobileFirmwareRestartFlow(true, "test_done");
    flow->SetPage(Page::MobileUpdateUpdating, true);
    flow->SetPage(Page::MobileUpdateComplete, true);
    EXPECT_TRUE(gotIt->gameObject().activeInHierarchy());
    // Returning to the exact first height shows that the shrinking is undone and does not add up
    // over repeated visits.
    EXPECT_FLOAT_EQ(dialog->rect().height, withButton);
}

// Going to the background while the screen is held awake for the install is warned about both ways.
TEST_F(MobileFirmwareInstallTest, BackgroundingDuringTheInstallIsWarnedAndTheReturnReEvaluated) {
    Publish("3.5.0", Image(3, 5));
    Start(OnFirmware("3.4.0"));
    // A pause and return before the install sets the baseline: the warning depends on a running
    // install, not on the pause as such.
    engine::Engine::SendPause(true);
    engine::Engine::SendPause(false);
    EXPECT_FALSE(Logged("App was backgrounded during an active firmware update.")) << "no install yet";
    PressUpdateOnTheOffer();
    // The pause is sent once the transfer is running, the stage in which an interruption matters
    // most to the device.
    ASSERT_TRUE(RunUntil([&] { return flow->IsMobileFirmwareTransferRunning(); }, 30));
    engine::Engine::SendPause(true);
    EXPECT_TRUE(Logged("App was backgrounded during an active firmware update. Keep the app open until transfer and "
                       "restart validation finish."));
    engine::Engine::SendPause(false);
    EXPECT_TRUE(Logged("App resumed during an active firmware update. The transfer state will be re-evaluated from "
                       "live BLE events."));
}

TEST_F(MobileFirmwareInstallTest, ReleasingTheOnboardingPagesStopsARunningInstall) {
    // Keep the pages at start-up so the release happens during the install.
    MainMobileFlowBootstrap::SetConfigureHook(
        [](MainMobileFlowController& controller) { controller.releaseMobileOnboardingUiAfterCompletion = false; });
    Publish("3.5.0", Image(3, 5));
    Start(OnFirmware("3.4.0"), Page::Connected);  // the kept pages include the naming page
    // The hook is static and would carry over into later tests, so it is cleared as soon as the
    // flow has been attached. This line is reached even if an ASSERT inside Start has failed.
    MainMobileFlowBootstrap::SetConfigureHook({});
    ASSERT_FALSE(flow->mobileOnboardingUiReleased());
    // Set before the install begins, so this is the value the install has to put back when it is
    // stopped.
    engine::Screen::SetSleepTimeout(30);
    PressUpdateOnTheOffer();
    ASSERT_TRUE(flow->IsMobileFirmwareInstallRunning());
    // Allows the release only now, with the install under way; the low-memory call then carries it
    // out.
    flow->releaseMobileOnboardingUiAfterCompletion = true;
    flow->HandleLowMemory();
    ASSERT_TRUE(flow->mobileOnboardingUiReleased());
    EXPECT_FALSE(flow->IsMobileFirmwareInstallRunning());
    EXPECT_EQ(engine::Screen::SleepTimeout(), 30) << "the wake lock is released";
    // Leaves time for the download that was in flight to finish. With the pages gone it must be
    // dropped without a page change or a recorded result.
    Run(6);
    EXPECT_NE(flow->currentPage(), Page::MobileUpdateUpdating) << "the late download starts no transfer";
    EXPECT_TRUE(SentResults("vad_firmware_update_result").empty());
}

// The debug build's simulation, switched on by the debug settings asset: timed pages with nothing
// downloaded, written or recorded; the restart either only on screen or with a real drop and
// reconnect of the same device.
TEST_F(MobileFirmwareInstallTest, TheDebugSimulationShowsTimedPagesWithoutInstallingOrRecordingAnything) {
    // Written before Start, so the flow meets the simulation settings from its first frame. The
    // second setting keeps the restart on screen and the link connected.
    assets_.Write("VirelAppDebugSettings",
                  R"({"simulateFirmwareUpdateFlow": true, "actuallyDisconnectDeviceDuringFirmwareRestartSimulation": false})");
    ASSERT_TRUE(firmware::VirelAppDebugSettings::IsFirmwareUpdateFlowSimulationEnabled());
    Start(OnFirmware("3.4.0"));
    // Counted once the device is connected and the start-up requests are behind, so that any later
    // request would have to come from the simulated install.
    const size_t requests = host.Requests().size();
    bool otaSeen = false, fillSeen = false;
    std::vector<std::string> downloadCaptions, updateCaptions;
    PressUpdateOnTheOffer();
    const double pressed = engine::Time::Realtime();
    // Called from inside both waits below, so captions, bar and transfer flag are looked at on
    // each check and not just at the page changes.
    const auto sample = [&] {
        otaSeen |= Kyt::MessageQueueManager::bIsDoingOTA;
        if (flow->currentPage() == Page::MobileUpdateDownloading) downloadCaptions.push_back(flow->onboardingFirmware().mobileDownloadProgressText()->text);
        if (flow->currentPage() == Page::MobileUpdateUpdating) {
            updateCaptions.push_back(flow->onboardingFirmware().mobileUpdateProgressText()->text);
            fillSeen |= flow->onboardingFirmware().mobileUpdateProgressFill()->rect().width > 0;
        }
    };
    ASSERT_TRUE(RunUntil([&] { sample(); return flow->currentPage() == Page::MobileUpdateUpdating; }, 3));
    // Both times are measured from the press: about 2 seconds for the download page, then about 3
    // for the update page, which makes 5 at completion.
    EXPECT_NEAR(engine::Time::Realtime() - pressed, 2.0, 0.1);
    ASSERT_TRUE(RunUntil([&] { sample(); return flow->currentPage() == Page::MobileUpdateComplete; }, 4));
    EXPECT_NEAR(engine::Time::Realtime() - pressed, 5.0, 0.1);
    ASSERT_FALSE(downloadCaptions.empty());
    EXPECT_EQ(downloadCaptions.front(), "Starting download...");
    // Starts at 1 because the first caption is the opening text checked above. The rest must be a
    // bare percentage such as "42%", with no space in it.
    for (size_t i = 1; i < downloadCaptions.size(); ++i)
        EXPECT_TRUE(downloadCaptions[i].ends_with("%") && downloadCaptions[i].find(' ') == std::string::npos)
            << downloadCaptions[i];
    ASSERT_FALSE(updateCaptions.empty());
    for (const auto& caption : updateCaptions) EXPECT_EQ(caption, "Preparing secure transfer...");
    EXPECT_FALSE(fillSeen) << "the install bar stays empty";
    EXPECT_FALSE(flow->onboardingFirmware().mobileUpdateCompleteGotItBtn()->gameObject().activeSelf()) << "the simulated restart follows";

    ASSERT_TRUE(RunUntil([&] { return flow->currentPage() == Page::MobileFirmwareRestarting; }, 2.5));
    ASSERT_TRUE(RunUntil([&] { return flow->currentPage() != Page::MobileFirmwareRestarting; }, 3));
    EXPECT_EQ(flow->currentPage(), Page::AlmostThere);
    EXPECT_TRUE(Logged("phase=restart. ")) << "the UI-only restart cycle ran";
    // This line belongs to the variant with a real disconnect, so its absence shows that the
    // on-screen variant was chosen.
    EXPECT_FALSE(Logged("Captured BLE device before simulated firmware restart."));
    EXPECT_FALSE(otaSeen);
    EXPECT_EQ(host.Requests().size(), requests) << "nothing is fetched";
    EXPECT_TRUE(SentResults("vad_firmware_download_result").empty());
    EXPECT_TRUE(SentResults("vad_firmware_update_result").empty());
    // Read from the simulated device itself rather than from the app, so it proves that no image
    // was written.
    EXPECT_EQ(device->Slot0().version, "3.4.0");
    EXPECT_TRUE(link->IsBleConnected()) << "the UI-only restart leaves the link alone";
}

TEST_F(MobileFirmwareInstallTest, TheDebugSimulationWithARealDisconnectReconnectsTheSameDevice) {
    // The disconnect setting is left out here, and its default gives a real drop of the link. The
    // delay of 1 second is the one named in the log line checked further down.
    assets_.Write("VirelAppDebugSettings", R"({"simulateFirmwareUpdateFlow": true, "simulatedRestartReconnectDelaySeconds": 1})");
    ASSERT_TRUE(firmware::VirelAppDebugSettings::IsFirmwareUpdateFlowSimulationEnabled());
    Start(OnFirmware("3.4.0"));
    PressUpdateOnTheOffer();
    ASSERT_TRUE(RunUntil([&] { return flow->currentPage() == Page::MobileUpdateComplete; }, 6));
    // The device is remembered while it is still connected, because the search after the drop
    // needs to know which one to accept.
    EXPECT_TRUE(Logged("Captured BLE device before simulated firmware restart. deviceId='C8:4B:10:7F:3A:01'"));
    EXPECT_TRUE(flow->mobileFirmwareRestartExpected());
    ASSERT_TRUE(RunUntil([&] { return flow->currentPage() == Page::MobileFirmwareRestarting; }, 2.5));
    ASSERT_TRUE(RunUntil([&] { return !link->IsBleConnected(); }, 1));
    EXPECT_TRUE(Logged("Simulated firmware restart transport disconnected; waiting 1 seconds before same-device scanning."));
    // Stops just short of the 1-second delay, which began at the disconnect, so a scan logged by
    // now would have started too early.
    Run(0.9);
    EXPECT_FALSE(Logged("Scanning for the device after firmware restart.")) << "no scan during the delay";
    ASSERT_TRUE(RunUntil([&] { return flow->currentPage() != Page::MobileFirmwareRestarting; }, 30));
    EXPECT_EQ(flow->currentPage(), Page::AlmostThere);
    EXPECT_TRUE(Logged("Expected firmware restart device rediscovered. deviceId='C8:4B:10:7F:3A:01'"));
    EXPECT_TRUE(link->IsBleConnected());
    // The same version comes back, yet the flow ends on AlmostThere: the simulation does not treat
    // an unchanged version as a failure the way a real install does.
    EXPECT_EQ(device->Slot0().version, "3.4.0") << "nothing was written";
    EXPECT_TRUE(SentResults("vad_firmware_update_result").empty());
    EXPECT_TRUE(SentResults("vad_firmware_download_result").empty());
}

}  // namespace
}  // namespace virel::mobile
