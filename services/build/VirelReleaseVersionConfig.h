#pragma once
// Which platforms the app is released for, the marketing-version syntax, and the per-platform
// release record carried by the build as the asset "VirelReleaseVersionConfig".
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Application.h"

namespace virel::services {

enum class VirelReleasePlatform : std::int32_t { Unknown = 0, Android = 1, IOS = 2, Windows = 3, MacOS = 4 };

class VirelReleaseVersionConfig {
public:
    static constexpr std::string_view ResourcePath = "VirelReleaseVersionConfig";

    class PlatformReleaseVersion {
    public:
        PlatformReleaseVersion() = default;
        // Goes through both setters, so it throws as they do.
        PlatformReleaseVersion(VirelReleasePlatform platform, std::string_view marketingVersion,
                               std::int32_t lastSuccessfulBuild);

        VirelReleasePlatform Platform() const { return platform_; }
        const std::string& MarketingVersion() const { return marketingVersion_; }
        std::int32_t LastSuccessfulBuild() const { return lastSuccessfulBuild_; }
        // Throws std::overflow_error at the largest 32-bit value.
        std::int32_t NextBuild() const;

        // Stores the normalised form; std::invalid_argument when it does not normalise.
        void SetMarketingVersion(std::string_view value);
        // std::out_of_range for a negative value.
        void SetLastSuccessfulBuild(std::int32_t value);

    private:
        VirelReleasePlatform platform_ = VirelReleasePlatform::Unknown;
        std::string marketingVersion_ = "1.0.0";
        std::int32_t lastSuccessfulBuild_ = 0;
    };

    // Normalised "major.minor.patch" without a leading "v" or leading zeros; false (and empty) when
    // the text is not a marketing version.
    static bool TryNormalizeMarketingVersion(std::string_view value, std::string& normalized);
    // componentIndex 0, 1 or 2 bumps major, minor or patch and zeroes the parts after it. Throws
    // std::invalid_argument for a bad version, std::out_of_range for another index and
    // std::overflow_error past the largest 32-bit value.
    static std::string IncrementMarketingVersion(std::string_view value, int componentIndex);
    // False with Unknown for a platform the app is not released for.
    static bool TryResolveRuntimePlatform(engine::RuntimePlatform runtime, VirelReleasePlatform& platform);

    // The asset's content; nullopt when the text is not JSON of the expected shape. Entries that
    // cannot be read are kept as empty slots, which Get skips.
    static std::optional<VirelReleaseVersionConfig> Parse(std::string_view json);

    // The first entry for that platform, or null.
    const PlatformReleaseVersion* Get(VirelReleasePlatform platform) const;
    // Get, or a new entry (platform, "1.0.0", 0) appended. For editing the asset; the reference lasts
    // until the next GetOrCreate.
    PlatformReleaseVersion& GetOrCreate(VirelReleasePlatform platform);
    std::span<const std::optional<PlatformReleaseVersion>> Platforms() const { return platforms_; }

private:
    std::vector<std::optional<PlatformReleaseVersion>> platforms_;
};

}  // namespace virel::services
