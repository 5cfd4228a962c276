#include "services/feedback/VirelFeedbackBackendConfig.h"

#include <nlohmann/json.hpp>

#include "platform/engine/Text.h"
#include "platform/net/Net.h"
#include "services/backend/VirelBackendEndpoint.h"

namespace virel::services {
namespace {

template <class T>
bool ReadKey(const nlohmann::json& object, const char* key, T& value, std::string& error) {
    const auto it = object.find(key);
    if (it == object.end()) return true;
    if constexpr (std::is_same_v<T, bool>) {
        if (!it->is_boolean()) {
            error = std::string("\"") + key + "\" must be a boolean.";
            return false;
        }
    } else {
        if (!it->is_string()) {
            error = std::string("\"") + key + "\" must be a string.";
            return false;
        }
    }
    value = it->get<T>();
    return true;
}

}  // namespace

bool FeedbackBackendConfig::TryParseFile(std::string_view json, FeedbackBackendConfig& config, std::string& error) {
    const nlohmann::json root = nlohmann::json::parse(json, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        error = "The text is not a JSON object.";
        return false;
    }
    bool enabled = true;
    std::string endpoint;
    bool submitUserReport = true;
    if (!ReadKey(root, "enabled", enabled, error) || !ReadKey(root, "endpoint", endpoint, error) ||
        !ReadKey(root, "submitPlexoUserReport", submitUserReport, error))
        return false;
    config = {enabled, engine::text::Trim(endpoint), submitUserReport};
    return true;
}

bool FeedbackBackendConfig::IsAcceptedEndpoint(std::string_view endpoint) {
    return IsAcceptedBackendEndpoint(endpoint);
}

bool FeedbackBackendConfig::IsConfigured() const {
    return Enabled && !engine::text::Trim(Endpoint).empty() && IsAcceptedEndpoint(Endpoint);
}

std::string FeedbackBackendConfig::EndpointForLog() const {
    if (engine::text::Trim(Endpoint).empty()) return "missing";
    const auto url = net::ParseUrl(Endpoint);
    if (!url || !IsAcceptedEndpoint(Endpoint)) return "invalid";
    return url->host + url->path;
}

}  // namespace virel::services
