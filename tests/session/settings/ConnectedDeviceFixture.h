#pragma once
// The request queue on the fake device link, with the device status model bound to a fake link for
// the session side that frames and queues requests as the link does and reports the two facts the
// device-settings messages read besides (active and enabled, transport).
#include <string>
#include <vector>

#include "link/protocol/KytMessage.h"
#include "link/protocol/MessageQueueManager.h"
#include "platform/engine/Text.h"
#include "session/settings/VirelConnectedDevice.h"
#include "session/status/DeviceStatus.h"
#include "session/status/DeviceStatusLink.h"
#include "tests/link/LinkTestSupport.h"

namespace virel::session::testing {

class FakeSessionLink final : public DeviceStatusLink, public VirelDeviceLinkState {
public:
    bool IsConnected() const override { return connected; }
    std::uint32_t ConnectionSessionId() const override { return sessionId; }
    std::string GetActiveDeviceId() const override { return "C8:4B:10:7F:3A:01"; }
    DeviceState GetDeviceState() const override { return DeviceState::BLE_STATE; }
    bool IsBleConnected() const override { return connected; }
    bool IsConnectedDeviceModelReadPending() const override { return false; }
    std::string ConnectedDeviceModel() const override { return model; }
    int ActiveScentChannelCount() const override {
        return engine::text::EqualsIgnoreCase(engine::text::Trim(model), "Virel Core") ? 10 : 16;
    }
    bool HasBatteryPercent() const override { return false; }
    int LastBatteryPercent() const override { return -1; }
    std::uint8_t GetDeviceSetStateValue(DeviceState s) const override { return static_cast<std::uint8_t>(s); }
    void SendData(int messageType, int tube, std::span<const std::uint8_t> data) override {
        issued.push_back(messageType);
        if (!connected) return;
        if (Kyt::Frame frame = Kyt::KytMessage::CreateMessage(messageType, tube, data))
            Kyt::MessageQueueManager::Add(frame);
    }
    void SendData(int messageType, int tube, std::string_view text) override {
        SendData(messageType, tube,
                 std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    }
    engine::ListenerList<int>& BatteryPercentChanged() override { return batteryChanged; }

    bool IsActiveAndEnabled() const override { return activeAndEnabled; }
    KytConnectionTransportMode ActiveTransportMode() const override { return transport; }

    bool connected = true;
    bool activeAndEnabled = true;
    std::string model = "Virel One";
    std::uint32_t sessionId = 1;
    KytConnectionTransportMode transport = KytConnectionTransportMode::NativeBle;
    engine::Event<int> batteryChanged;
    std::vector<int> issued;  // message types asked for through the link
};

class ConnectedDeviceTest : public Kyt::testing::LinkTest {
protected:
    void SetUp() override {
        LinkTest::SetUp();
        DeviceStatusLink::Install(&linkView);
        status = engine::GameObject::Create("Device Status")->AddComponent<DeviceStatus>();
    }
    void TearDown() override {
        DeviceStatusLink::Uninstall(&linkView);
        LinkTest::TearDown();
    }

    // A connected device on this firmware and channel count, the status model bound to it.
    void Connect(const std::string& firmware, int channels = 16) {
        linkView.model = channels == 10 ? "Virel Core" : "Virel One";
        ASSERT_TRUE(status->BeginConnectionSession(&linkView));
        status->firmwareVersion = firmware;
    }

    // The bytes of every frame still waiting in the request queue, head first.
    static std::vector<Kyt::Bytes> Queued() {
        std::vector<Kyt::Bytes> out;
        if (const auto& queue = Kyt::MessageQueueManager::messageQueue())
            for (const auto& entry : *queue) out.push_back(entry.frame.bytes());
        return out;
    }

    // The firmware-version and device-name queries asked through the link, in order.
    std::vector<std::string> Requests() const {
        std::vector<std::string> out;
        for (int type : linkView.issued) {
            if (type == 4) out.push_back("firmware_version");
            if (type == 6) out.push_back("device_name");
        }
        return out;
    }

    FakeSessionLink linkView;
    DeviceStatus* status = nullptr;
};

}  // namespace virel::session::testing
