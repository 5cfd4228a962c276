#pragma once
// The request queue talking to a simulated device: frames the queue writes go to the device's write
// characteristic, the device's framed replies come back through the queue's reply hand-over, where
// the status model reads them.
#include <memory>
#include <string>

#include "link/protocol/MessageQueueManager.h"
#include "sim/SimRadio.h"
#include "tests/session/settings/ConnectedDeviceFixture.h"

namespace virel::session::testing {

class SimulatedDeviceLink final : public Kyt::IDeviceLink, public sim::GattClient {
public:
    explicit SimulatedDeviceLink(std::shared_ptr<sim::SimulatedDevice> device) : device_(std::move(device)) {}

    void Send(const Kyt::Frame& frame) override {
        device_->Write(this, std::string(sim::gatt::kPrimaryService), std::string(sim::gatt::kWrite), frame.bytes());
    }
    bool IsConnected() const override { return device_->IsConnected(); }
    void DeivceManagedMultiUploadCsv() override {}
    int GetMaxWritePayloadBytes() const override { return device_->Mtu() - 3; }

    void OnNotification(const std::string&, const std::string& characteristic, const sim::Bytes& value) override {
        if (characteristic == sim::gatt::kData) Kyt::MessageQueueManager::HandleResponse(Kyt::Frame(value));
    }
    void OnLinkLost(const std::string&) override {}

private:
    std::shared_ptr<sim::SimulatedDevice> device_;
};

class SimulatedDeviceTest : public ConnectedDeviceTest {
protected:
    void SetUp() override {
        ConnectedDeviceTest::SetUp();
        radio = sim::SimRadio::Create();
    }
    void TearDown() override {
        if (simLink) {
            Kyt::DeviceLink::Unbind(simLink.get());
            device->Detach(simLink.get());  // the device holds its client
        }
        simLink.reset();
        device.reset();
        radio.reset();
        ConnectedDeviceTest::TearDown();
    }

    // A connected device of this personality; the status model is bound but knows nothing yet.
    void ConnectSimulated(const std::string& firmware, const std::string& model = "Virel One") {
        sim::DeviceDescription description = sim::DefaultDeviceDescription();
        description.firmware = firmware;
        description.model = model;
        device = radio->AddDevice(description);
        simLink = std::make_shared<SimulatedDeviceLink>(device);
        ASSERT_FALSE(device->Attach(simLink));
        ASSERT_FALSE(device->Subscribe(simLink.get(), std::string(sim::gatt::kPrimaryService),
                                       std::string(sim::gatt::kData)));
        Kyt::DeviceLink::Bind(simLink.get());
        Connect("ERROR", model == "Virel Core" ? 10 : 16);
    }

    std::shared_ptr<sim::SimRadio> radio;
    std::shared_ptr<sim::SimulatedDevice> device;
    std::shared_ptr<SimulatedDeviceLink> simLink;
};

}  // namespace virel::session::testing
