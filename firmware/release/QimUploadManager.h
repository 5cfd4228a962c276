#pragma once
// The firmware release service. The release lookup (latest release with its cache, image download
// and checks) is not built yet: until it is, the service never has a release record, so every
// check reports that no release was found.
#include <functional>
#include <string>

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "session/firmware/VirelFirmwareReleaseMetadata.h"
#include "session/firmware/VirelFirmwareUpdateServices.h"

namespace virel::firmware {

class QimUploadManager final : public engine::Component, public session::VirelFirmwareReleaseService {
    VIREL_COMPONENT("QimUploadManager")
public:
    using FirmwareReleaseMetadata = session::VirelFirmwareReleaseMetadata;

    // A timed routine the caller runs and waits for: onReleaseInfo first when a record was obtained,
    // then at most one of hasUpdate and onError.
    engine::Routine CheckLatestFirmwareUpdate(std::function<void(bool)> hasUpdate,
                                              std::function<void(const std::string&)> onError,
                                              std::function<void(const FirmwareReleaseMetadata&)> onReleaseInfo,
                                              bool forceRefresh) override;

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace virel::firmware
