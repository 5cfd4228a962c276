#include "app/host/HostLink.h"

#include "link/KytRuntimeState.h"
#include "link/connection/ConnectionManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "session/preferences/VirelPreferencesService.h"

namespace virel::app {
namespace {

using Kyt::ConnectionManager;
using Kyt::CrossPlatformDevice;
using DeviceState = Kyt::API::DeviceState;
using Style = Kyt::API::BLEConnectionStyle;

void PairFirst(ConnectionManager& link) {
    auto* prefs = session::VirelPreferencesService::Instance();
    if (prefs && (!prefs->LastBleDeviceId().empty() || !prefs->LastBleDeviceName().empty())) {
        engine::Debug::Log("[virel] Auto-connecting to the saved device id=" + prefs->LastBleDeviceId());
        link.BeginBleAutoConnectToDevice(prefs->LastBleDeviceId(), prefs->LastBleDeviceName(), Style::SCAN);
        return;
    }
    engine::Debug::Log("[virel] Pairing with the first supported device found");
    link.OnNewDeviceFound.Add(link, [&link](const std::shared_ptr<CrossPlatformDevice>& device) {
        if (link.isConnected || link.IsConnectingInProgress()) return;
        link.ConnectToDevice(device->nativeDeviceRef);
    });
    link.Init(DeviceState::BLE_STATE, Style::SCAN);
}

}  // namespace

ConnectionManager* CreateHostLink(const HostLinkOptions& options) {
    Kyt::KytRuntimeState::ResetForPlayMode();
    auto* object = engine::GameObject::Create("ConnectionManager");
    object->SetActive(false);
    auto* link = object->AddComponent<ConnectionManager>();
    if (options.pluginLogLevel) link->PluginLogLevel = *options.pluginLogLevel;
    object->SetActive(true);
    if (options.pairFirst) PairFirst(*link);
    return link;
}

}  // namespace virel::app
