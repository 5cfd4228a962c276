// Bringing an Android link up: discovery, permissions, the connect attempt, the notification setup
// and its guards, and callbacks that arrive too late.
#include <set>
#include <thread>

#include "link/android/BleDevice.h"
#include "link/protocol/MessageTypes.h"
#include "tests/link/android/AndroidAdapterTestSupport.h"
#include "tests/link/connection/ConnectionTestSupport.h"

namespace Kyt::testing {
namespace {

using virel::android::AndroidSystem;
using virel::android::BuildFacts;
using virel::android::PermissionAnswer;
using virel::engine::Time;

// The expected request lists and the denial texts use these full names, so a changed string
// affects both.
constexpr const char* kConnect = "android.permission.BLUETOOTH_CONNECT";
constexpr const char* kScan = "android.permission.BLUETOOTH_SCAN";
constexpr const char* kCoarse = "android.permission.ACCESS_COARSE_LOCATION";
constexpr const char* kFine = "android.permission.ACCESS_FINE_LOCATION";

TEST_F(ConnectionTest, DiscoveryListsEachSupportedDeviceOnce) {
    radio->AddDevice(Described("Qim", "AA:00:00:00:00:01"));
    radio->AddDevice(Described("Foo", "AA:00:00:00:00:02"));
    // "Qim" is accepted but "Qim.x" is not, so beginning with a supported name is not enough. The
    // other expected name, "Virel-7F3A", is not added in this test and belongs to the fixture's
    // device.
    radio->AddDevice(Described("Qim.x", "AA:00:00:00:00:03"));
    int found = 0;
    link->OnNewDeviceFound.Add([&](const std::shared_ptr<CrossPlatformDevice>&) { ++found; });
    link->Init(DeviceState::BLE_STATE, Style::SCAN);
    Run(2.5);  // every device advertises about three times
    // A set would hide a device listed twice, so the size of the list and the number of events are
    // checked separately below.
    std::set<std::string> names;
    for (const auto& d : link->GetDiscoveredDevices()) names.insert(d->deviceName);
    EXPECT_EQ(names, (std::set<std::string>{"Qim", "Virel-7F3A"}));
    EXPECT_EQ(link->GetDiscoveredDevices().size(), 2u);
    EXPECT_EQ(found, 2);
    EXPECT_TRUE(link->IsDeviceAlreadyDiscovered(*link->GetDiscoveredDevices().front()));
}

// The label becomes part of the test's name, so it has to be unique within the suite and may hold
// only letters, digits and underscores.
struct PermissionCase {
    const char* label;
    BuildFacts build;
    std::vector<std::string> requested;
};

class PermissionSequenceTest : public ConnectionTest, public ::testing::WithParamInterface<PermissionCase> {
protected:
    void SetUp() override {
        // Has to be set before the base set-up runs, because granting the permissions there would
        // leave nothing to request.
        grantPermissions = false;
        ConnectionTest::SetUp();
    }
};

TEST_P(PermissionSequenceTest, AsksForWhatTheSdkNeedsThenScans) {
    // The build facts must be in place before Init, which chooses the permissions from them.
    AndroidSystem::SetBuild(GetParam().build);
    link->Init(DeviceState::BLE_STATE, Style::SCAN);
    // A discovered device proves that the scan really started after the last answer. The requested
    // list is then compared in full, so the order of the requests matters too.
    ASSERT_TRUE(RunUntil([&] { return !link->GetDiscoveredDevices().empty(); }, 3));
    EXPECT_EQ(AndroidSystem::RequestedPermissions(), GetParam().requested);
}

BuildFacts Phone(int sdk) {
    BuildFacts facts;
    facts.sdkInt = sdk;
    return facts;
}

// Leaves the SDK level at its default and changes only what identifies the device. The absent
// product checks that recognising a headset does not depend on that field.
BuildFacts Headset() {
    BuildFacts facts;
    facts.manufacturer = "Oculus";
    facts.model = "QUEST 3";
    facts.product = std::nullopt;
    return facts;
}

// Stands for a system whose build facts cannot be read; the table expects the same requests for it
// as for a phone with SDK 34.
BuildFacts Unreadable() {
    BuildFacts facts;
    facts.readFails = true;
    return facts;
}

// The phone rows sit around the limits. SDK 34 asks for the two Bluetooth permissions, SDK 30 and
// 23 ask for fine location, and SDK 22 asks for nothing, since Android has run-time permissions
// only from 23 on. The headset asks for coarse location in addition to the Bluetooth pair.
INSTANTIATE_TEST_SUITE_P(
    Sdk, PermissionSequenceTest,
    ::testing::Values(PermissionCase{"Phone34", Phone(34), {kConnect, kScan}},
                      PermissionCase{"Headset34", Headset(), {kConnect, kScan, kCoarse}},
                      PermissionCase{"Phone30", Phone(30), {kFine}}, PermissionCase{"Phone23", Phone(23), {kFine}},
                      PermissionCase{"Phone22", Phone(22), {}},
                      PermissionCase{"SdkUnreadable", Unreadable(), {kConnect, kScan}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(ConnectionTest, ADeniedPermissionStopsTheFlowWithItsText) {
    struct Case {
        Style style;
        bool rationale;
        std::string expected;
    };
    // The two rows vary two things at once: the style selects the opening words, scan or
    // paired-device lookup, and the rationale flag decides the ending. Without a rationale the
    // text adds the advice to use the settings; with one it stops after "was denied."
    const Case cases[] = {
        {Style::SCAN, false,
         "Android BLE scan cannot start because Android permission android.permission.BLUETOOTH_SCAN was denied. "
         "Enable it in the application permission settings before retrying."},
        {Style::OS, true,
         "Android paired-device lookup cannot start because Android permission android.permission.BLUETOOTH_SCAN "
         "was denied."},
    };
    for (const auto& c : cases) {
        // Both the current grant and the coming answer are set, because a permission that is
        // already granted would not be asked for and the denial would never happen.
        AndroidSystem::SetPermissionGranted(kScan, false);
        AndroidSystem::SetPermissionAnswer(kScan, PermissionAnswer::Deny);
        AndroidSystem::SetShowRationale(kScan, c.rationale);
        events.clear();
        link->Init(DeviceState::BLE_STATE, c.style);
        Run(1.5);
        // Comparing the whole list shows that the denial is reported once and that no connection
        // failure follows it.
        EXPECT_EQ(events, std::vector<std::string>{"init-error:" + c.expected});
        EXPECT_TRUE(link->GetDiscoveredDevices().empty());
        EXPECT_FALSE(link->IsConnectingInProgress());
    }
}

TEST_F(ConnectionTest, APermissionAnswerAfterStopScanStartsNothing) {
    AndroidSystem::SetPermissionGranted(kScan, false);
    // With no answer the request is still open when StopScan arrives. The answer then changes to a
    // grant and the pending action is cancelled; the 1.5 seconds that follow would reveal a scan
    // started by the leftover request.
    AndroidSystem::SetPermissionAnswer(kScan, PermissionAnswer::NoAnswer);
    link->Init(DeviceState::BLE_STATE, Style::SCAN);
    Step();
    link->StopScan();
    AndroidSystem::SetPermissionAnswer(kScan, PermissionAnswer::Grant);
    link->CancelPendingAndroidBlePermissionAction();
    Run(1.5);
    EXPECT_TRUE(link->GetDiscoveredDevices().empty());
}

// The Android calls of the connected step, on a device object that records them.
class ConnectionRecordedDeviceTest : public ConnectionTest {
protected:
    void SetUp() override {
        ConnectionTest::SetUp();
        javaDevice = std::make_shared<RecordingJavaDevice>();
        // The answers are set before the device wraps the Java object, so its id and name are
        // available from the moment it is constructed.
        javaDevice->answers["getDeviceId"] = std::string("AA:BB:CC:DD:EE:FF");
        javaDevice->answers["getDeviceName"] = std::string("Virel-Recorded");
        bleDevice = std::make_shared<BleDevice>(virel::android::JavaObject(javaDevice));
    }
    // As the plug-in calls back, on its own thread.
    void CallBack(const std::string& method, virel::android::JavaArgs args = {}) {
        // The lambda borrows the method name and arguments by reference, which is sound only
        // because the thread is joined before this function returns.
        std::thread pluginThread([&] { bleDevice->JavaReference()->Invoke(method, args); });
        pluginThread.join();
        Step(2);  // the dispatcher's frame, then the link's
    }
    // Returns the recorded calls without the name, id and callback-registration ones, so tests can
    // compare just the steps of the link. For a subscribe, argument 1 is the characteristic and is
    // added to the text. The lock is needed because calls may be recorded on another thread.
    std::vector<std::string> Calls() {
        std::lock_guard lock(javaDevice->mutex);
        std::vector<std::string> out;
        for (const auto& call : javaDevice->calls) {
            if (call.method == "getDeviceId" || call.method == "getDeviceName" || call.method == "setPlexoCallbacks")
                continue;
            out.push_back(call.method == "subscribe" ? "subscribe " + call.args.Get<std::string>(1) : call.method);
        }
        return out;
    }
    // Takes the link up to the connected step, but confirms no subscription, so the notification
    // setup is still open afterwards. A failed assertion leaves only this helper, not the test
    // that called it.
    void Linked() {
        link->ConnectToDevice(std::any(bleDevice));
        CallBack("onDeviceConnect", virel::android::detail::Pack("AA:BB:CC:DD:EE:FF", "uuid"));
        ASSERT_TRUE(link->isConnected);
    }

    std::shared_ptr<RecordingJavaDevice> javaDevice;
    std::shared_ptr<BleDevice> bleDevice;
};

TEST_F(ConnectionRecordedDeviceTest, SubscribesInOrderAndHoldsTheQueueUntilTheSetupCompletes) {
    Linked();
    // The four subscriptions are data, ready state, battery and error status, enclosed by the
    // begin and complete calls of one batch. The expected list fixes both the order and the
    // enclosure.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"connect", "beginNotificationSubscriptionBatch",
                                                 "subscribe 6e400003-b5a3-f393-e0a9-e50e24dcca9e",
                                                 "subscribe 6e400005-b5a3-f393-e0a9-e50e24dcca9e",
                                                 "subscribe 00002a19-0000-1000-8000-00805f9b34fb",
                                                 "subscribe 6e400006-b5a3-f393-e0a9-e50e24dcca9e",
                                                 "completeNotificationSubscriptionBatch"}));
    EXPECT_TRUE(MessageQueueManager::IsPaused());
    // The hold takes readiness away before the link is announced.
    EXPECT_EQ(events, (std::vector<std::string>{"ready:false", "connected"}));
    // Sent while the queue is held, so no write may reach the device yet. The same message
    // accounts for the single write counted at the end.
    link->SendData(API::ToInt(API::MessageTypes::DEVICE_NAME_REQUEST));
    Run(0.1);
    EXPECT_TRUE(javaDevice->CallsOf("writeValue").empty());

    CallBack("onNotificationSubscribed", virel::android::detail::Pack("6e400003-b5a3-f393-e0a9-e50e24dcca9e"));
    // The setup reports completion with only the data notification confirmed. That alone does not
    // release the queue; both required notifications must be confirmed.
    CallBack("onNotificationSetupComplete");
    EXPECT_TRUE(MessageQueueManager::IsPaused()) << "the ready subscription is still unconfirmed";
    EXPECT_TRUE(log->Contains("Android GATT setup completed without both required notifications. data=True, "
                              "ready=False"));
    // The missing confirmation arrives in capitals and is still matched. It releases the queue by
    // itself, with no second completion callback, and readiness is announced only now.
    CallBack("onNotificationSubscribed", virel::android::detail::Pack("6E400005-B5A3-F393-E0A9-E50E24DCCA9E"));
    EXPECT_FALSE(MessageQueueManager::IsPaused());
    EXPECT_TRUE(link->CanAcceptNextOdorCommand());
    EXPECT_EQ(events, (std::vector<std::string>{"ready:false", "connected", "ready:true"}));
    Run(0.1);
    EXPECT_EQ(javaDevice->CallsOf("writeValue").size(), 1u);
}

TEST_F(ConnectionRecordedDeviceTest, TheRetryRunsOnScaledTimeAndSpacesErrorStatusAttempts) {
    Linked();
    Run(0.5);
    // Ready is still unconfirmed: it is asked again, but it is still pending, so only logged; the
    // battery subscription is repeated and the error-status retry falls inside the 0.75 s spacing.
    EXPECT_TRUE(log->Contains("Android notification subscription is already pending: "
                              "6e400005-b5a3-f393-e0a9-e50e24dcca9e"));
    // Still the four calls made by the connected step: the repeated requests show up in the log
    // but do not reach the Java object as further subscribe calls.
    EXPECT_EQ(javaDevice->CallsOf("subscribe").size(), 4u);
    EXPECT_TRUE(log->Contains("Battery-level subscribe via connect-retry"));
    EXPECT_EQ(log->CountContaining("Error-status subscribe attempt"), 1u);

    // With game time paused the retry waits.
    link->Disconnect();
    // Time is paused before the new link comes up, so its retry delay begins while scaled time
    // stands still. Clearing the log matters as well, because the first half has already written
    // the connect-retry line searched for below.
    Time::SetScale(0);
    log->Clear();
    bleDevice = std::make_shared<BleDevice>(virel::android::JavaObject(javaDevice));
    Linked();
    Run(1);
    EXPECT_FALSE(log->Contains("connect-retry"));
    Time::SetScale(1);
    // Once time runs again, 0.4 seconds are enough for the retry, which shows that it was delayed
    // and not cancelled.
    Run(0.4);
    EXPECT_TRUE(log->Contains("Battery-level subscribe via connect-retry"));
}

TEST_F(ConnectionRecordedDeviceTest, AConnectedCallbackAfterTheConnectedStepIsStale) {
    Linked();
    log->Clear();
    CallBack("onDeviceConnect", virel::android::detail::Pack("AA:BB:CC:DD:EE:FF", "uuid"));
    EXPECT_TRUE(log->Contains("[Kyt][BLE] Ignoring stale Android BLE connected callback."));
    // The session number stays at 1: a repeated callback that was processed as a new connection
    // would show up here.
    EXPECT_EQ(link->ConnectionSessionId(), 1u);
}

TEST_F(ConnectionRecordedDeviceTest, NotificationsAreDispatchedByTheirLowerCaseCharacteristic) {
    Linked();
    std::vector<std::string> raw;
    std::vector<Bytes> firmware;
    link->RawCharacteristicNotificationReceived.Add([&](const std::string& id, const Bytes&) { raw.push_back(id); });
    link->OnFirmwareUpdateResponse.Add([&](const Bytes& data) { firmware.push_back(data); });
    // The two bytes arrive under the error characteristic's id in capitals. They do not put the
    // device to sleep but come out of the firmware event, so the spelling of the id decides where
    // a notification goes.
    CallBack("onNotificationReceived",
             virel::android::detail::Pack("6E400006-B5A3-F393-E0A9-E50E24DCCA9E", virel::android::JavaBytes{5, 2}));
    EXPECT_FALSE(link->IsDeviceSleeping()) << "an upper-case id is not the error characteristic";
    EXPECT_EQ(firmware, std::vector<Bytes>{Hex({5, 2})});
    // Java bytes are signed: -56 stands for 200 when read as unsigned, and the battery value is
    // limited to 100. The short id "2A19" is accepted for the battery level.
    CallBack("onNotificationReceived", virel::android::detail::Pack("2A19", virel::android::JavaBytes{-56}));
    EXPECT_EQ(link->LastBatteryPercent(), 100);
    // The raw event fires for both notifications, whichever specific handler takes the data.
    EXPECT_EQ(raw.size(), 2u);
}

TEST_F(ConnectionTest, NoNotificationSetupAnswerFailsAfterSixSecondsOfRealTime) {
    device->SetNotificationSetupNeverCompletes(true);
    auto found = Discover();
    link->ConnectToDevice(found->nativeDeviceRef);
    ASSERT_TRUE(RunUntil([&] { return link->isConnected; }, 1));
    // Pausing game time shows that the timeout counts real time; measured on scaled time, it would
    // never expire and the wait below would fail after 7 seconds.
    Time::SetScale(0);
    const double linked = Now();
    ASSERT_TRUE(RunUntil([&] { return !link->isConnected; }, 7));
    EXPECT_NEAR(Now() - linked, 6, 0.05);
    // The battery value still arrives while the setup is open. On the timeout the failure is
    // reported before the disconnect, and the queue must not stay paused for the next link.
    EXPECT_EQ(events, (std::vector<std::string>{"ready:false", "connected", "battery:80",
                                                "failed:AndroidNotificationSetupTimeout", "disconnected"}));
    EXPECT_EQ(link->LastDisconnectReason(), "AndroidNotificationSetupTimeout");
    EXPECT_FALSE(MessageQueueManager::IsPaused());
}

TEST_F(ConnectionTest, ARefusedSubscriptionEndsTheLinkOnlyWhenItIsRequired) {
    device->RefuseSubscription(std::string(ConnectionManager::Battery_Level_Characteristic));
    ConnectReady();
    EXPECT_TRUE(link->isConnected) << "a battery subscription is not required";
    link->Disconnect();
    // Gives the disconnect a few frames to finish before the next attempt, and the events are
    // cleared afterwards so that only the second link is compared.
    Step(5);

    device->RefuseSubscription(std::string(ConnectionManager::Qim_Sub_ReadyStateCharacteristic));
    events.clear();
    link->ConnectToDevice(Discover()->nativeDeviceRef);
    ASSERT_TRUE(RunUntil([&] { return HasEvent("disconnected"); }, 2));
    // The reason ends with the id of the refused characteristic, which tells the caller which
    // required notification was missing. Readiness is never announced for this link.
    EXPECT_EQ(events, (std::vector<std::string>{
                          "ready:false", "connected", "failed:AndroidRequiredNotificationFailed:6e400005-b5a3-f393-e0a9-e50e24dcca9e",
                          "disconnected"}));
}

TEST_F(ConnectionTest, AfterTheSetUpAFailedSubscriptionFailsOnlyItsRequest) {
    ConnectReady();
    std::vector<std::string> answers;
    link->NotificationSubscriptionAnswered.Add(
        [&](const std::string& key, const std::string& error) { answers.push_back(key + " " + error); });
    // Already confirmed during the setup, so this request returns at once and adds no line to the
    // answers below.
    const std::string data(ConnectionManager::Qim_Sub_Characteristic);
    const std::string smp = "da2e7828-fbce-4e01-ae9e-261174997c48";
    EXPECT_EQ(link->SubscribeToCharacteristic(ConnectionManager::Qim_Primary_Service, data),
              SubscriptionRequest::AlreadyConfirmed);
    // The data characteristic under a service the device does not have it in.
    EXPECT_EQ(link->SubscribeToCharacteristic("x", data), SubscriptionRequest::Sent);
    // The characteristic is still pending under service "x", so the request for "y" is turned away
    // and gets no answer of its own.
    EXPECT_EQ(link->SubscribeToCharacteristic("y", data), SubscriptionRequest::PendingForAnotherService);
    EXPECT_EQ(link->SubscribeToCharacteristic("8D53DC1D-1DB7-4CD3-868B-8A527460AA84", smp), SubscriptionRequest::Sent);
    // Differs from the previous request only in the case of the service id, and is recognised as
    // the same one.
    EXPECT_EQ(link->SubscribeToCharacteristic("8d53dc1d-1db7-4cd3-868b-8a527460aa84", smp),
              SubscriptionRequest::AlreadyPending);
    Run(0.5);
    // Each line is the service and characteristic joined by a bar, in lower case, then a space and
    // the error. Success has an empty error, so the second line ends in the space.
    EXPECT_EQ(answers, (std::vector<std::string>{"x|" + data + " CharacteristicNotFound",
                                                 "8d53dc1d-1db7-4cd3-868b-8a527460aa84|" + smp + " "}));
    EXPECT_TRUE(link->isConnected);
    EXPECT_TRUE(link->CanAcceptNextOdorCommand());
    EXPECT_FALSE(HasEvent("disconnected")) << ::testing::PrintToString(events);
}

TEST_F(ConnectionTest, NoLinkWithinEightSecondsTimesOutAndALateConnectionIsIgnored) {
    // The connection would come after 10 seconds, 2 seconds past the limit of 8. The wait ends at
    // about 8, and the further 3 seconds carry the test to about 11, so the late connection falls
    // inside the run and must change nothing.
    device->DelayConnected(10);
    link->ConnectToDevice(Discover()->nativeDeviceRef);
    const double started = Now();
    EXPECT_TRUE(link->IsConnectingInProgress());
    EXPECT_EQ(link->GetConnectingDeviceId(), device->Id());
    ASSERT_TRUE(RunUntil([&] { return !link->IsConnectingInProgress(); }, 9));
    EXPECT_NEAR(Now() - started, 8, 0.05);
    EXPECT_EQ(events, std::vector<std::string>{"failed:ConnectAttemptTimeout"});
    EXPECT_TRUE(log->Contains("Connect attempt timed out after 8"));
    Run(3);
    EXPECT_FALSE(link->isConnected);
    EXPECT_EQ(events, std::vector<std::string>{"failed:ConnectAttemptTimeout"});
}

TEST_F(ConnectionTest, ConnectAttemptGuards) {
    // An empty reference and one holding the wrong type fail with different reasons, and neither
    // may leave an attempt in progress.
    link->ConnectToDevice(std::any());
    link->ConnectToDevice(std::any(42));
    EXPECT_EQ(events, (std::vector<std::string>{"failed:InvalidDeviceReference", "failed:InvalidAndroidDeviceReference"}));
    EXPECT_FALSE(link->IsConnectingInProgress());

    auto found = Discover();
    events.clear();
    log->Clear();
    link->ConnectToDevice(found->nativeDeviceRef);
    // Repeated while the first attempt is still running. The same reference is dropped without a
    // log line, unlike a different one, which is named in the single-device message below.
    link->ConnectToDevice(found->nativeDeviceRef);
    EXPECT_FALSE(log->Contains("single-device mode")) << "the same device again is ignored silently";
    ASSERT_TRUE(RunUntil([&] { return link->CanAcceptNextOdorCommand(); }));
    // This reference is not a device at all, yet the single-device message is logged, so the check
    // for an existing link applies whatever the reference holds.
    link->ConnectToDevice(std::any(std::make_shared<int>(1)));
    EXPECT_TRUE(log->Contains("Ignoring connect attempt (single-device mode). isConnected=True, isConnecting=False"));
    // Only the one real attempt has been counted; the two invalid references and the ignored calls
    // opened no session.
    EXPECT_EQ(link->ConnectionSessionId(), 1u);
}

TEST_F(ConnectionTest, APlatformConnectionFailureIsASetupFailure) {
    device->FailNextConnect("GATT_ERROR_133");
    link->ConnectToDevice(Discover()->nativeDeviceRef);
    ASSERT_TRUE(RunUntil([&] { return !link->IsConnectingInProgress(); }, 2));
    // The link never came up, so there is neither a connected nor a readiness event, but
    // disconnected still follows the failure. The platform's error text is appended to the reason
    // unchanged.
    EXPECT_EQ(events, (std::vector<std::string>{"failed:AndroidGattSetupFailed:GATT_ERROR_133", "disconnected"}));
    EXPECT_EQ(link->LastDisconnectReason(), "AndroidGattSetupFailed:GATT_ERROR_133");
}

TEST_F(ConnectionTest, OsAndCompanionStylesConnectTheDeviceTheyAreGiven) {
    // Removing the fixture's device leaves the one held by the system as the only candidate, so
    // the active id shows which device was chosen.
    radio->RemoveDevice(device->Id());
    auto description = Described("Virel-OS", "AA:00:00:00:00:0A");
    description.osConnected = true;
    auto held = radio->AddDevice(description);
    link->Init(DeviceState::BLE_STATE, Style::OS);
    // No test code calls ConnectToDevice here: with these two styles Init finds the device and
    // connects to it by itself.
    ASSERT_TRUE(RunUntil([&] { return link->CanAcceptNextOdorCommand(); }, 3));
    EXPECT_EQ(link->GetActiveDeviceId(), held->Id());
    link->Disconnect();
    Step(5);

    link->Init(DeviceState::BLE_STATE, Style::InApp);
    ASSERT_TRUE(RunUntil([&] { return link->CanAcceptNextOdorCommand(); }, 3));
    link->Disconnect();
    Step(5);

    std::vector<std::string> pairing;
    link->OnBLECompanionPairingFailed.Add([&](const std::string& r) { pairing.push_back(r); });
    // With no device left, the companion style reports through its own pairing event that nothing
    // was selected.
    radio->RemoveDevice(held->Id());
    link->Init(DeviceState::BLE_STATE, Style::InApp);
    ASSERT_TRUE(RunUntil([&] { return !pairing.empty(); }, 3));
    EXPECT_EQ(pairing, std::vector<std::string>{"NoDeviceSelected"});
}

}  // namespace
}  // namespace Kyt::testing
