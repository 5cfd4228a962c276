#include "services/device/VirelDeviceReader.h"

#include "link/connection/ConnectionManager.h"
#include "session/status/DeviceStatus.h"

namespace virel::services {

std::optional<VirelLinkReading> VirelDeviceReader::Link() {
    const Kyt::ConnectionManager* link = Kyt::ConnectionManager::instance();
    if (!link) return std::nullopt;
    return VirelLinkReading{.deviceState = link->deviceState,
                            .bleStyle = link->bleStyle,
                            .activeTransportMode = link->ActiveTransportMode(),
                            .connected = link->isConnected,
                            .connecting = link->IsConnectingInProgress(),
                            .serialConnected = link->IsSerialConnected(),
                            .bleConnected = link->IsBleConnected(),
                            .companionBridgeConnected = link->IsCompanionBridgeConnected(),
                            .connectionType = link->connectionType};
}

std::optional<VirelDeviceReading> VirelDeviceReader::Device() {
    const session::DeviceStatus* status = session::DeviceStatus::instance();
    if (!status) return std::nullopt;
    return VirelDeviceReading{.firmwareVersion = status->firmwareVersion, .scentPackName = status->scentPackName};
}

}  // namespace virel::services
