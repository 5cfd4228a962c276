// The local notification manager's life cycle, its bindings to the link, the supervisor and the
// status model, and the evaluation of the current state.
#include "notifications/local/VirelLocalNotificationManager.h"

#include "link/connection/ConnectionManager.h"
#include "notifications/inbox/VirelNotificationInboxService.h"
#include "platform/engine/Application.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SingleInstance.h"
#include "platform/engine/Text.h"
#include "platform/storage/KeyValueStore.h"
#include "session/status/DeviceStatus.h"
#include "session/supervisor/VirelAppManager.h"

namespace virel::notifications {

using session::DeviceStatus;
using storage::Prefs;
using Single = engine::SingleInstance<VirelLocalNotificationManager>;

VirelLocalNotificationManager* VirelLocalNotificationManager::Instance() { return Single::Instance(); }

VirelLocalNotificationManager* VirelLocalNotificationManager::EnsureInstance() {
    return Single::EnsureInstance(RootName);
}

void VirelLocalNotificationManager::Bootstrap() { EnsureInstance(); }

void VirelLocalNotificationManager::Awake() {
    if (!Single::Claim(this)) return;
    engine::DontDestroyOnLoad(&gameObject());
    if (engine::Application::IsEditor()) return;
    // The flag stays 1 until the run quits, so a run that ended otherwise is found at the next start.
    if (Prefs::GetInt(PreviousSessionOpenKey, 0) == 1) ReportAppCrashDetected("");
    Prefs::SetInt(PreviousSessionOpenKey, 1);
    Prefs::Save();
}

void VirelLocalNotificationManager::OnDestroy() { Single::Release(this); }

void VirelLocalNotificationManager::OnApplicationQuit() { MarkSessionClosed(); }

void VirelLocalNotificationManager::MarkSessionClosed() {
    if (appQuitting_ || Instance() != this) return;
    appQuitting_ = true;
    if (engine::Application::IsEditor()) return;
    Prefs::SetInt(PreviousSessionOpenKey, 0);
    Prefs::Save();
}

void VirelLocalNotificationManager::OnEnable() {
    if (Instance() != this) return;
    activeHardwareErrors_.erase(DeviceSleepStatusCode);
    ClearEvent(BuildHardwareErrorEventId(DeviceSleepStatusCode));
    ownListeners_ = {
        DeviceStatus::OnBatteryLevelChanged.Add(*this, [](float level) { ApplyBatteryLevel(level); }),
        DeviceStatus::OnInitComplete.Add(*this, [this](bool success) { HandleInitComplete(success); }),
        engine::SceneManager::SceneLoaded.Add(*this,
                                              [this](engine::Scene&, engine::LoadSceneMode) { EvaluateCurrentState(); }),
        engine::Application::Quitting.Add(*this, [this] { MarkSessionClosed(); })};
    HookConnectionManager();
    HookAppManager();
    EvaluateCurrentState();
}

void VirelLocalNotificationManager::OnDisable() {
    for (const engine::ListenerId id : ownListeners_) {
        DeviceStatus::OnBatteryLevelChanged.Remove(id);
        DeviceStatus::OnInitComplete.Remove(id);
        engine::SceneManager::SceneLoaded.Remove(id);
        engine::Application::Quitting.Remove(id);
    }
    ownListeners_.clear();
    UnhookConnectionManager();
    UnhookAppManager();
}

void VirelLocalNotificationManager::Update() {
    // A missing instance keeps the old hook; a new one replaces it.
    Kyt::ConnectionManager* link = Kyt::ConnectionManager::instance();
    if (link && hookedConnectionManager_ != link) HookConnectionManager();
    session::VirelAppManager* manager = session::VirelAppManager::Instance();
    if (manager && hookedAppManager_ != manager) HookAppManager();
}

// --- Bindings ---

void VirelLocalNotificationManager::HookConnectionManager() {
    Kyt::ConnectionManager* link = Kyt::ConnectionManager::instance();
    if (!link || hookedConnectionManager_ == link) return;
    UnhookConnectionManager();
    hookedConnectionManager_ = link;
    connectionListeners_ = {
        link->OnBLEConnected.Add(*this, [this] { EvaluateCurrentState(); }),
        link->OnBLEDisconnected.Add(*this, [this] { ClearHardwareErrors(); }),
        link->OnBatteryPercentChanged.Add(*this, [](int percent) { ApplyBatteryLevel(percent / 100.0f); }),
        link->OnErrorUpdateResponse.Add(*this,
                                        [this](const Kyt::Bytes& data) {
                                            ApplyHardwareErrors(data);
                                            EvaluateAppManagerState();
                                        }),
        link->OnCompanionBridgeConnected.Add(*this, [] { ClearEvent(BridgeUnavailableEventId); }),
        link->OnCompanionBridgeDisconnected.Add(*this, [this] { HandleBridgeDisconnected(); }),
        link->OnCompanionBridgeUnavailable.Add(*this,
                                               [](const std::string& reason) {
                                                   if (engine::text::ToLowerInvariant(reason).find("desktop-only") ==
                                                       std::string::npos)
                                                       RaiseBridgeUnavailable(reason);
                                               }),
        link->OnCompanionBridgeFallbackToNative.Add(*this, [] {
            RaiseBridgeUnavailable("Using direct connection because the Companion bridge is unavailable.");
        })};
    EvaluateConnectionManagerState();
}

void VirelLocalNotificationManager::UnhookConnectionManager() {
    // Listener ids are unique across lists, so each list drops only its own.
    if (Kyt::ConnectionManager* old = hookedConnectionManager_.Get())
        for (const engine::ListenerId id : connectionListeners_) {
            old->OnBLEConnected.Remove(id);
            old->OnBLEDisconnected.Remove(id);
            old->OnBatteryPercentChanged.Remove(id);
            old->OnErrorUpdateResponse.Remove(id);
            old->OnCompanionBridgeConnected.Remove(id);
            old->OnCompanionBridgeDisconnected.Remove(id);
            old->OnCompanionBridgeUnavailable.Remove(id);
            old->OnCompanionBridgeFallbackToNative.Remove(id);
        }
    connectionListeners_.clear();
    hookedConnectionManager_.Reset();
}

void VirelLocalNotificationManager::HookAppManager() {
    session::VirelAppManager* manager = session::VirelAppManager::Instance();
    if (!manager || hookedAppManager_ == manager) return;
    UnhookAppManager();
    hookedAppManager_ = manager;
    cartridgeRefreshListener_ = manager->CartridgeRefreshEvent.Add(*this, [this] { HandleCartridgeRefresh(); });
    EvaluateAppManagerState();
}

void VirelLocalNotificationManager::UnhookAppManager() {
    if (session::VirelAppManager* old = hookedAppManager_.Get()) old->CartridgeRefreshEvent.Remove(cartridgeRefreshListener_);
    cartridgeRefreshListener_ = 0;
    hookedAppManager_.Reset();
}

// --- Evaluation ---

void VirelLocalNotificationManager::EvaluateCurrentState() {
    if (IsMobileSurface()) ClearEvent(BridgeUnavailableEventId);
    if (const DeviceStatus* status = DeviceStatus::instance(); status && status->batteryLevelKnown)
        ApplyBatteryLevel(status->batteryLevel);
    EvaluateConnectionManagerState();
    EvaluateAppManagerState();
    if (const DeviceStatus* status = DeviceStatus::instance()) {
        ScanCassetteLevel(*status);
        ScanCassetteBestBy(*status);
    }
}

void VirelLocalNotificationManager::EvaluateConnectionManagerState() {
    const Kyt::ConnectionManager* link = hookedConnectionManager_.Get();
    if (!link) return;
    if (link->HasBatteryPercent()) ApplyBatteryLevel(link->LastBatteryPercent() / 100.0f);
    // An error status arrived during this connection.
    if (link->ErrorStatusVersion() > 0) ApplyHardwareErrors(link->LatestErrorStatusBytes());
}

void VirelLocalNotificationManager::EvaluateAppManagerState() {
    const session::VirelAppManager* manager = hookedAppManager_.Get();
    if (!manager || !manager->HasKnownCartridgePresence()) return;
    if (manager->HasCartridgeInserted())
        ClearEvent(CassetteMissingEventId);
    else
        RaiseCatalogueEvent(CassetteMissingEventId, NoCartridgeErrorCode, "cassette_updates", "");
}

void VirelLocalNotificationManager::HandleInitComplete(bool success) {
    if (success) {
        EvaluateCurrentState();
        return;
    }
    if (const DeviceStatus* status = DeviceStatus::instance()) {
        ScanCassetteLevel(*status);
        ScanCassetteBestBy(*status);
    }
}

void VirelLocalNotificationManager::HandleCartridgeRefresh() {
    EvaluateAppManagerState();
    if (const DeviceStatus* status = DeviceStatus::instance()) {
        ScanCassetteLevel(*status);
        ScanCassetteBestBy(*status);
    }
}

void VirelLocalNotificationManager::HandleBridgeDisconnected() {
    const Kyt::ConnectionManager* link = hookedConnectionManager_.Get();
    if (!link) link = Kyt::ConnectionManager::instance();
    const std::string reason = link ? link->LastDisconnectReason() : std::string();
    if (engine::text::ToLowerInvariant(reason).find("manual") != std::string::npos)
        ClearEvent(BridgeUnavailableEventId);
    else
        RaiseBridgeUnavailable(reason);
}

void VirelLocalNotificationManager::ClearHardwareErrors() {
    activeHardwareErrors_.clear();
    ClearEventsByPrefix(DeviceErrorEventPrefix);
    ClearEvent(DepletedChannelsEventId);
    ClearEvent(CassetteMissingEventId);
}

}  // namespace virel::notifications
