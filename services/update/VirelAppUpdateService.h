#pragma once
// Whether a newer version of the app has been published: fetches the release manifest named by the
// built-in asset "VirelAppUpdateConfig", picks the running platform's entry and compares it with the
// installed version and build. Without a manifest address the manifest is the local stand-in's
// file (platform/cloud/AppUpdateManifest.h), read in process and evaluated the same way. The app
// only ever opens the release's public download page. Main thread only.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/Task.h"
#include "services/build/VirelReleaseVersionConfig.h"
#include "services/update/VirelAppUpdateCheckResult.h"

namespace virel::services {

class VirelAppUpdateService {
public:
    static constexpr std::string_view ConfigResourcePath = "VirelAppUpdateConfig";
    static constexpr int DefaultRequestTimeoutSeconds = 15;
    static constexpr int MinimumRequestTimeoutSeconds = 5;
    static constexpr int MaximumRequestTimeoutSeconds = 60;
    static constexpr std::size_t MaximumManifestCharacters = 262144;
    static constexpr double ExternalOpenCooldownSeconds = 2.0;

    // The configured manifest address is a public https address, or there is none and the local
    // stand-in has a manifest.
    static bool IsConfigured();
    static std::string ConfiguredManifestUrl();
    // The configured time-out, clamped to 5..60 s.
    static int RequestTimeoutSeconds();

    // Callers that ask while a check runs share it; a finished check is not reused. Never faults.
    static engine::Task<VirelAppUpdateCheckResult> CheckForUpdatesAsync();
    // Opens the result's download page unless it has none or a page was opened less than 2 s ago.
    static bool TryOpenDownloadPage(const VirelAppUpdateCheckResult* result);

    // An absolute https address with a host.
    static bool IsSafePublicUrl(std::string_view url);
    // Empty for a blank text, else the trimmed text.
    static std::string Clean(std::string_view value);
    static void ClearCachedConfig();

    // -1, 0 or 1, comparing major, minor and patch; std::invalid_argument naming "left" or "right"
    // when one is not a marketing version.
    static int CompareMarketingVersions(std::string_view left, std::string_view right);
    // The pure evaluation of a manifest text for a platform and an installed version and build.
    static VirelAppUpdateCheckResult EvaluateManifest(std::string_view manifestJson, VirelReleasePlatform platform,
                                                      const std::string& installedVersion, std::int32_t installedBuild);

private:
    static engine::Task<VirelAppUpdateCheckResult> CheckForUpdatesInternalAsync();
};

}  // namespace virel::services
