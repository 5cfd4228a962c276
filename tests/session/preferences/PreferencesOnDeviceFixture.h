#pragma once
// The preference service against the simulated device over the real link: the phone, the
// simulated BLE plug-in, the link, the device status model started for the connection, and the
// preference service. The device's settings replies reach the service's readback the way the
// post-connect sync's reply dispatcher hands them over (that dispatcher lives with the sync).
#include <algorithm>
#include <string>
#include <vector>

#include "link/protocol/MessageQueueManager.h"
#include "platform/engine/Log.h"
#include "platform/storage/KeyValueStore.h"
#include "session/preferences/VirelPreferencesService.h"
#include "session/settings/VirelAppDeviceSettingsProtocol.h"
#include "session/status/DeviceStatus.h"
#include "session/status/DeviceStatusLink.h"
#include "sim/DeviceDescription.h"
#include "tests/link/connection/ConnectionTestSupport.h"

namespace virel::session::testing {

class PreferencesOnDeviceTest : public Kyt::testing::ConnectionTest {
protected:
    using P = VirelAppDeviceSettingsProtocol;
    using Bytes = Kyt::Bytes;

    PreferencesOnDeviceTest() { addDefaultDevice = false; }

    static sim::DeviceDescription Personality(const std::string& firmware) {
        sim::DeviceDescription description = sim::DefaultDeviceDescription();
        description.firmware = firmware;
        return description;
    }

    // Connects, runs the status model's start-up to its end, and clears the device's records.
    // With preferencesFirst the service already listens while the start-up reports scent names.
    void ConnectWith(const sim::DeviceDescription& description, bool preferencesFirst = false) {
        device = radio->AddDevice(description);
        status = engine::GameObject::Create("Device Status")->AddComponent<DeviceStatus>();
        bool completed = false;
        DeviceStatus::OnInitComplete.Add([&completed](bool ok) { completed = ok; });
        Step();
        if (preferencesFirst) CreatePreferences();
        ConnectReady();
        status->Init();
        ASSERT_TRUE(RunUntil([&] { return completed; }, 30));
        Run(0.5);
        if (!preferences) CreatePreferences();
        device->ClearRecords();
        log->Clear();
    }

    void CreatePreferences() {
        preferences = VirelPreferencesService::EnsureInstance();
    }

    static DeviceStatusLink* Link() { return DeviceStatusLink::Current(); }

    // Asks for the LED and sleep settings and waits for the replies.
    void ReadBackLedAndSleep() {
        ASSERT_TRUE(P::RequestLedMode(Link()));
        ASSERT_TRUE(P::RequestLedBrightness(Link()));
        ASSERT_TRUE(P::RequestSleepTimeout(Link()));
        Run(0.5);
        device->ClearRecords();
    }

    // Real times at which the device received exactly these bytes.
    std::vector<double> ReceivedAt(const Bytes& frame) const {
        std::vector<double> times;
        for (const auto& record : device->Records())
            if (record.direction == sim::Direction::Received && record.bytes == frame) times.push_back(record.time);
        return times;
    }

    std::vector<Bytes> ReceivedOfType(int type) const {
        std::vector<Bytes> out;
        for (const auto& frame : device->ReceivedFrames())
            if (frame.size() > 1 && frame[1] == type) out.push_back(frame);
        return out;
    }

    std::vector<std::string> Warnings(const std::string& containing) {
        std::vector<std::string> out;
        for (const auto& message : log->Messages(engine::LogType::Warning))
            if (message.find(containing) != std::string::npos) out.push_back(message);
        return out;
    }

    std::string ScentOf(int channel) const { return device->Description().cartridge->channels[channel].name; }

    DeviceStatus* status = nullptr;
    VirelPreferencesService* preferences = nullptr;
};

}  // namespace virel::session::testing
