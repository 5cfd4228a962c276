#include "notifications/backend/VirelNotificationBackendConfig.h"

#include <cstdlib>

#include "platform/engine/Assets.h"
#include "platform/engine/Text.h"
#include "services/backend/VirelBackendEndpoint.h"

namespace virel::notifications {

VirelNotificationBackendConfig VirelNotificationBackendConfig::Resolve() {
    VirelNotificationBackendConfig config;
    // An unreadable asset names no backend.
    if (const auto json = engine::Assets::LoadJson(ResourceName); json && json->is_object()) {
        const auto it = json->find("baseUrl");
        if (it != json->end() && it->is_string()) config.BaseUrl = engine::text::Trim(it->get<std::string>());
    }
    const char* variable = std::getenv(std::string(EnvironmentVariable).c_str());
    if (variable && !engine::text::IsBlank(variable)) config.BaseUrl = engine::text::Trim(variable);
    return config;
}

bool VirelNotificationBackendConfig::IsConfigured() const {
    return !IsEmpty() && services::IsAcceptedBackendEndpoint(BaseUrl);
}

std::string VirelNotificationBackendConfig::Endpoint(std::string_view path) const {
    if (!IsConfigured()) return {};
    std::string base = BaseUrl;
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + std::string(path);
}

}  // namespace virel::notifications
