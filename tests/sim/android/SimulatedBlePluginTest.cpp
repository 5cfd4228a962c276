/*
 * Exercises the simulated BLE plug-in from the app's side: a test creates a scanner object, scans,
 * connects, subscribes and writes through named Java-style calls, and the plug-in answers through
 * callbacks on proxy objects. The recorder keeps each answer with its arguments, simulated time
 * and calling thread, so a test can check content, order, timing and thread. Tests advance time
 * with the engine's run calls and then read the recordings. One recorder serves the scanner and
 * another the device, and a device must be found by a scan before its recorder is attached to it.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include "platform/android/AndroidSystem.h"
#include "platform/android/JavaBridge.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "sim/android/SimulatedBlePlugin.h"
#include "tests/sim/SimRadioFixture.h"

namespace virel::sim::android {
namespace {

using engine::Engine;
using virel::android::AndroidSystem;
using virel::android::JavaArgs;
using virel::android::JavaBytes;
using virel::android::JavaClass;
using virel::android::JavaException;
using virel::android::JavaObject;
using virel::android::JavaProxy;
using virel::android::JavaStrings;
using virel::android::JavaValue;

// A callbacks proxy that records every call the plug-in makes.
class Recorder final : public JavaProxy {
public:
    // One recorded callback. The time is the scheduler's and the thread is the one the plug-in
    // called on, which lets tests tell scan callbacks from connection callbacks.
    struct Call {
        double time;
        std::string method;
        JavaArgs args;
        std::thread::id thread;
    };
    // Binds one handler per callback name. The handlers capture this, so a recorder must stay at
    // its address for as long as the plug-in may call it. The captured name is a pointer to a
    // string literal, which lives for the whole program.
    explicit Recorder(SimScheduler& scheduler) : JavaProxy(std::string(kCallbacksInterface)), scheduler_(scheduler) {
        for (const char* name : {"onAdvertisementReceived", "onScanFailed", "onCompanionPairingFailed",
                                 "onDeviceConnect", "onDeviceDisconnect", "onDeviceDisconnected",
                                 "onDeviceConnectionFailed", "onNotificationReceived", "onNotificationError",
                                 "onNotificationSubscribed", "onNotificationSubscriptionFailed",
                                 "onNotificationSetupComplete", "onUnsubscribed", "onReadSuccess", "onReadError",
                                 "onWriteSuccess", "onWriteError"}) {
            BindCallback(name, [this, name](const JavaArgs& args) -> JavaValue {
                // Callbacks arrive on the plug-in's threads while the test thread reads the list,
                // so both sides take the mutex.
                std::lock_guard lock(mutex_);
                calls_.push_back({scheduler_.Now(), name, args, std::this_thread::get_id()});
                return {};
            });
        }
    }
    // Returns copies of the calls with the given name in order of arrival, or the whole list for
    // an empty name. Copying under the lock lets the caller index and iterate while further
    // callbacks come in.
    std::vector<Call> Calls(std::string_view method = {}) const {
        std::lock_guard lock(mutex_);
        std::vector<Call> out;
        for (const auto& c : calls_)
            if (method.empty() || c.method == method) out.push_back(c);
        return out;
    }
    // Takes no lock itself because Calls() does. Locking here as well would lock the same
    // non-recursive mutex twice on one thread.
    std::vector<std::string> Methods() const {
        std::vector<std::string> out;
        for (const auto& c : Calls()) out.push_back(c.method);
        return out;
    }
    // Tests call this between phases so that an exact comparison of method names sees just the
    // calls of the next phase.
    void Clear() {
        std::lock_guard lock(mutex_);
        calls_.clear();
    }

private:
    // Held by reference and read whenever a callback arrives, so no callback may come after the
    // scheduler is gone.
    SimScheduler& scheduler_;
    // Mutable so that the const readers can lock it.
    mutable std::mutex mutex_;
    std::vector<Call> calls_;
};

const std::string kPrimary(gatt::kPrimaryService);
const std::string kBatteryService(gatt::kBatteryService);

// Installs the plug-in on the fixture's radio and holds the two recorders. Tests still add their
// own devices, because timing and faults differ from case to case.
class SimulatedBlePluginTest : public testing::SimRadioTest {
protected:
    void SetUp() override {
        // The base set-up runs first because the plug-in and both recorders are built from radio
        // and its scheduler.
        SimRadioTest::SetUp();
        plugin = SimulatedBlePlugin::Install(radio);
        scannerCallbacks = std::make_unique<Recorder>(*radio->Scheduler());
        deviceCallbacks = std::make_unique<Recorder>(*radio->Scheduler());
    }
    void TearDown() override {
        // Undoes SetUp in reverse: the plug-in reference goes before the base fixture takes down
        // the radio it was installed on.
        plugin.reset();
        SimRadioTest::TearDown();
    }
    JavaObject NewScanner() {
        return JavaObject::New(kScannerClass, AndroidSystem::CurrentActivity(), *scannerCallbacks);
    }
    // Scans until the first advertisement and binds the device callbacks to its device object.
    JavaObject FindDevice(JavaObject& scanner) {
        // An empty name list sets no filter, so the first device to advertise is taken. Tests that
        // use this helper put a single device on the radio.
        EXPECT_TRUE(scanner.Call<bool>("startScan", JavaStrings{}));
        EXPECT_TRUE(Engine::RunUntil([&] { return !scannerCallbacks->Calls("onAdvertisementReceived").empty(); }, 5));
        auto calls = scannerCallbacks->Calls("onAdvertisementReceived");
        // GoogleTest's ASSERT macros need a void function, so a scan that finds nothing is
        // recorded by the EXPECT above, and this check keeps calls[0] from reading an empty list.
        if (calls.empty()) return {};
        JavaObject device = calls[0].args.Get<JavaObject>(0);
        // The recorder is attached before any connect, since connection results are reported to
        // the device's callbacks and not to the scanner's.
        device.Call("setPlexoCallbacks", *deviceCallbacks);
        scanner.Call("stopScan");
        return device;
    }
    JavaObject Connected(JavaObject& scanner) {
        JavaObject device = FindDevice(scanner);
        device.Call("connect", "0");
        EXPECT_TRUE(Engine::RunUntil([&] { return !deviceCallbacks->Calls("onDeviceConnect").empty(); }, 5));
        return device;
    }
    // Subscribes to four characteristics as one batch, so that setup-complete is reported once for
    // the group. The order matters to callers: answers come back in the order of these calls,
    // which makes the battery level the third one.
    void SubscribeAll(JavaObject& device) {
        device.Call("beginNotificationSubscriptionBatch");
        device.Call("subscribe", kPrimary, std::string(gatt::kData), false);
        device.Call("subscribe", kPrimary, std::string(gatt::kReady), false);
        device.Call("subscribe", kBatteryService, std::string(gatt::kBatteryLevel), false);
        device.Call("subscribe", kPrimary, std::string(gatt::kErrorStatus), false);
        device.Call("completeNotificationSubscriptionBatch");
    }

    std::shared_ptr<SimulatedBlePlugin> plugin;
    std::unique_ptr<Recorder> scannerCallbacks;
    std::unique_ptr<Recorder> deviceCallbacks;
};

TEST_F(SimulatedBlePluginTest, ScanConnectSubscribeWriteAndDisconnectOnThePluginsThreads) {
    auto simulated = radio->AddDevice(DefaultDeviceDescription());
    const auto& timing = simulated->Description().timing;
    JavaObject scanner = NewScanner();
    const double start = engine::Time::Realtime();
    JavaObject device = FindDevice(scanner);
    auto advertisement = scannerCallbacks->Calls("onAdvertisementReceived")[0];
    // The callback time comes from the scheduler and the start from the engine clock. The
    // difference can be held to 1e-9 because both read the same simulated time, not the wall
    // clock.
    EXPECT_NEAR(advertisement.time - start, timing.advertiseDelay, 1e-9);
    EXPECT_EQ(advertisement.thread, plugin->ScanThread());
    EXPECT_EQ(device.ClassName(), kDeviceClass);
    EXPECT_EQ(device.Call<std::string>("getDeviceName"), "Virel-7F3A");
    EXPECT_EQ(device.Call<std::string>("getDeviceId"), "C8:4B:10:7F:3A:01");
    EXPECT_EQ(device.Call<int32_t>("getMaxWritePayloadBytes", std::string(gatt::kWrite)), 0) << "no MTU yet";

    const double connectAt = engine::Time::Realtime();
    device.Call("connect", "0");
    // ASSERT rather than EXPECT, because the next line indexes the first recorded connect.
    ASSERT_TRUE(Engine::RunUntil([&] { return !deviceCallbacks->Calls("onDeviceConnect").empty(); }, 5));
    auto connected = deviceCallbacks->Calls("onDeviceConnect")[0];
    EXPECT_NEAR(connected.time - connectAt, timing.connectDelay, 1e-9);
    EXPECT_EQ(connected.thread, plugin->CallbackThread());
    EXPECT_NE(plugin->CallbackThread(), plugin->ScanThread());
    EXPECT_EQ(connected.args.Get<std::string>(0), "C8:4B:10:7F:3A:01");
    EXPECT_TRUE(device.Call<bool>("isConnected"));
    EXPECT_EQ(device.Call<int32_t>("getNegotiatedMtu"), 247);
    // The negotiated MTU of 247 less the 3 bytes of the ATT write header leaves 244 bytes of
    // payload.
    EXPECT_EQ(device.Call<int32_t>("getMaxWritePayloadBytes", std::string(gatt::kWrite)), 244);

    deviceCallbacks->Clear();
    SubscribeAll(device);
    Engine::RunFor(0.2);
    EXPECT_EQ(deviceCallbacks->Methods(),
              (std::vector<std::string>{"onNotificationSubscribed", "onNotificationSubscribed",
                                        "onNotificationSubscribed", "onNotificationSubscribed",
                                        "onNotificationSetupComplete", "onNotificationReceived",
                                        "onNotificationReceived"}))
        << "one setup-complete after the batch's answers; then battery and error status";
    auto subscribed = deviceCallbacks->Calls("onNotificationSubscribed");
    // Index 2 is the third subscribe call in SubscribeAll, so this checks that answers keep the
    // order of the requests.
    EXPECT_EQ(subscribed[2].args.Get<std::string>(0), gatt::kBatteryLevel);

    deviceCallbacks->Clear();
    device.Call("writeValue", std::string(gatt::kWrite), JavaBytes{0, 12, 0, 0});
    Engine::RunFor(0.2);
    EXPECT_EQ(deviceCallbacks->Methods(), (std::vector<std::string>{"onWriteSuccess", "onNotificationReceived"}));
    auto reply = deviceCallbacks->Calls("onNotificationReceived")[0];
    EXPECT_EQ(reply.args.Get<std::string>(0), gatt::kData);
    // Java bytes are signed, so 204 arrives as 204 - 256 = -52.
    EXPECT_EQ(reply.args.Get<JavaBytes>(1), (JavaBytes{0, 13, 1, 0, -52})) << "204 as a signed byte";
    EXPECT_EQ(reply.thread, plugin->CallbackThread());

    deviceCallbacks->Clear();
    device.Call("disconnect");
    Engine::RunFor(0.1);
    // A disconnect the app asked for ends in onDeviceDisconnected. A link lost from the device's
    // side is reported as onDeviceDisconnect instead, a name that differs by two letters.
    EXPECT_EQ(deviceCallbacks->Methods(), std::vector<std::string>{"onDeviceDisconnected"});
    EXPECT_FALSE(simulated->IsConnected());
    // The payload limit belongs to the link, so it falls back to 0 once the link is closed.
    EXPECT_EQ(device.Call<int32_t>("getMaxWritePayloadBytes", std::string(gatt::kWrite)), 0);
}

TEST_F(SimulatedBlePluginTest, ScanHonoursFiltersBluetoothAndStop) {
    // A copy of the default device with its own id and name. The filter below goes by name, while
    // the check on the results goes by id.
    DeviceDescription other = DefaultDeviceDescription();
    other.id = "B";
    other.name = "Kyt-2";
    radio->AddDevice(DefaultDeviceDescription());
    radio->AddDevice(other);
    JavaObject scanner = NewScanner();
    EXPECT_TRUE(scanner.Call<bool>("startScan", JavaStrings{"Kyt-2"}));
    // With a first advertisement after 0.1 s and one each second after it, the fourth would come
    // at 3.1 s, well past this window.
    Engine::RunFor(2.5);
    auto seen = scannerCallbacks->Calls("onAdvertisementReceived");
    ASSERT_EQ(seen.size(), 3u) << "at 0.1, 1.1 and 2.1 s";
    for (const auto& s : seen) EXPECT_EQ(s.args.Get<JavaObject>(0).Call<std::string>("getDeviceId"), "B");
    // Callbacks set on one device object therefore say nothing about the object from the next
    // advertisement. Compare devices by id, not by object.
    EXPECT_NE(seen[0].args.Get<JavaObject>(0).Raw(), seen[1].args.Get<JavaObject>(0).Raw())
        << "each advertisement brings its own device object";

    scanner.Call("stopScan");
    scannerCallbacks->Clear();
    // Two seconds is long enough for two more advertisements, so an empty list shows that the scan
    // really ended.
    Engine::RunFor(2);
    EXPECT_TRUE(scannerCallbacks->Calls().empty());

    // The first flag keeps the adapter present and the second turns it off: deviceSupportsBle
    // stays true below while isBleEnabled and startScan turn false.
    AndroidSystem::SetBluetooth(true, false);
    EXPECT_FALSE(scanner.Call<bool>("startScan", JavaStrings{}));
    EXPECT_FALSE(scanner.Call<bool>("isBleEnabled"));
    EXPECT_TRUE(scanner.Call<bool>("deviceSupportsBle"));
    AndroidSystem::SetLocationServicesEnabled(false);
    EXPECT_FALSE(scanner.Call<bool>("isLocationServicesEnabled"));
}

TEST_F(SimulatedBlePluginTest, OsLookupAndCompanionPairingReportThroughAdvertisements) {
    DeviceDescription held = DefaultDeviceDescription();
    held.id = "HELD";
    held.osConnected = true;
    radio->AddDevice(DefaultDeviceDescription());
    radio->AddDevice(held);
    JavaObject scanner = NewScanner();
    scanner.Call("checkForDeviceConnectedViaOS");
    Engine::RunFor(0.5);
    auto found = scannerCallbacks->Calls("onAdvertisementReceived");
    // Just the device marked osConnected is reported, although the default one is on the radio
    // too, and no startScan was needed.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].args.Get<JavaObject>(0).Call<std::string>("getDeviceId"), "HELD");

    scannerCallbacks->Clear();
    // Pairing reports its choice through the same advertisement callback as a scan. With both
    // devices present it yields one result, the default device.
    scanner.Call("qimCompanionDevicePairing");
    Engine::RunFor(1);
    found = scannerCallbacks->Calls("onAdvertisementReceived");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].args.Get<JavaObject>(0).Call<std::string>("getDeviceId"), "C8:4B:10:7F:3A:01");

    // With both devices removed there is nothing to choose, so the same call ends in the failure
    // callback with its reason as the first argument.
    radio->RemoveDevice("HELD");
    radio->RemoveDevice("C8:4B:10:7F:3A:01");
    scannerCallbacks->Clear();
    scanner.Call("qimCompanionDevicePairing");
    Engine::RunFor(1);
    EXPECT_EQ(scannerCallbacks->Methods(), std::vector<std::string>{"onCompanionPairingFailed"});
    EXPECT_EQ(scannerCallbacks->Calls()[0].args.Get<std::string>(0), "NoDeviceSelected");
}

// Runs a series of faults on one simulated device and one device object. The order of the phases
// matters, because some settings, such as the refused subscription, stay in force for the later
// ones.
TEST_F(SimulatedBlePluginTest, DeviceFaultsShowAsThePluginsCallbacks) {
    auto simulated = radio->AddDevice(DefaultDeviceDescription());
    JavaObject scanner = NewScanner();

    // Applies to one connect attempt. The next connect below gets no failure callback.
    simulated->FailNextConnect("GATT_ERROR_133");
    JavaObject device = FindDevice(scanner);
    device.Call("connect", "0");
    Engine::RunFor(1);
    ASSERT_EQ(deviceCallbacks->Methods(), std::vector<std::string>{"onDeviceConnectionFailed"});
    EXPECT_EQ(deviceCallbacks->Calls()[0].args.Get<std::string>(0), "GATT_ERROR_133");

    deviceCallbacks->Clear();
    simulated->SetConnectNeverCompletes(true);
    device.Call("connect", "0");
    // Nothing arrives in 30 s, neither success nor failure, so code waiting on the plug-in needs a
    // time limit of its own.
    Engine::RunFor(30);
    EXPECT_TRUE(deviceCallbacks->Calls().empty());
    // Ends the hanging attempt before the fault is lifted, so that the timed connect below starts
    // from a fresh request.
    device.Call("disconnect");
    simulated->SetConnectNeverCompletes(false);

    simulated->DelayConnected(3);
    const double connectAt = engine::Time::Realtime();
    device.Call("connect", "0");
    // The wait looks for onDeviceConnect by name because the list was not cleared after the
    // disconnect above.
    ASSERT_TRUE(Engine::RunUntil([&] { return !deviceCallbacks->Calls("onDeviceConnect").empty(); }, 5));
    // The added 3 s come on top of the usual 0.2 s connect delay.
    EXPECT_NEAR(deviceCallbacks->Calls("onDeviceConnect")[0].time - connectAt, 3.2, 1e-9);

    deviceCallbacks->Clear();
    simulated->RefuseSubscription(std::string(gatt::kBatteryLevel));
    SubscribeAll(device);
    Engine::RunFor(0.2);
    auto failed = deviceCallbacks->Calls("onNotificationSubscriptionFailed");
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].args.Get<std::string>(0), gatt::kBatteryLevel);
    EXPECT_EQ(failed[0].args.Get<std::string>(1), "GATT_REQUEST_NOT_SUPPORTED");
    // A refused characteristic does not hold up the batch: setup-complete still arrives once, so
    // it does not mean that each subscription succeeded.
    EXPECT_EQ(deviceCallbacks->Calls("onNotificationSetupComplete").size(), 1u);

    deviceCallbacks->Clear();
    simulated->SetNotificationSetupNeverCompletes(true);
    SubscribeAll(device);
    Engine::RunFor(1);
    // Three and not four, because the battery level is still refused from the phase before. The
    // single subscriptions are answered even though setup-complete stays away.
    EXPECT_EQ(deviceCallbacks->Calls("onNotificationSubscribed").size(), 3u);
    EXPECT_TRUE(deviceCallbacks->Calls("onNotificationSetupComplete").empty());

    deviceCallbacks->Clear();
    // One byte more than the 244 the link allows. The parentheses matter: they ask for 245 zero
    // bytes, where braces would list two values.
    device.Call("writeValue", std::string(gatt::kWrite), JavaBytes(245, 0));
    Engine::RunFor(0.1);
    ASSERT_EQ(deviceCallbacks->Methods(), std::vector<std::string>{"onWriteError"});
    EXPECT_EQ(deviceCallbacks->Calls()[0].args.Get<std::string>(0), "WriteTooLong");

    deviceCallbacks->Clear();
    simulated->DropLink();
    Engine::RunFor(0.1);
    EXPECT_EQ(deviceCallbacks->Methods(), std::vector<std::string>{"onDeviceDisconnect"});
    EXPECT_FALSE(device.Call<bool>("isConnected"));
}

TEST_F(SimulatedBlePluginTest, LateAdvertisingAndInjectedJavaExceptions) {
    auto simulated = radio->AddDevice(DefaultDeviceDescription());
    simulated->AdvertiseLate(4);
    JavaObject scanner = NewScanner();
    const double start = engine::Time::Realtime();
    scanner.Call<bool>("startScan", JavaStrings{});
    ASSERT_TRUE(Engine::RunUntil([&] { return !scannerCallbacks->Calls("onAdvertisementReceived").empty(); }, 10));
    // The 4 s of lateness plus the normal 0.1 s before a first advertisement.
    EXPECT_NEAR(scannerCallbacks->Calls("onAdvertisementReceived")[0].time - start, 4.1, 1e-9);

    plugin->ThrowOnNextCall("startScan", "java.lang.SecurityException", "Need BLUETOOTH_SCAN");
    // Caught by hand rather than with EXPECT_THROW, because the class name and message carried by
    // the exception are checked too.
    try {
        scanner.Call<bool>("startScan", JavaStrings{});
        ADD_FAILURE() << "no exception";
    } catch (const JavaException& e) {
        EXPECT_EQ(e.JavaClassName(), "java.lang.SecurityException");
        EXPECT_EQ(e.Message(), "Need BLUETOOTH_SCAN");
    }
    // The scan started at the top of the test was never stopped, so this also shows that startScan
    // returns true while a scan is running.
    EXPECT_TRUE(scanner.Call<bool>("startScan", JavaStrings{})) << "only the next call throws";

    EXPECT_THROW(JavaObject::New(kScannerClass, nullptr, *scannerCallbacks), JavaException) << "no activity";
    // The wait for the late advertisement has already used 4.1 s, so the plug-in's own clock must
    // have passed 4.
    EXPECT_GE(JavaClass(kPluginClass).CallStatic<JavaObject>("getInstance").Call<double>("getElapsedTime"), 4.0);
}

TEST_F(SimulatedBlePluginTest, ADeviceThatAppearsLateIsFoundByTheScanStillRunningThen) {
    // Unlike a late first advertisement, the wait counts from the device's creation, not from each scan.
    DeviceDescription description = DefaultDeviceDescription();
    description.timing.appearAfter = 5;
    // Read before the device is added, so the measured wait cannot come out shorter than the real
    // one.
    const double created = engine::Time::Realtime();
    radio->AddDevice(description);
    JavaObject scanner = NewScanner();
    scanner.Call<bool>("startScan", JavaStrings{});
    // The predicate never holds, so this simply runs for 3 s. Its false result is expected and
    // ignored.
    Engine::RunUntil([] { return false; }, 3);
    scanner.Call("stopScan");
    // Restarting at about 3 s separates the two rules: counted from this scan, the 5 s wait would
    // end at 8 s or later.
    scanner.Call<bool>("startScan", JavaStrings{});
    ASSERT_TRUE(Engine::RunUntil([&] { return !scannerCallbacks->Calls("onAdvertisementReceived").empty(); }, 10));
    const double found = scannerCallbacks->Calls("onAdvertisementReceived")[0].time - created;
    EXPECT_GE(found, 5);
    // The first advertisement may fall anywhere within one interval after the device appears, so
    // the check is a range. With a 1 s interval it ends at 6 s, which rules out a wait counted
    // from the restart.
    EXPECT_LT(found, 5 + description.timing.advertiseInterval + 1e-9);
}

}  // namespace
}  // namespace virel::sim::android
