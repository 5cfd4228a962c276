#include <memory>

#include "firmware/release/QimUploadManager.h"
#include "platform/cloud/CloudServices.h"
#include "platform/cloud/FirmwareReleases.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/net/HttpClient.h"
#include "session/status/DeviceStatus.h"

namespace virel::firmware {
namespace {

using engine::Debug;
using engine::LogSafe;
using Record = QimUploadManager::FirmwareReleaseMetadata;

std::string DeviceFirmwareText() {
    const session::DeviceStatus* status = session::DeviceStatus::instance();
    return status ? status->firmwareVersion : std::string();
}

std::string RequestErrorText(const net::HttpResponse& response) {
    return engine::text::IsBlank(response.errorText) ? "HTTP " + std::to_string(response.statusCode) : response.errorText;
}

// The local catalogue's release, read as a response body of the API would be.
std::optional<Record> ReadCatalogueRelease(std::string& error) {
    std::string text;
    try {
        text = cloud::FirmwareReleases::ReadLatestRelease(QimUploadManager::MaxReleaseInfoBytes);
    } catch (const cloud::CloudServicesError& e) {
        error = "Failed to fetch latest release info: " + std::string(e.what());
        return std::nullopt;
    }
    auto record = QimUploadManager::BuildFirmwareReleaseMetadata(text, "", "");
    if (!record) error = "No firmware assets found in GitHub release.";
    return record;
}


// The image goes to onSuccess only once it passed the release's size and digest checks.
void DeliverCheckedImage(const Record& release, const QimUploadManager::Bytes& bytes,
                         const std::function<void(const QimUploadManager::Bytes&)>& onSuccess,
                         const std::function<void(float)>& onProgress, const QimUploadManager::OnText& onError,
                         const engine::Object* context) {
    std::string invalid;
    if (!QimUploadManager::TryValidateFirmwareAsset(&release, bytes, invalid)) {
        Debug::LogError("[QimUploadManager] " + LogSafe(invalid), context);
        if (onError) onError(invalid);
        return;
    }
    if (onProgress) onProgress(1.0f);
    if (onSuccess) onSuccess(bytes);
}

}  // namespace

engine::Routine QimUploadManager::GetLatestFirmwareRelease(OnRelease onSuccess, OnText onError, bool forceRefresh,
                                                           bool allowCachedFallback) {
    // The local catalogue is read each time: the cache belongs to the release host.
    if (LatestFirmwareReleaseApi().empty()) {
        std::string error;
        if (const auto record = ReadCatalogueRelease(error)) {
            if (onSuccess) onSuccess(*record);
        } else if (onError) {
            onError(error);
        }
        co_return;
    }
    std::optional<Record> cached = LoadCachedLatestFirmwareRelease();
    if (!forceRefresh && cached && IsReleaseCacheFresh(&*cached)) {
        cached->usedCachedResponse = true;
        if (onSuccess) onSuccess(*cached);
        co_return;
    }

    const std::string address = LatestFirmwareReleaseApi();
    std::string failure;
    if (!IsAllowedReleaseAddress(address)) failure = "the release address must use https.";
    if (failure.empty()) {
        net::HttpRequest request;
        request.url = address;
        request.headers = {{"User-Agent", std::string(FirmwareReleaseUserAgent)},
                           {"Accept", "application/vnd.github+json"},
                           {"X-GitHub-Api-Version", "2022-11-28"}};
        if (cached && !engine::text::IsBlank(cached->etag)) request.headers.emplace_back("If-None-Match", cached->etag);
        if (cached && !engine::text::IsBlank(cached->lastModified))
            request.headers.emplace_back("If-Modified-Since", cached->lastModified);
        request.timeoutSeconds = releaseLookupTimeoutSeconds;
        request.maxDownloadBytes = MaxReleaseInfoBytes;
        engine::Task<net::HttpResponse> sent = net::HttpClient::Shared().Send(std::move(request));
        const net::HttpResponse response = co_await sent;

        if (response.statusCode == HttpStatusNotModified && cached) {
            cached->fetchedUtcTicks = engine::WallClock::UtcNow().Ticks();
            cached->cacheWarning.clear();
            cached->usedCachedResponse = true;
            SaveCachedLatestFirmwareRelease(&*cached);
            cached->confirmedByValidators = true;
            if (onSuccess) onSuccess(*cached);
            co_return;
        }
        if (response.Succeeded()) {
            const auto record = BuildFirmwareReleaseMetadata(response.body, response.Header("ETag").value_or(""),
                                                             response.Header("Last-Modified").value_or(""));
            if (!record) {
                if (onError) onError("No firmware assets found in GitHub release.");
                co_return;
            }
            SaveCachedLatestFirmwareRelease(&*record);
            if (onSuccess) onSuccess(*record);
            co_return;
        }
        failure = RequestErrorText(response);
    }

    const std::string error = "Failed to fetch latest release info: " + failure;
    if (cached && allowCachedFallback) {
        cached->cacheWarning = error;
        cached->usedCachedResponse = true;
        Debug::LogWarning("[QimUploadManager] " + error + " Using cached firmware release metadata.", this);
        if (onSuccess) onSuccess(*cached);
        co_return;
    }
    if (onError) onError(error);
}

engine::Routine QimUploadManager::CheckLatestFirmwareUpdate(std::function<void(bool)> hasUpdate, OnText onError,
                                                            OnRelease onReleaseInfo, bool forceRefresh) {
    if (!HasReleaseSource()) {
        if (hasUpdate) hasUpdate(false);
        co_return;
    }
    std::optional<Record> release;
    std::string error;
    engine::Routine lookup = GetLatestFirmwareRelease([&release](const Record& r) { release = r; },
                                                      [&error](const std::string& e) { error = e; }, forceRefresh, true);
    co_await std::move(lookup);
    if (!release) {
        if (onError) onError(error.empty() ? "No firmware release metadata found." : error);
        co_return;
    }
    if (onReleaseInfo) onReleaseInfo(*release);
    if (!release->HasFirmwareAsset()) {
        if (onError) onError("No .bin firmware asset found in release.");
        co_return;
    }
    if (const std::string conflict = FindReleaseVersionConflict(*release); !conflict.empty()) {
        if (onError) onError(conflict);
        co_return;
    }
    const std::string source = GetReleaseVersionSource(*release);
    const auto releaseParts = ExtractVersionParts(source);
    if (releaseParts.empty()) {
        if (onError) onError("Could not parse firmware version from latest release.");
        co_return;
    }
    const std::string device = DeviceFirmwareText();
    const auto deviceParts = ExtractVersionParts(device);
    if (!deviceParts.empty()) {
        const int comparison = CompareVersions(releaseParts, deviceParts);
        LogComparison(source, device, comparison);
        if (hasUpdate) hasUpdate(comparison > 0);
        co_return;
    }
    if (logVersionComparison)
        Debug::Log("[QimUploadManager] Device firmware version missing; treating update as available.", this);
    if (hasUpdate) hasUpdate(true);
}

engine::Routine QimUploadManager::DownloadLatestFirmwareBytes(std::function<void(const Bytes&)> onSuccess,
                                                              std::function<void(float)> onProgress, OnText onError,
                                                              std::function<void(bool)> onAlreadyUpToDate,
                                                              bool forceRefresh, bool ignoreDeviceVersionCheck,
                                                              bool allowCachedReleaseFallback, OnRelease onReleaseInfo) {
    std::optional<Record> release;
    std::string error;
    engine::Routine lookup =
        GetLatestFirmwareRelease([&release](const Record& r) { release = r; },
                                 [&error](const std::string& e) { error = e; }, forceRefresh, allowCachedReleaseFallback);
    co_await std::move(lookup);
    if (!release) {
        if (onError) onError(error.empty() ? "No firmware release metadata found." : error);
        co_return;
    }
    if (!release->HasFirmwareAsset()) {
        if (onError) onError("No .bin firmware asset found in latest release.");
        co_return;
    }
    if (!release->cacheWarning.empty())
        Debug::LogWarning("[QimUploadManager] " + LogSafe(release->cacheWarning), this);
    else if (release->confirmedByValidators)
        Debug::LogWarning(
            "[QimUploadManager] Using cached firmware release metadata confirmed by GitHub cache validators.", this);
    else if (release->usedCachedResponse)
        Debug::Log("[QimUploadManager] Using cached firmware release metadata fetched less than 6 hours ago.", this);
    if (onReleaseInfo) onReleaseInfo(*release);
    if (const std::string conflict = FindReleaseVersionConflict(*release); !conflict.empty()) {
        Debug::LogError("[QimUploadManager] " + LogSafe(conflict), this);
        if (onError) onError(conflict);
        co_return;
    }

    if (ignoreDeviceVersionCheck) {
        Debug::Log("[QimUploadManager] Firmware version check skipped for forced DFU test.", this);
    } else {
        const std::string source = GetReleaseVersionSource(*release);
        const std::string device = DeviceFirmwareText();
        const auto releaseParts = ExtractVersionParts(source);
        const auto deviceParts = ExtractVersionParts(device);
        if (!deviceParts.empty() && !releaseParts.empty()) {
            const int comparison = CompareVersions(releaseParts, deviceParts);
            LogComparison(source, device, comparison);
            if (comparison <= 0) {
                if (logVersionComparison)
                    Debug::Log("[QimUploadManager] Firmware is same or newer on device. Skipping download.", this);
                if (onAlreadyUpToDate) onAlreadyUpToDate(true);
                co_return;
            }
        } else if (deviceParts.empty() && logVersionComparison) {
            Debug::Log("[QimUploadManager] Device firmware version missing or unparseable. Raw: '" + LogSafe(device) +
                           "'",
                       this);
        }
    }

    if (LatestFirmwareReleaseApi().empty()) {
        // A catalogue release: its image is the file of the asset's name beside the record.
        Bytes bytes;
        try {
            bytes = cloud::FirmwareReleases::ReadAsset(release->assetName, MaxFirmwareBytes);
        } catch (const cloud::CloudServicesError& e) {
            if (onError) onError("Firmware download failed: " + std::string(e.what()));
            co_return;
        }
        DeliverCheckedImage(*release, bytes, onSuccess, onProgress, onError, this);
        co_return;
    }
    const std::string address = engine::text::Trim(release->assetDownloadUrl);
    if (!IsAllowedReleaseAddress(address)) {
        // The simulation's placeholder address ends here too: it is never fetched.
        if (onError) onError("Firmware download failed: the firmware address must use https.");
        co_return;
    }
    Debug::Log("Downloading latest firmware from: " + LogSafe(address), this);
    net::HttpRequest request;
    request.url = address;
    request.timeoutSeconds = firmwareDownloadTimeoutSeconds;
    request.stallTimeoutSeconds = firmwareDownloadStallSeconds;
    request.maxDownloadBytes = MaxFirmwareBytes;
    auto progress = std::make_shared<net::HttpProgress>();
    engine::Task<net::HttpResponse> sent = net::HttpClient::Shared().Send(std::move(request), progress);
    while (!sent.IsCompleted()) {
        if (onProgress) onProgress(static_cast<float>(progress->Fraction()));
        co_await engine::NextFrame{};
    }
    const net::HttpResponse& response = sent.Result();
    if (!response.Succeeded()) {
        if (onError) onError("Firmware download failed: " + RequestErrorText(response));
        co_return;
    }
    DeliverCheckedImage(*release, Bytes(response.body.begin(), response.body.end()), onSuccess, onProgress, onError,
                        this);
}

}  // namespace virel::firmware
