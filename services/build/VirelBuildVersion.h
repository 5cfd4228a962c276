#pragma once
// Which build is running: the marketing version, the platform's build number and the texts the
// preference screens, analytics and feedback show. Never fails: what is missing reads as
// "Unavailable" or build 0.
#include <cstdint>
#include <string>
#include <string_view>

#include "services/build/VirelReleaseVersionConfig.h"

namespace virel::services {

class VirelBuildVersion {
public:
    // The "VirelReleaseVersionConfig" asset, or null when the build carries none (or an unreadable
    // one). Loaded on first use and kept; while absent, every use tries again.
    static const VirelReleaseVersionConfig* Config();
    static void ClearCache();

    static VirelReleasePlatform CurrentPlatform();
    // The app's version string when not blank, else the config entry's version, else "Unavailable".
    static std::string MarketingVersion();
    static std::int32_t PlatformBuildNumber();
    // "1.4.0 (Android build 57)", or "1.4.0 (Android development build)" for build 0.
    static std::string DisplayVersion();
    // "android-57", followed by "-" and the build's unique id when there is one.
    static std::string DiagnosticBuildIdentity();

    // The unique id the build system gives each build (VIREL_BUILD_GUID at configure time); empty
    // for a development build. Settable so tests and the host can describe the build they pretend to be.
    static std::string BuildGuid();
    static void SetBuildGuid(std::string guid);

    static std::string GetPlatformDisplayName(VirelReleasePlatform platform);
    static std::string GetPlatformCode(VirelReleasePlatform platform);
};

}  // namespace virel::services
