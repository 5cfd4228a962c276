#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace virel::engine {

// The whole file, or nullopt when it is missing, not a regular file or unreadable.
std::optional<std::string> ReadFile(const std::filesystem::path& path);

}  // namespace virel::engine
