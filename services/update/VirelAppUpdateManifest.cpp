// The release manifest (schema 1): reading it and judging its entry for the running platform.
#include <array>
#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/engine/BoundedJson.h"
#include "platform/engine/Text.h"
#include "platform/engine/WallClock.h"
#include "services/update/VirelAppUpdateService.h"

namespace virel::services {
namespace {

using nlohmann::json;
using Status = VirelAppUpdateCheckStatus;

// The service file has a constant with the same wording for bodies it rejects before evaluation;
// change both together so the user reads one sentence.
constexpr const char* kInvalidManifest = "The update server returned invalid release information.";

// One platform's entry as read, before trimming or validation. A default value also stands for a
// key that was absent.
struct PlatformRelease {
    std::string version;
    std::int32_t build = 0;
    std::string downloadUrl;
    std::string sha256;
    std::string publishedUtc;
    std::string title;
    std::vector<std::string> releaseNotes;
};

// Plain field mapping: a missing or null key keeps the default; a value of another type is a defect.
bool ReadString(const json& object, const char* key, std::string& out) {
    const auto it = object.find(key);
    // Success with out untouched means the caller cannot tell an absent key from its default, so a
    // required field needs a default that fails a later check.
    if (it == object.end() || it->is_null()) return true;
    if (!it->is_string()) return false;
    out = it->get<std::string>();
    return true;
}

// The range is checked before narrowing, so 2147483648 is refused instead of turning negative. A
// number written as 12.0 is a float to the parser and is refused as well.
bool ReadInt32(const json& object, const char* key, std::int32_t& out) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return true;
    if (!it->is_number_integer()) return false;
    // The parser stores non-negative integers as unsigned. Reading them as signed 64-bit first
    // would turn 18446744073709551615 into -1, which would pass the range check.
    if (it->is_number_unsigned()) {
        const auto value = it->get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return false;
        out = static_cast<std::int32_t>(value);
        return true;
    }
    const auto value = it->get<std::int64_t>();
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        return false;
    out = static_cast<std::int32_t>(value);
    return true;
}

// Stops at the first field of a wrong type and may leave release half filled, so the caller must
// drop it on false.
bool ReadRelease(const json& entry, PlatformRelease& release) {
    if (!ReadString(entry, "version", release.version) || !ReadInt32(entry, "build", release.build) ||
        !ReadString(entry, "downloadUrl", release.downloadUrl) || !ReadString(entry, "sha256", release.sha256) ||
        !ReadString(entry, "publishedUtc", release.publishedUtc) || !ReadString(entry, "title", release.title))
        return false;
    const auto notes = entry.find("releaseNotes");
    if (notes == entry.end() || notes->is_null()) return true;
    if (!notes->is_array()) return false;
    for (const auto& line : *notes) {
        // One line that is not text rejects the whole entry, not just that line.
        if (!line.is_string()) return false;
        release.releaseNotes.push_back(line.get<std::string>());
    }
    return true;
}

// The switch has no default case, so a compiler can warn when a new platform is added without a
// key. Unknown gives null.
const char* PlatformKey(VirelReleasePlatform platform) {
    switch (platform) {
        case VirelReleasePlatform::Android: return "android";
        case VirelReleasePlatform::IOS: return "ios";
        case VirelReleasePlatform::Windows: return "windows";
        case VirelReleasePlatform::MacOS: return "macos";
        case VirelReleasePlatform::Unknown: break;
    }
    return nullptr;
}

// The running platform's entry of "platforms", or null.
const json* SelectRelease(const json& platforms, VirelReleasePlatform platform) {
    const char* key = PlatformKey(platform);
    if (!key) return nullptr;
    const auto it = platforms.find(key);
    // The pointer leads into the parsed document and is valid only as long as that document lives.
    // An entry that is not an object counts as absent.
    return it != platforms.end() && it->is_object() ? &*it : nullptr;
}

// Checks only the form of the digest; a blank one passes because the field is optional.
bool IsValidOptionalSha256(std::string_view value) {
    std::string digest = VirelAppUpdateService::Clean(value);
    if (digest.empty()) return true;
    // The prefix has 7 characters, and 256 bits make 64 hex digits. The rest is not trimmed again,
    // so a space after the colon makes 65 characters and fails.
    if (engine::text::StartsWithIgnoreCase(digest, "sha256:")) digest.erase(0, 7);
    if (digest.size() != 64) return false;
    for (const char c : digest)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}

// "MMM d, yyyy" of the UTC date; empty when the text is not an ISO 8601 date and time.
std::string FormatReleaseDate(std::string_view publishedUtc) {
    engine::DateTime parsed;
    // Without an offset the value is already UTC; with one, TryParse gives the UTC instant.
    if (!engine::DateTime::TryParse(VirelAppUpdateService::Clean(publishedUtc), parsed)) return {};
    return parsed.ToString("MMM d, yyyy");
}

// Takes the normalized version, not release.version, so 2.1.0 is shown as v2.1.0. An unreadable
// date becomes an empty text and does not reject the manifest.
VirelAppReleaseInfo::AppReleaseEntry BuildReleaseInfo(const PlatformRelease& release, const std::string& version) {
    std::string title = VirelAppUpdateService::Clean(release.title);
    if (title.empty()) title = "Latest Virel Aromadesk update";
    return {"v" + version, std::move(title), FormatReleaseDate(release.publishedUtc), "App update",
            release.releaseNotes};
}

// The argument name goes into the exception text, so the caller learns which side of the
// comparison was malformed.
std::array<std::int32_t, 3> VersionParts(std::string_view value, const char* argument) {
    std::string normalized;
    if (!VirelReleaseVersionConfig::TryNormalizeMarketingVersion(value, normalized))
        throw std::invalid_argument(std::string("Version must use major.minor.patch format. (Parameter '") + argument +
                                    "')");
    // Normalizing comes first because the loop below reads exactly three pieces without checking
    // their number.
    const auto pieces = engine::text::Split(normalized, ".");
    std::array<std::int32_t, 3> parts{};
    for (std::size_t i = 0; i < 3; ++i) engine::text::TryParseInt(pieces[i], parts[i]);
    return parts;
}

}  // namespace

VirelAppUpdateCheckResult::VirelAppUpdateCheckResult(VirelAppUpdateCheckStatus status, std::string installedVersion,
                                                     std::int32_t installedBuild, std::string latestVersion,
                                                     std::int32_t latestBuild, std::string downloadUrl,
                                                     std::string message,
                                                     std::optional<VirelAppReleaseInfo::AppReleaseEntry> releaseInfo)
    : status_(status),
      installedVersion_(std::move(installedVersion)),
      installedBuild_(installedBuild < 0 ? 0 : installedBuild),
      latestVersion_(std::move(latestVersion)),
      latestBuild_(latestBuild < 0 ? 0 : latestBuild),
      downloadUrl_(std::move(downloadUrl)),
      message_(std::move(message)),
      releaseInfo_(std::move(releaseInfo)) {}

bool VirelAppUpdateCheckResult::CanOpenDownloadPage() const {
    // The address is tested again because the public constructor accepts any mix of status and
    // address.
    return HasUpdate() && VirelAppUpdateService::IsSafePublicUrl(downloadUrl_);
}

// Compares numbers, not text, so 1.10.0 is above 1.9.3, where text order would say the reverse.
// The first part that differs decides.
int VirelAppUpdateService::CompareMarketingVersions(std::string_view left, std::string_view right) {
    const auto a = VersionParts(left, "left");
    const auto b = VersionParts(right, "right");
    for (std::size_t i = 0; i < 3; ++i)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    return 0;
}

// Platform and installed version are judged before the manifest, so their problems are reported
// whatever the text holds. These early results carry the installed version as given; later ones
// carry its normalized form.
VirelAppUpdateCheckResult VirelAppUpdateService::EvaluateManifest(std::string_view manifestJson,
                                                                  VirelReleasePlatform platform,
                                                                  const std::string& installedVersion,
                                                                  std::int32_t installedBuild) {
    if (platform == VirelReleasePlatform::Unknown)
        return {Status::UnsupportedPlatform, installedVersion, installedBuild, "", 0, "",
                "App update checks are not available on this platform.", std::nullopt};
    std::string installed;
    if (!VirelReleaseVersionConfig::TryNormalizeMarketingVersion(installedVersion, installed))
        return {Status::Failed, installedVersion, installedBuild, "", 0, "", "The installed app version is unavailable.",
                std::nullopt};
    // Captures installed by reference and therefore has to follow its normalization.
    const auto invalid = [&] {
        return VirelAppUpdateCheckResult(Status::InvalidManifest, installed, installedBuild, "", 0, "", kInvalidManifest,
                                         std::nullopt);
    };

    // Must outlive the use of entry below, which points into it. Unparsable text shows up as a
    // discarded value.
    const json manifest = engine::ParseBoundedJson(manifestJson, false);
    if (manifest.is_discarded() || !manifest.is_object()) return invalid();
    // Starting from 0 makes an absent schemaVersion fail the comparison with 1.
    std::int32_t schemaVersion = 0;
    if (!ReadInt32(manifest, "schemaVersion", schemaVersion) || schemaVersion != 1) return invalid();
    const auto platforms = manifest.find("platforms");
    if (platforms == manifest.end() || !platforms->is_object()) return invalid();
    const json* entry = SelectRelease(*platforms, platform);
    PlatformRelease release;
    // A negative build is refused here because the result's constructor would quietly show it as
    // 0.
    if (!entry || !ReadRelease(*entry, release) || release.build < 0) return invalid();
    std::string latest;
    if (!VirelReleaseVersionConfig::TryNormalizeMarketingVersion(release.version, latest)) return invalid();
    // A malformed digest rejects the entry even when the installed app is already current.
    if (!IsValidOptionalSha256(release.sha256)) return invalid();

    auto notes = BuildReleaseInfo(release, latest);
    const int order = CompareMarketingVersions(latest, installed);
    // The build only breaks a tie between equal versions: with 2.1.0 build 40 installed, 2.1.0
    // build 41 is newer but 2.0.9 build 99 is not. A negative installed build counts as 0, as in
    // the result.
    const bool newer = order > 0 || (order == 0 && release.build > (installedBuild < 0 ? 0 : installedBuild));
    const std::string downloadUrl = Clean(release.downloadUrl);
    if (newer && IsSafePublicUrl(downloadUrl))
        return {Status::UpdateAvailable, installed, installedBuild, latest, release.build, downloadUrl,
                "A newer app version is available.", std::move(notes)};
    // Version and notes are kept so the release can still be shown, but the address is left empty.
    if (newer)
        return {Status::InvalidManifest, installed, installedBuild, latest, release.build, "",
                "A newer version was listed, but its public download page is invalid.", std::move(notes)};
    // The address is passed on untested here; CanOpenDownloadPage refuses this status anyway.
    return {Status::UpToDate, installed, installedBuild, latest, release.build, downloadUrl,
            "This installation is up to date.", std::move(notes)};
}

}  // namespace virel::services
