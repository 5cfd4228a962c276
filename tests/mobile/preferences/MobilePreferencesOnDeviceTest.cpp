// The preferences pages on the simulated device through the real link, the request queue and the
// device session, on the virtual clock: the device card, Device Info, the LED, sleep and
// auto-reconnect controls as the device receives them, the Device Management and Calibration
// entries, and the firmware auto-check's throttle.
#include <gtest/gtest.h>

#include "link/protocol/MessageTypes.h"
#include "mobile/preferences/MobilePreferencesRuntimeView.h"
#include "platform/engine/Application.h"
#include "platform/engine/Scene.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/controls/ScrollRect.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/rect/RectTransform.h"
#include "platform/ui/text/Label.h"
#include "session/overlay/AppLoadingBlocker.h"
#include "session/preferences/VirelPreferencesConnectionHooks.h"
#include "session/preferences/VirelPreferencesService.h"
#include "session/status/DeviceStatus.h"
#include "tests/link/connection/ConnectionTestSupport.h"
#include "tests/mobile/MainMobileTestScene.h"
#include "tests/services/analytics/RecorderTestSupport.h"
#include "tests/services/support/AssetRoot.h"

namespace virel::mobile {
namespace {

using engine::GameObject;
using session::DeviceStatus;
using session::VirelPreferencesService;
using View = MainMobileFlowController::MobilePreferencesRuntimeView;

// Stands in for the shared reconnect and counts the two requests the preferences service can make
// of it. The service's lifecycle calls are accepted and do nothing.
class RecordingHooks final : public session::VirelPreferencesConnectionHooks {
public:
    void OnServiceEnabled() override {}
    void OnServiceFrame() override {}
    void OnServiceDisabled() override {}
    void RearmAutoReconnect() override { ++rearmed; }
    void StopAutoReconnect() override { ++stopped; }
    int rearmed = 0, stopped = 0;
};

class MobilePreferencesOnDeviceTest : public Kyt::testing::ConnectionTest {
protected:
    // Keeps the base fixture from making the link in its own SetUp. It is created by CreateLink
    // further down, once the preferences and the scene are in place.
    MobilePreferencesOnDeviceTest() { createLink = false; }

    void SetUp() override {
        ConnectionTest::SetUp();
        // The data folder is switched before the onboarding flag is stored and before the scene
        // starts, so each test begins with its own data; TearDown deletes the folder.
        dataDir_ = services::testing::UseFreshDataFolder();
        assets_.Write("VirelAppUpdateConfig", "{}");
        assets_.Write("VirelFeedbackBackendConfig", "");
        // With onboarding marked as complete the flow starts on the Scanning page, which
        // ConnectAndOpenHome requires.
        storage::Prefs::SetInt(MainMobileFlowController::MobileOnboardingCompletePrefKey, 1);
        engine::Screen::SetSize(375, 812);
        test::LoadScene();
        CreateLink();
        // The status object and the loading blocker are created before the flow is attached, so
        // they already exist when it starts.
        status = GameObject::Create("Device Status")->AddComponent<DeviceStatus>();
        GameObject::Create("Global Loading Blocker")->AddComponent<session::AppLoadingBlocker>();
        flow = test::AttachFlow();
        ASSERT_TRUE(flow);
        prefs = VirelPreferencesService::EnsureInstance();
        ASSERT_TRUE(prefs);
    }
    void TearDown() override {
        // The hooks are installed globally, so they are taken out here; otherwise a test's
        // recording hooks would stay in place for the next one. The data folder is removed last,
        // after the base fixture has shut down.
        session::VirelPreferencesConnectionHooks::Install(nullptr);
        ConnectionTest::TearDown();
        services::testing::RemoveFolder(dataDir_);
    }

    // Scans until a device turns up, connects to the first one found and waits for the flow to
    // move to Home by itself. The assertions end only this helper, so a failed connection shows up
    // as further failures in the calling test.
    void ConnectAndOpenHome() {
        ASSERT_EQ(flow->currentPage(), Page::Scanning);
        ASSERT_TRUE(RunUntil([&] { return !flow->deviceScan().discoveredDevices().empty(); }));
        link->ConnectToDevice(flow->deviceScan().discoveredDevices().front()->nativeDeviceRef);
        ASSERT_TRUE(RunUntil([&] { return flow->currentPage() == Page::Home; }, 30));
        // Without this wait, frames of the settings sync could still arrive after a test has
        // cleared the device's records and be taken for the result of its tap.
        Run(2);  // the post-connect settings sync
    }

    // Goes through the same two handlers as a user: first Preferences, then the device card. The
    // result can be null, so callers assert it before use.
    View* OpenDeviceSettings() {
        flow->HandleMobilePreferencesPressed();
        Run(0.1);
        flow->HandleMobilePreferencesDeviceCardPressed();
        Run(0.1);
        return flow->preferencesView();
    }

    // Fetches the view on every call, so it keeps working after the flow has replaced it, and
    // gives null when there is no view, no root or no such node.
    ui::RectTransform* Find(std::string_view name) const {
        auto* view = flow->preferencesView();
        auto* node = view && view->root() ? MobileSceneLookup::FindDeepExact(&view->root()->transform(), name) : nullptr;
        return node ? ui::RectTransform::Of(node->gameObject()) : nullptr;
    }
    // Works on the first node with this name and raises its click event directly, so a name used
    // more than once, such as "Switch", depends on the order in the page.
    void Tap(std::string_view name) {
        auto* rect = Find(name);
        ASSERT_TRUE(rect) << name;
        auto* button = rect->gameObject().GetComponent<ui::Button>();
        ASSERT_TRUE(button) << name;
        button->onClick.Raise();
    }
    // Picks the frames whose second byte is the given type, in the order the device received them.
    // The size test comes first so that a frame of fewer than two bytes is skipped instead of read
    // past its end.
    std::vector<Kyt::Bytes> FramesOfType(int type) const {
        std::vector<Kyt::Bytes> found;
        for (const auto& frame : device->ReceivedFrames())
            if (frame.size() >= 2 && frame[1] == type) found.push_back(frame);
        return found;
    }

    std::filesystem::path dataDir_;
    testing::TempAssetRoot assets_;
    DeviceStatus* status = nullptr;
    MainMobileFlowController* flow = nullptr;
    VirelPreferencesService* prefs = nullptr;
};

TEST_F(MobilePreferencesOnDeviceTest, TheDeviceCardAndDeviceInfoShowTheConnectedDevice) {
    ConnectAndOpenHome();
    // Stores the connection time that the Last Connected row needs. The next line checks that it
    // was really recorded, so a missing row cannot be blamed on missing data.
    prefs->SaveConnectedDeviceFromCurrentConnection();
    ASSERT_NE(prefs->BuildLastConnectedSummary(), "Not recorded");
    flow->HandleMobilePreferencesPressed();
    View* view = flow->preferencesView();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->mainDeviceNameText()->text, "Virel-7F3A");
    EXPECT_EQ(view->mainDeviceDetailText()->text, "Connected · Bluetooth 5.0 · Firmware 3.4.0");

    flow->HandleMobilePreferencesDeviceCardPressed();
    ASSERT_EQ(flow->currentPage(), Page::DeviceSettings);
    // The default device reports a serial but no model; a connection time is stored.
    const struct {
        const char* row;
        bool shown;
        float y;
    } rows[] = {{"Device Name Row", true, 0}, {"Model Row", false, 0}, {"Serial Number Row", true, 45},
                {"Last Connected Row", true, 90}};
    // A row without data is left out and the ones below move up: rows are 45 apart, so with no
    // model the serial sits at 45 and the last connection at 90. The position given for a hidden
    // row is only a filler and is not compared.
    for (const auto& r : rows) {
        auto* row = Find(r.row);
        EXPECT_EQ(row != nullptr, r.shown) << r.row;
        if (row && r.shown) {
            EXPECT_FLOAT_EQ(-row->anchoredPosition.y, r.y) << r.row;
        }
    }
    // The card heights in this test are the number of rows times 45, less 1: three rows give 134,
    // four give 179 and two give 89.
    EXPECT_FLOAT_EQ(Find("Device Info Card")->sizeDelta.y, 134);
    EXPECT_EQ(view->deviceNameValueText()->text, "Virel-7F3A");

    // A model reported later takes the second place at the next showing.
    status->deviceVersion = " V4 ";
    // The page is already open. Setting it again is what counts as a new showing, which reads the
    // changed status fields and lays the rows out anew.
    flow->SetPage(Page::DeviceSettings, true);
    Run(0.1);
    ASSERT_TRUE(Find("Model Row"));
    EXPECT_FLOAT_EQ(-Find("Model Row")->anchoredPosition.y, 45);
    EXPECT_FLOAT_EQ(-Find("Serial Number Row")->anchoredPosition.y, 90);
    EXPECT_FLOAT_EQ(-Find("Last Connected Row")->anchoredPosition.y, 135);
    EXPECT_FLOAT_EQ(Find("Device Info Card")->sizeDelta.y, 179);
    // The model is taken away again before the serial test, so that only the name and the last
    // connection remain in the final layout.
    status->deviceVersion = "";

    // Reported later as ERROR, the serial's row is gone at the next showing.
    status->deviceSerial = "ERROR";
    flow->SetPage(Page::DeviceSettings, true);
    Run(0.1);
    EXPECT_FALSE(Find("Serial Number Row"));
    EXPECT_FLOAT_EQ(-Find("Last Connected Row")->anchoredPosition.y, 45);
    EXPECT_FLOAT_EQ(Find("Device Info Card")->sizeDelta.y, 89);
}

TEST_F(MobilePreferencesOnDeviceTest, DeviceSettingsLaysOutItsControlsOnA343Lane) {
    ConnectAndOpenHome();
    View* view = OpenDeviceSettings();
    ASSERT_TRUE(view);
    // The positions below hold for this lane only, which is the 375 wide screen less 16 on either
    // side.
    ASSERT_FLOAT_EQ(view->contentWidth(), 343);
    // The three LED segments touch: 1 + 103 = 104 and 104 + 103 = 207. The four level buttons have
    // gaps of 8 and fill the lane between margins of 16: 4 * 71.75 + 3 * 8 = 311 = 343 - 32.
    // Changing a gap or margin moves every later button, so the table has to be worked out again
    // as a whole.
    const struct {
        const char* name;
        float x, width;
    } placed[] = {{"LED Off", 1, 103},           {"LED Dim", 104, 103},           {"LED On", 207, 103},
                  {"Level 1 Button", 16, 71.75f}, {"Level 2 Button", 95.75f, 71.75f}, {"Level 3 Button", 175.5f, 71.75f},
                  {"Level 4 Button", 255.25f, 71.75f}, {"Calibrate Button", 257, 54}};
    for (const auto& p : placed) {
        auto* rect = Find(p.name);
        ASSERT_TRUE(rect) << p.name;
        EXPECT_FLOAT_EQ(rect->anchoredPosition.x, p.x) << p.name;
        EXPECT_FLOAT_EQ(rect->sizeDelta.x, p.width) << p.name;
    }
    // The content ends a margin below its last line, so the page cannot scroll past it.
    auto* status = Find("Device Settings Status");
    ASSERT_TRUE(status);
    // The position is negative downwards, so its negation is the top edge of the status line.
    // Adding the line's height gives its bottom edge, and 50 more is the margin.
    EXPECT_FLOAT_EQ(view->deviceScrollRect()->content->sizeDelta.y, -status->anchoredPosition.y + status->sizeDelta.y + 50);
}

TEST_F(MobilePreferencesOnDeviceTest, DimWritesBrightness25AndPaintsTheDimSegment) {
    ConnectAndOpenHome();
    View* view = OpenDeviceSettings();
    ASSERT_TRUE(view);
    // Cleared after the connection has settled, so the first brightness frame found below comes
    // from the tap.
    device->ClearRecords();
    Tap("LED Dim");
    // Both texts change with the tap itself, before the device has received anything; the frame is
    // then awaited for up to 3 seconds.
    EXPECT_EQ(view->deviceStatusText()->text, "LED is dimmed");
    EXPECT_EQ(view->ledSummaryText()->text, "LED is dimmed");
    ASSERT_TRUE(RunUntil([&] { return !FramesOfType(0x35).empty(); }, 3));
    // The last byte carries the brightness: 0x19 is 25.
    EXPECT_EQ(FramesOfType(0x35).front(), (Kyt::Bytes{0x00, 0x35, 0x01, 0x00, 0x19}));
    EXPECT_EQ(view->ledChoiceImage(session::VirelLedPreset::Dim)->color, View::AccentColor);
    EXPECT_EQ(view->ledChoiceImage(session::VirelLedPreset::On)->color, View::SurfaceColor);
}

TEST_F(MobilePreferencesOnDeviceTest, ASleepChipTurnsTheTimerOnAndWritesItsTimeout) {
    ConnectAndOpenHome();
    // Starts from a timer that is off. The second of waiting lets that write go out before the
    // records are cleared, so it cannot be mistaken for the chip's own frame.
    prefs->SetSleepTimer(false, true);
    Run(1);
    View* view = OpenDeviceSettings();
    ASSERT_TRUE(view);
    for (int minutes : {5, 15, 30, 60})
        EXPECT_EQ(view->sleepChoiceImage(minutes)->color, View::NeutralSoftColor) << "timer off: none selected";
    device->ClearRecords();
    Tap("Sleep 15 min");
    // One tap has two effects, switching the timer on and choosing the time, and both must reach
    // the service before the chip is painted as selected.
    EXPECT_TRUE(prefs->SleepTimerEnabled());
    EXPECT_EQ(prefs->SleepTimeoutMinutes(), 15);
    EXPECT_EQ(view->sleepChoiceImage(15)->color, View::AccentColor);
    ASSERT_TRUE(RunUntil([&] { return !FramesOfType(0x36).empty(); }, 3));
    // The last frame is compared, since what counts is the value the device is left with: 15
    // minutes in the final byte.
    EXPECT_EQ(FramesOfType(0x36).back(), (Kyt::Bytes{0x00, 0x36, 0x01, 0x00, 15}));
}

TEST_F(MobilePreferencesOnDeviceTest, TheAutoReconnectSwitchOffStopsTheSharedReconnect) {
    // The test keeps its own pointer to the hooks, so the counts can still be read after they have
    // been handed over.
    auto hooks = std::make_shared<RecordingHooks>();
    ConnectAndOpenHome();
    // Installed only after the connection is up, so calls made while connecting are not counted.
    session::VirelPreferencesConnectionHooks::Install(hooks);
    // The switch only toggles, so it must be on beforehand for the tap to turn it off.
    prefs->SetAutoReconnectEnabled(true);
    View* view = OpenDeviceSettings();
    ASSERT_TRUE(view);
    // A search from the end that may match only at position 0 is a prefix test. The rest of the
    // sentence is left open.
    EXPECT_EQ(view->autoReconnectDetailText()->text.rfind("Reconnects to ", 0), 0u);
    Tap("Switch");  // the first switch of the page: Auto-Reconnect
    EXPECT_FALSE(prefs->AutoReconnectEnabled());
    EXPECT_EQ(hooks->stopped, 1);
    EXPECT_EQ(view->autoReconnectDetailText()->text, "Manual reconnect");
}

TEST_F(MobilePreferencesOnDeviceTest, PairNewDeviceScansWithDeviceSettingsAsTheWayBack) {
    ConnectAndOpenHome();
    ASSERT_TRUE(OpenDeviceSettings());
    Tap("Pair New Device Row");
    EXPECT_EQ(flow->currentPage(), Page::Scanning);
    // The scan page has to remember where it was opened from; otherwise leaving it would not lead
    // back to these settings.
    EXPECT_EQ(flow->deviceScan().scanningBackTarget(), Page::DeviceSettings);
    Run(0.5);
    bool recorded = false;
    // Searches all events of this name instead of taking the last, because connecting in the setup
    // may have sent some as well.
    for (const auto& event : services::testing::Sent("vad_onboarding_connection_method_selected"))
        if (event["flow"] == "mobile" && event["transport"] == "ble" &&
            event["connection_style"] == "preferences_pair_new_device")
            recorded = true;
    EXPECT_TRUE(recorded);
}

TEST_F(MobilePreferencesOnDeviceTest, CalibrateOpensTheCalibrationPagesOrSaysTheyAreMissing) {
    ConnectAndOpenHome();
    View* view = OpenDeviceSettings();
    ASSERT_TRUE(view);
    Tap("Calibrate Button");
    EXPECT_EQ(flow->currentPage(), Page::CalibrationPositioning) << "the released pages are built again";
    // Finishing and leaving are stored separately. Both must point to Device Settings, or one of
    // the two ways out would end on another page.
    EXPECT_EQ(flow->calibration().calibrationCompletionPage(), Page::DeviceSettings);
    EXPECT_EQ(flow->calibration().calibrationExitPage(), Page::DeviceSettings);
    flow->HandleCalibrationClosePressed();
    ASSERT_EQ(flow->currentPage(), Page::DeviceSettings);

    std::vector<std::pair<Page, Page>> asked;
    // Replaces the real start with a recorder. Returning true reports that the calibration was
    // started, so the view has no reason to post a message.
    flow->mobilePreferencesHooks.startCalibration = [&](Page completion, Page exit) {
        asked.emplace_back(completion, exit);
        return true;
    };
    // Empties the status line first, so any text found after the tap could only come from the tap.
    view->ShowDeviceStatus("");
    Tap("Calibrate Button");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], std::make_pair(Page::DeviceSettings, Page::DeviceSettings));
    EXPECT_EQ(view->deviceStatusText()->text, "");
}

TEST_F(MobilePreferencesOnDeviceTest, TheSilentFirmwareCheckRunsAtMostEvery300Seconds) {
    ConnectAndOpenHome();
    // The time stamp of the last silent check is the measure throughout this test: it moves when
    // such a check starts and stays when the throttle holds it back.
    const double start = flow->lastMobilePreferencesFirmwareAutoCheckRealtime;
    flow->HandleMobilePreferencesPressed();
    const double first = flow->lastMobilePreferencesFirmwareAutoCheckRealtime;
    EXPECT_GT(first, start) << "the first opening checks";
    View* view = flow->preferencesView();
    // The result has to be there before the second visit, because the throttle is tested for the
    // case where a result is already known.
    ASSERT_TRUE(RunUntil([&] { return view->HasFirmwareCheckResult(); }, 30));
    EXPECT_EQ(view->deviceStatusText()->text, "") << "the silent check posts no status";

    flow->SetPage(Page::Home, true);
    // 100 seconds are well within the limit, so coming back must neither move the stamp nor start
    // a check.
    Run(100);
    flow->HandleMobilePreferencesPressed();
    EXPECT_EQ(flow->lastMobilePreferencesFirmwareAutoCheckRealtime, first) << "within 300 s with a result";
    EXPECT_FALSE(flow->mobilePreferencesFirmwareCheckRunning());

    flow->HandleMobilePreferencesFirmwareCheckPressed();
    // This matters for the last step: had the manual check moved the stamp, only a little over 201
    // seconds would have passed by then and the silent check would be held back.
    EXPECT_EQ(flow->lastMobilePreferencesFirmwareAutoCheckRealtime, first) << "a manual check does not move it";
    ASSERT_TRUE(RunUntil([&] { return !flow->mobilePreferencesFirmwareCheckRunning(); }, 30));

    flow->SetPage(Page::Home, true);
    // Together with the earlier 100 seconds this makes at least 301 since the first check, just
    // past the limit of 300.
    Run(201);
    flow->HandleMobilePreferencesPressed();
    EXPECT_GT(flow->lastMobilePreferencesFirmwareAutoCheckRealtime, first + 300) << "after 300 s";
}

TEST_F(MobilePreferencesOnDeviceTest, FirmwareBannerAndBadgeFollowTheConnectedDeviceAndTheCheck) {
    ConnectAndOpenHome();
    // Set before the page opens, as opening the preferences would otherwise start the silent check
    // and its result could overwrite those applied here.
    flow->skipMobileFirmwareUpdateCheck = true;  // the results below are handed in by the test
    View* view = OpenDeviceSettings();
    ASSERT_TRUE(view);
    ASSERT_FALSE(view->HasFirmwareCheckResult());
    EXPECT_EQ(view->firmwareValueText()->text, "Not checked for updates yet") << "nothing claimed before a check";
    EXPECT_EQ(view->firmwareDetailText()->text, "v3.4.0 - Installed on this Virel");
    EXPECT_EQ(view->mainBadgeText()->text, "Current");

    struct Case {
        session::VirelFirmwareCheckStatus status;
        const char* badge;
    } cases[] = {{session::VirelFirmwareCheckStatus::UpdateAvailable, "Update"},
                 {session::VirelFirmwareCheckStatus::Failed, "Error"},
                 {session::VirelFirmwareCheckStatus::NoConnectedDevice, "Error"},
                 {session::VirelFirmwareCheckStatus::UpToDate, "Current"},
                 {session::VirelFirmwareCheckStatus::NotConfigured, "Current"}};
    // With a device connected the badge follows the result, unlike offline. The two "Current" rows
    // come after the errors, so they also show that an error badge does not stick.
    for (const auto& c : cases) {
        view->ApplyFirmwareCheckResult(session::VirelFirmwareCheckResult::ForStatus(c.status, "3.4.0", "", std::nullopt));
        EXPECT_EQ(view->mainBadgeText()->text, c.badge) << session::FirmwareCheckStatusName(c.status);
    }

    // A version the device reports as ERROR shows as missing, on the card and in the banner.
    view->ApplyFirmwareCheckResult(std::nullopt);
    // Writing the field does not update the view, so the explicit Refresh is needed. The check
    // result was removed just before, which leaves the reported version alone to decide the
    // banner.
    status->firmwareVersion = "ERROR";
    view->Refresh();
    EXPECT_EQ(view->mainDeviceDetailText()->text, "Connected · Bluetooth 5.0 · Firmware --");
    EXPECT_EQ(view->firmwareValueText()->text, "Firmware unavailable");
    EXPECT_EQ(view->firmwareDetailText()->text, "Firmware data is not available yet");
}

// The install from Device Settings stops at the first battery gate that refuses, with its copy on
// the status line and its result recorded; passing both gates goes on to the download, which with
// no release source fails at once as no internet.
TEST_F(MobilePreferencesOnDeviceTest, TheDeviceSettingsInstallChecksBothBatteriesBeforeDownloading) {
    ConnectAndOpenHome();
    flow->skipMobileFirmwareUpdateCheck = true;
    View* view = OpenDeviceSettings();
    ASSERT_TRUE(view);
    // The platform is set before the first install, so all four cases run as on an Android phone.
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    // The rows sit on the limits. A device at 9 percent is refused and one at exactly 10 passes. A
    // phone at 5 percent is refused while discharging, but the same level passes while charging.
    struct Case {
        int deviceBattery;
        float phoneLevel;
        engine::BatteryStatus phoneState;
        Page page;
        const char* body;          // the failure dialog's body on MobileUpdateFailed
        const char* updateReason;  // nullptr: no update result, the download ran
    } cases[] = {
        {9, 0.8f, engine::BatteryStatus::Discharging, Page::MobileUpdateFailed,
         "Your Virel is at 9%. Charge it to at least 10% before updating.", "battery_below_10_percent"},
        {50, 0.05f, engine::BatteryStatus::Discharging, Page::MobileUpdateFailed,
         "Your phone is at 5%. Charge it to at least 10% or connect it to power before updating.",
         "phone_battery_below_10_percent"},
        {10, 0.8f, engine::BatteryStatus::Discharging, Page::MobileNoInternet, nullptr, nullptr},
        {50, 0.05f, engine::BatteryStatus::Charging, Page::MobileNoInternet, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.deviceBattery);
        // Every case ends on a failure page, so the next one has to return to Device Settings
        // first.
        flow->SetPage(Page::DeviceSettings, true);
        device->SetBattery(c.deviceBattery);
        // The battery level comes from the device over the link, so it needs time to arrive before
        // the gate reads it. The phone's level is set directly and needs no wait.
        Run(1);
        engine::SystemInfo::SetBatteryLevel(c.phoneLevel);
        engine::SystemInfo::SetBatteryStatus(c.phoneState);
        // A known value to compare with at the end, so that an install that changes the time-out
        // and does not put it back is noticed, whichever way it ends.
        engine::Screen::SetSleepTimeout(30);
        // The sent events pile up over all cases, so each case compares with the counts taken just
        // before its install.
        const size_t updatesBefore = services::testing::Sent("vad_firmware_update_result").size();
        const size_t downloadsBefore = services::testing::Sent("vad_firmware_download_result").size();
        // Called directly instead of through the install button, so no update has to be offered
        // first.
        view->FirmwareInstallPressed();
        ASSERT_TRUE(RunUntil([&] { return !view->firmwareInstallInProgress(); }, 10));
        EXPECT_EQ(flow->currentPage(), c.page);
        if (c.body) {
            // Each step of the search passes a null on, so a missing page, dialog or body ends in
            // the one assertion on the label.
            auto* page = flow->PageObject(Page::MobileUpdateFailed);
            auto* dialog = page ? MobileSceneLookup::FindDeepExact(&page->transform(), "Dialog Firmware Update Failed") : nullptr;
            auto* body = dialog ? MobileSceneLookup::FindDeepExact(dialog, "Text Body") : nullptr;
            auto* label = body ? body->gameObject().GetComponent<ui::RichTextLabel>() : nullptr;
            ASSERT_TRUE(label);
            EXPECT_EQ(label->text, c.body);
        }
        const auto updates = services::testing::Sent("vad_firmware_update_result");
        const auto downloads = services::testing::Sent("vad_firmware_download_result");
        // The two outcomes exclude each other: a refused gate records one blocked update and no
        // download, while passing both gates records two download events and no update result.
        if (c.updateReason) {
            ASSERT_EQ(updates.size(), updatesBefore + 1);
            EXPECT_EQ(updates.back()["result"], "blocked");
            EXPECT_EQ(updates.back()["reason"], c.updateReason);
            EXPECT_EQ(downloads.size(), downloadsBefore) << "no download after a refused gate";
        } else {
            EXPECT_EQ(updates.size(), updatesBefore);
            ASSERT_EQ(downloads.size(), downloadsBefore + 2) << "started, then failed";
            EXPECT_EQ(downloads.back()["result"], "failed");
            EXPECT_EQ(downloads.back()["reason"], "network_or_api_error");
        }
        EXPECT_EQ(engine::Screen::SleepTimeout(), 30) << "the old sleep time-out is restored";
    }
    // Counted over the whole test, so it must be exactly four: the choice is recorded even when a
    // gate then refuses the install.
    EXPECT_EQ(services::testing::Sent("vad_firmware_update_choice").size(), std::size(cases))
        << "one choice per install";
}

}  // namespace
}  // namespace virel::mobile
