// The setup flow as the Windows app runs it: pairing over the Windows transport on the simulated
// native library, Bluetooth off, and a device switch whose disconnect never completes.
#include <gtest/gtest.h>

#include "link/windows/WinBLEManager.h"
#include "sim/Gatt.h"
#include "tests/desktop/DesktopSetupFixture.h"

namespace virel::desktop::testing {
namespace {

// Sets the Windows platform in the fixture's constructor, so the value is in place before a test
// body opens the scene. The tests press the flow's own handlers and let time pass with Run or
// RunUntil, then check both ends: the flow's page, flags and log on one side, the link and the
// simulated device on the other. The two switch tests share PairThenOfferTheOther, after which row
// 0 is the device to switch to.
class DesktopWindowsTest : public DesktopSetupTest {
protected:
    DesktopWindowsTest() { bootPlatform = engine::RuntimePlatform::WindowsPlayer; }
};

TEST_F(DesktopWindowsTest, TheListShowsTheDeviceOnceAndAPickPairsOverTheWindowsTransport) {
    OpenScene();
    ASSERT_NE(link->gameObject().GetComponent<Kyt::WinBLEManager>(), nullptr);
    OpenList();
    Run(3);
    // The whole list is compared, so a second row for the same device fails as surely as a missing
    // one.
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"Virel-7F3A"}));
    EXPECT_TRUE(Logged("WinBLE: Supported BLE device found name='Virel-7F3A'"));
    flow->HandleDetectedDeviceSelected(0);
    ASSERT_TRUE(RunUntil([&] { return flow->currentPageState == State::Personalize; }, 10));
    EXPECT_TRUE(Logged("Initiated BLE connect on Windows. deviceId='C8:4B:10:7F:3A:01'"));
    EXPECT_TRUE(device->IsConnected());
    EXPECT_TRUE(device->Subscriptions().contains(std::string(sim::gatt::kReady)));
    // The device's name came back over the same transport.
    ASSERT_TRUE(RunUntil([&] { return Placeholder() != "Fetching..."; }, 10));
}

TEST_F(DesktopWindowsTest, BluetoothOffOpensThePromptInsteadOfTheList) {
    OpenScene();
    // Switched off only after the scene is open, so the click itself has to notice it.
    winBle->SetBluetoothEnabled(false);
    flow->HandleConnectClicked();
    EXPECT_EQ(flow->currentModalState, Flow::DesktopSetupModal::BluetoothPrompt);
    EXPECT_EQ(flow->currentPageState, State::Base);
}

TEST_F(DesktopWindowsTest, PickingAnotherDeviceWaitsForTheDisconnectThenConnectsThePickedOne) {
    PairThenOfferTheOther();
    flow->HandleDetectedDeviceSelected(0);
    EXPECT_TRUE(flow->switchingDesktopDeviceBeforeConnect);
    // Both halves are needed: isConnected alone could still be describing the old device's link.
    ASSERT_TRUE(RunUntil([&] { return link->isConnected && link->GetActiveDeviceId() == "C8:4B:10:00:00:02"; }, 5));
    EXPECT_FALSE(Logged("Timed out settling the current connection attempt"));
    EXPECT_FALSE(device->IsConnected());
}

TEST_F(DesktopWindowsTest, ASwitchWhoseDisconnectNeverCompletesGivesUpAfterTwoSecondsAndKeepsTheList) {
    PairThenOfferTheOther();
    // Set after pairing, so only the switch's disconnect hangs.
    device->SetDisconnectNeverCompletes(true);
    flow->HandleDetectedDeviceSelected(0);
    // 1.9 s stays short of the two-second limit; the further 0.3 s makes 2.2 s and passes it.
    Run(1.9);
    EXPECT_FALSE(Logged("Timed out settling the current connection attempt"));
    Run(0.3);
    EXPECT_TRUE(Logged("[DesktopSetupFlowController] Timed out settling the current connection attempt before "
                       "switching desktop devices."));
    EXPECT_EQ(flow->selectedDetectedDeviceIndex, -1);
    EXPECT_FALSE(flow->manualBleConnectInProgress);
    EXPECT_EQ(flow->currentPageState, State::Connecting);
    EXPECT_TRUE(flow->manualBleScanActive);
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"Virel-0002"}));
    // The two ends disagree here: the link reports no connection while the device, whose
    // disconnect never finished, still holds one.
    EXPECT_FALSE(link->isConnected);
    EXPECT_TRUE(device->IsConnected());
}

}  // namespace
}  // namespace virel::desktop::testing
