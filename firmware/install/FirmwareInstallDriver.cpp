#include "firmware/install/FirmwareInstallDriver.h"

#include <algorithm>
#include <utility>

#include "platform/engine/Scene.h"
#include "platform/engine/Text.h"

namespace virel::firmware {

QimUploadManager* FirmwareInstallDriver::FindReleaseService(QimUploadManager* preferred) {
    if (preferred) return preferred;
    if (QimUploadManager* running = QimUploadManager::Instance()) return running;
    return engine::FindObjectOfType<QimUploadManager>(false);
}

engine::Routine FirmwareInstallDriver::Download(QimUploadManager& releases, FirmwareDownloadOptions options) {
    download_ = {};
    auto onReleaseFound = std::move(options.onReleaseFound);
    engine::Routine fetch = releases.DownloadLatestFirmwareBytes(
        [this](const QimUploadManager::Bytes& bytes) { download_.image = bytes; }, std::move(options.onProgress),
        [this](const std::string& error) { download_.error = error; },
        [this](bool upToDate) { download_.upToDate = upToDate; }, options.forceRefresh,
        options.ignoreDeviceVersionCheck, options.allowCachedReleaseFallback,
        [this, onReleaseFound](const session::VirelFirmwareReleaseMetadata& release) {
            download_.assetSizeBytes = std::max<int64_t>(release.assetSizeBytes, 0);
            const std::string version = engine::text::Trim(release.version);
            download_.expectedVersion = version.empty() ? engine::text::Trim(release.assetName) : version;
            if (onReleaseFound) onReleaseFound(download_);
        });
    co_await std::move(fetch);
}

void FirmwareInstallDriver::Listen(const engine::Object& owner, FirmwareTransferEvents events) {
    StopListening();
    events_ = std::move(events);
    subscriptions_.Add(MCUBootDFU::OnDfuProgress.Subscribe(owner, [this](float progress) {
        if (events_.onProgress) events_.onProgress(progress);
    }));
    subscriptions_.Add(MCUBootDFU::OnDfuStageChanged.Subscribe(owner, [this](MCUBootDfuStage stage) {
        if (events_.onStageChanged) events_.onStageChanged(stage);
    }));
    subscriptions_.Add(MCUBootDFU::OnDfuFinished.Subscribe(owner, [this](bool success) {
        // The finished(false) after a refused second request belongs to that request.
        if (std::exchange(ignoreRefusedFinish_, false) && !success) return;
        finishedReceived_ = true;
        succeeded_ = success;
        if (events_.onFinished) events_.onFinished(success);
    }));
    subscriptions_.Add(MCUBootDFU::OnDfuFailed.Subscribe(owner, [this](const std::string& error) {
        if (error == RefusedRequestError) {
            ignoreRefusedFinish_ = true;
            return;
        }
        succeeded_ = false;
        if (events_.onFailed) events_.onFailed(error);
    }));
    subscriptions_.Add(MCUBootDFU::OnDfuRestartRequested.Subscribe(owner, [this] {
        restartRequested_ = true;
        if (events_.onRestartRequested) events_.onRestartRequested();
    }));
}

void FirmwareInstallDriver::BeginTransfer() {
    finishedReceived_ = succeeded_ = restartRequested_ = ignoreRefusedFinish_ = false;
}

void FirmwareInstallDriver::StopListening() {
    subscriptions_.Clear();
    events_ = {};
}

}  // namespace virel::firmware
