#pragma once
// Turns the conditions of the device link, the status model, the session supervisor, the firmware
// check and the app's own runs into local inbox events: raised when a condition starts, cleared
// when it ends. A persistent single instance created before the first scene.
// Main thread only.
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "session/firmware/VirelFirmwareCheckResult.h"

namespace Kyt {
class ConnectionManager;
}

namespace virel::session {
class DeviceStatus;
class VirelAppManager;
}  // namespace virel::session

namespace virel::notifications {

class VirelLocalNotificationManager final : public engine::Component {
    VIREL_COMPONENT("VirelLocalNotificationManager")

public:
    static constexpr std::string_view RootName = "Virel Local Notification Manager";
    static constexpr std::string_view LocalEventSource = "local_app_event";
    static constexpr std::string_view PreviousSessionOpenKey = "virel_local_notifications_previous_session_open_v1";
    static constexpr float LowBatteryThreshold = 0.25f;
    static constexpr float LowBatteryClearThreshold = 0.3f;
    static constexpr int CartridgeBurstLowThreshold = 80000;
    static constexpr int NoCartridgeErrorCode = 1;
    static constexpr int DeviceSleepStatusCode = 2;
    static constexpr std::string_view LowBatteryEventId = "local_device_battery_low";
    static constexpr std::string_view CassetteLowEventId = "local_cassette_running_low";
    static constexpr std::string_view CassetteExpiredEventId = "local_cassette_expired";
    static constexpr std::string_view CassetteMissingEventId = "local_cassette_not_detected";
    static constexpr std::string_view BridgeUnavailableEventId = "local_bridge_cannot_connect";
    static constexpr std::string_view AppCrashEventId = "local_app_crash_detected";
    static constexpr std::string_view FirmwareUpdateEventId = "local_firmware_update_available";
    static constexpr std::string_view DeviceErrorEventPrefix = "local_device_error_";
    static constexpr std::string_view DepletedChannelsEventId = "local_device_error_depleted_channels";

    static VirelLocalNotificationManager* EnsureInstance();
    static VirelLocalNotificationManager* Instance();
    // The start-up hook: creates the manager before the first scene.
    static void Bootstrap();

    // UpdateAvailable raises the firmware event, UpToDate clears it; anything else (or none) nothing.
    static void ReportFirmwareCheckResult(const session::VirelFirmwareCheckResult* result, std::string_view surface);
    static void ReportAppCrashDetected(std::string_view details);
    static void ClearAppCrashDetected();
    // A reportable code raises its event (details appended to the catalogue's body); code 2, the
    // device's sleep status, clears its event instead.
    static void ReportLocalDeviceError(int errorCode, std::string_view details);
    static void ClearLocalDeviceError(int errorCode);

    // False when there is no inbox service or the inbox refuses the event.
    static bool UpsertEvent(std::string_view id, std::string_view title, std::string_view body,
                            std::string_view category, std::string_view severity, std::string_view deepLink,
                            std::string_view actionLabel, bool toastEligible, bool nativeAlertEligible);
    static bool ClearEvent(std::string_view id);
    static bool ClearEventsByPrefix(std::string_view prefix);

    // "local_device_error_" and at least two lower-case hexadecimal digits (a negative code is 0).
    static std::string BuildHardwareErrorEventId(int code);
    // "3", "3 and 5", "1, 2, and 3".
    static std::string FormatChannelList(const std::vector<int>& sortedChannels);
    // "mobile", "desktop" or "app" by the active scene's name, else the trimmed name.
    static std::string ResolveCurrentSurface();

    const std::set<int>& ActiveHardwareErrors() const { return activeHardwareErrors_; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;

private:
    // Bindings.
    void HookConnectionManager();
    void UnhookConnectionManager();
    void HookAppManager();
    void UnhookAppManager();
    void MarkSessionClosed();

    // Evaluation.
    void EvaluateCurrentState();
    void EvaluateConnectionManagerState();
    void EvaluateAppManagerState();
    void HandleInitComplete(bool success);
    void HandleCartridgeRefresh();
    void HandleBridgeDisconnected();
    void ClearHardwareErrors();

    // Events (VirelLocalNotificationEvents.cpp).
    static void ApplyBatteryLevel(float level);
    static void ScanCassetteLevel(const session::DeviceStatus& status);
    static void ScanCassetteBestBy(const session::DeviceStatus& status);
    static void RaiseCatalogueEvent(std::string_view id, int code, std::string_view category,
                                    std::string_view details);
    void ApplyHardwareErrors(const std::vector<std::uint8_t>& codes);
    static void UpsertDepletedChannelsNotification(std::vector<int> channels);
    static void ApplyFirmwareCheckResult(const session::VirelFirmwareCheckResult& result);
    static void RaiseBridgeUnavailable(std::string_view reason);
    static bool IsMobileSurface();
    static bool IsDesktopBridgeSurface();
    static std::string CassetteOrderUrl();

    engine::Ref<Kyt::ConnectionManager> hookedConnectionManager_;
    engine::Ref<session::VirelAppManager> hookedAppManager_;
    engine::SubscriptionGroup connectionSubscriptions_;
    engine::Subscription appManagerSubscription_;
    // The status model, scene loads, quitting and the two instances' coming and going.
    engine::SubscriptionGroup ownSubscriptions_;
    std::set<int> activeHardwareErrors_;
    bool appQuitting_ = false;
};

}  // namespace virel::notifications
