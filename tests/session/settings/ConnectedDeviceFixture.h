#pragma once
// The request queue on the fake device link, with a fake link view and status model installed as
// the connected device. The fake status model queues a real firmware-version or device-name query
// when asked, so the requests show up among the link's writes.
#include <string>
#include <vector>

#include "link/protocol/MessageQueueManager.h"
#include "session/settings/VirelConnectedDevice.h"
#include "tests/link/LinkTestSupport.h"

namespace virel::session::testing {

class FakeDeviceLinkView final : public VirelDeviceLinkView {
public:
    bool IsConnected() const override { return connected; }
    bool IsActiveAndEnabled() const override { return activeAndEnabled; }
    int ActiveScentChannelCount() const override { return channelCount; }
    std::uint32_t ConnectionSessionId() const override { return sessionId; }
    KytConnectionTransportMode ActiveTransportMode() const override { return transport; }

    bool connected = true;
    bool activeAndEnabled = true;
    int channelCount = 16;
    std::uint32_t sessionId = 1;
    KytConnectionTransportMode transport = KytConnectionTransportMode::NativeBle;
};

class FakeDeviceStatusView final : public VirelDeviceStatusView {
public:
    bool BeginConnectionSession(VirelDeviceLinkView& link) override {
        if (!canBind || !link.IsConnected() || link.ConnectionSessionId() == 0) return false;
        boundLink = &link;
        boundSession = link.ConnectionSessionId();
        return true;
    }
    bool IsBoundToCurrentConnectionSession() const override {
        VirelDeviceLinkView* current = VirelConnectedDevice::Link();
        return boundLink && current == boundLink && current->IsConnected() &&
               current->ConnectionSessionId() == boundSession;
    }
    std::string FirmwareVersion() const override { return firmwareVersion; }
    std::string DeviceName() const override { return deviceName; }
    std::string DeviceVersion() const override { return deviceVersion; }
    int ActiveChannelCount() const override {
        VirelDeviceLinkView* link = VirelConnectedDevice::Link();
        return link && link->IsConnected() ? link->ActiveScentChannelCount() : 16;
    }
    void GetFirmwareVersion() override {
        requests.push_back("firmware_version");
        Kyt::MessageQueueManager::Add(Kyt::Frame({0, 4, 0, 0}));
    }
    void GetDeviceName() override {
        requests.push_back("device_name");
        Kyt::MessageQueueManager::Add(Kyt::Frame({0, 6, 0, 0}));
    }

    // Binds to the installed link at once, as the session supervisor would have.
    void BindNow() { BeginConnectionSession(*VirelConnectedDevice::Link()); }

    bool canBind = true;
    std::string firmwareVersion;
    std::string deviceName;
    std::string deviceVersion;
    std::vector<std::string> requests;

private:
    VirelDeviceLinkView* boundLink = nullptr;
    std::uint32_t boundSession = 0;
};

class ConnectedDeviceTest : public Kyt::testing::LinkTest {
protected:
    void SetUp() override {
        LinkTest::SetUp();
        VirelConnectedDevice::InstallLink(&linkView);
        VirelConnectedDevice::InstallStatus(&status);
    }
    void TearDown() override {
        VirelConnectedDevice::InstallLink(nullptr);
        VirelConnectedDevice::InstallStatus(nullptr);
        LinkTest::TearDown();
    }

    // A connected, bound device on this firmware and channel count.
    void Connect(const std::string& firmware, int channels = 16) {
        linkView.channelCount = channels;
        status.firmwareVersion = firmware;
        status.BindNow();
    }

    // The bytes of every frame still waiting in the request queue, head first.
    static std::vector<Kyt::Bytes> Queued() {
        std::vector<Kyt::Bytes> out;
        if (const auto& queue = Kyt::MessageQueueManager::messageQueue())
            for (const auto& entry : *queue) out.push_back(entry.frame.bytes());
        return out;
    }

    FakeDeviceLinkView linkView;
    FakeDeviceStatusView status;
};

}  // namespace virel::session::testing
