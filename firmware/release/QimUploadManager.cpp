#include "firmware/release/QimUploadManager.h"

#include <algorithm>
#include <limits>

#include "link/protocol/KytMessage.h"
#include "platform/cloud/FirmwareReleases.h"
#include "platform/engine/Log.h"
#include "platform/engine/StaticReset.h"
#include "platform/engine/Text.h"

namespace virel::firmware {
namespace {

struct ReleaseSettings {
    std::string host;
    std::string path = std::string(QimUploadManager::DefaultReleaseApiPath);
};

ReleaseSettings g_settings;
[[maybe_unused]] const bool kResetRegistered = engine::StaticReset::Register([] { g_settings = ReleaseSettings{}; });

std::string PartsText(const std::vector<int>& parts) { return "[" + QimUploadManager::FormatVersionParts(parts) + "]"; }

}  // namespace

void QimUploadManager::SetReleaseApiHost(std::string host) {
    host = engine::text::Trim(host);
    while (!host.empty() && host.back() == '/') host.pop_back();
    g_settings.host = std::move(host);
}
std::string QimUploadManager::ReleaseApiHost() { return g_settings.host; }
void QimUploadManager::SetReleaseApiPath(std::string path) { g_settings.path = std::move(path); }
std::string QimUploadManager::ReleaseApiPath() { return g_settings.path; }
std::string QimUploadManager::LatestFirmwareReleaseApi() {
    return g_settings.host.empty() ? std::string() : g_settings.host + g_settings.path;
}
bool QimUploadManager::HasReleaseSource() {
    return !LatestFirmwareReleaseApi().empty() || cloud::FirmwareReleases::HasLatestRelease();
}

void QimUploadManager::Start() {
    Kyt::KytMessage::OnCSVCanUpload.Add(*this, [this] { bcanUploadCSV = true; });
    Kyt::KytMessage::OnDoneUpdating.Add(*this, [this] { StartCoroutine(DoneUpdating(false)); });
}

void QimUploadManager::OnDisable() { firmwareWakeLock.Release(); }

void QimUploadManager::LogComparison(const std::string& release, const std::string& device, int result) const {
    if (!logVersionComparison) return;
    engine::Debug::Log("[QimUploadManager] Version comparison: release '" + engine::LogSafe(release) + "' " +
                           PartsText(ExtractVersionParts(release)) + " vs device '" + engine::LogSafe(device) + "' " +
                           PartsText(ExtractVersionParts(device)) + " gives " + std::to_string(result) + ".",
                       this);
}

std::vector<int> QimUploadManager::ExtractVersionParts(std::string_view text) {
    std::vector<int> parts;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] < '0' || text[i] > '9') {
            ++i;
            continue;
        }
        long long value = 0;
        bool overflow = false;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            if (!overflow) value = value * 10 + (text[i] - '0');
            if (value > std::numeric_limits<int>::max()) overflow = true;
        }
        parts.push_back(overflow ? 0 : static_cast<int>(value));
    }
    return parts;
}

std::string QimUploadManager::FormatVersionParts(const std::vector<int>& parts) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? "." : "") + std::to_string(parts[i]);
    return out;
}

int QimUploadManager::CompareVersions(const std::vector<int>& left, const std::vector<int>& right) {
    for (size_t i = 0; i < std::max(left.size(), right.size()); ++i) {
        const int a = i < left.size() ? left[i] : 0;
        const int b = i < right.size() ? right[i] : 0;
        if (a != b) return a < b ? -1 : 1;
    }
    return 0;
}

bool QimUploadManager::AreFirmwareVersionsEquivalent(std::string_view left, std::string_view right) {
    const auto a = ExtractVersionParts(left);
    const auto b = ExtractVersionParts(right);
    return !a.empty() && !b.empty() && CompareVersions(a, b) == 0;
}

std::string QimUploadManager::ResolveReleaseVersion(const GitAPIData::ReleaseInfo& release,
                                                    const GitAPIData::ReleaseAsset& asset) {
    const std::string tag = CleanReleaseField(release.tag_name);
    if (!tag.empty()) return BuildReleaseVersionDisplay(tag);
    const auto parts = ExtractVersionParts(asset.name);
    return parts.empty() ? std::string() : BuildReleaseVersionDisplay(FormatVersionParts(parts));
}

std::string QimUploadManager::BuildReleaseVersionDisplay(std::string_view version) {
    std::string text = engine::text::Trim(version);
    if (text.empty() || text[0] == 'v' || text[0] == 'V' || text[0] < '0' || text[0] > '9') return text;
    return "v" + text;
}

std::string QimUploadManager::CleanReleaseField(std::string_view value) { return engine::text::Trim(value); }

std::string QimUploadManager::GetReleaseVersionSource(const FirmwareReleaseMetadata& metadata) {
    return engine::text::IsBlank(metadata.assetName) ? metadata.version : metadata.assetName;
}

std::string QimUploadManager::FindReleaseVersionConflict(const FirmwareReleaseMetadata& metadata) {
    const auto tagParts = ExtractVersionParts(metadata.version);
    const auto assetParts = ExtractVersionParts(metadata.assetName);
    if (tagParts.empty() || assetParts.empty() || CompareVersions(tagParts, assetParts) == 0) return "";
    return "Release " + metadata.version + " and its asset " + metadata.assetName + " name different versions.";
}

}  // namespace virel::firmware
