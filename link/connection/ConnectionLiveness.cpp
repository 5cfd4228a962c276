// The protocol liveness probe: after the app comes back, check that the device still answers.
#include "link/connection/ConnectionInternal.h"
#include "link/connection/ConnectionManager.h"
#include "link/protocol/KytMessage.h"
#include "link/protocol/MessageQueueManager.h"
#include "link/protocol/MessageTypes.h"

namespace Kyt {
namespace {
using Category = API::KytLogCategory;
using API::MessageTypes;
using detail::Bool;
namespace text = virel::engine::text;
}  // namespace

// Only native BLE is probed; for another transport, or none, the answer is false.
bool ConnectionManager::ShouldBeginProtocolLivenessRevalidation(bool managedConnected, TransportMode transportMode,
                                                                bool revalidationAlreadyInProgress) {
    return managedConnected && transportMode == TransportMode::NativeBle && !revalidationAlreadyInProgress;
}

// A link believed up is stale when the peripheral is missing or reports itself disconnected:
// (true, NativeBle, true, false) gives true, and so does (true, NativeBle, false, true).
bool ConnectionManager::ShouldDisconnectStaleAppleBleSession(bool managedConnected, TransportMode transportMode,
                                                             bool hasPeripheral, bool nativePeripheralConnected) {
    return managedConnected && transportMode == TransportMode::NativeBle && !(hasPeripheral && nativePeripheralConnected);
}

bool ConnectionManager::TryBeginProtocolLivenessRevalidation(std::string_view trigger) {
    // A running probe counts as success and keeps its first trigger, so focus and resume arriving
    // together start one probe.
    if (protocolLivenessProbeInProgress_) return true;
    if (!ShouldBeginProtocolLivenessRevalidation(isConnected, activeTransportMode, false)) return false;
    const std::string name = detail::IsBlank(trigger) ? std::string("manual") : text::Trim(trigger);
    const Frame probe = KytMessage::CreateMessage(API::ToInt(MessageTypes::DEVICE_STATE_REQUEST), -1);
    if (!probe) return false;
    // Filled in before the request is queued, because the completion and time-out listeners
    // recognise the probe by these fields.
    _protocolLivenessProbeTrigger = name;
    _protocolLivenessProbeSessionId = connectionSessionId_;
    _protocolLivenessProbeRequest = probe;
    protocolLivenessProbeInProgress_ = true;
    KytLog::Info(Category::Connection,
                 "Starting BLE protocol liveness revalidation. trigger=" + name + ", " +
                     "session=" + std::to_string(connectionSessionId_) + ", sleeping=" + Bool(bIsDeviceSleeping),
                 this);
    MessageQueueManager::AddNext(probe, static_cast<std::uint8_t>(API::ToInt(MessageTypes::DEVICE_STATE_RESPONSE)));
    return true;
}

void ConnectionManager::RevalidateConnectionAfterForeground(std::string_view trigger) {
    (void)TryBeginProtocolLivenessRevalidation(trigger);
}

// Compares with the stored request, so completions of ordinary requests on the same queue are
// ignored.
bool ConnectionManager::IsTrackedProtocolLivenessProbe(const Frame& request) const {
    return protocolLivenessProbeInProgress_ && _protocolLivenessProbeRequest && request == _protocolLivenessProbeRequest;
}

void ConnectionManager::ClearProtocolLivenessProbe() {
    protocolLivenessProbeInProgress_ = false;
    _protocolLivenessProbeRequest = Frame();
    _protocolLivenessProbeSessionId = 0;
    _protocolLivenessProbeTrigger.clear();
}

void ConnectionManager::CompleteProtocolLivenessRevalidation(bool success, bool disconnectOnFailure) {
    // A probe ends once: a second signal, or one after a disconnect has cleared it, does nothing.
    if (!protocolLivenessProbeInProgress_) return;
    const std::string trigger = _protocolLivenessProbeTrigger;
    const std::uint32_t session = _protocolLivenessProbeSessionId;
    // Cleared before Disconnect() can run; Disconnected() would otherwise see a running probe and
    // raise the failure event a second time.
    ClearProtocolLivenessProbe();
    // The link may have dropped or been replaced since the start. A reply for session 4 while
    // session 5 is up counts as failed, yet leaves session 5 alone.
    const bool sessionStillCurrent = isConnected && connectionSessionId_ == session;
    if (success && sessionStillCurrent) {
        KytLog::Info(Category::Connection,
                     "BLE protocol liveness revalidation succeeded. trigger=" + trigger +
                         ", session=" + std::to_string(session),
                     this);
        ProtocolLivenessRevalidationCompleted.Raise(true, trigger);
        return;
    }
    KytLog::Warning(Category::Connection,
                    "BLE protocol liveness revalidation failed. trigger=" + trigger +
                        ", session=" + std::to_string(session) + ", " +
                        "sessionStillCurrent=" + Bool(sessionStillCurrent),
                    this);
    if (sessionStillCurrent && disconnectOnFailure) {
        // This reason matches none of the suppressing prefixes, so auto-reconnect stays allowed.
        QueueDisconnectReason("ProtocolLivenessProbeTimeout:" + trigger);
        Disconnect();
    }
    // If a disconnect was asked for, its clean-up has already run, and listeners hear of the
    // failure after it.
    ProtocolLivenessRevalidationCompleted.Raise(false, trigger);
}

}  // namespace Kyt
