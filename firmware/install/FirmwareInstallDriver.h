#pragma once
// One download-then-install of the latest firmware: the image fetched through the release service,
// then sent through MCUBootDFU while the installer's events are followed. The driver knows nothing
// of pages or bars; its owner (the desktop setup's updater, the phone's installer) reacts to the
// results and events it hands on.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "firmware/dfu/MCUBootDFU.h"
#include "firmware/release/QimUploadManager.h"
#include "platform/engine/Event.h"
#include "platform/engine/Routine.h"

namespace virel::firmware {

struct FirmwareDownload {
    std::optional<QimUploadManager::Bytes> image;
    std::string error;
    bool upToDate = false;
    // What the device must report after the reset: the release's version, else its asset's name.
    std::string expectedVersion;
    int64_t assetSizeBytes = 0;

    bool hasImage() const { return image && !image->empty(); }
};

struct FirmwareDownloadOptions {
    bool forceRefresh = false;
    bool ignoreDeviceVersionCheck = false;
    bool allowCachedReleaseFallback = true;
    std::function<void(float progress)> onProgress;
    // The release was found: the expected version and the asset's size are known.
    std::function<void(const FirmwareDownload&)> onReleaseFound;
};

// The installer's events for one transfer. The refusal of another caller's second request (its
// failed "DfuAlreadyInProgress" and the finished(false) after it) never reaches these.
struct FirmwareTransferEvents {
    std::function<void(float progress)> onProgress;
    std::function<void(MCUBootDfuStage stage)> onStageChanged;
    std::function<void()> onRestartRequested;
    std::function<void(const std::string& error)> onFailed;
    std::function<void(bool success)> onFinished;
};

class FirmwareInstallDriver {
public:
    static constexpr std::string_view RefusedRequestError = "DfuAlreadyInProgress";

    // The preferred release service, else the running one, else one found in the scene.
    static QimUploadManager* FindReleaseService(QimUploadManager* preferred = nullptr);

    // Fetches the latest image into download(); starts from an empty result.
    engine::Routine Download(QimUploadManager& releases, FirmwareDownloadOptions options);
    const FirmwareDownload& download() const { return download_; }
    FirmwareDownload& download() { return download_; }

    // Follows the installer's events for the owner until StopListening (or the owner's end).
    void Listen(const engine::Object& owner, FirmwareTransferEvents events);
    void StopListening();
    bool listening() const { return !subscriptions_.Empty(); }
    // A transfer of ours begins: what was heard of earlier ones is forgotten.
    void BeginTransfer();

    bool finishedReceived() const { return finishedReceived_; }
    bool succeeded() const { return succeeded_; }
    bool restartRequested() const { return restartRequested_; }

private:
    FirmwareDownload download_;
    FirmwareTransferEvents events_;
    engine::SubscriptionGroup subscriptions_;
    bool finishedReceived_ = false, succeeded_ = false, restartRequested_ = false, ignoreRefusedFinish_ = false;
};

}  // namespace virel::firmware
