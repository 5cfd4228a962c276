/*
 * Asks the running platform for notification permission and keeps the answer as two stored keys, a
 * granted flag and a permission state. SetNotificationPreference writes both, then tells the
 * preferences service and re-syncs the push subscription. Sending is decided by reading the flag
 * back together with the app's own preference and, on macOS and Android, what the system allows.
 * One component claims the single slot in Awake, and Start and the focus handler do nothing
 * without it, while the static readers of the stored answer need no live component. A small
 * adapter at the end offers these operations to the preferences side through an interface.
 */
#include "notifications/NotificationsManager.h"

#include <memory>

#include "notifications/local/VirelLocalNotificationManager.h"
#include "notifications/mac/VirelMacNotificationBridge.h"
#include "platform/android/AndroidNotifications.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/SingleInstance.h"
#include "platform/storage/KeyValueStore.h"
#include "session/preferences/VirelNotificationServices.h"
#include "session/preferences/VirelPreferencesService.h"

namespace virel::notifications {

using engine::Debug;
using engine::RuntimePlatform;
using Single = engine::SingleInstance<NotificationsManager>;
using session::VirelPreferencesService;
using storage::Prefs;

namespace {
RuntimePlatform Platform() { return engine::Application::Platform(); }
}  // namespace

NotificationsManager* NotificationsManager::instance() { return Single::Instance(); }

void NotificationsManager::Awake() {
    // A component that fails the claim leaves claimed_ false, so its Start and OnApplicationFocus
    // return at once and requests or refreshes are not doubled.
    if (!Single::Claim(this)) return;
    claimed_ = true;
    if (VirelMacNotificationBridge::IsMacPlayer()) {
        MigrateLegacyMacUnavailableState();
        RefreshMacAuthorizationStateAsync();
    }
    SyncExternalNotificationSubscriptionFromPreferences();
}

void NotificationsManager::Start() {
    if (!claimed_ || instance() != this) return;
    // Covers a grant stored in an earlier session. With no stored answer the flag reads 0, so a
    // first run registers nothing here; on Android the permission routine registers after the
    // grant instead.
    if (registerPxsPushOnGrant && CanSendNotifications()) RegisterPxsPushNotificationsIfEnabled();
}

void NotificationsManager::OnDestroy() { Single::Release(this); }

// The moment the answer is stored differs by platform: Android only starts a coroutine, iOS stores
// Unavailable before returning, and the macOS editor leaves the stored keys as they were. The
// default branch takes Windows and every platform not named above it.
void NotificationsManager::GrantNotifications() {
    switch (Platform()) {
        case RuntimePlatform::Android:
            StartCoroutine(RequestAndroidPermissionRoutine());
            return;
        case RuntimePlatform::IPhonePlayer:
            MarkNotificationsUnavailable("iOS notification support is not compiled in this build.");
            return;
        case RuntimePlatform::OSXPlayer:
            RequestMacNotificationPermissionAsync();
            return;
        case RuntimePlatform::OSXEditor:
            Debug::Log("[NotificationsManager] macOS notifications must be tested in a built macOS player.");
            return;
        default:
            GrantWindowsNotifications();
            return;
    }
}

void NotificationsManager::DenyNotifications() {
    // Also creates the granted key with 0, so from here on HasStoredNotificationPreference reports
    // the question as answered.
    SetNotificationPreference(false, NotificationPermissionState::Denied, false);
}

void NotificationsManager::RequestNotificationsFromPreferences() {
    if (Platform() == RuntimePlatform::Android || Platform() == RuntimePlatform::IPhonePlayer) {
        GrantNotifications();
        return;
    }
    RequestNotificationsFromPreferencesAsync();
}

engine::Task<void> NotificationsManager::RequestNotificationsFromPreferencesAsync() {
    auto grant = GrantDesktopNotificationsAsync();
    const bool granted = co_await grant;
    // Looked up after the await because the service may appear or go away while the system is
    // asking. The setter runs only if the preference is off, so an enabled one is not set again.
    VirelPreferencesService* preferences = VirelPreferencesService::Instance();
    if (granted && preferences && !preferences->NotificationsEnabled()) preferences->SetNotificationsEnabled(true);
}

engine::Task<bool> NotificationsManager::GrantDesktopNotificationsAsync() {
    if (VirelMacNotificationBridge::IsMacPlayer()) return RequestMacNotificationPermissionAsync();
    if (IsWindowsToastPlatform()) {
        GrantWindowsNotifications();
        // The Windows grant returns nothing, so its outcome is read back from the stored flag and
        // wrapped in a finished task.
        return engine::Task<bool>::FromResult(HasGrantedNotifications());
    }
    Debug::LogWarning("[NotificationsManager] Desktop notifications are not supported on this platform.");
    return engine::Task<bool>::FromResult(false);
}

bool NotificationsManager::HasGrantedNotifications() const { return GetStoredNotificationsGranted(); }

bool NotificationsManager::IsNotificationPermissionRequestPending() const {
    return GetNotificationPermissionState() == NotificationPermissionState::Pending;
}

// The stored flag alone is not enough. If it is 1 but the user has since revoked the permission in
// Android's settings, the live status is no longer Allowed and this returns false. Windows needs
// only the flag and the app preference, and macOS uses the bridge's cached status so that the
// check stays synchronous.
bool NotificationsManager::CanSendNotifications() const {
    if (!GetStoredNotificationsGranted() || !IsAppNotificationPreferenceEnabled()) return false;
    if (IsWindowsToastPlatform()) return true;
    if (VirelMacNotificationBridge::IsMacPlayer()) return VirelMacNotificationBridge::IsAuthorizedCached();
    if (Platform() == RuntimePlatform::Android)
        return android::AndroidNotifications::UserPermissionToPost() == android::NotificationPermissionStatus::Allowed;
    return false;
}

bool NotificationsManager::CanSendNotifications(session::VirelNotificationCategory category) const {
    return CanSendNotifications() && IsAppNotificationCategoryEnabled(category);
}

bool NotificationsManager::HasStoredNotificationPreference() { return Prefs::HasKey(NotificationsGrantedKey); }

// A missing key reads as 0, the same as a refusal; HasStoredNotificationPreference tells the two
// apart.
bool NotificationsManager::GetStoredNotificationsGranted() { return Prefs::GetInt(NotificationsGrantedKey, 0) == 1; }

NotificationPermissionState NotificationsManager::GetNotificationPermissionState() {
    // The enum is persisted as its number, so existing values must not be renumbered: a stored 2
    // has to keep meaning Denied.
    return static_cast<NotificationPermissionState>(
        Prefs::GetInt(NotificationPermissionStateKey, static_cast<int>(NotificationPermissionState::Unknown)));
}

void NotificationsManager::SetNotificationPermissionState(NotificationPermissionState state) {
    Prefs::SetInt(NotificationPermissionStateKey, static_cast<int>(state));
}

void NotificationsManager::SetNotificationPreference(bool granted, NotificationPermissionState state,
                                                     bool enableAppNotificationsWhenGranted) {
    Prefs::SetInt(NotificationsGrantedKey, granted ? 1 : 0);
    SetNotificationPermissionState(state);
    // Both keys are written and saved before the service and the push sync are called, so whatever
    // they read from the store is already the new answer.
    Prefs::Save();
    if (auto* preferences = VirelPreferencesService::Instance())
        preferences->SyncNotificationPermissionPreference(granted, enableAppNotificationsWhenGranted);
    SyncExternalNotificationSubscriptionFromPreferences();
}

void NotificationsManager::MarkNotificationsUnavailable(const std::string& reason) {
    // The flag becomes 0 as for a refusal, but the state is 3 instead of 2, which keeps "cannot
    // ask" distinct from "user said no".
    SetNotificationPreference(false, NotificationPermissionState::Unavailable, false);
    Debug::LogWarning("[NotificationsManager] " + reason);
}

bool NotificationsManager::IsAppNotificationPreferenceEnabled() {
    if (auto* preferences = VirelPreferencesService::Instance()) return preferences->NotificationsEnabled();
    // Without a live service the stored value is used and an absent one counts as on. The
    // permission flag defaults to off, so nothing is sent before a grant.
    return VirelPreferencesService::GetStoredNotificationsEnabledOrDefault(true);
}

bool NotificationsManager::IsAppNotificationCategoryEnabled(session::VirelNotificationCategory category) {
    if (auto* preferences = VirelPreferencesService::Instance())
        return preferences->IsNotificationCategoryEnabled(category);
    return VirelPreferencesService::GetStoredNotificationCategoryEnabledOrDefault(category, true);
}

bool NotificationsManager::IsMacAuthorizationGranted(int status) {
    return VirelMacNotificationBridge::IsGranted(static_cast<VirelMacNotificationAuthorizationStatus>(status));
}

engine::Routine NotificationsManager::RequestAndroidPermissionRoutine() {
    // Set before the request so that IsNotificationPermissionRequestPending is true while the user
    // decides. The final answer overwrites it below.
    SetNotificationPermissionState(NotificationPermissionState::Pending);
    // Android 8 and later do not show notifications posted to an unregistered channel, so the
    // channel exists before a grant can lead to any.
    android::AndroidNotifications::RegisterNotificationChannel(
        {androidChannelId, androidChannelName, androidChannelDescription, 3});
    const android::NotificationPermissionRequest request;
    while (request.Status() == android::NotificationPermissionStatus::RequestPending) co_await engine::NextFrame{};
    const auto status = request.Status();
    // Only Allowed is a grant. Every other final status is stored as Denied, and the log line
    // keeps the exact one.
    const bool allowed = status == android::NotificationPermissionStatus::Allowed;
    SetNotificationPreference(allowed, allowed ? NotificationPermissionState::Granted : NotificationPermissionState::Denied,
                              false);
    Debug::Log(std::string("[NotificationsManager] Android notification permission: ") +
               android::NotificationPermissionStatusName(status));
    if (allowed) RegisterPxsPushNotificationsIfEnabled();
}

void NotificationsManager::OnApplicationFocus(bool focused) {
    if (!claimed_ || instance() != this) return;
    if (focused) {
        SyncExternalNotificationSubscriptionFromPreferences();
        if (VirelMacNotificationBridge::IsMacPlayer()) RefreshMacAuthorizationStateAsync();
        // The confirmation needs a focus gain and then a loss, both after arming. If a system
        // dialog takes the focus first, that loss starts nothing; the return sets this flag, and
        // the next switch away starts the routine.
        if (desktopPermissionTestPending_) desktopPermissionTestObservedFocusAfterArm_ = true;
        return;
    }
    if (desktopPermissionTestPending_ && desktopPermissionTestObservedFocusAfterArm_ &&
        !desktopFocusLossConfirmationInFlight_)
        StartCoroutine(DesktopFocusLossConfirmationRoutine());
}

namespace {

// Holds no pointer to the component but looks it up on each request, so it can be installed before
// the component wakes and outlive it.
class PreferencesBridge final : public session::VirelNotificationServices {
public:
    bool TryRequestNotificationsFromPreferences() override {
        NotificationsManager* manager = NotificationsManager::instance();
        // False tells the caller that no request was started because no component is live.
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
