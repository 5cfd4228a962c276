/*
 * Describes the running build by combining the app version, a per-platform entry of the release
 * configuration and a build GUID. The configuration is loaded on first use and shared with the
 * GUID in one state object. DisplayVersion and DiagnosticBuildIdentity assemble their texts from
 * the smaller getters, so both depend on the platform that CurrentPlatform resolves.
 */
#include "services/build/VirelBuildVersion.h"

#include <optional>

#include "platform/engine/Application.h"
#include "platform/engine/Assets.h"
#include "platform/engine/StaticReset.h"
#include "platform/engine/Text.h"

#ifndef VIREL_BUILD_GUID
// A build that does not define the macro gets an empty GUID, which DiagnosticBuildIdentity leaves
// out.
#define VIREL_BUILD_GUID ""
#endif

namespace virel::services {
namespace {

struct BuildState {
    std::optional<VirelReleaseVersionConfig> cachedConfig;
    std::string buildGuid = VIREL_BUILD_GUID;
};

BuildState g_state;

// Replaces the whole state, so a GUID set at run time also returns to the compiled one; ClearCache
// drops only the configuration.
[[maybe_unused]] const bool g_reset = engine::StaticReset::Register([] { g_state = BuildState{}; });

// Null without a configuration. The entry belongs to the cached configuration, so it must not be
// kept across ClearCache.
const VirelReleaseVersionConfig::PlatformReleaseVersion* CurrentEntry() {
    const auto* config = VirelBuildVersion::Config();
    return config ? config->Get(VirelBuildVersion::CurrentPlatform()) : nullptr;
}

}  // namespace

// A missing or unparsable asset is not remembered; the next call tries again.
const VirelReleaseVersionConfig* VirelBuildVersion::Config() {
    if (!g_state.cachedConfig) {
        if (auto text = engine::Assets::LoadText(VirelReleaseVersionConfig::ResourcePath))
            g_state.cachedConfig = VirelReleaseVersionConfig::Parse(*text);
    }
    return g_state.cachedConfig ? &*g_state.cachedConfig : nullptr;
}

void VirelBuildVersion::ClearCache() { g_state.cachedConfig.reset(); }

VirelReleasePlatform VirelBuildVersion::CurrentPlatform() {
    // The result of the call below is ignored, so this start value stands for a platform it does
    // not set.
    VirelReleasePlatform platform = VirelReleasePlatform::Unknown;
    VirelReleaseVersionConfig::TryResolveRuntimePlatform(engine::Application::Platform(), platform);
    return platform;
}

// The app's own version wins; the configuration entry is asked only when that is blank.
std::string VirelBuildVersion::MarketingVersion() {
    std::string version = engine::text::Trim(engine::Application::Version());
    if (!version.empty()) return version;
    if (const auto* entry = CurrentEntry()) return entry->MarketingVersion();
    return "Unavailable";
}

// 0 stands for no entry, and DisplayVersion treats it as a development build.
std::int32_t VirelBuildVersion::PlatformBuildNumber() {
    const auto* entry = CurrentEntry();
    return entry ? entry->LastSuccessfulBuild() : 0;
}

std::string VirelBuildVersion::DisplayVersion() {
    const std::int32_t build = PlatformBuildNumber();
    const std::string platform = GetPlatformDisplayName(CurrentPlatform());
    // With version 1.4.0 on Android, build 27 reads "1.4.0 (Android build 27)" and build 0 reads
    // "1.4.0 (Android development build)".
    if (build <= 0) return MarketingVersion() + " (" + platform + " development build)";
    return MarketingVersion() + " (" + platform + " build " + std::to_string(build) + ")";
}

std::string VirelBuildVersion::DiagnosticBuildIdentity() {
    const std::int32_t build = PlatformBuildNumber();
    // Negative numbers are written as 0, which keeps a minus sign from mixing with the '-'
    // separators: "android-27", followed by "-" and the GUID if there is one.
    std::string identity = GetPlatformCode(CurrentPlatform()) + "-" + std::to_string(build < 0 ? 0 : build);
    const std::string guid = engine::text::Trim(g_state.buildGuid);
    if (!guid.empty()) identity += "-" + guid;
    return identity;
}

// Returned as stored; only DiagnosticBuildIdentity trims it.
std::string VirelBuildVersion::BuildGuid() { return g_state.buildGuid; }

void VirelBuildVersion::SetBuildGuid(std::string guid) { g_state.buildGuid = std::move(guid); }

std::string VirelBuildVersion::GetPlatformDisplayName(VirelReleasePlatform platform) {
    switch (platform) {
        case VirelReleasePlatform::Android: return "Android";
        case VirelReleasePlatform::IOS: return "iOS";
        case VirelReleasePlatform::Windows: return "Windows";
        case VirelReleasePlatform::MacOS: return "macOS";
        case VirelReleasePlatform::Unknown: break;
    }
    return "Unknown platform";
}

// Lower-case counterpart of the display name, used as the first part of the diagnostic identity.
std::string VirelBuildVersion::GetPlatformCode(VirelReleasePlatform platform) {
    switch (platform) {
        case VirelReleasePlatform::Android: return "android";
        case VirelReleasePlatform::IOS: return "ios";
        case VirelReleasePlatform::Windows: return "windows";
        case VirelReleasePlatform::MacOS: return "macos";
        case VirelReleasePlatform::Unknown: break;
    }
    return "unknown";
}

}  // namespace virel::services
