// The Windows transport feeding the real device link.
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <thread>

#include "link/connection/ConnectionManager.h"
#include "link/windows/ConnectionManagerWinBleLink.h"
#include "link/windows/WinBLEManager.h"
#include "platform/engine/Text.h"
#include "tests/link/connection/ConnectionTestSupport.h"
#include "tests/link/windows/FakeBleLibrary.h"

namespace Kyt::testing {
namespace {

// Joins a WinBLEManager on its own object to the real link of ConnectionTest. The fake goes in
// before the component is added, because enabling the component registers its callbacks and a
// later install would wipe them.
class WinBleConnectionTest : public ConnectionTest {
protected:
    void SetUp() override {
        ConnectionTest::SetUp();
        InstallFakeBleLibrary();
        ble = virel::engine::GameObject::Create("WinBLE")->AddComponent<WinBLEManager>();
        ble->ConnectionManagerRef = MakeWinBleLinkRef(*link);
        Step();
    }
    // Calls the callback from a second thread, as a native library would. The join keeps the
    // referenced data alive for the whole call and makes sure the callback has returned before the
    // test goes on to Step.
    static void NativeData(const BleRecords::BLEData& data) {
        std::thread native([&] { Fake().dataCallback(&data); });
        native.join();
    }
    WinBLEManager* ble = nullptr;
};

// Two devices are polled but the link lists one: "Headphones" is filtered out by the time the list
// is built. The name, ID and address of the other arrive unchanged.
TEST_F(WinBleConnectionTest, DevicesFoundByTheWindowsScanAreListedByTheLink) {
    ASSERT_TRUE(ble->StartDeviceScan());
    Fake().devicePolls.push_back({ScanStatus::AVAILABLE, MakeDeviceUpdate(0xA1B2C3D4E5F6, "Virel One", -55, "win-1")});
    Fake().devicePolls.push_back({ScanStatus::AVAILABLE, MakeDeviceUpdate(0x0102, "Headphones", -40, "win-2")});
    Step(2);
    ASSERT_EQ(link->GetDiscoveredDevices().size(), 1u);
    const auto& found = *link->GetDiscoveredDevices()[0];
    EXPECT_EQ(found.deviceName, "Virel One");
    EXPECT_EQ(found.deviceId, "win-1");
    // The pointer form of any_cast yields null on a type mismatch, so the stored type must match
    // exactly, including the const.
    const auto* reference = std::any_cast<std::shared_ptr<const WindowsBleDevice>>(&found.nativeDeviceRef);
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ((*reference)->macAddress, 0xA1B2C3D4E5F6u);
}

TEST_F(WinBleConnectionTest, NotificationsAndADeviceSideDisconnectReachTheLink) {
    ConnectReady();
    // ConnectReady brings up the link without going through this manager, so its selected device
    // is set by hand. A notification whose device ID differs from it would be dropped as stale.
    ble->selectedDeviceId = link->GetActiveDeviceId();
    ASSERT_FALSE(ble->selectedDeviceId.empty());
    std::string raw;
    link->RawCharacteristicNotificationReceived.Add([&](const std::string& uuid, const Bytes&) { raw = uuid; });

    NativeData(MakeData(ble->selectedDeviceId, "{00002a19-0000-1000-8000-00805f9b34fb}", {57}));
    Step();
    EXPECT_TRUE(HasEvent("battery:57"));
    EXPECT_EQ(raw, "{00002a19-0000-1000-8000-00805f9b34fb}");

    // The converted string is held in a local so that the pointer given to the callback outlives
    // the joined thread.
    const std::u16string id = virel::engine::text::Utf8ToUtf16(ble->selectedDeviceId);
    std::thread native([&] { Fake().disconnectCallback(id.c_str()); });
    native.join();
    Step();
    EXPECT_FALSE(link->isConnected);
    EXPECT_EQ(link->LastDisconnectReason(), "WinBleDeviceDisconnectCallback");
    EXPECT_TRUE(HasEvent("disconnected"));
}

// The manager must notice that its link was destroyed and carry on scanning alone. The device is
// still entered in its own name table under address 1.
TEST_F(WinBleConnectionTest, AGoneLinkIsNoLongerFed) {
    ASSERT_TRUE(ble->StartDeviceScan());
    virel::engine::Destroy(&link->gameObject());
    Step();
    // The fixture's pointer would dangle once the object is destroyed, so it is cleared.
    link = nullptr;
    EXPECT_FALSE(ble->ConnectionManagerRef);
    Fake().devicePolls.push_back({ScanStatus::AVAILABLE, MakeDeviceUpdate(1, "Virel One")});
    Step();
    EXPECT_EQ(ble->deviceName.at(1), "Virel One");
}

}  // namespace
}  // namespace Kyt::testing
