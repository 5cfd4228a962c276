#pragma once
// What the local backend's per-record stores (custom data, player data) share. Internal to
// platform/cloud.
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string_view>

#include <nlohmann/json.hpp>

namespace virel::cloud::detail {

// Throws CloudServicesError naming the operation unless the services are initialised and an
// account is signed in.
void RequireSignedIn(std::string_view operation);
// The file's JSON object; an empty object when the file is missing. Throws CloudServicesError
// naming what it holds when the file is unreadable, larger than maxBytes or not a JSON object
// (nested too deeply counts as not one).
nlohmann::ordered_json ReadObjectFile(const std::filesystem::path& file, std::string_view what,
                                      std::uintmax_t maxBytes = std::numeric_limits<std::uintmax_t>::max());

}  // namespace virel::cloud::detail
