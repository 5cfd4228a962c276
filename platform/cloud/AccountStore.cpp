#include "platform/cloud/AccountStore.h"

#include <string>
#include <system_error>

#include "platform/cloud/CloudServices.h"
#include "platform/cloud/LocalBackend.h"
#include "platform/engine/BoundedJson.h"
#include "platform/engine/Files.h"

namespace virel::cloud::detail {

void RequireSignedIn(std::string_view operation) {
    RequireInitialized(operation);
    if (!State().signedIn) throw CloudServicesError(std::string(operation) + " needs a signed-in account.");
}

nlohmann::ordered_json ReadObjectFile(const std::filesystem::path& file, std::string_view what,
                                      std::uintmax_t maxBytes) {
    std::error_code error;
    if (!std::filesystem::exists(file, error)) return nlohmann::ordered_json::object();
    if (const auto size = std::filesystem::file_size(file, error); !error && size > maxBytes)
        throw CloudServicesError("The " + std::string(what) + " is larger than " + std::to_string(maxBytes >> 20) +
                                 " MiB.");
    const auto text = engine::ReadFile(file);
    if (!text) throw CloudServicesError("Could not read the " + std::string(what) + ".");
    auto json = engine::ParseBoundedJson<nlohmann::ordered_json>(*text, false);
    if (json.is_discarded() || !json.is_object())
        throw CloudServicesError("The " + std::string(what) + " is not a JSON object.");
    return json;
}

}  // namespace virel::cloud::detail
