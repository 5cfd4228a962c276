#pragma once
// Where feedback goes: the backend settings of the built-in asset "VirelFeedbackBackendConfig",
// overridden by the environment variable "VIREL_FEEDBACK_ENDPOINT".
#include <string>
#include <string_view>

namespace virel::services {

struct FeedbackBackendConfig {
    bool Enabled = false;
    std::string Endpoint;  // trimmed
    bool SubmitPlexoUserReport = true;

    static FeedbackBackendConfig Disabled() { return {}; }

    // The asset's JSON object: "enabled" (default true), "endpoint" and "submitPlexoUserReport"
    // (default true); other keys are ignored. False with a message when it is not such an object.
    static bool TryParseFile(std::string_view json, FeedbackBackendConfig& config, std::string& error);

    // The endpoint is an absolute https address, or http to a loopback host (local test servers). The
    // bearer token must never travel to anything else.
    static bool IsAcceptedEndpoint(std::string_view endpoint);

    // Enabled, with an endpoint that is not blank and is accepted.
    bool IsConfigured() const;
    // What the log shows instead of the endpoint: "missing", "invalid", or host and path only.
    std::string EndpointForLog() const;
};

}  // namespace virel::services
