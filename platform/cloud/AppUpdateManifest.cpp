#include "platform/cloud/AppUpdateManifest.h"

#include <system_error>

#include "platform/cloud/LocalBackend.h"

namespace virel::cloud {

std::filesystem::path AppUpdateManifest::FilePath() {
    return CloudServices::DataDirectory() / "app-update" / "release-manifest.json";
}

bool AppUpdateManifest::IsPublished() {
    std::error_code error;
    return std::filesystem::is_regular_file(FilePath(), error);
}

std::optional<std::string> AppUpdateManifest::Read(std::uint64_t maxBytes) {
    if (!IsPublished()) return std::nullopt;
    return detail::ReadWholeFile(FilePath(), maxBytes);
}

}  // namespace virel::cloud
