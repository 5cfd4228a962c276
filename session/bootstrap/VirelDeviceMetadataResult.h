#pragma once
// The outcome of resolving the connected device's critical metadata. The flows build their own
// results too.
#include <string>
#include <string_view>

namespace virel::session {

enum class VirelDeviceMetadataStatus : int { Success = 0, Unavailable = 1, Disconnected = 2, Timeout = 3 };

std::string_view MetadataStatusName(VirelDeviceMetadataStatus status);

class DeviceStatus;

struct VirelDeviceMetadataResult {
    VirelDeviceMetadataStatus Status = VirelDeviceMetadataStatus::Success;
    std::string Reason;
    std::string FirmwareVersion;
    std::string DeviceName;
    std::string DeviceVersion;

    bool HasFirmwareVersion() const { return IsValidValue(FirmwareVersion); }
    bool HasDeviceName() const { return IsValidValue(DeviceName); }
    bool HasDeviceVersion() const { return IsValidValue(DeviceVersion); }

    // Not blank and not "ERROR" (any case), which the status model stores after a failed query.
    static bool IsValidValue(std::string_view value);
    // With the three values of the status model, or empty ones without it.
    static VirelDeviceMetadataResult Build(VirelDeviceMetadataStatus status, std::string reason,
                                           const DeviceStatus* deviceStatus);
};

}  // namespace virel::session
