#pragma once
// Fixture of the connection tests: a phone (the Android system with its permissions), the simulated
// radio with one default device and the simulated BLE plug-in, and the link component on its own
// object, all on the virtual clock. Events of the link are recorded in the order they were raised.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "link/connection/ConnectionManager.h"
#include "link/odor/OdorAsset.h"
#include "link/protocol/MessageQueueManager.h"
#include "platform/android/AndroidSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "sim/SimRadio.h"
#include "sim/android/SimulatedBlePlugin.h"
#include "sim/windows/SimulatedWinBle.h"
#include "tests/support/EngineTest.h"

namespace Kyt::testing {

// The intensity and scent name of one odor command the device received.
struct OdorPacket {
    int intensity;
    std::string name;
    bool operator==(const OdorPacket&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const OdorPacket& p) { return out << p.name << "@" << p.intensity; }

// The first packet of each odor frame the device received since its records were cleared.
// A catalogue entry for the rose scent, as the device names it.
inline std::shared_ptr<OdorAsset> Rose() {
    auto asset = std::make_shared<OdorAsset>("Rose");
    asset->odorName = "Rose";
    return asset;
}

inline std::vector<OdorPacket> ReceivedOdorPackets(const virel::sim::SimulatedDevice& device) {
    constexpr int kOdorantCommands = 20;
    std::vector<OdorPacket> packets;
    for (const Kyt::Bytes& frame : device.ReceivedFrames()) {
        if (frame.size() < 7 || frame[1] != kOdorantCommands) continue;
        std::size_t end = 6;
        while (end < frame.size() && frame[end] != 0x0A) ++end;
        packets.push_back({frame[5], std::string(frame.begin() + 6, frame.begin() + static_cast<long>(end))});
    }
    return packets;
}

class ConnectionTest : public virel::testing::EngineTest {
protected:
    using DeviceState = API::DeviceState;
    using Style = API::BLEConnectionStyle;

    static constexpr double kFrame = 1.0 / 60.0;

    void SetUp() override {
        EngineTest::SetUp();
        for (const char* permission : {"android.permission.BLUETOOTH_CONNECT", "android.permission.BLUETOOTH_SCAN",
                                       "android.permission.ACCESS_FINE_LOCATION"})
            virel::android::AndroidSystem::SetPermissionGranted(permission, grantPermissions);
        radio = virel::sim::SimRadio::Create();
        plugin = virel::sim::android::SimulatedBlePlugin::Install(radio);
        if (bootPlatform == virel::engine::RuntimePlatform::WindowsPlayer)
            winBle = virel::sim::windows::SimulatedWinBle::Install(radio);
        if (addDefaultDevice) device = radio->AddDevice(virel::sim::DefaultDeviceDescription());
        if (createLink) CreateLink();
    }
    void TearDown() override {
        link = nullptr;
        winBle.reset();
        plugin.reset();
        radio.reset();
        EngineTest::TearDown();
    }

    // The link on an object that wakes once its settings are in place; before adds components
    // ahead of it.
    ConnectionManager* CreateLink(const std::function<void(virel::engine::GameObject&)>& before = {}) {
        auto* object = virel::engine::GameObject::Create("ConnectionManager");
        object->SetActive(false);
        if (before) before(*object);
        link = object->AddComponent<ConnectionManager>();
        link->PluginLogLevel = API::KytLogLevel::Info;
        RecordEvents();
        object->SetActive(true);
        return link;
    }

    void RecordEvents() {
        link->OnBLEConnected.Add([this] { events.push_back("connected"); });
        link->OnBLEDisconnected.Add([this] { events.push_back("disconnected"); });
        link->OnBLEInitError.Add([this](const std::string& e) { events.push_back("init-error:" + e); });
        link->OnBLEConnectionAttemptFailed.Add([this](const std::string& r) { events.push_back("failed:" + r); });
        link->OnDeviceReadyStateChanged.Add([this](bool r) { events.push_back(r ? "ready:true" : "ready:false"); });
        link->OnBatteryPercentChanged.Add([this](int p) { events.push_back("battery:" + std::to_string(p)); });
        link->ProtocolLivenessRevalidationCompleted.Add([this](bool ok, const std::string& trigger) {
            events.push_back(std::string("liveness:") + (ok ? "true:" : "false:") + trigger);
        });
    }

    static void Step(int frames = 1) { virel::engine::Engine::RunFrames(frames, kFrame); }
    static void Run(double seconds) { virel::engine::Engine::RunFor(seconds, kFrame); }
    static bool RunUntil(const std::function<bool()>& condition, double maxSeconds = 5) {
        return virel::engine::Engine::RunUntil(condition, maxSeconds, kFrame);
    }
    static double Now() { return virel::engine::Time::Realtime(); }

    // Scans until the default device is listed.
    std::shared_ptr<CrossPlatformDevice> Discover() {
        link->Init(DeviceState::BLE_STATE, Style::SCAN);
        EXPECT_TRUE(RunUntil([&] { return !link->GetDiscoveredDevices().empty(); }));
        return link->GetDiscoveredDevices().empty() ? nullptr : link->GetDiscoveredDevices().front();
    }

    // Scan, connect and wait until the notification setup declared the device ready.
    void ConnectReady() {
        auto found = Discover();
        ASSERT_TRUE(found);
        link->ConnectToDevice(found->nativeDeviceRef);
        ASSERT_TRUE(RunUntil([&] { return link->CanAcceptNextOdorCommand(); }));
        // The device's first battery and error-status notifications.
        Run(0.2);
        events.clear();
        log->Clear();
        device->ClearRecords();
    }

    // The default device with another name and id.
    static virel::sim::DeviceDescription Described(std::string name, std::string id) {
        auto description = virel::sim::DefaultDeviceDescription();
        description.name = std::move(name);
        description.id = std::move(id);
        return description;
    }

    bool HasEvent(const std::string& event) const {
        return std::find(events.begin(), events.end(), event) != events.end();
    }
    int CountEvent(const std::string& event) const {
        return static_cast<int>(std::count(events.begin(), events.end(), event));
    }

    static Bytes Hex(std::initializer_list<int> bytes) {
        Bytes out;
        for (int b : bytes) out.push_back(static_cast<std::uint8_t>(b));
        return out;
    }

    bool addDefaultDevice = true;
    bool createLink = true;
    bool grantPermissions = true;
    std::shared_ptr<virel::sim::SimRadio> radio;
    std::shared_ptr<virel::sim::android::SimulatedBlePlugin> plugin;
    std::shared_ptr<virel::sim::windows::SimulatedWinBle> winBle;
    std::shared_ptr<virel::sim::SimulatedDevice> device;
    ConnectionManager* link = nullptr;
    std::vector<std::string> events;
    virel::engine::ScopedLogCapture log;
};

}  // namespace Kyt::testing
