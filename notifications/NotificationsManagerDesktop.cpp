// The desktop side of the permission: the macOS request, refresh and legacy migration, the Windows
// grant, and the one confirmation notification after a desktop grant.
#include <random>

#include "notifications/NotificationsManager.h"
#include "notifications/mac/VirelMacNotificationBridge.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/storage/KeyValueStore.h"

namespace virel::notifications {

using engine::Debug;
using engine::Task;
using MacBridge = VirelMacNotificationBridge;
using MacStatus = VirelMacNotificationAuthorizationStatus;
using storage::Prefs;

namespace {

// A new GUID's 32 lower-case hexadecimal digits.
std::string NewGuidHex() {
    std::random_device device;
    std::uint8_t bytes[16];
    for (auto& byte : bytes) byte = static_cast<std::uint8_t>(device());
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0f) | 0x40);
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3f) | 0x80);
    return engine::text::ToHex(bytes);
}

}  // namespace

Task<bool> NotificationsManager::RequestMacNotificationPermissionAsync() {
    if (!MacBridge::IsMacPlayer()) return Task<bool>::FromResult(false);
    // Concurrent callers share one OS request.
    if (!macPermissionRequestTask_.Valid() || macPermissionRequestTask_.IsCompleted())
        macPermissionRequestTask_ = RunMacPermissionRequestAsync();
    return macPermissionRequestTask_;
}

Task<bool> NotificationsManager::RunMacPermissionRequestAsync() {
    const engine::Ref<NotificationsManager> self(this);
    SetNotificationPermissionState(NotificationPermissionState::Pending);
    auto refresh = MacBridge::RefreshAuthorizationStatusAsync();
    MacStatus status = co_await refresh;
    if (status == MacStatus::NotDetermined) {
        auto request = MacBridge::RequestAuthorizationAsync();
        status = co_await request;
    }
    const bool granted = MacBridge::IsGranted(status);
    SetNotificationPreference(granted,
                              granted                       ? NotificationPermissionState::Granted
                              : status == MacStatus::Denied ? NotificationPermissionState::Denied
                                                            : NotificationPermissionState::Unavailable,
                              granted);
    Debug::Log(std::string("[NotificationsManager] macOS notification permission: ") +
               VirelMacNotificationAuthorizationStatusName(status));
    if (granted && self.Get() && self->sendTestToastOnGrant)
        self->QueueDesktopPermissionTestNotification("macOS permission granted");
    co_return granted;
}

Task<void> NotificationsManager::RefreshMacAuthorizationStateAsync() {
    auto refresh = MacBridge::RefreshAuthorizationStatusAsync();
    const MacStatus status = co_await refresh;
    const NotificationPermissionState stored = GetNotificationPermissionState();
    const bool pending = stored == NotificationPermissionState::Pending;
    if (MacBridge::IsGranted(status)) {
        if (pending) {
            SetNotificationPreference(true, NotificationPermissionState::Granted, true);
            Debug::Log("[NotificationsManager] Recovered pending macOS notification permission as granted.");
        } else if (GetStoredNotificationsGranted()) {
            SetNotificationPermissionState(NotificationPermissionState::Granted);
            Prefs::Save();
        }
    } else if (status == MacStatus::Denied && (pending || GetStoredNotificationsGranted())) {
        SetNotificationPreference(false, NotificationPermissionState::Denied, false);
    }
}

void NotificationsManager::MigrateLegacyMacUnavailableState() {
    if (!Prefs::HasKey(NotificationPermissionStateKey)) return;
    if (GetNotificationPermissionState() != NotificationPermissionState::Unavailable) return;
    if (GetStoredNotificationsGranted()) return;
    SetNotificationPermissionState(NotificationPermissionState::Unknown);
    Prefs::Save();
    Debug::Log("[NotificationsManager] Reset legacy macOS unavailable notification state.");
}

void NotificationsManager::GrantWindowsNotifications() {
    if (!IsWindowsToastPlatform()) {
        MarkNotificationsUnavailable("Notifications are not supported on this platform.");
        return;
    }
    if (engine::Application::IsEditor() && !allowInEditor) {
        MarkNotificationsUnavailable("Notifications are disabled in Editor.");
        return;
    }
    if (createShortcutOnGrant) EnsureWindowsShortcut();
    // Windows has no OS prompt: the grant is the user's answer.
    SetNotificationPreference(true, NotificationPermissionState::Granted, true);
    if (sendTestToastOnGrant) QueueDesktopPermissionTestNotification("Windows notifications granted");
}

void NotificationsManager::QueueDesktopPermissionTestNotification(const std::string& source) {
    if (!IsDesktopNotificationPlatform()) return;
    desktopPermissionTestPending_ = true;
    desktopPermissionTestObservedFocusAfterArm_ = engine::Application::IsFocused();
    Debug::Log("[NotificationsManager] Desktop notification focus-loss test armed. source=" + source);
}

engine::Routine NotificationsManager::DesktopFocusLossConfirmationRoutine() {
    desktopFocusLossConfirmationInFlight_ = true;
    co_await engine::WaitForSecondsRealtime{DesktopFocusLossConfirmationDelaySeconds};
    desktopFocusLossConfirmationInFlight_ = false;
    // Shown only while the user is in another app.
    if (!desktopPermissionTestPending_ || engine::Application::IsFocused()) co_return;
    SendPendingDesktopPermissionTestNotificationAsync();
}

Task<void> NotificationsManager::SendPendingDesktopPermissionTestNotificationAsync() {
    if (!desktopPermissionTestPending_ || desktopPermissionTestInFlight_) co_return;
    const engine::Ref<NotificationsManager> self(this);
    desktopPermissionTestPending_ = false;
    desktopPermissionTestInFlight_ = true;
    const std::string identifier = std::string(DesktopTestNotificationId) + "_" + NewGuidHex();
    auto send = TrySendNotificationAsync(identifier, testToastTitle, testToastBody);
    const bool sent = co_await send;
    if (!self.Get()) co_return;
    desktopPermissionTestInFlight_ = false;
    if (sent) {
        Debug::Log("[NotificationsManager] Desktop focus-loss test notification scheduled successfully.");
    } else {
        desktopPermissionTestPending_ = true;
        Debug::LogWarning("[NotificationsManager] Desktop focus-loss test notification could not be scheduled.");
    }
}

}  // namespace virel::notifications
