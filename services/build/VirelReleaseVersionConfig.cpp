#include "services/build/VirelReleaseVersionConfig.h"

#include <array>
#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/engine/Text.h"

namespace virel::services {
namespace {

constexpr const char* kBadVersion = "Marketing version must use major.minor.patch format. (Parameter 'value')";

bool TryParseParts(std::string_view value, std::array<std::int32_t, 3>& parts) {
    std::string text = engine::text::Trim(value);
    std::string_view rest = text;
    if (!rest.empty() && (rest.front() == 'v' || rest.front() == 'V')) rest.remove_prefix(1);
    const auto pieces = engine::text::Split(rest, ".");
    if (pieces.size() != 3) return false;
    for (std::size_t i = 0; i < 3; ++i) {
        const std::string& piece = pieces[i];
        if (piece.empty()) return false;
        for (char c : piece)
            if (c < '0' || c > '9') return false;
        if (!engine::text::TryParseInt(piece, parts[i])) return false;
    }
    return true;
}

std::string JoinParts(const std::array<std::int32_t, 3>& parts) {
    return std::to_string(parts[0]) + "." + std::to_string(parts[1]) + "." + std::to_string(parts[2]);
}

std::optional<VirelReleasePlatform> PlatformFromName(const std::string& name) {
    static constexpr std::pair<std::string_view, VirelReleasePlatform> kNames[] = {
        {"Unknown", VirelReleasePlatform::Unknown}, {"Android", VirelReleasePlatform::Android},
        {"IOS", VirelReleasePlatform::IOS},         {"Windows", VirelReleasePlatform::Windows},
        {"MacOS", VirelReleasePlatform::MacOS},
    };
    for (const auto& [text, platform] : kNames)
        if (text == name) return platform;
    return std::nullopt;
}

// One entry of the asset: {"platform": "Android", "marketingVersion": "1.4.0", "lastSuccessfulBuild": 57}.
std::optional<VirelReleaseVersionConfig::PlatformReleaseVersion> ParseEntry(const nlohmann::json& entry) {
    if (!entry.is_object()) return std::nullopt;
    const auto platformField = entry.find("platform");
    if (platformField == entry.end() || !platformField->is_string()) return std::nullopt;
    const auto platform = PlatformFromName(platformField->get<std::string>());
    if (!platform) return std::nullopt;
    std::string version = "1.0.0";
    if (const auto it = entry.find("marketingVersion"); it != entry.end()) {
        if (!it->is_string()) return std::nullopt;
        version = it->get<std::string>();
    }
    std::int32_t build = 0;
    if (const auto it = entry.find("lastSuccessfulBuild"); it != entry.end()) {
        if (!it->is_number_integer()) return std::nullopt;
        const auto wide = it->get<std::int64_t>();
        if (wide < 0 || wide > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
        build = static_cast<std::int32_t>(wide);
    }
    std::string normalized;
    if (!VirelReleaseVersionConfig::TryNormalizeMarketingVersion(version, normalized)) return std::nullopt;
    return VirelReleaseVersionConfig::PlatformReleaseVersion(*platform, normalized, build);
}

}  // namespace

VirelReleaseVersionConfig::PlatformReleaseVersion::PlatformReleaseVersion(VirelReleasePlatform platform,
                                                                          std::string_view marketingVersion,
                                                                          std::int32_t lastSuccessfulBuild)
    : platform_(platform) {
    SetMarketingVersion(marketingVersion);
    SetLastSuccessfulBuild(lastSuccessfulBuild);
}

std::int32_t VirelReleaseVersionConfig::PlatformReleaseVersion::NextBuild() const {
    if (lastSuccessfulBuild_ == std::numeric_limits<std::int32_t>::max())
        throw std::overflow_error("Arithmetic operation resulted in an overflow.");
    return lastSuccessfulBuild_ + 1;
}

void VirelReleaseVersionConfig::PlatformReleaseVersion::SetMarketingVersion(std::string_view value) {
    std::string normalized;
    if (!TryNormalizeMarketingVersion(value, normalized)) throw std::invalid_argument(kBadVersion);
    marketingVersion_ = std::move(normalized);
}

void VirelReleaseVersionConfig::PlatformReleaseVersion::SetLastSuccessfulBuild(std::int32_t value) {
    if (value < 0) throw std::out_of_range("Specified argument was out of the range of valid values. (Parameter 'value')");
    lastSuccessfulBuild_ = value;
}

bool VirelReleaseVersionConfig::TryNormalizeMarketingVersion(std::string_view value, std::string& normalized) {
    normalized.clear();
    std::array<std::int32_t, 3> parts{};
    if (!TryParseParts(value, parts)) return false;
    normalized = JoinParts(parts);
    return true;
}

std::string VirelReleaseVersionConfig::IncrementMarketingVersion(std::string_view value, int componentIndex) {
    std::array<std::int32_t, 3> parts{};
    if (!TryParseParts(value, parts)) throw std::invalid_argument(kBadVersion);
    if (componentIndex < 0 || componentIndex > 2)
        throw std::out_of_range("Specified argument was out of the range of valid values. (Parameter 'componentIndex')");
    auto& part = parts[static_cast<std::size_t>(componentIndex)];
    if (part == std::numeric_limits<std::int32_t>::max())
        throw std::overflow_error("Arithmetic operation resulted in an overflow.");
    ++part;
    for (std::size_t i = static_cast<std::size_t>(componentIndex) + 1; i < 3; ++i) parts[i] = 0;
    return JoinParts(parts);
}

bool VirelReleaseVersionConfig::TryResolveRuntimePlatform(engine::RuntimePlatform runtime,
                                                          VirelReleasePlatform& platform) {
    using engine::RuntimePlatform;
    switch (runtime) {
        case RuntimePlatform::OSXPlayer:
        case RuntimePlatform::OSXEditor: platform = VirelReleasePlatform::MacOS; return true;
        case RuntimePlatform::WindowsPlayer:
        case RuntimePlatform::WindowsEditor: platform = VirelReleasePlatform::Windows; return true;
        case RuntimePlatform::IPhonePlayer: platform = VirelReleasePlatform::IOS; return true;
        case RuntimePlatform::Android: platform = VirelReleasePlatform::Android; return true;
        case RuntimePlatform::LinuxPlayer:
        case RuntimePlatform::LinuxEditor: break;
    }
    platform = VirelReleasePlatform::Unknown;
    return false;
}

std::optional<VirelReleaseVersionConfig> VirelReleaseVersionConfig::Parse(std::string_view json) {
    const auto root = nlohmann::json::parse(json, nullptr, false);
    if (root.is_discarded() || !root.is_object()) return std::nullopt;
    VirelReleaseVersionConfig config;
    const auto platforms = root.find("platforms");
    if (platforms == root.end()) return config;
    if (!platforms->is_array()) return std::nullopt;
    for (const auto& entry : *platforms) config.platforms_.push_back(ParseEntry(entry));
    return config;
}

const VirelReleaseVersionConfig::PlatformReleaseVersion* VirelReleaseVersionConfig::Get(
    VirelReleasePlatform platform) const {
    for (const auto& entry : platforms_)
        if (entry && entry->Platform() == platform) return &*entry;
    return nullptr;
}

VirelReleaseVersionConfig::PlatformReleaseVersion& VirelReleaseVersionConfig::GetOrCreate(
    VirelReleasePlatform platform) {
    for (auto& entry : platforms_)
        if (entry && entry->Platform() == platform) return *entry;
    return *platforms_.emplace_back(PlatformReleaseVersion(platform, "1.0.0", 0));
}

}  // namespace virel::services
