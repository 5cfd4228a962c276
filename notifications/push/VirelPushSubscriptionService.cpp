/*
 * Sends the push token and the enabled notification categories to the backend as a JSON POST.
 * RequestSync records the token in one shared state and starts a loop unless one is running; a
 * request made during a send only raises a flag that the loop reads afterwards. Each pass finds
 * the endpoint, brings up the cloud services, signs in if needed and builds the payload just
 * before sending. A failed pass ends the loop without a retry, and the next RequestSync starts it
 * again.
 */
#include "notifications/push/VirelPushSubscriptionService.h"

#include <nlohmann/json.hpp>

#include "notifications/NotificationsManager.h"
#include "notifications/backend/VirelNotificationBackendConfig.h"
#include "platform/cloud/Authentication.h"
#include "platform/cloud/CloudServices.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/StaticReset.h"
#include "platform/engine/Text.h"
#include "platform/net/HttpClient.h"
#include "services/analytics/VirelAnalyticsService.h"
#include "session/preferences/VirelPreferencesService.h"

namespace virel::notifications {

using engine::Debug;
using engine::Task;
using session::VirelNotificationPreferenceGroup;
using session::VirelPreferencesService;
namespace text = engine::text;

namespace {

constexpr std::string_view kLogPrefix = "[VirelPushSubscriptionService] ";

struct SyncState {
    bool syncRequested = false;
    bool syncInFlight = false;
    std::string latestPushToken;
    bool warnedInvalidEndpoint = false;
};

// Built on first use, so it does not depend on the order in which static objects are initialized.
// The reset assigns into the same object, which keeps references to it valid.
SyncState& State() {
    static SyncState state;
    return state;
}

[[maybe_unused]] const bool g_reset = engine::StaticReset::Register([] { State() = SyncState{}; });

Task<void> RunSyncLoopAsync() {
    SyncState& state = State();
    state.syncInFlight = true;
    while (state.syncRequested) {
        // Cleared before the send, so a request that arrives during the wait sets it again and
        // gets another pass. If A is being sent when B and C come in, one more send follows, with
        // C.
        state.syncRequested = false;
        // The token is passed by value because latestPushToken can be replaced while the send is
        // suspended.
        auto once = VirelPushSubscriptionService::SyncOnceAsync(state.latestPushToken);
        if (!co_await once) break;
    }
    state.syncInFlight = false;
}

// Asks the live preferences service first and falls back to the stored setting, where a group that
// was never set counts as enabled.
bool GroupEnabled(VirelNotificationPreferenceGroup group) {
    if (auto* preferences = VirelPreferencesService::Instance())
        return preferences->IsNotificationPreferenceGroupEnabled(group);
    return VirelPreferencesService::GetStoredNotificationPreferenceGroupEnabledOrDefault(group, true);
}

}  // namespace

std::string VirelPushSubscriptionService::SubscriptionPayload::ToJson() const {
    // The ordered type keeps the members in insertion order; the plain json type would sort them
    // by name. dump throws on text that is not valid UTF-8, which SyncOnceAsync catches as a
    // failed sync.
    nlohmann::ordered_json body;
    body["enabled"] = enabled;
    body["platform"] = platform;
    body["pushToken"] = pushToken;
    body["categories"] = categories;
    body["appVersion"] = appVersion;
    body["developmentBuild"] = developmentBuild;
    body["supportId"] = supportId;
    return body.dump();
}

std::string VirelPushSubscriptionService::Endpoint() {
    const auto config = VirelNotificationBackendConfig::Resolve();
    SyncState& state = State();
    // The flag limits the warning to one until the state is reset, though the endpoint is resolved
    // again on each sync.
    if (config.IsInvalid() && !state.warnedInvalidEndpoint) {
        state.warnedInvalidEndpoint = true;
        Debug::LogWarning(std::string(kLogPrefix) +
                          "The notification backend is not an https address; no subscription is sent. "
                          "endpoint=invalid");
    }
    return config.Endpoint(EndpointPath);
}

void VirelPushSubscriptionService::RequestSync(std::string_view pushToken) {
    const std::string token = text::Trim(pushToken);
    // Returning here leaves an earlier token and a pending request as they were.
    if (token.empty()) return;
    SyncState& state = State();
    state.latestPushToken = token;
    state.syncRequested = true;
    if (!state.syncInFlight) RunSyncLoopAsync();
}

bool VirelPushSubscriptionService::IsSyncInFlight() { return State().syncInFlight; }

Task<bool> VirelPushSubscriptionService::SyncOnceAsync(std::string pushToken) {
    std::string failure;
    try {
        const std::string endpoint = Endpoint();
        // Leaves before any service start or sign-in when there is nowhere to send.
        if (endpoint.empty()) co_return false;
        auto ready = services::VirelAnalyticsService::EnsurePlexoServicesInitializedForExternalUse();
        co_await ready;
        if (cloud::CloudServices::State() != cloud::ServicesState::Initialized) {
            auto start = cloud::CloudServices::InitializeAsync();
            co_await start;
        }
        if (!cloud::Authentication::IsSignedIn()) {
            auto signIn = cloud::Authentication::SignInAnonymouslyAsync();
            co_await signIn;
        }
        const std::string accessToken = text::Trim(cloud::Authentication::AccessToken());
        if (accessToken.empty()) throw std::runtime_error("Plexo Authentication did not provide an access token.");

        net::HttpRequest request;
        request.method = "POST";
        request.url = endpoint;
        request.headers = {{"Content-Type", "application/json"}, {"X-Plexo-Authorization", "Bearer " + accessToken}};
        request.body = BuildPayload(pushToken).ToJson();
        request.timeoutSeconds = RequestTimeoutSeconds;
        auto send = net::HttpClient::Shared().Send(std::move(request));
        const net::HttpResponse response = co_await send;
        // A transfer that did not finish counts as no response; the body is not looked at.
        const bool answered = response.Succeeded() || response.error == net::HttpErrorKind::HttpStatus;
        // A 404 keeps its code, while a timeout becomes 0; both fall outside 200 to 299 and are
        // logged as a failed sync.
        const long status = answered ? response.statusCode : 0;
        if (status >= 200 && status <= 299) {
            Debug::Log(std::string(kLogPrefix) + "Mobile notification preferences synchronized.");
            co_return true;
        }
        Debug::LogWarning(std::string(kLogPrefix) + "Mobile notification preference sync failed. status=" +
                          std::to_string(status) + ". Response content omitted.");
        co_return false;
    } catch (const std::exception& e) {
        failure = e.what();
    } catch (...) {
        failure = "unknown error";
    }
    Debug::LogWarning(std::string(kLogPrefix) + "Mobile notification preference sync failed: " + failure);
    co_return false;
}

// A device with notifications off still gets a payload, with enabled false, its token and an empty
// category list, so the backend learns of the change.
VirelPushSubscriptionService::SubscriptionPayload VirelPushSubscriptionService::BuildPayload(
    const std::string& pushToken) {
    SubscriptionPayload payload;
    const bool appLevel = NotificationsManager::IsAppNotificationPreferenceEnabled();
    NotificationsManager* manager = NotificationsManager::instance();
    // Without a live manager the last stored permission stands in for the current one.
    const bool allowed = manager ? manager->CanSendNotifications() : NotificationsManager::GetStoredNotificationsGranted();
    payload.enabled = appLevel && allowed;
    payload.pushToken = pushToken;
    if (payload.enabled) {
        // Not tied to a preference group: it is listed whenever notifications are enabled at all.
        payload.categories.push_back("system");
        if (GroupEnabled(VirelNotificationPreferenceGroup::ProductDeviceUpdates))
            payload.categories.push_back("product_device_updates");
        if (GroupEnabled(VirelNotificationPreferenceGroup::ContentExperiences))
            payload.categories.push_back("content_experiences");
        if (GroupEnabled(VirelNotificationPreferenceGroup::NewsPromotions)) payload.categories.push_back("news_promotions");
    }
    payload.appVersion = engine::Application::Version();
    payload.developmentBuild = engine::Application::IsDebugBuild();
    // The result is not checked, so a missing support id does not stop the sync.
    services::VirelAnalyticsService::TryGetSupportId(payload.supportId);
    return payload;
}

}  // namespace virel::notifications
