#pragma once
// The OS side of the notifications: whether the user granted them and what the OS permission last
// was, asking the OS on the running platform (Android, iOS, macOS, Windows), reporting every
// outcome to the preferences, the macOS authorisation refresh, the confirmation notification after
// a desktop grant (shown once the user has switched to another app), the push registration and
// remote-notification handler, and the native desktop alerts (Windows toasts with their Start Menu
// shortcut, macOS posts). A component of the main scene; the code never creates one.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/cloud/Push.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Task.h"
#include "session/preferences/VirelPreferenceEnums.h"

namespace virel::notifications {

enum class NotificationPermissionState : int { Unknown = 0, Granted = 1, Denied = 2, Unavailable = 3, Pending = 4 };

class NotificationsManager final : public engine::Component {
    VIREL_COMPONENT("NotificationsManager")
public:
    static constexpr std::string_view NotificationsGrantedKey = "notifications_granted";
    static constexpr std::string_view NotificationPermissionStateKey = "notifications_permission_state";
    static constexpr std::string_view PxsPushTokenKey = "pxs_push_token";
    static constexpr std::string_view PxsPushRegistrationStateKey = "pxs_push_registration_state";
    static constexpr std::string_view DefaultWindowsAumid = "com.kyt.virel";
    static constexpr std::string_view DefaultWindowsShortcutName = "Virel";
    static constexpr std::string_view DesktopTestNotificationId = "virel_notifications_enabled";
    static constexpr double DesktopFocusLossConfirmationDelaySeconds = 0.75;

    // Settings (a scene may change them).
    std::string windowsAumid = std::string(DefaultWindowsAumid);
    std::string windowsShortcutName = std::string(DefaultWindowsShortcutName);
    bool createShortcutOnGrant = true;
    bool sendTestToastOnGrant = true;
    bool allowInEditor = true;
    std::string testToastTitle = "Notifications Enabled";
    std::string testToastBody = "You will receive notifications on this device.";
    std::string androidChannelId = "virel_status";
    std::string androidChannelName = "Virel status";
    std::string androidChannelDescription = "Device status and setup notifications.";
    bool registerPxsPushOnGrant = true;
    bool signInAnonymouslyBeforePushRegistration = true;

    // The live component, or null.
    static NotificationsManager* instance();
    // The remote-notification handler was added (once per process).
    static bool pushNotificationCallbackRegistered();

    // --- Permission ---

    // Starts the OS permission request of the running platform; the outcome lands in the stored
    // keys. On Android the state reads Pending when this returns; on iOS it is final.
    void GrantNotifications();
    void DenyNotifications();
    // Fire and forget: the phone request, or the desktop one followed by switching the app's
    // notifications on when it was granted.
    void RequestNotificationsFromPreferences();
    // macOS player: the macOS request; Windows: the Windows grant; else false with a warning.
    engine::Task<bool> GrantDesktopNotificationsAsync();
    bool HasGrantedNotifications() const;
    bool IsNotificationPermissionRequestPending() const;
    bool CanSendNotifications() const;
    bool CanSendNotifications(session::VirelNotificationCategory category) const;

    // The permission question was answered at least once.
    static bool HasStoredNotificationPreference();
    // The stored answer is a grant.
    static bool GetStoredNotificationsGranted();
    static NotificationPermissionState GetNotificationPermissionState();
    // Writes the state key only; nothing is saved.
    static void SetNotificationPermissionState(NotificationPermissionState state);
    // Stores an answer, saves the store, reports it to the preferences and re-syncs the push
    // subscription.
    static void SetNotificationPreference(bool granted, NotificationPermissionState state,
                                          bool enableAppNotificationsWhenGranted);
    static bool IsAppNotificationPreferenceEnabled();
    static bool IsAppNotificationCategoryEnabled(session::VirelNotificationCategory category);
    static bool IsMacAuthorizationGranted(int status);

    // --- Push ---

    // Fire and forget.
    void RegisterPxsPushNotificationsIfEnabled();
    bool HasRegisteredPxsPushToken() const;
    static engine::Task<void> EnsurePlexoServicesInitializedForPush();
    static void SetPxsPushRegistrationState(NotificationPermissionState state);
    // Null data: only a log line.
    static void HandlePxsRemoteNotificationReceived(const cloud::PushPayload* notificationData);
    static bool ShouldOpenInboxFromRemoteNotification(const cloud::PushPayload* notificationData);
    static bool ReadNotificationBool(const cloud::PushPayload* notificationData, std::string_view key);
    // Re-sends the push subscription with the stored token. Never fails.
    static void SyncExternalNotificationSubscriptionFromPreferences();

    // --- Native desktop alerts ---

    static bool CanSendNativeNotifications();
    static engine::Task<bool> TrySendNativeNotificationAsync(std::string identifier, std::string title,
                                                             std::string body);
    engine::Task<bool> TrySendNotificationAsync(std::string identifier, std::string title, std::string body);
    static bool TrySendNativeNotification(const std::string& title, const std::string& body);
    bool TrySendNotification(const std::string& title, const std::string& body);
    static void EnsureWindowsShortcut(const std::string& appId, const std::string& shortcutName);
    void EnsureWindowsShortcut();
    static bool SendWindowsToast(const std::string& appId, const std::string& title, const std::string& body);
    bool SendWindowsToast(const std::string& title, const std::string& body);
    static bool IsWindowsToastPlatform();
    static bool IsDesktopNotificationPlatform();
    static std::filesystem::path GetShortcutPath(const std::string& shortcutName);
    // Empty when there is none.
    static std::filesystem::path GetExecutablePath();

    // --- Confirmation after a desktop grant ---

    void QueueDesktopPermissionTestNotification(const std::string& source);
    bool IsDesktopPermissionTestPending() const { return desktopPermissionTestPending_; }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool focused) override;

private:
    static void MarkNotificationsUnavailable(const std::string& reason);
    engine::Routine RequestAndroidPermissionRoutine();
    engine::Task<bool> RequestMacNotificationPermissionAsync();
    engine::Task<bool> RunMacPermissionRequestAsync();
    static engine::Task<void> RefreshMacAuthorizationStateAsync();
    static void MigrateLegacyMacUnavailableState();
    void GrantWindowsNotifications();
    engine::Task<void> RequestNotificationsFromPreferencesAsync();
    engine::Task<void> RegisterPxsPushAsync();
    engine::Routine DesktopFocusLossConfirmationRoutine();
    engine::Task<void> SendPendingDesktopPermissionTestNotificationAsync();

    engine::Task<bool> macPermissionRequestTask_;
    bool desktopPermissionTestPending_ = false;
    bool desktopPermissionTestInFlight_ = false;
    bool desktopFocusLossConfirmationInFlight_ = false;
    bool desktopPermissionTestObservedFocusAfterArm_ = false;
    bool pushRegistrationInFlight_ = false;
    bool claimed_ = false;
};

// Lets the preference store reach the notification layer. Called once at start-up.
void InstallNotificationServicesForPreferences();

}  // namespace virel::notifications
