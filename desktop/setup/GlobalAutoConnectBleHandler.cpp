#include "desktop/setup/GlobalAutoConnectBleHandler.h"

#include "desktop/setup/DesktopSetupFlowController.h"

namespace virel::desktop {

using Kyt::ConnectionManager;

void GlobalAutoConnectBleHandler::OnEnable() {
    ConnectionManager* link = ConnectionManager::instance();
    if (!link) return;
    link_ = link;
    requestListener_ = link->HandleBLEOnGlobalConnect.Add(*this, [this] { OnGlobalConnectFallback(); });
}

void GlobalAutoConnectBleHandler::OnDisable() {
    if (ConnectionManager* link = link_.Get()) {
        link->HandleBLEOnGlobalConnect.Remove(requestListener_);
        link->OnNewDeviceFound.Remove(foundListener_);
    }
    requestListener_ = foundListener_ = {};
    link_ = nullptr;
    awaitingDevice = false;
}

void GlobalAutoConnectBleHandler::StopListeningForDevices() {
    if (ConnectionManager* link = link_.Get()) link->OnNewDeviceFound.Remove(foundListener_);
    foundListener_ = {};
}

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
        link_ = link;
        foundListener_ = link->OnNewDeviceFound.Add(*this, [this](const ConnectionManager::DevicePtr& d) { OnNewDeviceFound(d); });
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
