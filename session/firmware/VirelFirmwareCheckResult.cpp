/*
 * Provides small helpers around the outcome of a firmware check: whether a release has a download,
 * a fixed name for each status, and a factory that assembles a result from its parts.
 */
#include "session/firmware/VirelFirmwareCheckResult.h"

#include "platform/engine/Text.h"

namespace virel::session {

// A URL of whitespace alone counts as none; its form is not checked.
bool VirelFirmwareReleaseMetadata::HasFirmwareAsset() const { return !engine::text::Trim(assetDownloadUrl).empty(); }

std::string_view FirmwareCheckStatusName(VirelFirmwareCheckStatus status) {
    switch (status) {
        case VirelFirmwareCheckStatus::NoConnectedDevice: return "NoConnectedDevice";
        case VirelFirmwareCheckStatus::DeviceFirmwareUnavailable: return "DeviceFirmwareUnavailable";
        case VirelFirmwareCheckStatus::ServiceUnavailable: return "ServiceUnavailable";
        case VirelFirmwareCheckStatus::Failed: return "Failed";
        case VirelFirmwareCheckStatus::UpToDate: return "UpToDate";
        case VirelFirmwareCheckStatus::UpdateAvailable: return "UpdateAvailable";
        case VirelFirmwareCheckStatus::NotConfigured: return "NotConfigured";
    }
    // Reached only by a value outside the listed statuses; with no default case, compilers can
    // warn when a new status lacks a name.
    return "NoConnectedDevice";
}

// The status is not checked against the other parts, so callers must pass a matching message and
// release.
VirelFirmwareCheckResult VirelFirmwareCheckResult::ForStatus(VirelFirmwareCheckStatus status,
                                                             std::string deviceFirmwareVersion,
                                                             std::string errorMessage,
                                                             std::optional<VirelFirmwareReleaseMetadata> latestRelease) {
    return VirelFirmwareCheckResult{status, std::move(deviceFirmwareVersion), std::move(errorMessage),
                                    std::move(latestRelease)};
}

}  // namespace virel::session
