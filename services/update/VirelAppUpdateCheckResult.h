#pragma once
// The outcome of one app-update check: status, the user-facing sentence, installed and latest
// versions, the public download page and the release notes.
#include <cstdint>
#include <optional>
#include <string>

#include "services/build/VirelAppReleaseInfo.h"

namespace virel::services {

enum class VirelAppUpdateCheckStatus : std::int32_t {
    NotConfigured = 0,
    UnsupportedPlatform = 1,
    UpToDate = 2,
    UpdateAvailable = 3,
    InvalidManifest = 4,
    Failed = 5,
};

class VirelAppUpdateCheckResult {
public:
    // Negative builds read as 0.
    VirelAppUpdateCheckResult(VirelAppUpdateCheckStatus status, std::string installedVersion,
                              std::int32_t installedBuild, std::string latestVersion, std::int32_t latestBuild,
                              std::string downloadUrl, std::string message,
                              std::optional<VirelAppReleaseInfo::AppReleaseEntry> releaseInfo);

    VirelAppUpdateCheckStatus Status() const { return status_; }
    const std::string& InstalledVersion() const { return installedVersion_; }
    std::int32_t InstalledBuild() const { return installedBuild_; }
    const std::string& LatestVersion() const { return latestVersion_; }
    std::int32_t LatestBuild() const { return latestBuild_; }
    const std::string& DownloadUrl() const { return downloadUrl_; }
    const std::string& Message() const { return message_; }
    const std::optional<VirelAppReleaseInfo::AppReleaseEntry>& ReleaseInfo() const { return releaseInfo_; }

    bool HasUpdate() const { return status_ == VirelAppUpdateCheckStatus::UpdateAvailable; }
    // An update whose download page is a public https address.
    bool CanOpenDownloadPage() const;

private:
    VirelAppUpdateCheckStatus status_;
    std::string installedVersion_;
    std::int32_t installedBuild_;
    std::string latestVersion_;
    std::int32_t latestBuild_;
    std::string downloadUrl_;
    std::string message_;
    std::optional<VirelAppReleaseInfo::AppReleaseEntry> releaseInfo_;
};

}  // namespace virel::services
