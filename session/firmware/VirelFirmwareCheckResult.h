#pragma once
// The outcome of a firmware check and the release it found.
#include <optional>
#include <string>
#include <string_view>

#include "session/firmware/VirelFirmwareReleaseMetadata.h"

namespace virel::session {

enum class VirelFirmwareCheckStatus : int {
    NoConnectedDevice = 0,          // no link, or not connected, and no firmware version
    DeviceFirmwareUnavailable = 1,  // connected, but no valid firmware version within the time-out
    ServiceUnavailable = 2,         // no firmware release service
    Failed = 3,                     // the release lookup reported an error or did not finish
    UpToDate = 4,
    UpdateAvailable = 5,
    NotConfigured = 6,  // no release is published: nothing to offer, and nothing to call up to date
};

std::string_view FirmwareCheckStatusName(VirelFirmwareCheckStatus status);

struct VirelFirmwareCheckResult {
    VirelFirmwareCheckStatus Status = VirelFirmwareCheckStatus::NoConnectedDevice;
    std::string DeviceFirmwareVersion;
    std::string ErrorMessage;
    std::optional<VirelFirmwareReleaseMetadata> LatestRelease;

    bool HasUpdate() const { return Status == VirelFirmwareCheckStatus::UpdateAvailable; }

    static VirelFirmwareCheckResult ForStatus(VirelFirmwareCheckStatus status, std::string deviceFirmwareVersion,
                                              std::string errorMessage,
                                              std::optional<VirelFirmwareReleaseMetadata> latestRelease);
};

}  // namespace virel::session
