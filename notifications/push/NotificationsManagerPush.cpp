// Push registration through the cloud services and the remote-notification handler.
#include "notifications/NotificationsManager.h"
#include "notifications/inbox/VirelNotificationInboxService.h"
#include "notifications/panel/VirelNotificationInboxOverlay.h"
#include "notifications/push/VirelPushSubscriptionService.h"
#include "platform/cloud/Authentication.h"
#include "platform/cloud/CloudServices.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/StaticReset.h"
#include "platform/engine/Text.h"
#include "platform/storage/KeyValueStore.h"
#include "services/analytics/VirelAnalyticsService.h"

namespace virel::notifications {

using engine::Debug;
using engine::Task;
using storage::Prefs;
namespace text = engine::text;

namespace {

// Shared by the whole process rather than kept per manager: the handler added in
// RegisterPxsPushAsync captures no manager, so one registration serves later instances too. Adding
// it again would handle each push twice.
bool g_pushCallbackRegistered = false;
[[maybe_unused]] const bool g_reset = engine::StaticReset::Register([] { g_pushCallbackRegistered = false; });

bool IsPhone() {
    const auto platform = engine::Application::Platform();
    return platform == engine::RuntimePlatform::Android || platform == engine::RuntimePlatform::IPhonePlayer;
}

}  // namespace

bool NotificationsManager::pushNotificationCallbackRegistered() { return g_pushCallbackRegistered; }

void NotificationsManager::SetPxsPushRegistrationState(NotificationPermissionState state) {
    Prefs::SetInt(PxsPushRegistrationStateKey, static_cast<int>(state));
}

bool NotificationsManager::HasRegisteredPxsPushToken() const {
    return !text::IsBlank(Prefs::GetString(PxsPushTokenKey, ""));
}

// With no stored token the empty default reaches RequestSync, which drops it, so calling this
// before registration sends nothing.
void NotificationsManager::SyncExternalNotificationSubscriptionFromPreferences() {
    VirelPushSubscriptionService::RequestSync(Prefs::GetString(PxsPushTokenKey, ""));
}

// Checks the opt-in, then a running attempt, then the platform. The task is not awaited:
// RegisterPxsPushAsync catches standard exceptions itself and leaves the outcome in the
// preferences.
void NotificationsManager::RegisterPxsPushNotificationsIfEnabled() {
    if (!registerPxsPushOnGrant) return;
    if (pushRegistrationInFlight_) {
        Debug::Log("[NotificationsManager] PXS push registration is already in progress.");
        return;
    }
    if (!IsPhone()) {
        Debug::Log("[NotificationsManager] PXS push registration skipped outside Android/iOS player.");
        return;
    }
    RegisterPxsPushAsync();
}

Task<void> NotificationsManager::RegisterPxsPushAsync() {
    // The manager can be destroyed while this coroutine is suspended. The weak reference and the
    // copied sign-in setting let the rest run without touching members until the check at the end.
    const engine::Ref<NotificationsManager> self(this);
    const bool signInFirst = signInAnonymouslyBeforePushRegistration;
    // Set before the first co_await, so a second call that arrives during the waits is turned away
    // by RegisterPxsPushNotificationsIfEnabled.
    pushRegistrationInFlight_ = true;
    SetPxsPushRegistrationState(NotificationPermissionState::Pending);
    std::string failure;
    try {
        auto ready = EnsurePlexoServicesInitializedForPush();
        co_await ready;
        if (signInFirst && !cloud::Authentication::IsSignedIn()) {
            auto signIn = cloud::Authentication::SignInAnonymouslyAsync();
            co_await signIn;
            Debug::Log("[NotificationsManager] Anonymous PXS sign-in complete. PlayerId: " +
                       cloud::Authentication::PlayerId());
        }
        // The handler goes in before the device registers, so it is already in place when the
        // token is issued.
        if (!g_pushCallbackRegistered) {
            cloud::PushNotifications::RemoteNotificationReceived().Add(
                [](const cloud::PushPayload& data) { HandlePxsRemoteNotificationReceived(&data); });
            g_pushCallbackRegistered = true;
        }
        auto registration = cloud::PushNotifications::RegisterForPushAsync();
        const std::string token = text::Trim(co_await registration);
        // Thrown so that an empty token takes the same path as a failed call: state Unavailable,
        // saved and logged.
        if (token.empty()) throw std::runtime_error("PXS Push Notifications returned an empty push token.");
        Prefs::SetString(PxsPushTokenKey, token);
        SetPxsPushRegistrationState(NotificationPermissionState::Granted);
        Prefs::Save();
        VirelPushSubscriptionService::RequestSync(token);
        // The token itself is never logged.
        Debug::Log("[NotificationsManager] PXS push token registered.");
    } catch (const std::exception& e) {
        // A non-empty string is what marks failure below, so an exception without a message needs
        // a substitute text or it would pass as success.
        failure = e.what();
        if (failure.empty()) failure = "unknown error";
    }
    // Only the state changes here; a token stored by an earlier registration stays in the
    // preferences.
    if (!failure.empty()) {
        SetPxsPushRegistrationState(NotificationPermissionState::Unavailable);
        Prefs::Save();
        Debug::LogWarning("[NotificationsManager] PXS push registration failed: " + failure);
    }
    if (NotificationsManager* manager = self.Get()) manager->pushRegistrationInFlight_ = false;
}

// Returns at once when the shared start-up did the work, waits if someone else is initializing,
// and starts the services itself otherwise.
Task<void> NotificationsManager::EnsurePlexoServicesInitializedForPush() {
    auto shared = services::VirelAnalyticsService::EnsurePlexoServicesInitializedForExternalUse();
    co_await shared;
    if (cloud::CloudServices::State() == cloud::ServicesState::Initialized) co_return;
    // At most 100 waits of 0.1 s, about 10 seconds; the loop ends earlier as soon as the state is
    // no longer Initializing.
    for (int i = 0; i < 100 && cloud::CloudServices::State() == cloud::ServicesState::Initializing; ++i) {
        auto wait = engine::Tasks::Delay(0.1);
        co_await wait;
    }
    if (cloud::CloudServices::State() != cloud::ServicesState::Initialized) {
        auto start = cloud::CloudServices::InitializeAsync();
        co_await start;
    }
}

void NotificationsManager::HandlePxsRemoteNotificationReceived(const cloud::PushPayload* notificationData) {
    if (!notificationData) {
        Debug::Log("[NotificationsManager] PXS remote notification received with no payload.");
        return;
    }
    std::vector<std::string> keys;
    // Only the keys are logged, passed through LogSafe; the values stay out of the log.
    for (const auto& entry : *notificationData) keys.push_back(engine::LogSafe(entry.first));
    Debug::Log("[NotificationsManager] PXS remote notification received. Keys: " + text::Join(keys, ", "));
    // The inbox takes the payload before the panel may open, so the panel opens after the new
    // message was handed over.
    VirelNotificationInboxService::HandleRemoteNotificationPayload(notificationData);
    if (ShouldOpenInboxFromRemoteNotification(notificationData)) VirelNotificationInboxOverlay::Show("mobile_push", nullptr);
}

// One true value is enough, and a false one does not veto the others: openInbox=false with
// show_inbox=1 still opens the inbox.
bool NotificationsManager::ShouldOpenInboxFromRemoteNotification(const cloud::PushPayload* notificationData) {
    for (std::string_view key : {"openInbox", "open_inbox", "showInbox", "show_inbox"})
        if (ReadNotificationBool(notificationData, key)) return true;
    return false;
}

// Keys match without regard to case. " TRUE " and "2" give true, "0" and "false" give false. A
// value that is neither a word nor a number, such as "yes", does not decide: the search goes on to
// another matching entry and ends in false.
bool NotificationsManager::ReadNotificationBool(const cloud::PushPayload* notificationData, std::string_view key) {
    if (!notificationData || text::IsBlank(key)) return false;
    for (const auto& [entryKey, value] : *notificationData) {
        if (!text::EqualsIgnoreCase(entryKey, key)) continue;
        if (!value) return false;
        const std::string trimmed = text::Trim(*value);
        if (text::EqualsIgnoreCase(trimmed, "true")) return true;
        if (text::EqualsIgnoreCase(trimmed, "false")) return false;
        int number = 0;
        if (text::TryParseInt(*value, number)) return number != 0;
    }
    return false;
}

}  // namespace virel::notifications
