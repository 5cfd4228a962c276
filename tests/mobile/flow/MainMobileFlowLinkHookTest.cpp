#include <gtest/gtest.h>

#include "link/connection/ConnectionManager.h"
#include "mobile/flow/MainMobileFlowController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "tests/mobile/MainMobileTestScene.h"
#include "tests/support/EngineTest.h"

namespace virel::mobile {
namespace {

class MainMobileFlowLinkHookTest : public testing::EngineTest {
protected:
    MainMobileFlowController* Start() {
        test::LoadScene();
        return test::AttachFlow();
    }

    static Kyt::ConnectionManager* NewLink(std::string name) {
        return engine::GameObject::Create(std::move(name))->AddComponent<Kyt::ConnectionManager>();
    }

    static Kyt::ConnectionManager::DevicePtr Device(std::string id) {
        auto device = std::make_shared<Kyt::CrossPlatformDevice>();
        device->deviceName = "Virel";
        device->deviceId = std::move(id);
        return device;
    }
};

TEST_F(MainMobileFlowLinkHookTest, TheFlowFollowsTheLiveLinkWithoutWaitingForAFrame) {
    auto* flow = Start();
    ASSERT_TRUE(flow);
    ASSERT_FALSE(Kyt::ConnectionManager::instance());

    // A link that comes after the flow is heard at once.
    auto* first = NewLink("First Link");
    ASSERT_EQ(Kyt::ConnectionManager::instance(), first);
    first->OnNewDeviceFound.Raise(Device("AA:01"));
    EXPECT_EQ(flow->deviceScan().discoveredDevices().size(), 1u);

    // A link that stops being live without a successor is still heard.
    Kyt::ConnectionManager::ResetRuntimeState();
    first->OnNewDeviceFound.Raise(Device("AA:02"));
    EXPECT_EQ(flow->deviceScan().discoveredDevices().size(), 2u);

    // Its successor replaces it: the old link's events no longer reach the flow.
    auto* second = NewLink("Second Link");
    ASSERT_EQ(Kyt::ConnectionManager::instance(), second);
    first->OnNewDeviceFound.Raise(Device("AA:03"));
    EXPECT_EQ(flow->deviceScan().discoveredDevices().size(), 2u);
    second->OnNewDeviceFound.Raise(Device("AA:04"));
    EXPECT_EQ(flow->deviceScan().discoveredDevices().size(), 3u);

    // A disabled flow hears neither the link nor a new one; enabling it hooks the live link again.
    flow->SetEnabled(false);
    second->OnNewDeviceFound.Raise(Device("AA:05"));
    EXPECT_EQ(flow->deviceScan().discoveredDevices().size(), 3u);
    flow->SetEnabled(true);
    second->OnNewDeviceFound.Raise(Device("AA:06"));
    EXPECT_EQ(flow->deviceScan().discoveredDevices().size(), 4u);
}

}  // namespace
}  // namespace virel::mobile
