#pragma once
// Tells the app backend which notification categories this device wants and its push token: one
// request at a time, always with the newest token and the preferences current at sending time.
// Requests made while one is in flight collapse into one more. The endpoint is the notification
// backend's (VirelNotificationBackendConfig.h); without one nothing is sent. The push and access
// tokens never reach a log line and the reply's body is never read. Main thread only.
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Task.h"

namespace virel::notifications {

class VirelPushSubscriptionService {
public:
    static constexpr std::string_view EndpointPath = "/api/notifications/subscription";
    static constexpr int RequestTimeoutSeconds = 15;

    struct SubscriptionPayload {
        bool enabled = false;
        std::string platform = "android";
        std::string pushToken;
        std::vector<std::string> categories;
        std::string appVersion;
        bool developmentBuild = false;
        std::string supportId;

        // Compact JSON with exactly these members in this order.
        std::string ToJson() const;
    };

    // "" unless the backend is configured.
    static std::string Endpoint();
    // A blank token is ignored.
    static void RequestSync(std::string_view pushToken);
    static engine::Task<bool> SyncOnceAsync(std::string pushToken);
    static SubscriptionPayload BuildPayload(const std::string& pushToken);
    static bool IsSyncInFlight();
};

}  // namespace virel::notifications
