#include "firmware/release/QimUploadManager.h"

#include "platform/engine/SingleInstance.h"

namespace virel::firmware {

void QimUploadManager::Awake() { engine::SingleInstance<QimUploadManager>::Claim(this); }

void QimUploadManager::OnDestroy() { engine::SingleInstance<QimUploadManager>::Release(this); }

engine::Routine QimUploadManager::CheckLatestFirmwareUpdate(std::function<void(bool)> /*hasUpdate*/,
                                                            std::function<void(const std::string&)> onError,
                                                            std::function<void(const FirmwareReleaseMetadata&)>,
                                                            bool /*forceRefresh*/) {
    // No lookup gives a record yet, and a lookup without a record and without an error text
    // reports this.
    if (onError) onError("No firmware release metadata found.");
    co_return;
}

}  // namespace virel::firmware
