#pragma once
// The connection side of the preference service: it hooks the device link, records each new
// connection and starts the status model's session for it, and runs the shared background
// auto-reconnect to the saved device after start-up, a disconnect and a failed attempt, unless a
// foreground flow owns connection automation (VirelConnectionAutomationCoordinator).
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "session/preferences/VirelPreferencesConnectionHooks.h"

namespace Kyt {
class ConnectionManager;
}

namespace virel::session {

class VirelPreferencesService;

class VirelSharedAutoReconnect final : public VirelPreferencesConnectionHooks {
public:
    static constexpr float AutoReconnectStartupDelaySeconds = 0.75f;
    static constexpr float AutoReconnectRetryDelaySeconds = 2;
    static constexpr int AutoReconnectMaxRetryAttempts = 3;
    static constexpr int SerialAutoConnectBaudRate = 115200;

    // Installs a new one as the preference service's connection hooks.
    static void Install();
    // The installed one, or null.
    static VirelSharedAutoReconnect* Current();

    void OnServiceEnabled() override;
    void OnServiceFrame() override;
    void OnServiceDisabled() override;
    // No attempt made, not suppressed, retry count 0, then queued after the start-up delay.
    void RearmAutoReconnect() override;
    // Retry count 0, queue cleared, and the link's queued BLE reconnect activity stopped.
    void StopAutoReconnect() override;
    // As StopAutoReconnect, but only the link's saved-device target is cleared.
    void StopForBluetoothOff();
    void ForgetRetries();
    // No attempt made, not suppressed, retry count 0; the queue is left as it is.
    void ResetAutoReconnectState();

    void SuppressAutoReconnectForCurrentSession();
    // Lifts the suppression only: nothing is queued until a disconnect or a re-arming change.
    void ResumeAutoReconnectForCurrentSession();
    void QueueAutoReconnectIfPossible(float delaySeconds);
    void ScheduleAutoReconnectRetryAfterFailure(std::string_view reason);
    void TryBeginQueuedAutoReconnect();
    bool TryBeginPreferredConnection();
    // A fresh pairing scan; lifts a suppression even when it does not start.
    bool TryBeginNewDevicePairing();
    // The desktop's serial auto-connect on link: true while it runs or when it connected at once; a
    // failure at once leaves its user-facing text in LastConnectionActionFailureReason.
    bool TryBeginSerialAutoConnection(Kyt::ConnectionManager* link);
    const std::string& LastConnectionActionFailureReason() const { return lastConnectionActionFailureReason_; }

    // Hooks the live link now and each time another becomes live, until the service is disabled.
    void FollowLiveLink();
    void HookConnectionManager();
    void UnhookConnectionManager();
    void EnsureCurrentConnectionSessionHandled();
    void HandleConnected();
    void HandleDisconnected();
    void HandleConnectionAttemptFailed(const std::string& reason);
    // As a failed BLE attempt, after leaving the serial failure's text as the action's failure reason.
    void HandleSerialConnectionAttemptFailed(const std::string& reason);

    // -1 when nothing is queued.
    double AutoReconnectNotBeforeRealtime() const { return notBeforeRealtime_; }
    int AutoReconnectRetryAttempts() const { return retryAttempts_; }

private:
    static VirelPreferencesService* Service();
    void ClearQueue() { notBeforeRealtime_ = -1; }
    void StopBleReconnectAttemptForDisabledAutoReconnect();

    engine::Subscription instanceSubscription_;  // while the service is enabled
    engine::Ref<Kyt::ConnectionManager> hooked_;
    engine::SubscriptionGroup linkSubscriptions_;  // to hooked_'s events
    engine::Ref<Kyt::ConnectionManager> handled_;
    std::uint32_t handledSessionId_ = 0;
    std::string lastConnectionActionFailureReason_;
    bool attempted_ = false;
    bool suppressed_ = false;
    int retryAttempts_ = 0;
    double notBeforeRealtime_ = -1;
    std::string deferralOwner_;
};

}  // namespace virel::session
