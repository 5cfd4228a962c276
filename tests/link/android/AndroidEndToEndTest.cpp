/*
 * Runs one complete exchange with a simulated device, from the first advertisement to the
 * disconnect. Advertisements arrive on the plug-in's scan thread and are guarded by a mutex, while
 * the device's events arrive on the main thread and are gathered in one ordered list. The steps
 * depend on each other: the scan yields the device, the connection allows the subscriptions, and
 * the data subscription carries the reply.
 */
#include <mutex>
#include <thread>

#include "platform/engine/MainThread.h"
#include "sim/Gatt.h"
#include "tests/link/android/AndroidAdapterTestSupport.h"

namespace Kyt::testing {
namespace {

using virel::engine::Engine;
namespace gatt = virel::sim::gatt;

// Through adapter, bridge, simulated plug-in and simulated device: scan, connect, subscribe in a
// batch, write a battery request and receive the reply.
TEST_F(AndroidAdapterTest, ScanConnectSubscribeAndExchangeABatteryRequest) {
    auto simulated = radio->AddDevice(virel::sim::DefaultDeviceDescription());
    // Has to come before the scanner, which gets no Java instance without this component.
    AddKytAndroidBLE();
    auto scanner = std::make_shared<BleScanner>();
    ASSERT_TRUE(scanner->BleScannerInstance);

    // The listener runs on the scan thread while the main thread polls the list, so both take this
    // lock.
    std::mutex mutex;
    std::vector<std::shared_ptr<BleDevice>> found;
    std::thread::id advertisementThread;
    scanner->OnAdvertisementRecieved.Add([&](std::shared_ptr<BleDevice> device) {
        std::lock_guard lock(mutex);
        advertisementThread = std::this_thread::get_id();
        found.push_back(std::move(device));
    });
    ASSERT_TRUE(scanner->StartScan());
    ASSERT_TRUE(Engine::RunUntil([&] {
        std::lock_guard lock(mutex);
        return !found.empty();
    }, 5));
    EXPECT_NE(advertisementThread, std::this_thread::get_id()) << "raised on the plug-in's scan thread";
    EXPECT_EQ(advertisementThread, plugin->ScanThread());
    EXPECT_TRUE(log->Contains("PLEXO DEBUG FOUND DEVICE: Virel-7F3A"));
    scanner->StopScan();
    std::shared_ptr<BleDevice> device = found[0];
    EXPECT_EQ(device->GetDeviceID(), "C8:4B:10:7F:3A:01");

    // Every device event, with whether it ran on the main thread.
    std::vector<std::string> events;
    std::vector<std::vector<int8_t>> data;
    bool allOnMain = true;
    // Once one event arrives off the main thread, allOnMain stays false for the rest of the test.
    auto note = [&](std::string event) {
        allOnMain = allOnMain && virel::engine::MainThread::IsMainThread();
        events.push_back(std::move(event));
    };
    device->OnConnected.Add([&](const std::string& id, const std::string&) { note("connected " + id); });
    device->OnNotificationSubscribed.Add([&](const std::string& uuid) { note("subscribed " + uuid.substr(0, 8)); });
    device->OnNotificationSetupComplete.Add([&] { note("setup complete"); });
    device->OnNotificationReceived.Add([&](const std::string& uuid, const std::vector<int8_t>& bytes) {
        note("notified " + uuid.substr(0, 8));
        // Battery level and error status notify too; only the data characteristic is kept, so
        // data[0] is the reply to the request.
        if (uuid == gatt::kData) data.push_back(bytes);
    });

    device->Connect();
    ASSERT_TRUE(Engine::RunUntil([&] { return !events.empty(); }, 5));
    // An empty name asks for the default write characteristic.
    EXPECT_EQ(device->GetMaxWritePayloadBytes(""), 244);

    // Within a batch, completion is reported once, after all four subscriptions are confirmed,
    // although CompleteNotificationSubscriptionBatch is called right away.
    device->BeginNotificationSubscriptionBatch();
    device->SubscribeForNotifications(gatt::kPrimaryService, gatt::kData);
    device->SubscribeForNotifications(gatt::kPrimaryService, gatt::kReady);
    device->SubscribeForNotifications(gatt::kBatteryService, gatt::kBatteryLevel);
    device->SubscribeForNotifications(gatt::kPrimaryService, gatt::kErrorStatus);
    device->CompleteNotificationSubscriptionBatch();
    // Lets the subscriptions finish before the request goes out, so the reply cannot be missed.
    Engine::RunFor(0.3);
    device->SendData({0, 12, 0, 0});
    ASSERT_TRUE(Engine::RunUntil([&] { return !data.empty(); }, 5));

    EXPECT_EQ(events, (std::vector<std::string>{"connected C8:4B:10:7F:3A:01", "subscribed 6e400003",
                                                "subscribed 6e400005", "subscribed 00002a19",
                                                "subscribed 6e400006", "setup complete", "notified 00002a19",
                                                "notified 6e400006", "notified 6e400003"}));
    EXPECT_TRUE(allOnMain);
    // The reply has type 13, one payload byte and the level: 80 * 255 / 100 = 204, which is -52 as
    // a signed byte.
    EXPECT_EQ(data[0], (std::vector<int8_t>{0, 13, 1, 0, static_cast<int8_t>(204)})) << "80 % on 0..255";
    EXPECT_EQ(simulated->ReceivedFrames(), (std::vector<virel::sim::Bytes>{{0, 12, 0, 0}}));
    EXPECT_TRUE(log->Contains("BLE Write Success"));

    device->Disconnect();
    // The device sees the disconnect only after some simulated time.
    Engine::RunFor(0.2);
    EXPECT_FALSE(simulated->IsConnected());
}

}  // namespace
}  // namespace Kyt::testing
