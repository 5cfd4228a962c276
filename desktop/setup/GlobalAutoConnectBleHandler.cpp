#include "desktop/setup/GlobalAutoConnectBleHandler.h"

#include "desktop/setup/DesktopSetupFlowController.h"

namespace virel::desktop {

using Kyt::ConnectionManager;

void GlobalAutoConnectBleHandler::OnEnable() {
    if (ConnectionManager* link = ConnectionManager::instance())
        fallbackRequest_ = link->HandleBLEOnGlobalConnect.Subscribe(*this, [this] { OnGlobalConnectFallback(); });
}

void GlobalAutoConnectBleHandler::OnDisable() {
    fallbackRequest_.Reset();
    StopListeningForDevices();
    awaitingDevice = false;
}

void GlobalAutoConnectBleHandler::StopListeningForDevices() { deviceFound_.Reset(); }

void GlobalAutoConnectBleHandler::OnGlobalConnectFallback() {
    ConnectionManager* link = ConnectionManager::instance();
    if (!link || link->isConnected) return;
    if (const DesktopSetupFlowController* flow = DesktopSetupFlowController::Instance(); flow && flow->SuppressBleFallback()) {
        awaitingDevice = false;
        StopListeningForDevices();
        return;
    }
    if (autoConnectFirst && !awaitingDevice) {
        awaitingDevice = true;
        deviceFound_ =
            link->OnNewDeviceFound.Subscribe(*this, [this](const ConnectionManager::DevicePtr& d) { OnNewDeviceFound(d); });
    }
    link->ONBLEStartScan.Raise();
    link->Init(Kyt::API::DeviceState::BLE_STATE, Kyt::API::BLEConnectionStyle::SCAN);
}

void GlobalAutoConnectBleHandler::OnNewDeviceFound(const ConnectionManager::DevicePtr& device) {
    ConnectionManager* link = ConnectionManager::instance();
    if (!awaitingDevice || !link || link->isConnected || !device) return;
    awaitingDevice = false;
    StopListeningForDevices();
    link->ConnectToDevice(device->nativeDeviceRef);
}

}  // namespace virel::desktop
