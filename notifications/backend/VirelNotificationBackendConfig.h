#pragma once
// The app backend of the notifications (targeted inbox, push subscription): its base address from
// the built-in asset "VirelNotificationBackendConfig" ({"baseUrl": ""}), overridden by the
// environment variable "VIREL_NOTIFICATION_BACKEND". Empty by default: no backend, nothing is sent.
// The access token may only go to an https address or http on a loopback host, so any other
// non-empty address counts as not configured either.
#include <string>
#include <string_view>

namespace virel::notifications {

struct VirelNotificationBackendConfig {
    static constexpr std::string_view ResourceName = "VirelNotificationBackendConfig";
    static constexpr std::string_view EnvironmentVariable = "VIREL_NOTIFICATION_BACKEND";

    std::string BaseUrl;  // trimmed, as configured

    // Read afresh from the asset and the environment.
    static VirelNotificationBackendConfig Resolve();

    bool IsEmpty() const { return BaseUrl.empty(); }
    // Not empty and an accepted address.
    bool IsConfigured() const;
    // Not empty but not an accepted address.
    bool IsInvalid() const { return !IsEmpty() && !IsConfigured(); }
    // The base address without a trailing '/' followed by the path; "" unless configured.
    std::string Endpoint(std::string_view path) const;
};

}  // namespace virel::notifications
