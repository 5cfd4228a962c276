// The link over the Windows transport on the simulated native library: a scan, the connect through
// the service scan, the subscriptions and frames, and the disconnects.
#include <gtest/gtest.h>

#include "link/protocol/MessageTypes.h"
#include "link/windows/WinBLEManager.h"
#include "sim/Gatt.h"
#include "tests/link/connection/ConnectionTestSupport.h"

namespace Kyt::testing {
namespace {

// Runs the link tests with the Windows transport on the simulated device. The platform is set in
// the constructor because GoogleTest runs that before SetUp, so the choice is in place before any
// set-up work starts.
class WinBleOnDeviceTest : public ConnectionTest {
protected:
    WinBleOnDeviceTest() { bootPlatform = virel::engine::RuntimePlatform::WindowsPlayer; }

    // Looks on the link's own object, where the transport is expected without the test adding it.
    // The result is null if the component is absent.
    WinBLEManager* Transport() const { return link->gameObject().GetComponent<WinBLEManager>(); }
};

// Follows a whole session: repeated advertisements collapse into one entry, and the reference
// stored in that entry is what starts the connection. Being connected and being ready are separate
// states, so the wait asks for both.
TEST_F(WinBleOnDeviceTest, AScanFindsTheDeviceOnceAndAPickConnectsSubscribesAndWrites) {
    ASSERT_NE(Transport(), nullptr);
    link->Init(DeviceState::BLE_STATE, Style::SCAN);
    Run(3.5);  // several advertisements
    ASSERT_EQ(link->GetDiscoveredDevices().size(), 1u);
    EXPECT_EQ(link->GetDiscoveredDevices().front()->deviceName, "Virel-7F3A");
    link->ConnectToDevice(link->GetDiscoveredDevices().front()->nativeDeviceRef);
    ASSERT_TRUE(RunUntil([&] { return link->isConnected && link->bIsDeviceReady; }, 5));
    EXPECT_EQ(link->GetActiveDeviceId(), "C8:4B:10:7F:3A:01");
    EXPECT_EQ(link->GetDeviceName(), "Virel-7F3A");
    Run(0.5);
    const auto subscribed = device->Subscriptions();
    for (std::string_view uuid : {virel::sim::gatt::kData, virel::sim::gatt::kReady, virel::sim::gatt::kBatteryLevel,
                                  virel::sim::gatt::kErrorStatus})
        EXPECT_TRUE(subscribed.contains(std::string(uuid))) << uuid;
    // Empty identifiers are accepted here, and the size reported for this connection is 244.
    int bytes = 0;
    EXPECT_TRUE(link->TryGetMaxBleWritePayloadBytes({}, {}, bytes));
    EXPECT_EQ(bytes, 244);

    // The battery notification arrived; a request goes out as a frame and the device answers it.
    EXPECT_TRUE(link->HasBatteryPercent());
    // Clears the traffic of the connection phase, so the first frame found below is the request
    // and not something sent while connecting.
    device->ClearRecords();
    link->SendData(API::ToInt(API::MessageTypes::DEVICE_NAME_REQUEST));
    ASSERT_TRUE(RunUntil([&] { return !device->ReceivedFrames().empty(); }, 2));
    EXPECT_EQ(device->ReceivedTypes().front(), API::ToInt(API::MessageTypes::DEVICE_NAME_REQUEST));
    EXPECT_TRUE(RunUntil([&] { return !device->SentReplies().empty(); }, 2));
}

// The failure reaches the caller as an init error event carrying the reason. Availability is read
// afresh on each check: the same link recovers once Bluetooth is back on.
TEST_F(WinBleOnDeviceTest, BluetoothOffMakesTheLinkUnavailableAndTheScanReportsIt) {
    winBle->SetBluetoothEnabled(false);
    EXPECT_FALSE(link->CheckForBle());
    EXPECT_EQ(link->GetBleAvailabilityState(), API::KytBleAvailabilityState::PoweredOff);
    link->Init(DeviceState::BLE_STATE, Style::SCAN);
    Run(0.2);
    EXPECT_TRUE(HasEvent("init-error:Bluetooth is turned off."));
    winBle->SetBluetoothEnabled(true);
    EXPECT_TRUE(link->CheckForBle());
}

// isConnected drops at once, but the link counts as busy until the native callback arrives, which
// keeps a late callback from meeting a new connection. That callback does not overwrite the reason
// "ManualDisconnect".
TEST_F(WinBleOnDeviceTest, ALocalDisconnectKeepsTheLinkBusyUntilTheNativeSideConfirmsIt) {
    ConnectReady();
    link->Disconnect();
    EXPECT_FALSE(link->isConnected);
    EXPECT_TRUE(link->IsConnectingInProgress());
    ASSERT_TRUE(RunUntil([&] { return !link->IsConnectingInProgress(); }, 1));
    EXPECT_FALSE(device->IsConnected());
    EXPECT_EQ(link->LastDisconnectReason(), "ManualDisconnect");

    // A disconnect the device never carries out holds the link busy for the expectation's lifetime.
    ConnectReady();
    device->SetDisconnectNeverCompletes(true);
    link->Disconnect();
    // Stops one second short of the lifetime, where the link must still be busy. The further 1.5
    // seconds end half a second past it, when the wait is given up and logged.
    Run(WinBLEManager::ExpectedLocalDisconnectCallbackLifetimeSeconds - 1);
    EXPECT_TRUE(link->IsConnectingInProgress());
    EXPECT_TRUE(device->IsConnected());
    Run(1.5);
    EXPECT_FALSE(link->IsConnectingInProgress());
    EXPECT_TRUE(log->Contains("Windows BLE disconnect was not confirmed in time"));
}

// Pairs whether a restart was announced beforehand with the reason the link should then report.
struct DroppedLinkCase {
    bool prepared;
    const char* reason;
};

// Adds the parameter to the simulated-device fixture, so each case starts from its own link and
// device.
class WinBleDroppedLinkTest : public WinBleOnDeviceTest, public ::testing::WithParamInterface<DroppedLinkCase> {};

// The device drops the link in the same way in both cases, so the reason depends only on the
// earlier announcement. Unlike a local disconnect, the drop leaves nothing to wait for, and the
// link is not busy afterwards.
TEST_P(WinBleDroppedLinkTest, TheDevicesDropIsReportedWithItsReason) {
    ConnectReady();
    if (GetParam().prepared) link->PrepareForExpectedFirmwareRestart();
    device->DropLink();
    ASSERT_TRUE(RunUntil([&] { return !link->isConnected; }, 2));
    EXPECT_EQ(link->LastDisconnectReason(), GetParam().reason);
    EXPECT_FALSE(link->IsConnectingInProgress());
}

// No name generator is given, so GoogleTest numbers the cases: 0 is the announced restart and 1
// the unannounced drop.
INSTANTIATE_TEST_SUITE_P(Reasons, WinBleDroppedLinkTest,
                         ::testing::Values(DroppedLinkCase{true, "ExpectedFirmwareRestart"},
                                           DroppedLinkCase{false, "WinBleDeviceDisconnectCallback"}));

}  // namespace
}  // namespace Kyt::testing
