#include "notifications/NotificationsManager.h"

#include <memory>

#include "notifications/local/VirelLocalNotificationManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/SingleInstance.h"
#include "platform/storage/KeyValueStore.h"
#include "session/preferences/VirelNotificationServices.h"
#include "session/preferences/VirelPreferencesService.h"

namespace virel::notifications {

using Single = engine::SingleInstance<NotificationsManager>;
using storage::Prefs;

NotificationsManager* NotificationsManager::instance() { return Single::Instance(); }

void NotificationsManager::Awake() { Single::Claim(this); }

void NotificationsManager::OnDestroy() { Single::Release(this); }

void NotificationsManager::RequestNotificationsFromPreferences() {
    using engine::RuntimePlatform;
    switch (engine::Application::Platform()) {
        case RuntimePlatform::Android:
            // The answer arrives from the platform's permission prompt.
            Prefs::SetInt(NotificationPermissionStateKey, static_cast<int>(NotificationPermissionState::Pending));
            break;
        case RuntimePlatform::IPhonePlayer:
            SetNotificationPreference(false, NotificationPermissionState::Unavailable, false);
            engine::Debug::LogWarning("[NotificationsManager] iOS notification support is not compiled in this build.");
            break;
        default:
            engine::Debug::LogWarning(
                "[NotificationsManager] Desktop notifications are not supported on this platform.");
            break;
    }
}

bool NotificationsManager::HasStoredNotificationPreference() { return Prefs::HasKey(NotificationsGrantedKey); }

bool NotificationsManager::GetStoredNotificationsGranted() { return Prefs::GetInt(NotificationsGrantedKey, 0) == 1; }

NotificationPermissionState NotificationsManager::GetNotificationPermissionState() {
    return static_cast<NotificationPermissionState>(
        Prefs::GetInt(NotificationPermissionStateKey, static_cast<int>(NotificationPermissionState::Unknown)));
}

void NotificationsManager::SetNotificationPreference(bool granted, NotificationPermissionState state,
                                                     bool enableAppNotificationsWhenGranted) {
    Prefs::SetInt(NotificationsGrantedKey, granted ? 1 : 0);
    Prefs::SetInt(NotificationPermissionStateKey, static_cast<int>(state));
    Prefs::Save();
    if (auto* preferences = session::VirelPreferencesService::Instance())
        preferences->SyncNotificationPermissionPreference(granted, enableAppNotificationsWhenGranted);
    SyncExternalNotificationSubscriptionFromPreferences();
}

void NotificationsManager::SyncExternalNotificationSubscriptionFromPreferences() {
    // No push subscription exists yet: there is no registered token and no backend to tell.
}

namespace {

class PreferencesBridge final : public session::VirelNotificationServices {
public:
    bool TryRequestNotificationsFromPreferences() override {
        NotificationsManager* manager = NotificationsManager::instance();
        if (!manager) return false;
        manager->RequestNotificationsFromPreferences();
        return true;
    }
    void SyncExternalNotificationSubscriptionFromPreferences() override {
        NotificationsManager::SyncExternalNotificationSubscriptionFromPreferences();
    }
    bool HasStoredNotificationPreference() const override {
        return NotificationsManager::HasStoredNotificationPreference();
    }
    bool GetStoredNotificationsGranted() const override {
        return NotificationsManager::GetStoredNotificationsGranted();
    }
    void ReportFirmwareCheckResult(const session::VirelFirmwareCheckResult& result, std::string_view surface) override {
        VirelLocalNotificationManager::ReportFirmwareCheckResult(&result, surface);
    }
};

}  // namespace

void InstallNotificationServicesForPreferences() {
    session::VirelNotificationServices::Install(std::make_shared<PreferencesBridge>());
}

}  // namespace virel::notifications
