// The phone flow over the real link: the simulated BLE plug-in and device, the request queue and the
// device session, on the virtual clock. The phone has finished onboarding, so the flow opens the
// scan; the test taps the first device found (the rows belong to the pairing pages).
#include <gtest/gtest.h>

#include "link/protocol/KytMessage.h"
#include "link/protocol/MessageQueueManager.h"
#include "link/protocol/MessageTypes.h"
#include "mobile/flow/MainMobileFlowBootstrap.h"
#include "mobile/flow/MainMobileFlowController.h"
#include "platform/engine/Scene.h"
#include "platform/storage/KeyValueStore.h"
#include "session/overlay/AppLoadingBlocker.h"
#include "session/status/DeviceStatus.h"
#include "tests/link/connection/ConnectionTestSupport.h"
#include "tests/mobile/MainMobileTestScene.h"

namespace virel::mobile {
namespace {

using engine::GameObject;
using session::AppLoadingBlocker;
using session::DeviceStatus;

class MainMobileFlowOnDeviceTest : public Kyt::testing::ConnectionTest {
protected:
    MainMobileFlowOnDeviceTest() { createLink = false; }

    void SetUp() override {
        ConnectionTest::SetUp();
        storage::Prefs::SetInt(MainMobileFlowController::MobileOnboardingCompletePrefKey, 1);
        engine::SceneManager::Register("MainMobile", [](engine::Scene&) { test::BuildScene({}); });
        engine::SceneManager::LoadScene("MainMobile");
        Step();
        CreateLink();
        status = GameObject::Create("Device Status")->AddComponent<DeviceStatus>();
        DeviceStatus::OnInitComplete.Add([this](bool ok) { completions.push_back(ok); });
        blocker = GameObject::Create("Global Loading Blocker")->AddComponent<AppLoadingBlocker>();
        MainMobileFlowBootstrap::Register();
        flow = MainMobileFlowController::activeInstance();
        ASSERT_TRUE(flow);
    }

    // The scan the flow opened lists the device; connecting it raises the link's connected event.
    void ConnectFirstFound() {
        ASSERT_EQ(flow->currentPage(), Page::Scanning);
        ASSERT_TRUE(RunUntil([&] { return !flow->discoveredDevices().empty(); }));
        link->ConnectToDevice(flow->discoveredDevices().front()->nativeDeviceRef);
        ASSERT_TRUE(RunUntil([&] { return flow->currentPage() == Page::DeviceSelect; }));
        ASSERT_FALSE(status->initDataLoaded) << "the session is still loading";
    }

    void ConnectAndOpenHome() {
        ConnectFirstFound();
        ASSERT_TRUE(RunUntil([&] { return flow->currentPage() == Page::Home; }, 30));
    }

    std::string BatteryText() const { return flow->batteryLabel ? flow->batteryLabel->text : "<no label>"; }

    DeviceStatus* status = nullptr;
    AppLoadingBlocker* blocker = nullptr;
    MainMobileFlowController* flow = nullptr;
    std::vector<bool> completions;
};

TEST_F(MainMobileFlowOnDeviceTest, HomeAskedWhileTheSessionLoadsWaitsOnDeviceSelectUntilInitCompletes) {
    ConnectFirstFound();
    flow->SetPage(Page::Home, true);
    EXPECT_EQ(flow->currentPage(), Page::DeviceSelect);
    EXPECT_TRUE(flow->openHomeAfterBleDeviceReadiness());
    EXPECT_EQ(log->CountContaining("Blocked Home navigation because the active device session is not initialized."), 1u);
    bool leftEarly = false;
    ASSERT_TRUE(RunUntil(
        [&] {
            if (completions.empty() && flow->currentPage() != Page::DeviceSelect) leftEarly = true;
            return !completions.empty();
        },
        30));
    EXPECT_FALSE(leftEarly) << "DeviceSelect holds until the session has loaded";
    ASSERT_EQ(completions, std::vector<bool>{true});
    // Home once the 0.85 s success hold has also passed.
    EXPECT_TRUE(RunUntil([&] { return flow->currentPage() == Page::Home; }, 1));
    EXPECT_TRUE(GameObject::Find("Canvas/Mobile Screen Home Screen - with"));
    EXPECT_FALSE(flow->PageObject(Page::DeviceSelect)->activeSelf());
}

TEST_F(MainMobileFlowOnDeviceTest, TheBatteryLabelShowsTheSessionLevel) {
    EXPECT_EQ(BatteryText(), "--%") << "no device yet";
    ConnectAndOpenHome();
    EXPECT_TRUE(RunUntil([&] { return BatteryText() == "80%"; }, 2)) << BatteryText();
    // Halves round to the even percentage.
    const struct {
        float level;
        const char* text;
    } cases[] = {{0.125f, "12%"}, {0.375f, "38%"}, {1.0f, "100%"}};
    for (const auto& c : cases) {
        status->SetBatteryLevel01(c.level);
        EXPECT_EQ(BatteryText(), c.text) << c.level;
    }
}

TEST_F(MainMobileFlowOnDeviceTest, TheReadinessBlockerCoversTheShellOnlyUntilTheSessionLoads) {
    ConnectFirstFound();
    ASSERT_TRUE(flow->TryOpenMobileNotificationRoute("scent_lab"));
    EXPECT_EQ(flow->currentPage(), Page::ScentLab);
    EXPECT_TRUE(blocker->IsHeld(MainMobileFlowController::MobileHomeReadinessBlockerToken));
    EXPECT_EQ(blocker->Text(), "Loading cassette data…");
    ASSERT_TRUE(RunUntil([&] { return !completions.empty(); }, 30));
    EXPECT_FALSE(blocker->IsHeld(MainMobileFlowController::MobileHomeReadinessBlockerToken));
    EXPECT_EQ(log->CountContaining("Released mobile home readiness blocker. reason=device_init_complete"), 1u);
    Run(1.5);
    EXPECT_FALSE(blocker->IsHeld(MainMobileFlowController::MobileHomeReadinessBlockerToken))
        << "a loaded session does not block again on a later refresh";
}

TEST_F(MainMobileFlowOnDeviceTest, TheScentLabTabWakesTheDeviceFirstThenOpensTheScentLab) {
    ConnectAndOpenHome();
    Run(1);
    device->ClearRecords();
    // A request already waiting in the queue goes after the liveness probe.
    Kyt::MessageQueueManager::Add(
        Kyt::KytMessage::CreateMessage(Kyt::API::ToInt(Kyt::API::MessageTypes::DEVICE_BATTERY_LEVEL_REQUEST), -1),
        static_cast<std::uint8_t>(Kyt::API::ToInt(Kyt::API::MessageTypes::DEVICE_BATTERY_LEVEL_RESPONSE)));
    flow->homeScentLabBtn->onClick.Raise();
    EXPECT_EQ(flow->currentPage(), Page::Home);
    EXPECT_TRUE(blocker->IsHeld(MainMobileFlowController::MobileDeviceLivenessBlockerToken));
    EXPECT_EQ(blocker->Text(), "Waking Virel…");
    ASSERT_TRUE(RunUntil([&] { return flow->currentPage() == Page::ScentLab; }, 5));
    EXPECT_FALSE(blocker->IsHeld(MainMobileFlowController::MobileDeviceLivenessBlockerToken));
    const auto received = device->ReceivedTypes();
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received.front(), Kyt::API::ToInt(Kyt::API::MessageTypes::DEVICE_STATE_REQUEST));
    EXPECT_TRUE(GameObject::Find("Canvas/Mobile Screen Scent Lab - 022720"));
}

}  // namespace
}  // namespace virel::mobile
