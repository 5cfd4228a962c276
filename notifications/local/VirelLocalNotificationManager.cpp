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

// Goes through the same holder as Instance, so an instance that already exists is meant to be
// reused, not doubled; RootName labels the root object.
VirelLocalNotificationManager* VirelLocalNotificationManager::EnsureInstance() {
    return Single::EnsureInstance(RootName);
}

void VirelLocalNotificationManager::Bootstrap() { EnsureInstance(); }

void VirelLocalNotificationManager::Awake() {
    // A second copy fails the claim and stops here, so it neither persists across scenes nor
    // touches the stored session flag.
    if (!Single::Claim(this)) return;
    engine::DontDestroyOnLoad(&gameObject());
    // In the editor the flag is neither read nor written; MarkSessionClosed has the matching
    // check, and the two must stay in step.
    if (engine::Application::IsEditor()) return;
    // The flag stays 1 until the run quits, so a run that ended otherwise is found at the next start.
    if (Prefs::GetInt(PreviousSessionOpenKey, 0) == 1) ReportAppCrashDetected("");
    // Set only after the old value was read, because otherwise each start would look like a run
    // that ended badly. Saving at once puts the 1 in the store before this run can end abruptly.
    Prefs::SetInt(PreviousSessionOpenKey, 1);
    Prefs::Save();
}

void VirelLocalNotificationManager::OnDestroy() { Single::Release(this); }

void VirelLocalNotificationManager::OnApplicationQuit() { MarkSessionClosed(); }

// Reached from both the Quitting event and OnApplicationQuit. appQuitting_ lets only the first
// call through, and a copy that is not the instance cannot mark the real run as closed.
void VirelLocalNotificationManager::MarkSessionClosed() {
    if (appQuitting_ || Instance() != this) return;
    appQuitting_ = true;
    if (engine::Application::IsEditor()) return;
    Prefs::SetInt(PreviousSessionOpenKey, 0);
    Prefs::Save();
}

void VirelLocalNotificationManager::OnEnable() {
    // A duplicate that lost the claim in Awake must not subscribe, or each event would be handled
    // twice.
    if (Instance() != this) return;
    // Sleep is a status and not a fault, so enabling drops any trace of it: code 2 leaves the set,
    // and its event, "local_device_error_02", is cleared.
    activeHardwareErrors_.erase(DeviceSleepStatusCode);
    ClearEvent(BuildHardwareErrorEventId(DeviceSleepStatusCode));
    ownSubscriptions_.Add(DeviceStatus::OnBatteryLevelChanged.Subscribe(*this, [](float level) { ApplyBatteryLevel(level); }));
    ownSubscriptions_.Add(
        DeviceStatus::OnInitComplete.Subscribe(*this, [this](bool success) { HandleInitComplete(success); }));
    ownSubscriptions_.Add(engine::SceneManager::SceneLoaded.Subscribe(
        *this, [this](engine::Scene&, engine::LoadSceneMode) { EvaluateCurrentState(); }));
    ownSubscriptions_.Add(engine::Application::Quitting.Subscribe(*this, [this] { MarkSessionClosed(); }));
    // A new link or supervisor replaces the old hook; one that goes keeps it.
    ownSubscriptions_.Add(Kyt::ConnectionManager::InstanceChanged.Subscribe(*this, [this](Kyt::ConnectionManager* live) {
        if (live) HookConnectionManager();
    }));
    ownSubscriptions_.Add(session::VirelAppManager::InstanceChanged.Subscribe(
        *this, [this](session::VirelAppManager* live) {
            if (live) HookAppManager();
        }));
    // The events above report only later changes, so instances that already exist are hooked by
    // hand. Both calls return early on null or on an instance that is already hooked.
    HookConnectionManager();
    HookAppManager();
    EvaluateCurrentState();
}

void VirelLocalNotificationManager::OnDisable() {
    // Cleared first, so that an InstanceChanged event cannot hook a link or supervisor again while
    // they are being released.
    ownSubscriptions_.Clear();
    UnhookConnectionManager();
    UnhookAppManager();
}

// --- Bindings ---

void VirelLocalNotificationManager::HookConnectionManager() {
    Kyt::ConnectionManager* link = Kyt::ConnectionManager::instance();
    // Hooking the same link twice would add a second set of subscriptions and run each handler
    // twice. With no link the old hook stays.
    if (!link || hookedConnectionManager_ == link) return;
    UnhookConnectionManager();
    hookedConnectionManager_ = link;
    connectionSubscriptions_.Add(link->OnBLEConnected.Subscribe(*this, [this] { EvaluateCurrentState(); }));
    connectionSubscriptions_.Add(link->OnBLEDisconnected.Subscribe(*this, [this] { ClearHardwareErrors(); }));
    connectionSubscriptions_.Add(
        link->OnBatteryPercentChanged.Subscribe(*this, [](int percent) { ApplyBatteryLevel(percent / 100.0f); }));
    connectionSubscriptions_.Add(link->OnErrorUpdateResponse.Subscribe(*this, [this](const Kyt::Bytes& data) {
        // The supervisor is consulted after the error codes, so its cartridge presence, when
        // known, has the last word on the missing-cassette event.
        ApplyHardwareErrors(data);
        EvaluateAppManagerState();
    }));
    connectionSubscriptions_.Add(
        link->OnCompanionBridgeConnected.Subscribe(*this, [] { ClearEvent(BridgeUnavailableEventId); }));
    connectionSubscriptions_.Add(
        link->OnCompanionBridgeDisconnected.Subscribe(*this, [this] { HandleBridgeDisconnected(); }));
    connectionSubscriptions_.Add(link->OnCompanionBridgeUnavailable.Subscribe(*this, [](const std::string& reason) {
        // The match ignores case and position: a reason such as "Desktop-Only feature" raises
        // nothing, while an empty reason does raise the event.
        if (engine::text::ToLowerInvariant(reason).find("desktop-only") == std::string::npos)
            RaiseBridgeUnavailable(reason);
    }));
    connectionSubscriptions_.Add(link->OnCompanionBridgeFallbackToNative.Subscribe(*this, [] {
        RaiseBridgeUnavailable("Using direct connection because the Companion bridge is unavailable.");
    }));
    // The link may have received a battery reading or an error status before it was hooked; this
    // picks up values whose events were missed.
    EvaluateConnectionManagerState();
}

void VirelLocalNotificationManager::UnhookConnectionManager() {
    // The group holds subscriptions of the hooked link alone, so clearing it detaches from that
    // link without touching ownSubscriptions_.
    connectionSubscriptions_.Clear();
    hookedConnectionManager_.Reset();
}

void VirelLocalNotificationManager::HookAppManager() {
    session::VirelAppManager* manager = session::VirelAppManager::Instance();
    if (!manager || hookedAppManager_ == manager) return;
    UnhookAppManager();
    hookedAppManager_ = manager;
    appManagerSubscription_ = manager->CartridgeRefreshEvent.Subscribe(*this, [this] { HandleCartridgeRefresh(); });
    EvaluateAppManagerState();
}

void VirelLocalNotificationManager::UnhookAppManager() {
    appManagerSubscription_.Reset();
    hookedAppManager_.Reset();
}

// --- Evaluation ---

void VirelLocalNotificationManager::EvaluateCurrentState() {
    if (IsMobileSurface()) ClearEvent(BridgeUnavailableEventId);
    // A level that is not yet known is skipped, so that a default value is not taken for a low
    // battery.
    if (const DeviceStatus* status = DeviceStatus::instance(); status && status->batteryLevelKnown)
        ApplyBatteryLevel(status->batteryLevel);
    // Runs after the status model's level, so when both sources have a reading the link's is
    // applied last. Percent becomes a fraction there: 25 gives 0.25, the scale of
    // LowBatteryThreshold.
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
    // Unknown presence is not absence: the event keeps its present state until the supervisor
    // knows whether a cartridge is inserted.
    if (!manager || !manager->HasKnownCartridgePresence()) return;
    if (manager->HasCartridgeInserted())
        ClearEvent(CassetteMissingEventId);
    else
        RaiseCatalogueEvent(CassetteMissingEventId, NoCartridgeErrorCode, "cassette_updates", "");
}

// A failed initialisation skips the battery, link and supervisor checks, but still scans the
// cassette level and best-by date from whatever status model exists.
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
    // The hook may be empty by now, so the current instance serves as a second source for the
    // reason. With neither, the reason is empty and counts as an unplanned disconnection.
    if (!link) link = Kyt::ConnectionManager::instance();
    const std::string reason = link ? link->LastDisconnectReason() : std::string();
    // A disconnection whose reason contains "manual", in any case, was asked for, so it clears the
    // warning instead of raising it.
    if (engine::text::ToLowerInvariant(reason).find("manual") != std::string::npos)
        ClearEvent(BridgeUnavailableEventId);
    else
        RaiseBridgeUnavailable(reason);
}

// Runs when BLE disconnects, since the device's errors can no longer be confirmed. The set and the
// inbox are emptied together so that they stay in agreement.
void VirelLocalNotificationManager::ClearHardwareErrors() {
    activeHardwareErrors_.clear();
    ClearEventsByPrefix(DeviceErrorEventPrefix);
    ClearEvent(DepletedChannelsEventId);
    // This id does not begin with DeviceErrorEventPrefix, so the prefix call cannot cover it.
    ClearEvent(CassetteMissingEventId);
}

}  // namespace virel::notifications
