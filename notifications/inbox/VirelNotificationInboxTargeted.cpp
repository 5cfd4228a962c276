// The targeted inbox: this install's notifications from the app backend, asked for with the
// support id and the cloud account's bearer token. Best effort: an empty list on any failure.
#include "notifications/backend/VirelNotificationBackendConfig.h"
#include "notifications/inbox/VirelNotificationInboxInternal.h"
#include "notifications/inbox/VirelNotificationInboxService.h"
#include "platform/cloud/Authentication.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/net/HttpClient.h"
#include "services/analytics/VirelAnalyticsService.h"

namespace virel::notifications {

using engine::Debug;
using engine::Task;
using Json = nlohmann::ordered_json;
namespace text = engine::text;

// The caller takes an empty endpoint as "send nothing". The warning flag is kept in the service,
// so repeated refreshes with an invalid address log the warning once per instance.
std::string VirelNotificationInboxService::ResolveTargetedInboxEndpoint() {
    const auto config = VirelNotificationBackendConfig::Resolve();
    if (config.IsInvalid() && !warnedInvalidBackend_) {
        warnedInvalidBackend_ = true;
        Debug::LogWarning(std::string(detail::kInboxLogPrefix) +
                          "The notification backend is not an https address; no targeted inbox request is sent. "
                          "endpoint=invalid");
    }
    return config.Endpoint(TargetedInboxPath);
}

Task<VirelNotificationInboxItemList> VirelNotificationInboxService::LoadTargetedItemsAsync() {
    VirelNotificationInboxItemList items;
    std::exception_ptr error;
    try {
        const std::string endpoint = ResolveTargetedInboxEndpoint();
        if (endpoint.empty()) co_return items;
        auto supportIdTask = services::VirelAnalyticsService::GetSupportIdAsync();
        const std::string supportId = text::Trim(co_await supportIdTask);
        const std::string token = text::Trim(cloud::Authentication::AccessToken());
        // The request needs both the support id and the token. When either is blank after
        // trimming, the targeted part is skipped without a warning and the caller gets an empty
        // list.
        if (supportId.empty() || token.empty()) co_return items;

        net::HttpRequest request;
        request.method = "POST";
        request.url = endpoint;
        request.headers = {{"Content-Type", "application/json"}, {"X-Plexo-Authorization", "Bearer " + token}};
        // The inner braces form a pair whose first element is a string, so the JSON library builds
        // an object such as {"supportId":"abc"} and not an array.
        request.body = Json{{"supportId", supportId}}.dump();
        request.timeoutSeconds = TargetedRequestTimeoutSeconds;
        auto send = net::HttpClient::Shared().Send(std::move(request));
        const net::HttpResponse response = co_await send;

        // A transfer that did not finish counts as no response.
        const bool answered = response.Succeeded() || response.error == net::HttpErrorKind::HttpStatus;
        // An error status still counts as an answer, so a 404 is logged as status=404. A transfer
        // that broke off becomes 0, which fails the 2xx check below and is logged as status=0.
        const long status = answered ? response.statusCode : 0;
        if (status < 200 || status > 299) {
            Debug::LogWarning(std::string(detail::kInboxLogPrefix) + "Targeted inbox refresh failed. status=" +
                              std::to_string(status) + ". Response content omitted.");
            co_return items;
        }
        Json reply;
        // A 2xx reply that is not an object, or has no "notifications" array, ends with an empty
        // list and no log entry.
        if (!TryParseObject(response.body, reply)) co_return items;
        const auto notifications = reply.find("notifications");
        if (notifications == reply.end() || !notifications->is_array()) co_return items;
        // One time is taken for the whole reply, so all its items are judged against the same
        // moment.
        const engine::DateTime now = engine::WallClock::UtcNow();
        for (const Json& element : *notifications) {
            // Elements are judged one by one: a malformed, expired or foreign-platform entry is
            // left out without losing its neighbours. The result keeps the order of the reply;
            // nothing here sorts it.
            if (!element.is_object()) continue;
            // The fallback key is the raw id text, not normalised.
            const Json* id = detail::FindField(element, {"id", "notificationId", "notification_id"});
            // A missing or null id gives an empty fallback key, so that a JSON null is not turned
            // into text and used as an id.
            const std::string rawId = id && !id->is_null() ? detail::TextOf(*id) : std::string();
            VirelNotificationInboxItem item;
            if (TryParseItem(rawId, element.dump(), item) && ShouldIncludeItem(&item, now))
                items.push_back(std::move(item));
        }
    } catch (...) {
        error = std::current_exception();
    }
    // Failures end in a warning instead of reaching the awaiting caller, so a fault in this
    // request cannot break the refresh of the shared inbox.
    if (error)
        Debug::LogWarning(std::string(detail::kInboxLogPrefix) +
                          "Targeted inbox refresh failed; the shared inbox remains available. reason=" +
                          detail::DescribeFailure(error));
    co_return items;
}

}  // namespace virel::notifications
