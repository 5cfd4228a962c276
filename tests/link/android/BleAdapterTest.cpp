/*
 * Checks the scanner, device and KytAndroidBLE adapters one by one: what they answer off Android,
 * how they report Java exceptions, which arguments they pass and how they treat callbacks. Calls
 * toward Java are checked against the recording device or the simulated plug-in. Callbacks are
 * made on a separate thread, and their effects are expected only after an engine step. Much of the
 * checking is done on exact log lines, so many tests clear the log just before the part they
 * measure.
 */
#include <functional>

#include "platform/android/AndroidSystem.h"
#include "platform/engine/Application.h"
#include "tests/link/android/AndroidAdapterTestSupport.h"

namespace Kyt::testing {
namespace {

using virel::android::JavaArgs;
using virel::android::JavaBytes;
using virel::android::JavaValue;
using virel::engine::Engine;
using virel::engine::LogType;
namespace detail = virel::android::detail;

constexpr const char* kOffAndroid = "Method is for Android platforms only";
constexpr const char* kUnavailable = "ScannerUnavailable: Android BLE scanner instance is null.";

// The component is added while the platform is still Android, so the neutral answers come from the
// platform check and not from a missing KytAndroidBLE.
TEST_F(AndroidAdapterTest, OffAndroidEveryCallWarnsAndGivesTheNeutralAnswer) {
    AddKytAndroidBLE();
    virel::engine::Application::SetPlatform(virel::engine::RuntimePlatform::WindowsPlayer);
    auto scanner = std::make_shared<BleScanner>();
    EXPECT_FALSE(scanner->BleScannerInstance);
    auto device = RecordedDevice();
    // Off Android the constructor does not register the device for callbacks either.
    EXPECT_TRUE(javaDevice->CallsOf("setPlexoCallbacks").empty());
    log->Clear();

    EXPECT_FALSE(scanner->StartScan());
    // The one query answered with true; the others give false, 0 or an empty string.
    EXPECT_TRUE(scanner->IsLocationServicesEnabled());
    EXPECT_FALSE(scanner->IsBleEnabled());
    EXPECT_FALSE(scanner->DeviceSupportsBle());
    scanner->StopScan();
    scanner->CheckForDeviceConnectedViaOS();
    scanner->QimDeviceCompanionPairing();
    EXPECT_EQ(device->GetDeviceName(), "");
    EXPECT_EQ(device->GetDeviceID(), "");
    EXPECT_FALSE(device->IsConnected());
    EXPECT_EQ(device->GetNegotiatedMtu(), 0);
    EXPECT_EQ(device->GetMaxWritePayloadBytes(), 0);
    device->Connect();
    device->SendData({0, 12, 0, 0});
    device->SubscribeForNotifications("s", "c");
    EXPECT_EQ(linkObject->GetComponent<KytAndroidBLE>()->GetElapsedTime(), 0);
    // Seven scanner calls, eight device calls and GetElapsedTime make 16, one warning for each.
    EXPECT_EQ(log->CountContaining(kOffAndroid), 16u);
    EXPECT_EQ(log->Messages(LogType::Warning).size(), 16u);

    log->Clear();
    device->BeginNotificationSubscriptionBatch();
    device->CompleteNotificationSubscriptionBatch();
    EXPECT_TRUE(log->Entries().empty()) << "the batch calls are silent off Android";
    EXPECT_TRUE(javaDevice->calls.empty());
    // A step would bring out anything that had been posted to the main thread, so this shows that
    // the lookup of connected devices posted nothing.
    Engine::Step();
    EXPECT_FALSE(log->Contains("Checking For Devices"));
}

// On Android but without the component, the scanner has no Java instance. The entries that start
// something report this through their failure events, while the yes/no queries only log an error
// and answer false.
TEST_F(AndroidAdapterTest, ScannerWithoutKytAndroidBLEReportsEveryScanEntryAsAFailure) {
    auto scanner = std::make_shared<BleScanner>();
    EXPECT_FALSE(scanner->BleScannerInstance);
    EXPECT_FALSE(scanner->KytPlugin);
    std::vector<std::string> scanFailures, pairingFailures;
    scanner->OnScanFailed.Add([&](const std::string& r) { scanFailures.push_back(r); });
    scanner->OnCompanionPairingFailed.Add([&](const std::string& r) { pairingFailures.push_back(r); });

    EXPECT_FALSE(scanner->StartScan());
    EXPECT_TRUE(scanFailures.empty()) << "raised on the main thread's next frame";
    Engine::Step();
    EXPECT_EQ(scanFailures, std::vector<std::string>{kUnavailable});
    EXPECT_TRUE(log->Contains(std::string("BLE scan failed: ") + kUnavailable));

    scanner->CheckForDeviceConnectedViaOS();
    scanner->QimDeviceCompanionPairing();
    Engine::Step();
    // The lookup of connected devices reports through OnScanFailed as well, which makes two.
    // Pairing has its own event and leaves this count alone.
    EXPECT_EQ(scanFailures.size(), 2u);
    EXPECT_EQ(pairingFailures, std::vector<std::string>{kUnavailable});
    EXPECT_TRUE(log->Contains(std::string("BLE companion pairing failed: ") + kUnavailable));
    EXPECT_TRUE(log->Contains("Checking For Devices Pre-Connected Via OS"));

    log->Clear();
    EXPECT_FALSE(scanner->IsLocationServicesEnabled());
    EXPECT_FALSE(scanner->IsBleEnabled());
    EXPECT_FALSE(scanner->DeviceSupportsBle());
    EXPECT_EQ(log->Messages(LogType::Error), std::vector<std::string>(3, "BleScannerInstance Is Null"));
    // Raises no failure of its own; the call only has to return normally.
    scanner->StopScan();
}

TEST_F(AndroidAdapterTest, GuardedJavaExceptionsBecomeReportsOrWarnings) {
    AddKytAndroidBLE();
    auto scanner = std::make_shared<BleScanner>();
    ASSERT_TRUE(scanner->BleScannerInstance);
    std::vector<std::string> scanFailures, pairingFailures;
    scanner->OnScanFailed.Add([&](const std::string& r) { scanFailures.push_back(r); });
    scanner->OnCompanionPairingFailed.Add([&](const std::string& r) { pairingFailures.push_back(r); });
    auto device = RecordedDevice();

    // One guarded call and the place where its exception must surface. reports points at the
    // vectors above, which therefore have to outlive the table.
    struct Case {
        const char* javaMethod;
        std::function<void()> call;
        std::vector<std::string>* reports;
        std::string expected;  // the report, or the warning when reports is null
    };
    const std::vector<Case> cases = {
        {"startScan", [&] { EXPECT_FALSE(scanner->StartScan()); }, &scanFailures, "ScanStartBridgeException: boom"},
        {"stopScan", [&] { scanner->StopScan(); }, nullptr, "BLE scan stop failed: boom"},
        {"checkForDeviceConnectedViaOS", [&] { scanner->CheckForDeviceConnectedViaOS(); }, &scanFailures,
         "PairedDeviceLookupBridgeException: boom"},
        {"qimCompanionDevicePairing", [&] { scanner->QimDeviceCompanionPairing(); }, &pairingFailures,
         "CompanionPairingBridgeException: boom"},
        {"isLocationServicesEnabled", [&] { EXPECT_FALSE(scanner->IsLocationServicesEnabled()); }, nullptr,
         "Android Location Services check failed: boom"},
        {"getNegotiatedMtu", [&] { EXPECT_EQ(device->GetNegotiatedMtu(), 0); }, nullptr,
         "BLE GetNegotiatedMtu failed: boom"},
        {"getMaxWritePayloadBytes", [&] { EXPECT_EQ(device->GetMaxWritePayloadBytes("x"), 0); }, nullptr,
         "BLE GetMaxWritePayloadBytes failed: boom"},
    };
    for (const auto& c : cases) {
        // Scanner methods run in the plug-in and device methods in the recording object. Arming
        // both lets one loop serve either kind.
        plugin->ThrowOnNextCall(c.javaMethod, "java.lang.IllegalStateException", "boom");
        javaDevice->failures[c.javaMethod] = "boom";
        log->Clear();
        c.call();
        // Failure events are raised on the main thread's next frame, so the report exists only
        // after this step.
        Engine::Step();
        javaDevice->failures.clear();
        if (c.reports) {
            ASSERT_FALSE(c.reports->empty()) << c.javaMethod;
            // The text is a fixed prefix and the exception's message; the Java class name does not
            // appear. The vectors collect over several cases, so only the last entry belongs to
            // this one.
            EXPECT_EQ(c.reports->back(), c.expected);
        } else {
            EXPECT_EQ(log->CountContaining(c.expected), 1u) << c.javaMethod;
        }
    }
    // Unguarded calls let the exception through.
    plugin->ThrowOnNextCall("isBleEnabled", "java.lang.SecurityException", "denied");
    EXPECT_THROW(scanner->IsBleEnabled(), virel::android::JavaException);
}

TEST_F(AndroidAdapterTest, DeviceCallsPassTheirArgumentsByName) {
    auto device = RecordedDevice();
    ASSERT_EQ(javaDevice->CallsOf("setPlexoCallbacks").size(), 1u);
    // The device hands over its own Java reference, through which its callbacks come back to it.
    EXPECT_EQ(javaDevice->CallsOf("setPlexoCallbacks")[0].args.Get<virel::android::JavaObject>(0).Raw(),
              device->JavaReference());
    // The type is spelled out because the stored value must be a Java int for the adapter to read
    // it as one.
    javaDevice->answers["getMaxWritePayloadBytes"] = int32_t(244);

    // Empty and blank names are both replaced by the default write characteristic; any other text,
    // such as "abc", is passed on as it is.
    EXPECT_EQ(device->GetMaxWritePayloadBytes(""), 244);
    EXPECT_EQ(device->GetMaxWritePayloadBytes("  "), 244);
    device->GetMaxWritePayloadBytes("abc");
    auto asked = javaDevice->CallsOf("getMaxWritePayloadBytes");
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].args.Get<std::string>(0), "6e400002-b5a3-f393-e0a9-e50e24dcca9e");
    EXPECT_EQ(asked[1].args.Get<std::string>(0), "6e400002-b5a3-f393-e0a9-e50e24dcca9e");
    EXPECT_EQ(asked[2].args.Get<std::string>(0), "abc");

    device->Connect();
    device->SendData({0, 12, 0, 0});
    device->SendData({1}, "svc", "chr");
    device->SubscribeForNotifications("svc", "chr");
    device->SubscribeForNotifications("chr");
    device->UnsubscribeForNotifications();
    device->RecieveData("2a19");
    // The argument is the string "0", not a number.
    EXPECT_EQ(javaDevice->CallsOf("connect").at(0).args.Get<std::string>(0), "0");
    auto writes = javaDevice->CallsOf("writeValue");
    ASSERT_EQ(writes.size(), 2u);
    // Without names the call has two arguments, the default write characteristic and the bytes.
    // With names the service comes first and the characteristic second.
    EXPECT_EQ(writes[0].args.Size(), 2u);
    EXPECT_EQ(writes[0].args.Get<std::string>(0), BleDevice::Qim_Write_Characteristic);
    EXPECT_EQ(writes[0].args.Get<JavaBytes>(1), (JavaBytes{0, 12, 0, 0}));
    EXPECT_EQ(writes[1].args.Get<std::string>(0), "svc");
    EXPECT_EQ(writes[1].args.Get<std::string>(1), "chr");
    auto subscribes = javaDevice->CallsOf("subscribe");
    ASSERT_EQ(subscribes.size(), 2u);
    // The flag is the last argument in both forms, so its index is 2 with a service and 1 without.
    EXPECT_EQ(subscribes[0].args.Size(), 3u);
    EXPECT_FALSE(subscribes[0].args.Get<bool>(2));
    EXPECT_EQ(subscribes[1].args.Size(), 2u);
    EXPECT_FALSE(subscribes[1].args.Get<bool>(1));
    EXPECT_EQ(javaDevice->CallsOf("unsubscribe").at(0).args.Get<std::string>(0), BleDevice::Qim_Sub_Characteristic);
    EXPECT_EQ(javaDevice->CallsOf("readValue").at(0).args.Get<std::string>(0), "2a19");
}

// Eleven callbacks are made before a single step, which must raise them all in the order they were
// made.
TEST_F(AndroidAdapterTest, DeviceCallbacksArriveOnTheMainThreadAsTheyWereWhenCalled) {
    auto device = RecordedDevice();
    std::vector<std::string> events;
    std::vector<std::vector<int8_t>> notified;
    device->OnConnected.Add([&](const std::string& id, const std::string& uuid) { events.push_back("connected " + id + " " + uuid); });
    device->OnDisconnected.Add([&](const std::string& id, const std::string&) { events.push_back("disconnected " + id); });
    device->OnConnectionFailed.Add([&](const std::string& reason) { events.push_back("failed " + reason); });
    device->OnNotificationReceived.Add([&](const std::string& uuid, const std::vector<int8_t>& data) {
        events.push_back("notified " + uuid);
        notified.push_back(data);
    });
    device->OnNotificationSubscribed.Add([&](const std::string& uuid) { events.push_back("subscribed " + uuid); });
    device->OnNotificationSubscriptionFailed.Add(
        [&](const std::string& uuid, const std::string& error) { events.push_back("refused " + uuid + " " + error); });
    device->OnNotificationSetupComplete.Add([&] { events.push_back("setup complete"); });

    // Shared with the callback, so that overwriting it later shows whether the bytes were copied
    // in time. The event must still carry 1, 2, 3 and not 99.
    auto reused = std::make_shared<JavaBytes>(JavaBytes{1, 2, 3});
    CallBack(*device, "onDeviceConnect", detail::Pack("AA", "u"));
    // An empty reason and a null reason both become UnknownAndroidGattFailure, while "GATT 133"
    // passes unchanged.
    CallBack(*device, "onDeviceConnectionFailed", detail::Pack(""));
    CallBack(*device, "onDeviceConnectionFailed", detail::Pack(nullptr));
    CallBack(*device, "onDeviceConnectionFailed", detail::Pack("GATT 133"));
    CallBack(*device, "onNotificationReceived", detail::Pack("c1", nullptr));
    CallBack(*device, "onNotificationReceived", detail::Pack("c2", reused));
    (*reused)[0] = 99;  // the plug-in fills its array again after the callback returned
    CallBack(*device, "onNotificationSubscribed", detail::Pack("c3"));
    CallBack(*device, "onNotificationSubscriptionFailed", detail::Pack("c4", "nope"));
    CallBack(*device, "onNotificationSetupComplete");
    // Both spellings of the disconnect callback lead to the same OnDisconnected event.
    CallBack(*device, "onDeviceDisconnected", detail::Pack("AA", "u"));
    CallBack(*device, "onDeviceDisconnect", detail::Pack("AA", "u"));
    EXPECT_TRUE(events.empty()) << "nothing is raised on the plug-in's thread";

    Engine::Step();
    EXPECT_EQ(events, (std::vector<std::string>{"connected AA u", "failed UnknownAndroidGattFailure",
                                                "failed UnknownAndroidGattFailure", "failed GATT 133",
                                                "notified c1", "notified c2", "subscribed c3", "refused c4 nope",
                                                "setup complete", "disconnected AA", "disconnected AA"}));
    ASSERT_EQ(notified.size(), 2u);
    EXPECT_TRUE(notified[0].empty()) << "absent bytes arrive empty";
    EXPECT_EQ(notified[1], (std::vector<int8_t>{1, 2, 3}));
    EXPECT_TRUE(log->Contains("Connected to Device"));
    EXPECT_TRUE(log->Contains("Disconnected from Device"));
    EXPECT_TRUE(log->Contains("Received data from characteristic: c2 with data length: 3"));
    EXPECT_TRUE(log->Contains("Received data from characteristic: c1 with data length: 0"));
}

TEST_F(AndroidAdapterTest, DeviceCallbacksThatOnlyLog) {
    auto device = RecordedDevice();
    struct Case {
        const char* method;
        JavaArgs args;
        LogType type;
        std::string line;
    };
    // The levels are part of the contract: a successful write is logged as a warning, a
    // notification error as a plain log line. An empty scan reason gets a substitute text, and
    // null read data counts as length 0.
    const std::vector<Case> cases = {
        {"onNotificationError", detail::Pack("bad notify"), LogType::Log, "bad notify"},
        {"onUnsubscribed", {}, LogType::Log, "BLE notification unsubscribe confirmed."},
        {"onScanFailed", detail::Pack(""), LogType::Warning, "BLE scan failed: UnknownScanFailure"},
        {"onScanFailed", detail::Pack("SCAN_FAILED_ALREADY_STARTED"), LogType::Warning,
         "BLE scan failed: SCAN_FAILED_ALREADY_STARTED"},
        {"onReadSuccess", detail::Pack(JavaBytes{1, 2}), LogType::Log, "BLE Read Data Length: 2"},
        {"onReadSuccess", detail::Pack(nullptr), LogType::Log, "BLE Read Data Length: 0"},
        {"onReadError", detail::Pack("x"), LogType::Warning, "BLE Read Error: x"},
        {"onWriteSuccess", {}, LogType::Warning, "BLE Write Success"},
        {"onWriteError", detail::Pack("y"), LogType::Warning, "BLE Write Error: y"},
    };
    for (const auto& c : cases) {
        log->Clear();
        CallBack(*device, c.method, c.args);
        // Even the log line has to wait for the main thread, so nothing may appear before the
        // step.
        EXPECT_TRUE(log->Entries().empty()) << c.method;
        Engine::Step();
        // Compares the full list for that level, so a duplicate line would fail the case too.
        EXPECT_EQ(log->Messages(c.type), std::vector<std::string>{c.line}) << c.method;
    }
}

// A reason of only blanks counts as missing. The substitutes differ: a scan failure becomes
// UnknownScanFailure, a pairing failure just Unknown. A given reason such as UserCancelled is
// kept.
TEST_F(AndroidAdapterTest, ScanFailureCallbacksGetTheirBlankReasonTexts) {
    AddKytAndroidBLE();
    auto scanner = std::make_shared<BleScanner>();
    std::vector<std::string> scanFailures, pairingFailures;
    scanner->OnScanFailed.Add([&](const std::string& r) { scanFailures.push_back(r); });
    scanner->OnCompanionPairingFailed.Add([&](const std::string& r) { pairingFailures.push_back(r); });
    CallBack(*scanner, "onScanFailed", detail::Pack(" "));
    CallBack(*scanner, "onCompanionPairingFailed", detail::Pack(nullptr));
    CallBack(*scanner, "onCompanionPairingFailed", detail::Pack("UserCancelled"));
    EXPECT_TRUE(scanFailures.empty());
    Engine::Step();
    EXPECT_EQ(scanFailures, std::vector<std::string>{"UnknownScanFailure"});
    EXPECT_EQ(pairingFailures, (std::vector<std::string>{"Unknown", "UserCancelled"}));
}

// The Java class and the plug-in instance are fetched on the first use, not when the component is
// added. That is why both creation lines appear after the log is cleared.
TEST_F(AndroidAdapterTest, KytAndroidBLEHoldsTheActivityAndThePluginSingleton) {
    auto* holder = AddKytAndroidBLE();
    ASSERT_TRUE(holder->_plexoPlayerActivity);
    EXPECT_EQ(holder->_plexoPlayerActivity.Raw(), virel::android::AndroidSystem::CurrentActivity().Raw());

    log->Clear();
    // Time passes before the first GetElapsedTime, so the result of 2.0 shows that the clock does
    // not start with that call.
    Engine::RunFor(2);
    const double elapsed = holder->GetElapsedTime();
    EXPECT_NEAR(elapsed, 2.0, 1e-6) << "the plug-in's clock is the simulator's";
    holder->GetElapsedTime();
    EXPECT_EQ(log->Messages(), (std::vector<std::string>{"Created Java Class", "Created Plugin Instance"}))
        << "handles are made once";
    // Drops the shared handles, so the same component has to create them again on its next call.
    KytAndroidBLE::ResetRuntimeState();
    log->Clear();
    holder->GetElapsedTime();
    EXPECT_EQ(log->Messages(), (std::vector<std::string>{"Created Java Class", "Created Plugin Instance"}));

    // Without an activity the component can still be added; it keeps an empty handle and logs a
    // single error.
    virel::android::AndroidSystem::SetActivityAvailable(false);
    auto* second = virel::engine::GameObject::Create("Other")->AddComponent<KytAndroidBLE>();
    EXPECT_FALSE(second->_plexoPlayerActivity);
    EXPECT_TRUE(log->Messages(LogType::Error) == std::vector<std::string>{"Failed to get Plexo Player Activity"});
}

}  // namespace
}  // namespace Kyt::testing
