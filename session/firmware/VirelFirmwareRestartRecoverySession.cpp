/*
 * Follows one reconnection after a firmware restart as a small phase machine. Begin opens it,
 * ObserveDisconnect moves it to Reconnecting, ObserveConnection or BeginValidation to Validating,
 * MarkReady to ReadyForHandoff, and Release back to Idle. The steps between Begin and Release do
 * nothing while idle, so a late link event cannot start a recovery. A connection counts only after
 * the disconnect was seen; otherwise the old link, still up before the restart, would pass for the
 * returned device.
 */
#include "session/firmware/VirelFirmwareRestartRecoverySession.h"

#include <string>

#include "platform/engine/Log.h"
#include "platform/engine/Text.h"

namespace virel::session {
namespace {

namespace text = engine::text;
using Phase = VirelFirmwareRestartRecoveryPhase;

// Blank text becomes "", other text is trimmed.
std::string Normalize(std::string_view value) { return text::Trim(value); }

void Log(const std::string& message) { engine::Debug::Log("[VirelFirmwareRestartRecoverySession] " + message); }

}  // namespace

std::string_view RecoveryPhaseName(VirelFirmwareRestartRecoveryPhase phase) {
    switch (phase) {
        case Phase::Idle: return "Idle";
        case Phase::WaitingForDisconnect: return "WaitingForDisconnect";
        case Phase::Reconnecting: return "Reconnecting";
        case Phase::Validating: return "Validating";
        case Phase::ReadyForHandoff: return "ReadyForHandoff";
    }
    // Reached only by a value outside the enum, such as one cast from an int.
    return "Idle";
}

// A configured 30 gives 75, while 120 stays 120.
float VirelFirmwareRestartRecoverySession::ResolveReconnectTimeoutSeconds(float configuredTimeoutSeconds) {
    return configuredTimeoutSeconds < MinimumReconnectTimeoutSeconds ? MinimumReconnectTimeoutSeconds
                                                                     : configuredTimeoutSeconds;
}

// None from a link that has already dropped must not erase the transport the caller knew before,
// hence the fallback.
KytConnectionTransportMode VirelFirmwareRestartRecoverySession::CaptureTransport(const DeviceStatusLink* manager,
                                                                               KytConnectionTransportMode fallback) {
    const KytConnectionTransportMode mode = VirelConnectedDevice::ActiveTransportMode(manager);
    return mode != KytConnectionTransportMode::None ? mode : fallback;
}

// Overwrites every field, so nothing of an earlier recovery carries over. A caller that already
// saw the link drop passes disconnectObserved as true and starts in Reconnecting.
void VirelFirmwareRestartRecoverySession::Begin(std::string_view owner, std::string_view expectedDeviceId,
                                                std::string_view expectedDeviceName,
                                                KytConnectionTransportMode transport, bool disconnectObserved) {
    source_ = Normalize(owner);
    if (source_.empty()) source_ = "unknown";
    expectedDeviceId_ = Normalize(expectedDeviceId);
    expectedDeviceName_ = Normalize(expectedDeviceName);
    validatedFirmwareVersion_.clear();
    disconnectObserved_ = disconnectObserved;
    phase_ = disconnectObserved ? Phase::Reconnecting : Phase::WaitingForDisconnect;
    transport_ = transport;
    Log("Recovery ownership started. source=" + source_ +
        ", transport=" + std::string(Kyt::API::TransportModeName(transport_)) +
        ", phase=" + std::string(RecoveryPhaseName(phase_)) + ", deviceId='" + engine::LogSafe(expectedDeviceId_) +
        "', deviceName='" + engine::LogSafe(expectedDeviceName_) + "'.");
}

// Applies in any active phase: a device that drops again after ReadyForHandoff goes back to
// Reconnecting.
void VirelFirmwareRestartRecoverySession::ObserveDisconnect() {
    if (!IsActive()) return;
    disconnectObserved_ = true;
    phase_ = Phase::Reconnecting;
}

bool VirelFirmwareRestartRecoverySession::ObserveConnection() {
    if (!IsActive() || !disconnectObserved_) return false;
    // A repeated connection event must not undo a validation that has already finished.
    if (phase_ != Phase::ReadyForHandoff) phase_ = Phase::Validating;
    return true;
}

// Unlike ObserveConnection, this also leaves ReadyForHandoff, so a device can be validated again.
void VirelFirmwareRestartRecoverySession::BeginValidation() {
    if (IsActive() && disconnectObserved_) phase_ = Phase::Validating;
}

// Needs only an active recovery; the caller decides beforehand whether the version is acceptable.
void VirelFirmwareRestartRecoverySession::MarkReady(std::string_view firmwareVersion) {
    if (!IsActive()) return;
    validatedFirmwareVersion_ = Normalize(firmwareVersion);
    phase_ = Phase::ReadyForHandoff;
    Log("Reconnected device is ready for ownership handoff. source=" + source_ +
        ", transport=" + std::string(Kyt::API::TransportModeName(transport_)) + ", firmwareVersion='" +
        engine::LogSafe(validatedFirmwareVersion_) + "'.");
}

// With id "A1" and name "Kit" expected, "a1" matches under any name, "B2" named "kit" matches by
// name, and "B2" named "Other" does not match.
bool VirelFirmwareRestartRecoverySession::MatchesDevice(std::string_view deviceId, std::string_view deviceName) const {
    const std::string id = Normalize(deviceId);
    const std::string name = Normalize(deviceName);
    if (!expectedDeviceId_.empty() && text::EqualsIgnoreCase(expectedDeviceId_, id)) return true;
    // With neither an id nor a name expected, any device matches; with only an id expected, the
    // mismatch above is final.
    if (expectedDeviceName_.empty()) return expectedDeviceId_.empty();
    if (!text::EqualsIgnoreCase(expectedDeviceName_, name)) return false;
    if (!expectedDeviceId_.empty())
        Log("Matched restarted device by name only. source=" + source_ + ", expectedDeviceId='" +
            engine::LogSafe(expectedDeviceId_) + "', deviceId='" + engine::LogSafe(id) + "', deviceName='" +
            engine::LogSafe(name) + "'.");
    return true;
}

void VirelFirmwareRestartRecoverySession::Release(std::string_view reason) {
    // Logged before the reset, which wipes the source and phase the message needs.
    if (IsActive())
        Log("Recovery ownership released. source=" + source_ + ", phase=" + std::string(RecoveryPhaseName(phase_)) +
            ", reason=" + engine::LogSafe(Normalize(reason)) + ".");
    *this = VirelFirmwareRestartRecoverySession();
}

}  // namespace virel::session
