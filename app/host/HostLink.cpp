#include "app/host/HostLink.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "link/KytRuntimeState.h"
#include "spatial/OlfactoryEpithelium.h"
#include "link/connection/ConnectionManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Text.h"
#include "session/preferences/VirelPreferencesService.h"
#include "session/preferences/reconnect/VirelSharedAutoReconnect.h"
#include "app/host/HostFacts.h"
#include "session/status/DeviceStatus.h"
#include "session/supervisor/VirelAppManager.h"

namespace virel::app {
namespace {

using Kyt::ConnectionManager;
using Kyt::CrossPlatformDevice;
using DeviceState = Kyt::API::DeviceState;
using Style = Kyt::API::BLEConnectionStyle;
using session::DeviceStatus;

std::string Percent(float level01) {
    return engine::text::ToInvariantString(std::round(std::clamp(level01, 0.0f, 1.0f) * 1000) / 10) + "%";
}

void LogSession(const DeviceStatus& status) {
    engine::Debug::Log(
        "[virel] Device session loaded. device='" + engine::LogSafe(status.deviceName) +
        "' firmware=" + engine::LogSafe(status.firmwareVersion) +
        " battery=" + (status.batteryLevelKnown ? Percent(status.batteryLevel) : std::string("unknown")) + " pack='" +
        engine::LogSafe(status.scentPackName) + "' cartridge=" + engine::LogSafe(status.cartridgeSerial) +
        " channels=" + std::to_string(status.channelData.size()));
    for (size_t i = 0; i < status.channelData.size(); ++i) {
        const session::TubeData& channel = status.channelData[i];
        // The older gauges' level: what is left of the bursts a channel holds.
        const float level = 1 - static_cast<float>(channel.burstCount) / DeviceStatus::MAX_BURST_COUNT;
        engine::Debug::Log("[virel] Channel. channel=" + std::to_string(i) + " scent='" +
                           engine::LogSafe(channel.name) + "' level=" + Percent(level));
    }
}

// The status model and the session supervisor, which starts the model's sequence on connect; the
// host logs the result.
void StartDeviceSession(ConnectionManager& link) {
    if (!DeviceStatus::instance()) {
        auto* object = engine::GameObject::Create("DeviceStatus");
        engine::DontDestroyOnLoad(object);
        object->AddComponent<DeviceStatus>()->internalApp = HostInternalBuild();
    }
    // No scene carries the supervisor: the host makes it once and it stays for the whole run.
    if (!session::VirelAppManager::Instance()) {
        auto* object = engine::GameObject::Create("VirelAppManager");
        engine::DontDestroyOnLoad(object);
        object->AddComponent<session::VirelAppManager>();
    }
    DeviceStatus::OnInitComplete.Add(link, [](bool success) {
        const DeviceStatus* status = DeviceStatus::instance();
        if (success && status)
            LogSession(*status);
        else if (!success)
            engine::Debug::LogWarning("[virel] Device session failed to load.");
    });
}

void PairFirst(ConnectionManager& link) {
    auto* prefs = session::VirelPreferencesService::Instance();
    if (prefs && prefs->HasSavedBleDevice()) {
        // The shared auto-reconnect connects to it.
        engine::Debug::Log("[virel] A device is saved; pairing is left to the auto-reconnect id=" +
                           engine::LogSafe(prefs->LastBleDeviceId()));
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
    // The start-up reset also resets the spatial listener's class-wide state.
    Kyt::KytRuntimeState::SetOlfactoryEpitheliumReset(&Kyt::Components::OlfactoryEpithelium::ResetRuntimeState);
    Kyt::KytRuntimeState::ResetForPlayMode();
    // The reset drops every listener of the request queue, the preference service's replies among
    // them: enabling the service again subscribes it afresh.
    if (auto* prefs = session::VirelPreferencesService::Instance()) {
        prefs->gameObject().SetActive(false);
        prefs->gameObject().SetActive(true);
    }
    auto* object = engine::GameObject::Create("ConnectionManager");
    object->SetActive(false);
    auto* link = object->AddComponent<ConnectionManager>();
    if (options.pluginLogLevel) link->PluginLogLevel = *options.pluginLogLevel;
    object->SetActive(true);
    session::VirelSharedAutoReconnect::Install();
    StartDeviceSession(*link);
    if (options.pairFirst) PairFirst(*link);
    return link;
}

}  // namespace virel::app
