// A new user's onboarding on the simulated device through the real link, on the virtual clock:
// the nearby-device permission ask, naming the device on the Connected page and the firmware
// check's outcomes, driven through the pages' own handlers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "mobile/flow/MainMobileFlowController.h"
#include "notifications/NotificationsManager.h"
#include "platform/android/AndroidSystem.h"
#include "platform/engine/Scene.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/controls/InputField.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/text/Label.h"
#include "session/bootstrap/VirelDeviceBootstrapCoordinator.h"
#include "session/firmware/VirelFirmwareUpdateServices.h"
#include "session/overlay/AppLoadingBlocker.h"
#include "session/status/DeviceStatus.h"
#include "session/supervisor/VirelOnboardingFlows.h"
#include "tests/link/connection/ConnectionTestSupport.h"
#include "tests/mobile/MainMobileTestScene.h"
#include "tests/services/analytics/RecorderTestSupport.h"

namespace virel::mobile {
namespace {

using engine::GameObject;
using session::DeviceStatus;
using services::testing::Sent;

// The permission records of one kind since `from`, as "result/reason".
std::vector<std::string> PermissionResults(std::string_view permission, size_t from) {
    // The caller takes the number of records before it acts and passes it as from, so that older
    // records are left out. A missing field counts as empty, so a result without a reason ends in
    // a bare slash, as in "granted/".
    std::vector<std::string> results;
    const auto sent = Sent("vad_onboarding_permission_result");
    for (size_t i = from; i < sent.size(); ++i)
        if (sent[i].value("permission", std::string()) == permission)
            results.push_back(sent[i].value("result", std::string()) + "/" + sent[i].value("reason", std::string()));
    return results;
}

// The release service as the firmware layer would answer: an update, none, or an error.
class ScriptedReleaseService final : public session::VirelFirmwareReleaseService, public session::VirelFirmwareUpdateServices {
public:
    // With no value here and an empty error, neither callback is called. An error takes precedence
    // over this value.
    std::optional<bool> hasUpdate;
    std::string error;
    // When false, the resolver below returns null, which plays a phone without any release
    // service.
    bool present = true;
    // Counts the lookups that were actually started, so a test can prove that none was made even
    // though an update was scripted.
    int checks = 0;

    engine::Routine CheckLatestFirmwareUpdate(std::function<void(bool)> onUpdate,
                                              std::function<void(const std::string&)> onError,
                                              std::function<void(const session::VirelFirmwareReleaseMetadata&)>,
                                              bool) override {
        ++checks;
        // Answers a frame later and never within the call, as a real lookup would, so the flow has
        // to wait for the callback.
        co_await engine::NextFrame{};
        if (!error.empty())
            onError(error);
        else if (hasUpdate)
            onUpdate(*hasUpdate);
    }
    // The one object plays both parts: it is installed as the services and hands itself out as the
    // release service.
    session::VirelFirmwareReleaseService* ResolveFirmwareUploadManager() override { return present ? this : nullptr; }
    bool IsFirmwareUpdateFlowSimulationEnabled() override { return false; }
    double CheckDelaySeconds() override { return 0.75; }
    engine::Routine WaitForSimulatedPhase(double) override { co_return; }
    session::VirelFirmwareReleaseMetadata CreateSimulatedReleaseMetadata() override { return {}; }
    void LogSimulation(std::string_view, std::string_view) override {}
};

// Fixture for the onboarding tests. It starts on Welcome with the link created but nothing paired.
// PairToConnected takes the real path through the scan to the naming page, and tests that begin
// later jump there with SetPage.
class MobileOnboardingOnDeviceTest : public Kyt::testing::ConnectionTest {
protected:
    // Makes SetUp the one to create the link, since the scene has to be loaded before it.
    MobileOnboardingOnDeviceTest() { createLink = false; }

    void SetUp() override {
        ConnectionTest::SetUp();
        test::LoadScene();
        CreateLink();
        status = GameObject::Create("Device Status")->AddComponent<DeviceStatus>();
        GameObject::Create("Global Loading Blocker")->AddComponent<session::AppLoadingBlocker>();
        flow = test::AttachFlow();
        ASSERT_TRUE(flow);
        ASSERT_TRUE(RunUntil([&] { return flow->currentPage() == Page::Welcome; }));
    }

    void TearDown() override {
        // The installed services are shared by the whole process. Taking them out keeps one test's
        // scripted answers from reaching the next, and it happens before the base class takes the
        // rest down.
        session::VirelFirmwareUpdateServices::Install(nullptr);
        ConnectionTest::TearDown();
    }

    // Welcome, Proceed, Connect, the scan and the row tap, up to the naming page.
    void PairToConnected() {
        flow->welcomeProceedBtn->onClick.Raise();
        // These assertions leave only this helper. If pairing fails, the calling test carries on
        // from whatever page was reached.
        ASSERT_EQ(flow->currentPage(), Page::PairingStart);
        flow->HandlePairingStartConnectPressed();
        ASSERT_EQ(flow->currentPage(), Page::Scanning);
        // The rows fill in as the scan finds devices, so the tap on the first one has to wait
        // until the list is no longer empty.
        ASSERT_TRUE(RunUntil([&] { return !flow->detectedDeviceRows().scanningList().rows.empty(); }));
        flow->detectedDeviceRows().scanningList().rows[0].action->onClick.Raise();
        // Connecting includes the exchange with the simulated device and gets up to 30 virtual
        // seconds.
        ASSERT_TRUE(RunUntil([&] { return flow->currentPage() == Page::Connected; }, 30));
        // Forgets the frames exchanged during pairing, so that NameWrites reports only what a test
        // does afterwards.
        device->ClearRecords();
    }

    // The payloads of the name writes the device received.
    std::vector<std::string> NameWrites() const {
        // A frame counts as a name write when its second byte is 40. The first four bytes are left
        // out and the rest is taken as the name, so a frame of exactly four bytes gives an empty
        // name.
        std::vector<std::string> names;
        for (const auto& frame : device->ReceivedFrames())
            if (frame.size() >= 4 && frame[1] == 40) names.emplace_back(frame.begin() + 4, frame.end());
        return names;
    }

    std::string Placeholder() const {
        // The cast gives null both for a missing placeholder and for one that is not a Label.
        // Either way the result is a text no hint uses, so a comparison fails instead of crashing.
        auto* label = dynamic_cast<ui::Label*>(flow->connectedDeviceNameInput()->placeholder.Get());
        return label ? label->text : "<none>";
    }

    DeviceStatus* status = nullptr;
    MainMobileFlowController* flow = nullptr;
};

// One row of the naming test: what the user types, the name writes the device must then receive,
// and the text left in the field. The description also becomes part of the test's name.
struct NamingCase {
    const char* what;
    std::optional<std::string> typed;  // none: the field is left as the flow filled it
    std::vector<std::string> writes;
    const char* fieldAfter;
};

class NamingTest : public MobileOnboardingOnDeviceTest, public ::testing::WithParamInterface<NamingCase> {};

TEST_P(NamingTest, OnwardsWritesOnlyAChangedName) {
    const auto& c = GetParam();
    PairToConnected();
    auto* field = flow->connectedDeviceNameInput();
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), "") << "a name longer than the device keeps is not prefilled";
    EXPECT_TRUE(field->interactable());
    // Setting an empty text is a case of its own and differs from not touching the field, though
    // neither may write a name.
    if (c.typed) field->SetText(*c.typed);
    flow->connectedOnwardsBtn->onClick.Raise();
    EXPECT_EQ(flow->currentPage(), Page::NotificationPermission);
    // Gives a write a full second to reach the device, so that an empty list means nothing was
    // sent and not that it was read too early.
    Run(1);
    EXPECT_EQ(NameWrites(), c.writes);
    EXPECT_EQ(field->text(), c.fieldAfter);
}

// Names are cut to six characters: "Nebulosa9" becomes "Nebulo". The last row has seven code
// points and keeps six, which take 11 bytes. A cut after six bytes would fall inside the cup sign.
// "Virel-" matches the device's own name as cut to six, so nothing is written.
INSTANTIATE_TEST_SUITE_P(
    Names, NamingTest,
    ::testing::Values(NamingCase{"untouched", std::nullopt, {}, ""},
                      NamingCase{"a new name", std::string("Nova"), {"Nova"}, "Nova"},
                      NamingCase{"nine characters", std::string("Nebulosa9"), {"Nebulo"}, "Nebulo"},
                      NamingCase{"emptied", std::string(""), {}, ""},
                      NamingCase{"its own name again", std::string("Virel-"), {}, "Virel-"},
                      NamingCase{"beyond ASCII, cut by code points", std::string("Čaj☕ŽŽŽ"), {"Čaj☕ŽŽ"}, "Čaj☕ŽŽ"}),
    [](const auto& info) {
        std::string name;
        // Test names may hold only letters, digits and underscores, so "a new name" becomes
        // "a_new_name". The cast is needed because isalnum is undefined for negative char values.
        for (char ch : std::string(info.param.what)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

TEST_F(MobileOnboardingOnDeviceTest, AMissingNameShowsTheFetchHintsAndFreesTheControlsAfterItsTimeOut) {
    PairToConnected();
    // Takes away the name that pairing had already brought, so that showing the page again has to
    // fetch it.
    status->deviceName.clear();
    flow->SetPage(Page::Connected, true);
    auto* field = flow->connectedDeviceNameInput();
    EXPECT_TRUE(flow->connectedDeviceNameFetching());
    EXPECT_TRUE(session::VirelOnboardingFlows::SuppressSharedPostConnectDeviceSettingsForMobileOnboarding())
        << "the device-settings sync waits for the name, though the session has loaded";
    EXPECT_EQ(Placeholder(), "Fetching...");
    EXPECT_EQ(field->text(), "") << "the hint is not the field's text";
    EXPECT_FALSE(field->interactable());
    EXPECT_FALSE(flow->connectedOnwardsBtn->interactable());
    // Calls the handler past the disabled button, so the refusal is shown to lie in the handler
    // too.
    flow->HandleConnectedOnwardsPressed();
    EXPECT_EQ(flow->currentPage(), Page::Connected) << "Onwards does nothing during the fetch";
    // The hint changes at 8 seconds. It is still the first one at 7.9 and has changed by 8.1.
    Run(7.9);
    EXPECT_EQ(Placeholder(), "Fetching...");
    Run(0.2);
    EXPECT_EQ(Placeholder(), "Keep Virel nearby");
    EXPECT_FALSE(field->interactable());
    // The name never arrives, so the fetch has to give up by itself within 17.5 more seconds,
    // about 25.6 in all. Only then are the field and the button released.
    ASSERT_TRUE(RunUntil([&] { return !flow->connectedDeviceNameFetching(); }, 17.5));
    EXPECT_TRUE(field->interactable());
    EXPECT_TRUE(flow->connectedOnwardsBtn->interactable());
    EXPECT_EQ(log->CountContaining("Timed out fetching device name for mobile onboarding"), 1u);
    EXPECT_FALSE(session::VirelOnboardingFlows::SuppressSharedPostConnectDeviceSettingsForMobileOnboarding());
    // After the time-out the user can go on without a name, and the hint shown in the field must
    // not be sent as one.
    flow->HandleConnectedOnwardsPressed();
    EXPECT_EQ(flow->currentPage(), Page::NotificationPermission);
    EXPECT_TRUE(NameWrites().empty()) << "an untouched field never renames the device";
}

// Android 12, SDK 31, brought separate Bluetooth scan and connect permissions. Before it a BLE
// scan needed the location permission, so SDK 30 asks for that and SDK 34 for the two new ones.
TEST_F(MobileOnboardingOnDeviceTest, TheNearbyPermissionsAskedDependOnTheAndroidVersion) {
    const struct {
        int sdk;
        std::vector<std::string> asked;
        // Rows that leave the manufacturer out get this one, so only the headset row names its
        // own.
        const char* manufacturer = "Google";
    } cases[] = {
        {30, {"android.permission.ACCESS_FINE_LOCATION"}},
        {34, {"android.permission.BLUETOOTH_SCAN", "android.permission.BLUETOOTH_CONNECT"}},
        {34,
         {"android.permission.BLUETOOTH_SCAN", "android.permission.BLUETOOTH_CONNECT",
          "android.permission.ACCESS_COARSE_LOCATION"},
         "Oculus"},
    };
    for (const auto& c : cases) {
        // Starts from the current build values and changes two of them, which leaves the other
        // fields as they were.
        auto build = android::AndroidSystem::Build();
        build.sdkInt = c.sdk;
        build.manufacturer = c.manufacturer;  // a headset needs location for BLE
        android::AndroidSystem::SetBuild(build);
        EXPECT_EQ(MainMobileFlowController::GetRequiredNearbyDevicePermissions(), c.asked) << c.sdk << c.manufacturer;
    }
}

// One denial among the answers is enough for the error page, even though the scan permission was
// granted. Both answers are settled into a single outcome.
TEST_F(MobileOnboardingOnDeviceTest, AGrantAndADenialResolveOnceAsDeniedHalfASecondAfterTheLastAnswer) {
    // Both are revoked first, because a permission already held would not be asked for and the
    // flow would go on to the scan.
    for (const char* permission : {"android.permission.BLUETOOTH_SCAN", "android.permission.BLUETOOTH_CONNECT"})
        android::AndroidSystem::SetPermissionGranted(permission, false);
    android::AndroidSystem::SetPermissionAnswer("android.permission.BLUETOOTH_SCAN", android::PermissionAnswer::Grant);
    android::AndroidSystem::SetPermissionAnswer("android.permission.BLUETOOTH_CONNECT", android::PermissionAnswer::Deny);
    flow->welcomeProceedBtn->onClick.Raise();
    flow->HandlePairingStartConnectPressed();
    ASSERT_EQ(flow->currentPage(), Page::PermissionsCheck) << "missing permissions stop before the scan";
    flow->onboardingPermissions().permissionsGrantBtn()->onClick.Raise();
    flow->onboardingPermissions().permissionsGrantBtn()->onClick.Raise();  // a second press while asking adds nothing
    // The request stays open after the answers for a moment, so the result page is read only once
    // it has closed.
    ASSERT_TRUE(RunUntil([&] { return !flow->nearbyPermissionRequestRunning(); }, 2));
    EXPECT_EQ(flow->currentPage(), Page::PermissionsCheckError);
    // One request for each permission. The second press of the button would have made it four.
    EXPECT_EQ(android::AndroidSystem::RequestedPermissions().size(), 2u);
}

TEST_F(MobileOnboardingOnDeviceTest, GrantWithEverythingGrantedAsksNothingAndGoesToTheScan) {
    // Taken before the press, so that only records made from here on are looked at.
    const size_t before = Sent("vad_onboarding_permission_result").size();
    flow->SetPage(Page::PermissionsCheck, true);
    flow->onboardingPermissions().permissionsGrantBtn()->onClick.Raise();
    // Checked without running a frame: with nothing left to ask for, the press changes the page at
    // once.
    EXPECT_EQ(flow->currentPage(), Page::Scanning);
    EXPECT_FALSE(flow->nearbyPermissionRequestRunning());
    EXPECT_TRUE(android::AndroidSystem::RequestedPermissions().empty());
    EXPECT_TRUE(PermissionResults("nearby_devices", before).empty()) << "neither requested nor granted is recorded";
}

TEST_F(MobileOnboardingOnDeviceTest, AGrantedRequestIsRecordedAsRequestedThenGrantedAndScans) {
    for (const char* permission : {"android.permission.BLUETOOTH_SCAN", "android.permission.BLUETOOTH_CONNECT"})
        android::AndroidSystem::SetPermissionGranted(permission, false);
    const size_t before = Sent("vad_onboarding_permission_result").size();
    flow->SetPage(Page::PermissionsCheck, true);
    flow->onboardingPermissions().permissionsGrantBtn()->onClick.Raise();
    // The request is already marked as running when the press returns. This flag is what makes a
    // second press do nothing.
    EXPECT_TRUE(flow->nearbyPermissionRequestRunning());
    Step(2);
    EXPECT_EQ(flow->currentPage(), Page::PermissionsCheck) << "the answers settle before the page changes";
    ASSERT_TRUE(RunUntil([&] { return !flow->nearbyPermissionRequestRunning(); }, 2));
    EXPECT_EQ(flow->currentPage(), Page::Scanning);
    const auto results = PermissionResults("nearby_devices", before);
    // An empty reason leaves the slash at the end. The exact counts catch a step recorded twice as
    // well as one not recorded.
    EXPECT_EQ(std::count(results.begin(), results.end(), "requested/"), 1);
    EXPECT_EQ(std::count(results.begin(), results.end(), "granted/"), 1);
}

TEST_F(MobileOnboardingOnDeviceTest, ANotificationGrantAlreadyGivenGoesStraightToTheCheck) {
    // Stored before the manager is created, so that it starts up with the grant in place. The step
    // after its creation gives it a frame to do so.
    storage::Prefs::SetInt(notifications::NotificationsManager::NotificationsGrantedKey, 1);
    auto* manager = GameObject::Create("Notifications Manager")->AddComponent<notifications::NotificationsManager>();
    Step();
    ASSERT_EQ(notifications::NotificationsManager::instance(), manager);
    ASSERT_TRUE(manager->HasGrantedNotifications());
    const size_t before = Sent("vad_onboarding_permission_result").size();
    flow->SetPage(Page::NotificationPermission, true);
    flow->onboardingPermissions().notificationGrantBtn()->onClick.Raise();
    // The page follows from the press itself with no frame in between, since there is no system
    // dialog to wait for.
    EXPECT_EQ(flow->currentPage(), Page::PhoneChecksUpdates);
    const auto results = PermissionResults("notifications", before);
    EXPECT_EQ(std::count(results.begin(), results.end(), "already_granted/"), 1);
    EXPECT_EQ(std::count(results.begin(), results.end(), "requested/"), 0) << "no OS request";
}

// One row of the firmware check: how the scripted service behaves, whether the check is switched
// off, and the page it must end on.
struct CheckCase {
    const char* what;
    bool present;
    std::optional<bool> hasUpdate;
    const char* error;
    bool skipSetting;
    Page page;
};

class FirmwareCheckTest : public MobileOnboardingOnDeviceTest, public ::testing::WithParamInterface<CheckCase> {};

// Runs the whole way from pairing through naming and the notification page, so the check is
// reached as a user would reach it. Every outcome has to respect the same minimum time on the
// page.
TEST_P(FirmwareCheckTest, EndsOnItsPageAfterTheHold) {
    const auto& c = GetParam();
    // Shared between the test and the installed services, so the test can still read the number of
    // lookups at the end.
    auto release = std::make_shared<ScriptedReleaseService>();
    release->present = c.present;
    release->hasUpdate = c.hasUpdate;
    release->error = c.error;
    session::VirelFirmwareUpdateServices::Install(release);
    flow->skipMobileFirmwareUpdateCheck = c.skipSetting;
    PairToConnected();
    flow->connectedOnwardsBtn->onClick.Raise();
    flow->onboardingPermissions().notificationGrantBtn()->onClick.Raise();
    ASSERT_TRUE(RunUntil([&] { return flow->currentPage() == Page::PhoneChecksUpdates; }, 2));
    // Stops 0.05 s short of the hold. The scripted answer needs only a frame, so without the hold
    // the page would be gone by now.
    Run(1.2);
    EXPECT_EQ(flow->currentPage(), Page::PhoneChecksUpdates) << "the page holds for 1.25 s";
    ASSERT_TRUE(RunUntil([&] { return flow->currentPage() != Page::PhoneChecksUpdates; }, 2));
    EXPECT_EQ(flow->currentPage(), c.page);
    // A lookup is made only when there is a service and the setting does not skip it. The
    // skipSetting row scripts an update and still expects 0 lookups and AlmostThere.
    EXPECT_EQ(release->checks, c.present && !c.skipSetting ? 1 : 0);
}

// A failed lookup and a missing service end on the same page, while "no update" goes on to
// AlmostThere. The names contain only letters, so they can serve as test names unchanged.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, FirmwareCheckTest,
    ::testing::Values(CheckCase{"update", true, true, "", false, Page::MobileUpdateAvailable},
                      CheckCase{"upToDate", true, false, "", false, Page::AlmostThere},
                      CheckCase{"serviceError", true, std::nullopt, "HTTP 503", false, Page::MobileNoInternet},
                      CheckCase{"noService", false, std::nullopt, "", false, Page::MobileNoInternet},
                      CheckCase{"skipSetting", true, true, "", true, Page::AlmostThere}),
    [](const auto& info) { return std::string(info.param.what); });

// The last firmware check result's reason.
std::string LastCheckReason() {
    // Gives an empty string when no check was recorded, so back() is never called on an empty
    // list.
    const auto sent = Sent("vad_firmware_check_result");
    return sent.empty() ? "" : sent.back().value("reason", std::string());
}

// The scripted update would lead to another page if it were looked up, so ending on AlmostThere
// with 0 checks shows that an unknown version stops the check before the service is asked.
TEST_F(MobileOnboardingOnDeviceTest, AFirmwareVersionThatNeverArrivesEndsOnAlmostThereWithoutALookup) {
    auto release = std::make_shared<ScriptedReleaseService>();
    release->hasUpdate = true;
    session::VirelFirmwareUpdateServices::Install(release);
    PairToConnected();
    flow->SetPage(Page::AlmostThere, true);
    // AlmostThere starts the warm load, which reads the same metadata. It has to finish before the
    // status is cleared, or it could fill the version in again.
    ASSERT_TRUE(RunUntil([&] { return !flow->criticalMetadataWarmLoadRunning(); }, 5));
    status->ClearAllData(false);
    status->firmwareVersion = "error";  // a failed query, in any letter case
    // Silenced only now, because pairing and the warm load still needed its answers.
    device->SetSilent(true);
    flow->mobileFirmwareVersionTimeoutSeconds = 2;
    flow->SetPage(Page::PhoneChecksUpdates, true);
    // The hold of 1.25 s comes first and the shortened time-out of 2 s after it, so the wait ends
    // at about 3.25 s. This stops at 3.15.
    Run(1.25 + 1.9);
    EXPECT_EQ(flow->currentPage(), Page::PhoneChecksUpdates) << "the version is asked for up to the time-out";
    ASSERT_TRUE(RunUntil([&] { return flow->currentPage() != Page::PhoneChecksUpdates; }, 2));
    EXPECT_EQ(flow->currentPage(), Page::AlmostThere);
    EXPECT_EQ(release->checks, 0);
    EXPECT_EQ(LastCheckReason(), "device_metadata_firmware_version_timeout");
}

// The first part has the version at hand and the second loses the device while waiting. In both
// the callback must come exactly once, because the caller goes on from it.
TEST_F(MobileOnboardingOnDeviceTest, TheVersionWaitReportsOnceWhetherKnownOrLostDuringTheWarmLoad) {
    PairToConnected();
    std::vector<session::VirelDeviceMetadataResult> results;
    // Keeps a reference to the local list, so each wait started with it has to end within this
    // test.
    auto record = [&](const session::VirelDeviceMetadataResult& r) { results.push_back(r); };
    ASSERT_TRUE(MainMobileFlowController::IsValidFirmwareVersion(status->firmwareVersion));
    flow->StartCoroutine(flow->WaitForMobileDeviceFirmwareVersion(record));
    Step();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].Status, session::VirelDeviceMetadataStatus::Success);
    EXPECT_EQ(results[0].Reason, "warm_load_metadata_ready");
    EXPECT_EQ(results[0].FirmwareVersion, status->firmwareVersion);

    results.clear();
    status->ClearAllData(false);
    // Without an answer the version cannot arrive, so only the drop or a time-out can end the
    // wait.
    device->SetSilent(true);
    // Showing AlmostThere starts the warm load. The wait started next therefore runs while the
    // warm load is asking for the same data.
    flow->SetPage(Page::AlmostThere, true);
    ASSERT_TRUE(flow->criticalMetadataWarmLoadRunning());
    flow->StartCoroutine(flow->WaitForMobileDeviceFirmwareVersion(record));
    Run(1);
    EXPECT_TRUE(results.empty()) << "it waits beside the warm load";
    device->DropLink();
    ASSERT_TRUE(RunUntil([&] { return !results.empty(); }, 0.5)) << "a drop ends the wait at once";
    // Another second after the report, to show that neither the warm load's end nor a later
    // time-out brings a second one.
    Run(1);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].Status, session::VirelDeviceMetadataStatus::Disconnected);
    EXPECT_EQ(results[0].Reason, "device_disconnected");
}

TEST_F(MobileOnboardingOnDeviceTest, LeavingTheCheckPageDuringTheHoldStopsTheCheck) {
    auto release = std::make_shared<ScriptedReleaseService>();
    release->hasUpdate = true;
    session::VirelFirmwareUpdateServices::Install(release);
    PairToConnected();
    flow->SetPage(Page::PhoneChecksUpdates, true);
    // Leaves at 0.5 s, well inside the hold of 1.25 s. The 2 s that follow carry the clock past
    // the moment at which the lookup would have begun.
    Run(0.5);
    flow->SetPage(Page::AlmostThere, true);
    Run(2);
    EXPECT_EQ(flow->currentPage(), Page::AlmostThere);
    EXPECT_EQ(release->checks, 0);
}

// Takes the failure route: a refused install, Later, the skipped calibration and then Home, which
// closes the onboarding.
TEST_F(MobileOnboardingOnDeviceTest, TheWaysOutOfTheFirmwarePagesEndOnAlmostThereThenHome) {
    PairToConnected();
    flow->enableMobileFirmwareDfu = false;
    flow->SetPage(Page::MobileUpdateAvailable, true);
    flow->onboardingFirmware().mobileUpdateAvailableUpdateBtn()->onClick.Raise();
    EXPECT_EQ(flow->currentPage(), Page::MobileUpdateFailed) << "the install is switched off";
    EXPECT_EQ(log->CountContaining("Mobile firmware DFU is disabled; showing update failed fallback."), 1u);
    flow->onboardingFirmware().mobileUpdateFailedLaterBtn()->onClick.Raise();
    EXPECT_EQ(flow->currentPage(), Page::AlmostThere);
    EXPECT_TRUE(flow->almostThereCalibrateBtn->interactable()) << "the calibration pages are built";
    flow->almostThereSkipBtn->onClick.Raise();
    EXPECT_EQ(flow->currentPage(), Page::AllDone);
    // The handler behind this button leads on to Home here, not into the calibration. The page
    // change may take a few frames, so it is awaited.
    flow->allDoneCalibrateBtn->onClick.Raise();
    ASSERT_TRUE(RunUntil([&] { return flow->currentPage() == Page::Home; }, 2));
    EXPECT_TRUE(MainMobileFlowController::IsMobileOnboardingComplete());
    EXPECT_TRUE(flow->mobileOnboardingUiReleased());
}

TEST_F(MobileOnboardingOnDeviceTest, BluetoothOffOpensTheEnablePromptAndChecksAgainOnEachReturn) {
    // The first value says the phone has Bluetooth, the second that it is switched off.
    android::AndroidSystem::SetBluetooth(true, false);
    android::AndroidSystem::SetBluetoothEnablePromptAnswer(false);
    flow->welcomeProceedBtn->onClick.Raise();
    flow->HandlePairingStartConnectPressed();
    ASSERT_EQ(flow->currentPage(), Page::BluetoothOff);
    ASSERT_TRUE(flow->onboardingPermissions().bluetoothOffTurnOnBtn());
    flow->onboardingPermissions().bluetoothOffTurnOnBtn()->onClick.Raise();
    auto prompts = android::AndroidSystem::StartedActivitiesForResult();
    // The prompt is started as an activity that returns a result, and the settings screen stays
    // closed as long as the prompt can be shown.
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].action, "android.bluetooth.adapter.action.REQUEST_ENABLE");
    EXPECT_EQ(prompts[0].requestCode, 4102);
    EXPECT_TRUE(android::AndroidSystem::StartedSettingsScreens().empty());
    // Stands for the app coming back to the front. The flow looks at the radio again at that
    // moment and does not go by the prompt's answer.
    flow->ContinueAfterPhoneSettingReturnIfNeeded();
    EXPECT_EQ(flow->currentPage(), Page::BluetoothOff) << "declined: the page again";

    android::AndroidSystem::SetBluetoothEnablePromptAnswer(true);
    flow->onboardingPermissions().bluetoothOffTurnOnBtn()->onClick.Raise();
    // The radio is already on here, but the page changes only with the return on the next line.
    EXPECT_TRUE(android::AndroidSystem::BluetoothEnabled()) << "turned on in the prompt";
    flow->ContinueAfterPhoneSettingReturnIfNeeded();
    EXPECT_EQ(flow->currentPage(), Page::Scanning);
    flow->ContinueAfterPhoneSettingReturnIfNeeded();
    EXPECT_EQ(flow->currentPage(), Page::Scanning) << "a second notice of the same return finds nothing pending";

    // Bluetooth going off during this onboarding scan shows the page within a frame.
    android::AndroidSystem::SetBluetooth(true, false);
    // No return is reported this time: the scanning page notices the radio by itself within the
    // one frame.
    Step();
    EXPECT_EQ(flow->currentPage(), Page::BluetoothOff);
    // A phone that cannot show the prompt gets the Bluetooth settings instead.
    android::AndroidSystem::SetBluetoothEnablePromptAvailable(false);
    flow->onboardingPermissions().bluetoothOffTurnOnBtn()->onClick.Raise();
    auto screens = android::AndroidSystem::StartedSettingsScreens();
    // The first settings screen of the whole test, as the two earlier presses opened the prompt
    // instead.
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(screens[0].action, "android.settings.BLUETOOTH_SETTINGS");
    EXPECT_EQ(log->CountContaining("Could not open Android Bluetooth enable prompt: No Activity found"), 1u);
    flow->ContinueAfterPhoneSettingReturnIfNeeded();
    EXPECT_EQ(flow->currentPage(), Page::BluetoothOff);
    // Without an activity neither can open: back to PairingStart.
    android::AndroidSystem::SetActivityAvailable(false);
    flow->onboardingPermissions().bluetoothOffTurnOnBtn()->onClick.Raise();
    // With neither the prompt nor the settings to open there is no return to wait for, so the flow
    // goes back at once and does not leave the user on a page with a dead button.
    EXPECT_EQ(flow->currentPage(), Page::PairingStart);
    EXPECT_EQ(log->CountContaining("Could not open Android settings: "), 1u);
}

TEST_F(MobileOnboardingOnDeviceTest, TheEnablePromptAsksForTheConnectPermissionFirstWithoutWaiting) {
    android::AndroidSystem::SetPermissionGranted("android.permission.BLUETOOTH_CONNECT", false);
    // Leaves the permission dialog open for good. If the prompt waited for an answer it would
    // never start, and the count of started activities below would be 0.
    android::AndroidSystem::SetPermissionAnswer("android.permission.BLUETOOTH_CONNECT", android::PermissionAnswer::NoAnswer);
    EXPECT_TRUE(flow->TryOpenAndroidBluetoothEnablePrompt());
    EXPECT_EQ(android::AndroidSystem::RequestedPermissions(),
              std::vector<std::string>{"android.permission.BLUETOOTH_CONNECT"});
    EXPECT_EQ(android::AndroidSystem::StartedActivitiesForResult().size(), 1u) << "the dialog left open does not hold it";
    // Granted: no second request.
    android::AndroidSystem::SetPermissionGranted("android.permission.BLUETOOTH_CONNECT", true);
    EXPECT_TRUE(flow->TryOpenAndroidBluetoothEnablePrompt());
    // The count covers the whole test, so a 1 here is the request made before the grant.
    EXPECT_EQ(android::AndroidSystem::RequestedPermissions().size(), 1u);
}

TEST_F(MobileOnboardingOnDeviceTest, AnUnreadableSdkLevelCountsAsZeroAndAsksForTheOldPermission) {
    auto build = android::AndroidSystem::Build();
    build.sdkInt = 33;
    android::AndroidSystem::SetBuild(build);
    EXPECT_EQ(MainMobileFlowController::GetAndroidSdkInt(), 33);
    // Only the reading fails, the stored value is still 33. The 0 therefore comes from the
    // failure, and being below 31 it selects the location permission.
    build.readFails = true;
    android::AndroidSystem::SetBuild(build);
    EXPECT_EQ(MainMobileFlowController::GetAndroidSdkInt(), 0);
    EXPECT_EQ(MainMobileFlowController::GetRequiredNearbyDevicePermissions(),
              std::vector<std::string>{"android.permission.ACCESS_FINE_LOCATION"});
}

TEST_F(MobileOnboardingOnDeviceTest, TheBluetoothOffBranchAsksTheDefaultAdapter) {
    const struct {
        // The branch needs an adapter that is present and off. A phone without one, as in the
        // third row, does not get the page, since there would be nothing to switch on.
        bool supported, enabled, offBranch;
    } cases[] = {{true, false, true}, {true, true, false}, {false, false, false}};
    for (const auto& c : cases) {
        android::AndroidSystem::SetBluetooth(c.supported, c.enabled);
        EXPECT_EQ(flow->ShouldShowBluetoothOffBranch(), c.offBranch) << c.supported << c.enabled;
    }
}

// Here the denial reaches the flow through the link's initialisation error, since its own
// permission check had already passed when the scan began.
TEST_F(MobileOnboardingOnDeviceTest, APermissionDeniedWhenTheLinkRestartsItsScanShowsThePermissionsError) {
    flow->welcomeProceedBtn->onClick.Raise();
    flow->HandlePairingStartConnectPressed();
    ASSERT_EQ(flow->currentPage(), Page::Scanning);
    ASSERT_TRUE(flow->deviceScan().scanning());
    // Revoked while the app was away; the link's own request for it is denied.
    android::AndroidSystem::SetPermissionGranted("android.permission.BLUETOOTH_SCAN", false);
    android::AndroidSystem::SetPermissionAnswer("android.permission.BLUETOOTH_SCAN", android::PermissionAnswer::Deny);
    // Starts the link's scan again, as after a return to the app. The link now finds the
    // permission missing, asks for it and reports the denial as an error.
    link->Init(Kyt::API::DeviceState::BLE_STATE, Kyt::API::BLEConnectionStyle::SCAN);
    ASSERT_TRUE(RunUntil([&] { return flow->currentPage() == Page::PermissionsCheckError; }, 2));
    EXPECT_FALSE(flow->deviceScan().scanning());
    EXPECT_EQ(log->CountContaining("[MainMobileFlowController] BLE initialization failed. reason=Android BLE scan"), 1u);
}

// The reason's text is looked at first, without regard to case or outer spaces. Only when it names
// neither the permission nor the location does the phone's state decide: location switched off
// counts on SDK 30 and on the headset, but not on SDK 33.
TEST_F(MobileOnboardingOnDeviceTest, AnInitialisationErrorIsSortedByItsReasonOnlyOnTheSetupPages) {
    const struct {
        const char* reason;
        int sdk;
        bool locationOn;
        Page expected;
        bool scanStops;  // the failure page ends the scan too
    } cases[] = {
        {"  Missing PERMISSION  ", 33, true, Page::PermissionsCheckError, true},
        {"Location services are off", 33, true, Page::LocationOff, true},
        {"ScannerUnavailable", 30, false, Page::LocationOff, true},
        {"ScannerUnavailable", 33, false, Page::PairingFailed, true},
        {"ScannerUnavailable", -33, false, Page::LocationOff, true},  // a headset still scans with location
    };
    flow->welcomeProceedBtn->onClick.Raise();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        auto build = android::AndroidSystem::Build();
        // A negative sdk marks a headset row: -33 gives SDK 33 with the headset's manufacturer.
        build.sdkInt = std::abs(c.sdk);
        build.manufacturer = c.sdk < 0 ? "Oculus" : "Google";
        android::AndroidSystem::SetBuild(build);
        // The headset row also needs this permission. Without it, entering the scan could stop at
        // the permissions page.
        android::AndroidSystem::SetPermissionGranted("android.permission.ACCESS_COARSE_LOCATION", true);
        // Location is on while the scan is entered and takes the row's value only afterwards, so
        // each row gets to the scanning page and meets the problem there.
        android::AndroidSystem::SetLocationServicesEnabled(true);
        flow->SetPage(Page::PairingStart, true);
        flow->EnterScanningFlow(Page::PairingStart, true, false);
        ASSERT_EQ(flow->currentPage(), Page::Scanning);
        android::AndroidSystem::SetLocationServicesEnabled(c.locationOn);
        // Raised by hand instead of through a real failure. The flow handles it within the call,
        // so the page can be read without running a frame.
        link->OnBLEInitError.Raise(c.reason);
        EXPECT_EQ(flow->currentPage(), c.expected);
        EXPECT_EQ(flow->deviceScan().scanning(), !c.scanStops);
        // Leaves no scan running for the next row, which enters the scan again from PairingStart.
        flow->StopScan();
    }
    EXPECT_EQ(log->CountContaining("BLE initialization failed. reason=Missing PERMISSION"), 1u) << "trimmed";

    // Away from the setup pages the error changes nothing.
    flow->SetPage(Page::PairingFailed, true);
    // On a setup page this reason would open the permissions error, so a page that stays the same
    // shows that the page is checked first.
    link->OnBLEInitError.Raise("permission");
    EXPECT_EQ(flow->currentPage(), Page::PairingFailed);
}

// The state is matched without regard to case or outer spaces, as " Unauthorized " and
// "poweredoff" show. Only the unauthorised state is also recorded as a denied permission.
TEST_F(MobileOnboardingOnDeviceTest, AnUnavailableRadioIsSortedByItsState) {
    const struct {
        const char* state;
        Page expected;
        bool recordsDenial;
    } cases[] = {
        {" Unauthorized ", Page::PermissionsCheckError, true},
        {"poweredoff", Page::BluetoothOff, false},
        {"unsupported", Page::PairingFailed, false},
    };
    flow->welcomeProceedBtn->onClick.Raise();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        flow->SetPage(Page::PairingStart, true);
        flow->EnterScanningFlow(Page::PairingStart, true, false);
        ASSERT_EQ(flow->currentPage(), Page::Scanning);
        // Taken after the scan is entered, so that anything recorded on the way in does not count
        // towards this state.
        const size_t before = Sent("vad_onboarding_permission_result").size();
        link->OnBLEAvailabilityUnavailable.Raise(c.state);
        EXPECT_EQ(flow->currentPage(), c.expected);
        EXPECT_FALSE(flow->deviceScan().scanning());
        const auto results = PermissionResults("nearby_devices", before);
        if (c.recordsDenial)
            EXPECT_EQ(results, std::vector<std::string>{"denied/platform_bluetooth_unauthorized"});
        else
            EXPECT_TRUE(results.empty());
    }
    // Any other state leaves the page alone.
    flow->SetPage(Page::PairingStart, true);
    flow->EnterScanningFlow(Page::PairingStart, true, false);
    // A state outside the three above must neither move the page nor stop the scan.
    link->OnBLEAvailabilityUnavailable.Raise("resetting");
    EXPECT_EQ(flow->currentPage(), Page::Scanning);
    EXPECT_TRUE(flow->deviceScan().scanning());
}

// During onboarding a radio going off opens the Bluetooth page within a frame. A scan opened from
// Home must not, because it belongs to someone who has already finished the setup.
TEST_F(MobileOnboardingOnDeviceTest, AScanFromHomeIsNotSentToTheBluetoothPage) {
    PairToConnected();
    // The add-device scan of Home, with the connected device ready.
    flow->EnterScanningFlow(Page::Home, true, false);
    ASSERT_EQ(flow->currentPage(), Page::Scanning);
    // The page passed when entering becomes the place to go back to. Here that is Home and not
    // PairingStart, which is what sets this scan apart.
    ASSERT_EQ(flow->deviceScan().scanningBackTarget(), Page::Home);
    android::AndroidSystem::SetBluetooth(true, false);
    Run(0.5);
    EXPECT_EQ(flow->currentPage(), Page::Scanning);
}

using session::VirelDeviceBootstrapCoordinator;

// While the name and the firmware version are unknown the critical metadata phase stays open, and
// the session may start only after it. This follows the phase from opening to closing on a device
// that answers.
TEST_F(MobileOnboardingOnDeviceTest, TheConnectedPageHoldsTheMetadataPhaseUntilTheWarmLoadStartsTheSession) {
    PairToConnected();
    ASSERT_FALSE(VirelDeviceBootstrapCoordinator::CriticalMetadataInProgress())
        << "a loaded session with a known name leaves nothing to hold";
    // The session's data is dropped: no name, no firmware version, nothing loaded.
    status->ClearAllData(false);
    // Showing the page again makes it see the missing data and start both the name fetch and the
    // warm load.
    flow->SetPage(Page::Connected, true);
    EXPECT_TRUE(flow->connectedDeviceNameFetching());
    EXPECT_TRUE(flow->criticalMetadataWarmLoadRunning());
    EXPECT_TRUE(flow->criticalMetadataBootstrapOpen());
    EXPECT_TRUE(VirelDeviceBootstrapCoordinator::CriticalMetadataInProgress());
    EXPECT_FALSE(flow->deviceScan().requestedInit()) << "no session start before the firmware version and name are known";
    ASSERT_TRUE(RunUntil([&] { return !flow->criticalMetadataWarmLoadRunning(); }, 10));
    // The session start has been asked for by the time the warm load ends. Its data arrives later,
    // which is why initDataLoaded is awaited separately below.
    EXPECT_TRUE(flow->deviceScan().requestedInit()) << "the warm load starts the session quietly";
    EXPECT_FALSE(flow->criticalMetadataBootstrapOpen());
    EXPECT_FALSE(VirelDeviceBootstrapCoordinator::CriticalMetadataInProgress());
    EXPECT_FALSE(flow->connectedDeviceNameFetching()) << "the name arrived with the metadata";
    EXPECT_EQ(flow->connectedDeviceNameInput()->text(), "") << "a name longer than the device keeps is not prefilled";
    ASSERT_TRUE(RunUntil([&] { return status->initDataLoaded; }, 30));
    // The session loads behind the page, and the user stays where the name is typed in.
    EXPECT_EQ(flow->currentPage(), Page::Connected);
    EXPECT_EQ(log->CountContaining("silent mobile warm-load"), 0u) << "no failure or time-out was logged";
}

TEST_F(MobileOnboardingOnDeviceTest, ALinkLostDuringTheWarmLoadEndsThePhaseAtOnce) {
    PairToConnected();
    status->ClearAllData(false);
    flow->SetPage(Page::AlmostThere, true);
    ASSERT_TRUE(flow->criticalMetadataWarmLoadRunning()) << "AlmostThere warms Home up";
    EXPECT_TRUE(VirelDeviceBootstrapCoordinator::CriticalMetadataInProgress());
    EXPECT_TRUE(session::VirelOnboardingFlows::SuppressSharedPostConnectDeviceSettingsForMobileOnboarding());
    device->DropLink();
    // The warm load has to end on the lost link itself. If it left the phase open, the bootstrap
    // would go on holding for data that can no longer come.
    ASSERT_TRUE(RunUntil([&] { return !flow->criticalMetadataWarmLoadRunning(); }, 5));
    EXPECT_FALSE(flow->criticalMetadataBootstrapOpen());
    EXPECT_FALSE(VirelDeviceBootstrapCoordinator::CriticalMetadataInProgress());
    // With no device there is no session to start. A time-out with the link still up, as in the
    // next test, does start one.
    EXPECT_FALSE(flow->deviceScan().requestedInit());
}

TEST_F(MobileOnboardingOnDeviceTest, ASilentDeviceTimesTheMetadataOutAndStillStartsTheSession) {
    PairToConnected();
    status->ClearAllData(true);  // the name stays; the firmware version is asked again
    // Cleared explicitly, because the version is what the warm load must be left waiting for while
    // the name is already known.
    status->firmwareVersion.clear();
    flow->mobileFirmwareVersionTimeoutSeconds = 3;
    device->SetSilent(true);
    flow->SetPage(Page::AlmostThere, true);
    ASSERT_TRUE(flow->criticalMetadataWarmLoadRunning());
    // Half a second short of the 3 s time-out. The load must still be running here and end within
    // the next 2 s.
    Run(2.5);
    EXPECT_TRUE(flow->criticalMetadataWarmLoadRunning()) << "waits the firmware time-out";
    ASSERT_TRUE(RunUntil([&] { return !flow->criticalMetadataWarmLoadRunning(); }, 2));
    EXPECT_EQ(log->CountContaining("Critical metadata timed out before silent mobile warm-load. reason="), 1u);
    // The phase must close after a time-out too, or whatever waits for the critical metadata would
    // stay held.
    EXPECT_FALSE(VirelDeviceBootstrapCoordinator::CriticalMetadataInProgress());
    EXPECT_TRUE(flow->deviceScan().requestedInit()) << "a time-out still starts the session";
}

TEST_F(MobileOnboardingOnDeviceTest, ThePromptOverlaysAnswerForThePermissionsAndTheNotifications) {
    PairToConnected();
    // The shipped scene's two overlays with their answers (this fixture's scene has none).
    auto overlay = [&](const char* name, const char* allow, const char* deny) {
        // The overlays and their buttons are found by name, so these strings have to match what
        // the flow looks up.
        auto* root = test::Node(name, ui::RectTransform::Of(*flow->bleRoot), false);
        test::ButtonNode(allow, root);
        test::ButtonNode(deny, root);
    };
    overlay("Native Nearby Devices Prompt Overlay", "btn - Nearby Permission Allow", "btn - Nearby Permission Dont Allow");
    overlay("Native Notification Prompt Overlay", "btn - Notification Allow", "btn - Notification Dont Allow");
    // The order matters: the buttons have to be found before they can be wired. Both calls are
    // repeated here because the nodes were added after the flow was attached.
    flow->ResolveReferences();
    flow->WireButtons();
    const auto& prompts = flow->onboardingPermissions();
    ASSERT_TRUE(prompts.permissionsAllowBtn() && prompts.permissionsDontAllowBtn() && prompts.notificationAllowBtn() &&
                prompts.notificationDontAllowBtn());

    flow->SetPage(Page::PermissionsPrompt, true);
    EXPECT_TRUE(flow->permissionPromptOverlay->activeSelf());
    // Later siblings are drawn over earlier ones, so the last index under the root puts the
    // overlay above every page.
    EXPECT_EQ(flow->permissionPromptOverlay->transform().GetSiblingIndex(), flow->bleRoot->transform().childCount() - 1)
        << "drawn on top";
    prompts.permissionsDontAllowBtn()->onClick.Raise();
    EXPECT_EQ(flow->currentPage(), Page::PermissionsCheckError);
    EXPECT_FALSE(flow->permissionPromptOverlay->activeSelf());

    // Revoked only for the Allow half, so that the press has something to ask for.
    for (const char* permission : {"android.permission.BLUETOOTH_SCAN", "android.permission.BLUETOOTH_CONNECT"})
        android::AndroidSystem::SetPermissionGranted(permission, false);
    flow->SetPage(Page::PermissionsPrompt, true);
    prompts.permissionsAllowBtn()->onClick.Raise();
    EXPECT_TRUE(flow->nearbyPermissionRequestRunning());
    // Counts from the start of the test, so the two requests also show that "Dont Allow" above
    // asked the system for nothing.
    EXPECT_EQ(android::AndroidSystem::RequestedPermissions().size(), 2u);

    flow->SetPage(Page::NotificationsPrompt, true);
    EXPECT_FALSE(flow->nearbyPermissionRequestRunning()) << "leaving the prompt page stops the request";
    EXPECT_TRUE(flow->notificationPromptOverlay->activeSelf());
    prompts.notificationDontAllowBtn()->onClick.Raise();
    // Refusing notifications does not hold up the setup: the firmware check follows just as it
    // does after a grant.
    EXPECT_EQ(flow->currentPage(), Page::PhoneChecksUpdates);
}

}  // namespace
}  // namespace virel::mobile
