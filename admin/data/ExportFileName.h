#pragma once
// File names built from names the user typed (scene and scent exports): characters a file name
// cannot hold, "/" and "\" become "_"; a blank name, "." and ".." give none.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace virel::admin {

std::optional<std::string> SanitizeExportFileName(std::string_view name);

// Whether path lies strictly inside folder (lexically, after resolving "." and ".." parts).
bool IsStrictlyInside(const std::filesystem::path& path, const std::filesystem::path& folder);

}  // namespace virel::admin
