// Scanning for the simulated device and connecting the first one found, as the benchmarks that
// need a live link start.
#pragma once

#include "link/connection/ConnectionManager.h"
#include "platform/engine/Engine.h"

namespace virel::bench {

// Scans, connects the first device found and, when asked, waits until the link takes commands.
// Returns why it could not, or nullptr.
inline const char* ConnectFirstDevice(Kyt::ConnectionManager& link, double frame, bool waitForCommands,
                                      double connectSeconds = 5) {
    link.Init(Kyt::API::DeviceState::BLE_STATE, Kyt::API::BLEConnectionStyle::SCAN);
    engine::Engine::RunUntil([&] { return !link.GetDiscoveredDevices().empty(); }, 5, frame);
    if (link.GetDiscoveredDevices().empty()) return "no device found";
    link.ConnectToDevice(link.GetDiscoveredDevices().front()->nativeDeviceRef);
    if (waitForCommands && !engine::Engine::RunUntil([&] { return link.CanAcceptNextOdorCommand(); }, connectSeconds, frame))
        return "the link did not come up";
    return nullptr;
}

}  // namespace virel::bench
