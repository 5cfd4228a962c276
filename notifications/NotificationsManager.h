#pragma once
// The OS side of the notifications: whether the user granted them, asking the OS for that
// permission, and reporting every answer to the preferences. A scene component; the code never
// creates one.
//
// This is the part the preference store relies on. The Android permission prompt, the desktop
// grants and the push registration join later; until then an Android request stays pending until
// its answer is stored through SetNotificationPreference.
#include <string_view>

#include "platform/engine/Object.h"

namespace virel::notifications {

enum class NotificationPermissionState : int { Unknown = 0, Granted = 1, Denied = 2, Unavailable = 3, Pending = 4 };

class NotificationsManager final : public engine::Component {
    VIREL_COMPONENT("NotificationsManager")
public:
    static constexpr std::string_view NotificationsGrantedKey = "notifications_granted";
    static constexpr std::string_view NotificationPermissionStateKey = "notifications_permission_state";

    // The live component, or null.
    static NotificationsManager* instance();

    // Starts the OS permission request and returns at once.
    void RequestNotificationsFromPreferences();

    // The permission question was answered at least once.
    static bool HasStoredNotificationPreference();
    // The stored answer is a grant.
    static bool GetStoredNotificationsGranted();
    static NotificationPermissionState GetNotificationPermissionState();
    // Stores an answer, saves the store and reports it to the preferences.
    static void SetNotificationPreference(bool granted, NotificationPermissionState state,
                                          bool enableAppNotificationsWhenGranted);
    // Re-sends the push subscription built from the notification preferences. Never fails.
    static void SyncExternalNotificationSubscriptionFromPreferences();

protected:
    void Awake() override;
    void OnDestroy() override;
};

// Lets the preference store reach the notification layer. Called once at start-up.
void InstallNotificationServicesForPreferences();

}  // namespace virel::notifications
