// Disconnect reasons, manual disconnect, the clean-up after any disconnect and the deferred notice.
#include "link/connection/ConnectionInternal.h"
#include "link/connection/ConnectionManager.h"
#include "link/protocol/MessageQueueManager.h"
#include "link/protocol/MessageTypes.h"
#include "link/windows/WinBLEManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace Kyt {
namespace {
using Category = API::KytLogCategory;
using detail::Bool;
namespace text = virel::engine::text;

double Now() { return virel::engine::Time::Realtime(); }

}  // namespace

// A blank reason is ignored, so it can't wipe one queued earlier; a non-blank one replaces it. The
// reason stays pending until Disconnected() takes it.
void ConnectionManager::QueueDisconnectReason(std::string_view reason) {
    if (detail::IsBlank(reason)) return;
    _pendingDisconnectReason = text::Trim(reason);
    hasPendingDisconnectReason_ = true;
}

std::string ConnectionManager::PeekDisconnectReason(std::string_view fallback) const {
    return hasPendingDisconnectReason_ ? _pendingDisconnectReason : std::string(fallback);
}

// Prefixes match in any case: "LifecycleDisable" suppresses a reconnect through "Lifecycle", while
// "ProtocolLivenessProbeTimeout:focus" matches none and leaves it allowed.
bool ConnectionManager::ShouldSuppressAutoReconnectForDisconnectReason(std::string_view reason) {
    if (detail::IsBlank(reason)) return false;
    for (std::string_view prefix : {"Manual", "ProtocolInitializationFailed", "Lifecycle", "ApplicationQuit"})
        if (text::StartsWithIgnoreCase(reason, prefix)) return true;
    return text::EqualsIgnoreCase(reason, "CompanionBridgeManualDisconnect");
}

void ConnectionManager::Disconnect() {
    // Callers with a more exact reason queue it first. This default begins with "Manual", so it
    // also suppresses auto-reconnect.
    if (!hasPendingDisconnectReason_) QueueDisconnectReason("ManualDisconnect");
    const std::string reason = PeekDisconnectReason({});
    KytLog::Info(Category::Connection,
                 (isConnected ? "Disconnect requested. reason=" : "Disconnect requested while not connected. reason=") +
                     virel::engine::LogSafe(reason),
                 this);
    // Goes out before the transport is told to drop the link, while there is still something to
    // write to.
    if (CanDispatchOutboundPacket("Disconnect state write")) {
        const std::uint8_t idle = 0;
        SendData(API::ToInt(API::MessageTypes::DEVICE_SET_STATE), -1, std::span(&idle, 1));
    }
    if (deviceState == DeviceState::BLE_STATE && kytBLEDevice) DisconnectDevice(kytBLEDevice);
    if (WinBLEManager* transport = WindowsTransport(); transport && deviceState == DeviceState::BLE_STATE)
        BeginWindowsDisconnect(*transport);
    Disconnected();
}

void ConnectionManager::Disconnected() {
    // Copied first because ClearProtocolLivenessProbe() wipes both; the closing event needs them.
    const bool probeWasRunning = protocolLivenessProbeInProgress_;
    const std::string probeTrigger = _protocolLivenessProbeTrigger;
    ClearProtocolLivenessProbe();

    // Must run before the status bytes are cleared below. Bytes 0, 2 count as sleep even when the
    // sleeping flag is false.
    lastDisconnectWasDeviceSleep_ =
        bIsDeviceSleeping || std::find(latestErrorStatusBytes_.begin(), latestErrorStatusBytes_.end(),
                                       SLEEP_ERROR_CODE) != latestErrorStatusBytes_.end();

    // Takes the pending reason, so it can't label a later disconnect. A drop nobody announced
    // becomes "ExternalOrUnknown", which does not suppress auto-reconnect.
    lastDisconnectReason_ = hasPendingDisconnectReason_ ? _pendingDisconnectReason : "ExternalOrUnknown";
    _pendingDisconnectReason.clear();
    hasPendingDisconnectReason_ = false;
    lastDisconnectSuppressesAutoReconnect_ = ShouldSuppressAutoReconnectForDisconnectReason(lastDisconnectReason_);

    // Worked out before the fields below are reset; afterwards all four would read as no link and
    // no listener would be told.
    const bool shouldNotify = isConnected || _isConnecting || !connectionType.empty() || _waitingForNotificationReady;
    const bool suppressNotify = _isLifecycleShuttingDown || !detail::IsAppPlaying() || !isActiveAndEnabled();

    isConnected = false;
    isConnectedDeviceModelReadPending_ = false;
    expectDeviceModelReadOnNextConnection = false;
    ClearConnectedDeviceModel();
    connectionType.clear();
    _isConnecting = false;
    _connectingDeviceId.clear();
    latestErrorStatusBytes_.clear();
    StopConnectTimeout();
    errorStatusVersion_ = 0;
    lastBatteryPercent_ = UnknownBatteryPercent;
    UnbindAndroidBleDeviceCallbacks();
    kytBLEDevice.reset();
    bIsSubbedToReadyState = false;
    ResetSubscriptionBookkeeping();
    _waitingForNotificationReady = false;
    // Emptied before the queue is resumed below, so requests meant for the old link are gone by
    // then.
    MessageQueueManager::ClearPendingMessagesForDisconnect();
    StopSubscriptionGuard();
    if (MessageQueueManager::IsPaused()) MessageQueueManager::ResumeQueue();
    MessageQueueManager::ResetDeviceAppConnectState();
    // An upload cut off by the disconnect starts over on the next link; a late answer resumes nothing.
    StopCsvUpload();
    bcanUploadCSV = true;
    SetActiveTransportMode(TransportMode::None);

    if (shouldNotify) {
        if (suppressNotify) {
            // The notice stays owed, and Update() delivers it once the link object is active
            // again.
            QueueDeferredDisconnectNotification(false);
        } else {
            // The event raised next also covers an older owed notice; keeping that one would
            // report the disconnect twice.
            ClearDeferredDisconnectNotification();
            OnBLEDisconnected.Raise();
        }
    }
    KytLog::Info(Category::Connection,
                 "Disconnected. reason=" + virel::engine::LogSafe(lastDisconnectReason_) +
                     ", shouldNotify=" + Bool(shouldNotify) + ", suppressNotify=" + Bool(suppressNotify),
                 this);
    // Only for a probe this clean-up cut short. CompleteProtocolLivenessRevalidation() clears its
    // probe before it disconnects, so the event is not raised twice.
    if (probeWasRunning) ProtocolLivenessRevalidationCompleted.Raise(false, probeTrigger);
}

// --- Deferred notice ---

void ConnectionManager::QueueDeferredDisconnectNotification(bool resetDispatchWindow) {
    const bool wasOwed = _pendingDeferredDisconnectNotification;
    _pendingDeferredDisconnectNotification = true;
    // The first queueing sets the start of the delay. Later ones keep it unless a reset is asked
    // for, so repeated calls can't keep pushing the notice back.
    if (resetDispatchWindow || !wasOwed || _deferredDisconnectQueuedRealtime < 0)
        _deferredDisconnectQueuedRealtime = Now();
}

void ConnectionManager::ClearDeferredDisconnectNotification() {
    _pendingDeferredDisconnectNotification = false;
    _deferredDisconnectQueuedRealtime = -1;
}

void ConnectionManager::FlushDeferredDisconnectNotification() {
    if (!_pendingDeferredDisconnectNotification || !IsLinkActive()) return;
    // A new attempt or link makes the old notice stale, so it is dropped unsent.
    if (_isConnecting || isConnected) {
        ClearDeferredDisconnectNotification();
        return;
    }
    if (_deferredDisconnectQueuedRealtime < 0) _deferredDisconnectQueuedRealtime = Now();
    // Queued at 10.0 s, the notice waits at 10.1 and goes out at 10.2; the epsilon absorbs
    // rounding at that edge.
    if (Now() - _deferredDisconnectQueuedRealtime + virel::engine::kTimeEpsilon < DeferredDisconnectInitialDelaySeconds)
        return;
    // Cleared before raising, so a notice queued by a listener survives.
    ClearDeferredDisconnectNotification();
    OnBLEDisconnected.Raise();
}

}  // namespace Kyt
