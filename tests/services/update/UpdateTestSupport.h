#pragma once
// Pieces of the app-update tests: manifests, the installed build, and a manifest server.
#include <string>

#include "platform/engine/Application.h"
#include "services/build/VirelBuildVersion.h"
#include "services/update/VirelAppUpdateService.h"
#include "tests/services/support/AssetRoot.h"

namespace virel::testing {

// A schema-1 manifest with one entry for the given platform key.
inline std::string Manifest(const std::string& version, int build, const std::string& downloadUrl,
                            const std::string& platformKey = "android", const std::string& extra = "") {
    return R"({"schemaVersion": 1, "channel": "stable", "platforms": {")" + platformKey + R"(": {"version": ")" +
           version + R"(", "build": )" + std::to_string(build) + R"(, "downloadUrl": ")" + downloadUrl + "\"" + extra +
           "}}}";
}

// The installed app: version string and, per platform, the last successful build.
inline void InstallBuild(TempAssetRoot& assets, const std::string& version, int build) {
    engine::Application::SetVersion(version);
    std::string platforms;
    for (const char* name : {"Android", "IOS", "Windows", "MacOS"}) {
        if (!platforms.empty()) platforms += ",";
        platforms += std::string(R"({"platform": ")") + name + R"(", "marketingVersion": ")" + version +
                     R"(", "lastSuccessfulBuild": )" + std::to_string(build) + "}";
    }
    assets.Write(services::VirelReleaseVersionConfig::ResourcePath, "{\"platforms\": [" + platforms + "]}");
    services::VirelBuildVersion::ClearCache();
}

inline void ConfigureManifestUrl(TempAssetRoot& assets, const std::string& url, const std::string& extra = "") {
    assets.Write(services::VirelAppUpdateService::ConfigResourcePath,
                 "{\"manifestUrl\": \"" + url + "\"" + extra + "}");
    services::VirelAppUpdateService::ClearCachedConfig();
}

}  // namespace virel::testing
