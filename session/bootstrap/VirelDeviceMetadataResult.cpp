/*
 * Builds results as snapshots of the status model's texts and decides which texts count as known
 * values.
 */
#include "session/bootstrap/VirelDeviceMetadataResult.h"

#include "session/status/DeviceStatus.h"
#include "session/settings/VirelDeviceFirmwareGates.h"

namespace virel::session {

// The views point at string literals, so callers may keep them.
std::string_view MetadataStatusName(VirelDeviceMetadataStatus status) {
    switch (status) {
        case VirelDeviceMetadataStatus::Success: return "Success";
        case VirelDeviceMetadataStatus::Unavailable: return "Unavailable";
        case VirelDeviceMetadataStatus::Disconnected: return "Disconnected";
        case VirelDeviceMetadataStatus::Timeout: return "Timeout";
    }
    return "Success";
}

bool VirelDeviceMetadataResult::IsValidValue(std::string_view value) {
    // The same rule as a valid firmware text.
    return VirelDeviceFirmwareGates::IsValidFirmwareVersion(value);
}

// The texts are copied, so a result stays usable after the status model is replaced. They are
// copied unchecked: a blank or "ERROR" value travels along, and readers should ask the Has methods
// before using one. The reason is moved in, and a null model leaves the three texts empty.
VirelDeviceMetadataResult VirelDeviceMetadataResult::Build(VirelDeviceMetadataStatus status, std::string reason,
                                                           const DeviceStatus* deviceStatus) {
    VirelDeviceMetadataResult result;
    result.Status = status;
    result.Reason = std::move(reason);
    if (deviceStatus) {
        result.FirmwareVersion = deviceStatus->firmwareVersion;
        result.DeviceName = deviceStatus->deviceName;
        result.DeviceVersion = deviceStatus->deviceVersion;
    }
    return result;
}

}  // namespace virel::session
