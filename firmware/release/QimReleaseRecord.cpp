#include <filesystem>
#include <system_error>

#include <nlohmann/json.hpp>

#include "firmware/release/QimUploadManager.h"
#include "platform/crypto/Sha256.h"
#include "platform/engine/Application.h"
#include "platform/engine/BoundedJson.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/net/Net.h"
#include "platform/storage/AtomicFile.h"
#include "services/backend/VirelBackendEndpoint.h"

namespace virel::firmware {
namespace {

using json = nlohmann::json;
using engine::Debug;
using engine::LogSafe;
using Record = QimUploadManager::FirmwareReleaseMetadata;

// Fields by exact name; a missing or mistyped field keeps its default, as the engine's JSON reader does.
std::string Text(const json& object, const char* name) {
    const auto it = object.find(name);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}
bool Flag(const json& object, const char* name) {
    const auto it = object.find(name);
    return it != object.end() && it->is_boolean() && it->get<bool>();
}
template <class Int>
Int Integer(const json& object, const char* name) {
    const auto it = object.find(name);
    if (it == object.end() || !it->is_number_integer()) return 0;
    if (it->is_number_unsigned()) {
        const auto value = it->get<std::uint64_t>();
        return value > static_cast<std::uint64_t>(std::numeric_limits<Int>::max()) ? 0 : static_cast<Int>(value);
    }
    const auto value = it->get<std::int64_t>();
    return value < std::numeric_limits<Int>::min() || value > std::numeric_limits<Int>::max() ? 0
                                                                                            : static_cast<Int>(value);
}

nlohmann::ordered_json ToJson(const Record& r) {
    nlohmann::ordered_json out;
    out["version"] = r.version;
    out["title"] = r.title;
    out["body"] = r.body;
    out["publishedAt"] = r.publishedAt;
    out["htmlUrl"] = r.htmlUrl;
    out["assetName"] = r.assetName;
    out["assetDownloadUrl"] = r.assetDownloadUrl;
    out["assetSizeBytes"] = r.assetSizeBytes;
    out["assetDigest"] = r.assetDigest;
    out["etag"] = r.etag;
    out["lastModified"] = r.lastModified;
    out["fetchedUtcTicks"] = r.fetchedUtcTicks;
    out["usedCachedResponse"] = r.usedCachedResponse;
    out["cacheWarning"] = r.cacheWarning;
    return out;
}

Record FromJson(const json& in) {
    Record r;
    r.version = Text(in, "version");
    r.title = Text(in, "title");
    r.body = Text(in, "body");
    r.publishedAt = Text(in, "publishedAt");
    r.htmlUrl = Text(in, "htmlUrl");
    r.assetName = Text(in, "assetName");
    r.assetDownloadUrl = Text(in, "assetDownloadUrl");
    r.assetSizeBytes = std::max(0, Integer<int>(in, "assetSizeBytes"));
    r.assetDigest = Text(in, "assetDigest");
    r.etag = Text(in, "etag");
    r.lastModified = Text(in, "lastModified");
    r.fetchedUtcTicks = Integer<std::int64_t>(in, "fetchedUtcTicks");
    r.usedCachedResponse = Flag(in, "usedCachedResponse");
    r.cacheWarning = Text(in, "cacheWarning");
    return r;
}

}  // namespace

std::optional<GitAPIData::ReleaseInfo> QimUploadManager::ParseReleaseInfo(std::string_view text) {
    if (engine::text::IsBlank(text)) return std::nullopt;
    const json root = engine::ParseBoundedJson(text, false);
    if (root.is_discarded() || !root.is_object()) return std::nullopt;
    GitAPIData::ReleaseInfo info;
    info.tag_name = Text(root, "tag_name");
    info.name = Text(root, "name");
    info.body = Text(root, "body");
    info.published_at = Text(root, "published_at");
    info.html_url = Text(root, "html_url");
    info.draft = Flag(root, "draft");
    info.prerelease = Flag(root, "prerelease");
    if (const auto assets = root.find("assets"); assets != root.end() && assets->is_array()) {
        for (const json& entry : *assets) {
            GitAPIData::ReleaseAsset asset;
            if (entry.is_object()) {
                asset.name = Text(entry, "name");
                asset.browser_download_url = Text(entry, "browser_download_url");
                asset.size = Integer<int>(entry, "size");
                asset.digest = Text(entry, "digest");
            }
            info.assets.push_back(std::move(asset));
        }
    }
    return info;
}

const GitAPIData::ReleaseAsset* QimUploadManager::SelectFirmwareAsset(const GitAPIData::ReleaseInfo& release) {
    for (const auto& asset : release.assets)
        if (engine::text::EndsWithIgnoreCase(asset.name, ".bin")) return &asset;
    return nullptr;
}

std::optional<Record> QimUploadManager::BuildFirmwareReleaseMetadata(std::string_view jsonText, std::string_view etag,
                                                                    std::string_view lastModified) {
    const auto release = ParseReleaseInfo(jsonText);
    if (!release || release->assets.empty()) return std::nullopt;
    const GitAPIData::ReleaseAsset* asset = SelectFirmwareAsset(*release);
    if (!asset || engine::text::IsBlank(asset->browser_download_url)) return std::nullopt;

    Record r;
    r.version = ResolveReleaseVersion(*release, *asset);
    r.title = CleanReleaseField(release->name);
    if (r.title.empty()) r.title = r.version.empty() ? "Latest firmware release" : "Firmware " + r.version;
    r.body = CleanReleaseField(release->body);
    r.publishedAt = CleanReleaseField(release->published_at);
    r.htmlUrl = CleanReleaseField(release->html_url);
    r.assetName = CleanReleaseField(asset->name);
    r.assetDownloadUrl = CleanReleaseField(asset->browser_download_url);
    r.assetSizeBytes = std::max(0, asset->size);
    r.assetDigest = CleanReleaseField(asset->digest);
    r.etag = CleanReleaseField(etag);
    r.lastModified = CleanReleaseField(lastModified);
    r.fetchedUtcTicks = engine::WallClock::UtcNow().Ticks();
    return r;
}

std::string QimUploadManager::GetFirmwareReleaseCachePath() {
    std::string folder = engine::Application::PersistentDataPath();
    if (folder.empty()) folder = engine::Application::TemporaryCachePath();
    if (folder.empty()) return {};
    return (std::filesystem::path(folder) / FirmwareReleaseCacheFileName).string();
}

std::optional<Record> QimUploadManager::LoadCachedLatestFirmwareRelease() {
    const std::string path = GetFirmwareReleaseCachePath();
    std::error_code ec;
    if (path.empty() || !std::filesystem::exists(path, ec)) return std::nullopt;
    try {
        const auto text = engine::ReadFile(path);
        if (!text) throw std::runtime_error("the file cannot be read.");
        const json root = engine::ParseBoundedJson(*text);
        if (!root.is_object()) throw std::runtime_error("the file holds no record.");
        Record r = FromJson(root);
        if (engine::text::IsBlank(r.assetDownloadUrl)) return std::nullopt;
        r.cacheWarning.clear();
        r.usedCachedResponse = true;
        return r;
    } catch (const std::exception& e) {
        Debug::LogWarning(std::string("[QimUploadManager] Failed to read cached firmware release metadata: ") +
                          LogSafe(e.what()));
        return std::nullopt;
    }
}

void QimUploadManager::SaveCachedLatestFirmwareRelease(const Record* metadata) {
    if (!metadata || engine::text::IsBlank(metadata->assetDownloadUrl)) return;
    const std::string path = GetFirmwareReleaseCachePath();
    if (path.empty()) return;
    // Written whole through a temporary file, so a crash never leaves half a record behind.
    if (!storage::WriteFileAtomically(path, engine::IndentedJson(ToJson(*metadata))))
        Debug::LogWarning("[QimUploadManager] Failed to cache firmware release metadata: the file " + LogSafe(path) +
                          " cannot be written.");
}

bool QimUploadManager::IsReleaseCacheFresh(const Record* metadata) {
    if (!metadata || metadata->fetchedUtcTicks <= 0 || metadata->fetchedUtcTicks > engine::DateTime::MaxTicks)
        return false;
    const std::int64_t now = engine::WallClock::UtcNow().Ticks();
    return now - metadata->fetchedUtcTicks <= FirmwareReleaseCacheTtlTicks;
}

bool QimUploadManager::IsAllowedReleaseAddress(std::string_view address) {
    return services::IsAcceptedBackendEndpoint(engine::text::Trim(address));
}

bool QimUploadManager::TryValidateFirmwareAsset(const Record* releaseInfo, std::span<const std::uint8_t> firmwareBytes,
                                                std::string& error) {
    error.clear();
    if (firmwareBytes.empty()) {
        error = "FirmwareIntegrity: downloaded firmware is empty.";
        return false;
    }
    if (!releaseInfo) {
        error = "FirmwareIntegrity: release metadata is missing.";
        return false;
    }
    if (releaseInfo->assetSizeBytes > 0 && static_cast<std::size_t>(releaseInfo->assetSizeBytes) != firmwareBytes.size()) {
        error = "FirmwareIntegrity: downloaded size " + std::to_string(firmwareBytes.size()) + " does not match release size " +
                std::to_string(releaseInfo->assetSizeBytes) + ".";
        return false;
    }
    if (engine::text::IsBlank(releaseInfo->assetDigest)) {
        // The device checks the image's signature before it boots it; all we can check is the size.
        Debug::LogWarning("[QimUploadManager] Release asset '" + LogSafe(releaseInfo->assetName) +
                          (releaseInfo->assetSizeBytes > 0 ? "' has no published digest; only its size was checked."
                                                           : "' has no published digest or size; neither was checked."));
        return true;
    }
    // Split at the first colon; an empty piece on either side leaves a single piece.
    const std::string& digest = releaseInfo->assetDigest;
    const auto colon = digest.find(':');
    const bool twoPieces = colon != std::string::npos && colon > 0 && colon + 1 < digest.size();
    if (twoPieces && engine::text::EqualsIgnoreCase(engine::text::Trim(digest.substr(0, colon)), "sha256")) {
        if (engine::text::EqualsIgnoreCase(engine::text::Trim(digest.substr(colon + 1)), crypto::Sha256Hex(firmwareBytes)))
            return true;
        error = "FirmwareIntegrity: SHA-256 digest does not match the published release asset.";
        return false;
    }
    error = "FirmwareIntegrity: unsupported release digest '" + releaseInfo->assetDigest + "'.";
    return false;
}

}  // namespace virel::firmware
