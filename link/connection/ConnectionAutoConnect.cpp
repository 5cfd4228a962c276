// Saved-device auto-connect, the global auto-connect request and cancelling an attempt.
#include "link/connection/ConnectionInternal.h"
#include "link/connection/ConnectionManager.h"
#include "link/windows/WinBLEManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace Kyt {
namespace {
using Category = API::KytLogCategory;
namespace text = virel::engine::text;

double Now() { return virel::engine::Time::Realtime(); }
// The small tolerance lets a deadline count as reached when rounding leaves the clock a hair short
// of it.
bool Reached(double deadline) { return Now() + virel::engine::kTimeEpsilon >= deadline; }

}  // namespace

bool ConnectionManager::BeginBleAutoConnectToDevice(std::string_view targetDeviceId, std::string_view targetDeviceName,
                                                    BLEConnectionStyle connectionStyle) {
    // A refusal here or for two blank values leaves an earlier target untouched, since nothing has
    // been written yet.
    if (isConnected || IsConnectingInProgress()) return false;
    const std::string id = text::Trim(targetDeviceId);
    const std::string name = text::Trim(targetDeviceName);
    if (id.empty() && name.empty()) return false;
    _bleAutoConnectNameFallbackCandidates.clear();
    // Minus one means that no timer is running; the checks below test for a negative value.
    _bleAutoConnectNameFallbackReadyAt = -1;
    _bleAutoConnectTargetDeviceId = id;
    _bleAutoConnectTargetDeviceName = name;
    _bleAutoConnectTargetActive = true;
    _preserveBleAutoConnectTargetForNextInit = true;
    _bleAutoConnectDiscoveryDeadline = Now() + BleAutoConnectDiscoveryTimeoutSeconds;
    // Runs last, so a device reported during Init already meets a complete target and a running
    // deadline.
    Init(DeviceState::BLE_STATE, connectionStyle);
    return true;
}

void ConnectionManager::ClearBleAutoConnectTarget() {
    _bleAutoConnectTargetActive = false;
    _preserveBleAutoConnectTargetForNextInit = false;
    _bleAutoConnectTargetDeviceId.clear();
    _bleAutoConnectTargetDeviceName.clear();
    _bleAutoConnectDiscoveryDeadline = -1;
    _bleAutoConnectNameFallbackCandidates.clear();
    _bleAutoConnectNameFallbackReadyAt = -1;
}

void ConnectionManager::TryAutoConnectDiscoveredDevice(const DevicePtr& device) {
    if (!_bleAutoConnectTargetActive || !device || !device->nativeDeviceRef.has_value()) return;
    if (isConnected || IsConnectingInProgress()) return;
    // A matching id is conclusive and connects at once. A matching name is not, as several devices
    // can share it, so it is only collected below.
    if (!_bleAutoConnectTargetDeviceId.empty() &&
        text::EqualsIgnoreCase(_bleAutoConnectTargetDeviceId, device->deviceId)) {
        ConnectToBleAutoConnectTarget(device, "saved BLE device ID");
        return;
    }
    if (_bleAutoConnectTargetDeviceName.empty() ||
        !text::EqualsIgnoreCase(_bleAutoConnectTargetDeviceName, device->deviceName) ||
        detail::IsBlank(device->deviceId))
        return;
    // Keyed by id, so a device discovered repeatedly counts once in the later uniqueness test.
    _bleAutoConnectNameFallbackCandidates[text::Trim(device->deviceId)] = device;
    // The first name match starts the wait and later ones do not extend it. Until it ends, an id
    // match can still win.
    if (_bleAutoConnectNameFallbackReadyAt < 0)
        _bleAutoConnectNameFallbackReadyAt = Now() + BleAutoConnectNameFallbackDelaySeconds;
}

void ConnectionManager::TryCompleteBleAutoConnectNameFallback() {
    if (!_bleAutoConnectTargetActive || _bleAutoConnectNameFallbackReadyAt < 0 ||
        !Reached(_bleAutoConnectNameFallbackReadyAt))
        return;
    // Each wait is decided once. A later name match can start another, and the candidates
    // collected so far still count in it.
    _bleAutoConnectNameFallbackReadyAt = -1;
    if (isConnected || IsConnectingInProgress()) return;
    const auto count = _bleAutoConnectNameFallbackCandidates.size();
    // Only a single candidate is unambiguous. With two, say, nothing is chosen, but the target
    // stays active and an id match can still connect before the discovery deadline.
    if (count == 1) {
        // Copied because connecting clears the map that holds it.
        const DevicePtr candidate = _bleAutoConnectNameFallbackCandidates.begin()->second;
        if (candidate && candidate->nativeDeviceRef.has_value()) {
            ConnectToBleAutoConnectTarget(candidate, "unique saved BLE device name");
            return;
        }
    }
    KytLog::Info(Category::Connection,
                 "Saved BLE name fallback remains manual because " + std::to_string(count) +
                     " matching devices were discovered.",
                 this);
}

void ConnectionManager::ConnectToBleAutoConnectTarget(const DevicePtr& cpDevice, std::string_view matchReason) {
    KytLog::Info(Category::Connection,
                 "Auto-connecting by " + std::string(matchReason) + ": " +
                     virel::engine::LogSafe(cpDevice->deviceName) + " (" + virel::engine::LogSafe(cpDevice->deviceId) +
                     ")",
                 this);
    // Cleared before connecting, so further discoveries cannot start a second attempt for the same
    // target.
    ClearBleAutoConnectTarget();
    ConnectToDevice(cpDevice->nativeDeviceRef);
}

void ConnectionManager::CheckBleAutoConnectDiscoveryTimeout() {
    if (!_bleAutoConnectTargetActive || _bleAutoConnectDiscoveryDeadline < 0 ||
        !Reached(_bleAutoConnectDiscoveryDeadline))
        return;
    // The deadline is left as it is here. If the running attempt ends with the target still
    // active, the next check reports the timeout.
    if (isConnected || IsConnectingInProgress()) return;
    // Copied before the target is cleared, with the name preferred over the id for the log.
    const std::string target =
        _bleAutoConnectTargetDeviceName.empty() ? _bleAutoConnectTargetDeviceId : _bleAutoConnectTargetDeviceName;
    KytLog::Warning(Category::Connection,
                    "Saved BLE device was not discovered within " +
                        text::FormatNumber(BleAutoConnectDiscoveryTimeoutSeconds, "0.#") + "s; " +
                        "allowing retry or manual selection. target=" + virel::engine::LogSafe(target),
                    this);
    // Cleared before the event, so a listener can begin a new auto-connect without having its
    // target wiped afterwards.
    ClearBleAutoConnectTarget();
    OnBLEConnectionAttemptFailed.Raise("AutoConnectDiscoveryTimeout");
}

void ConnectionManager::GlobalAutoConnect(bool /*allowBleFallback*/) {
    if (!IsLinkActive()) return;
    ClearDeferredDisconnectNotification();
    if (isConnected || IsConnectingInProgress()) return;
    // The manager picks no device here; whoever listens to this event does the connecting.
    HandleBLEOnGlobalConnect.Raise();
}

void ConnectionManager::CancelGlobalAutoConnect() {
    ++serialAttemptCounter_;
    StopScan();
    // An established link is left alone: only the search and the attempt state are cleared, while
    // the device and its subscriptions stay.
    if (isConnected) {
        ClearAttemptState();
        return;
    }
    // Comes before ClearAttemptState because the cancellation itself looks at _isConnecting.
    if (_isConnecting && deviceState == DeviceState::BLE_STATE) CancelPendingBleConnectionAttempt();
    ClearAttemptState();
    // Still set only if the branch above did not run. The device is then unbound and released
    // without a disconnect request.
    if (kytBLEDevice) {
        UnbindAndroidBleDeviceCallbacks();
        kytBLEDevice.reset();
    }
    bIsSubbedToReadyState = false;
    _waitingForNotificationReady = false;
    // Without this the guard could run out later and report a setup failure for an attempt that
    // was cancelled.
    StopSubscriptionGuard();
}

void ConnectionManager::CancelPendingBleConnectionAttempt() {
    if (WinBLEManager* transport = WindowsTransport(); transport && _isConnecting && !isConnected)
        transport->CancelPendingOperations(true);
    if (!kytBLEDevice) return;
    const auto device = kytBLEDevice;
    // Unbound first, so the disconnect below does not come back as a lost connection. The local
    // copy keeps the device alive meanwhile.
    UnbindAndroidBleDeviceCallbacks();
    DisconnectDevice(device);
    kytBLEDevice.reset();
}

void ConnectionManager::PrepareForSerialAutoConnect() {
    ClearDeferredDisconnectNotification();
    StopScan();
    ClearAttemptState();
}

}  // namespace Kyt
