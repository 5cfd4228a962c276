#pragma once
// Who owns the reconnection after a firmware restart, which device it expects back, over which
// transport, and how far the reconnection has come. One record per setup flow, held for the flow's
// lifetime; it talks to nothing but the log and, when asked, the link's active transport.
#include <string>
#include <string_view>

#include "session/settings/VirelConnectedDevice.h"

namespace virel::session {

enum class VirelFirmwareRestartRecoveryPhase : int {
    Idle = 0,
    WaitingForDisconnect = 1,
    Reconnecting = 2,
    Validating = 3,
    ReadyForHandoff = 4,
};

std::string_view RecoveryPhaseName(VirelFirmwareRestartRecoveryPhase phase);

class VirelFirmwareRestartRecoverySession {
public:
    static constexpr float MinimumReconnectTimeoutSeconds = 75.0f;

    VirelFirmwareRestartRecoveryPhase Phase() const { return phase_; }
    KytConnectionTransportMode Transport() const { return transport_; }
    const std::string& ExpectedDeviceId() const { return expectedDeviceId_; }
    const std::string& ExpectedDeviceName() const { return expectedDeviceName_; }
    const std::string& ValidatedFirmwareVersion() const { return validatedFirmwareVersion_; }
    bool DisconnectObserved() const { return disconnectObserved_; }
    bool IsActive() const { return phase_ != VirelFirmwareRestartRecoveryPhase::Idle; }
    bool IsReadyForHandoff() const { return phase_ == VirelFirmwareRestartRecoveryPhase::ReadyForHandoff; }

    // Never below the minimum reconnect time-out.
    static float ResolveReconnectTimeoutSeconds(float configuredTimeoutSeconds);
    // The link's active transport, else the fallback (no link, or a link that reports none).
    static KytConnectionTransportMode CaptureTransport(const DeviceStatusLink* manager,
                                                       KytConnectionTransportMode fallback);

    // Starts over whatever the current phase.
    void Begin(std::string_view owner, std::string_view expectedDeviceId, std::string_view expectedDeviceName,
               KytConnectionTransportMode transport, bool disconnectObserved);
    void ObserveDisconnect();
    // False, changing nothing, while idle or before the expected disconnect was seen.
    bool ObserveConnection();
    void BeginValidation();
    void MarkReady(std::string_view firmwareVersion);
    // By id when one is expected; else by name. A device can come back from a restart under another
    // id, so an id mismatch still matches by name (and is logged).
    bool MatchesDevice(std::string_view deviceId, std::string_view deviceName) const;
    // Back to the initial values.
    void Release(std::string_view reason);

private:
    std::string source_ = "unknown";
    VirelFirmwareRestartRecoveryPhase phase_ = VirelFirmwareRestartRecoveryPhase::Idle;
    KytConnectionTransportMode transport_ = KytConnectionTransportMode::None;
    std::string expectedDeviceId_;
    std::string expectedDeviceName_;
    std::string validatedFirmwareVersion_;
    bool disconnectObserved_ = false;
};

}  // namespace virel::session
