#include "session/settings/VirelDeviceFirmwareGates.h"

#include <string>

#include "platform/engine/Text.h"
#include "session/status/DeviceStatus.h"

namespace virel::session {
namespace text = engine::text;

std::optional<VirelFirmwareVersion> VirelFirmwareVersion::TryParse(std::string_view raw) {
    const std::string trimmed = text::Trim(raw);
    const std::vector<std::string> pieces = text::Split(trimmed, ".");
    if (pieces.size() < 2 || pieces.size() > 4) return std::nullopt;
    VirelFirmwareVersion version;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const std::string& piece = pieces[i];
        // TryParseInt alone would take signs and blanks.
        if (piece.empty() || piece.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
        if (!text::TryParseInt(piece, version.parts[i])) return std::nullopt;
    }
    return version;
}

bool VirelDeviceFirmwareGates::IsValidFirmwareVersion(std::string_view firmwareVersion) {
    return !text::Trim(firmwareVersion).empty() && !text::EqualsIgnoreCase(firmwareVersion, "ERROR");
}

std::optional<VirelFirmwareVersion> VirelDeviceFirmwareGates::ConnectedFirmwareVersion() {
    const DeviceStatus* status = DeviceStatus::instance();
    if (!status || !status->IsBoundToCurrentConnectionSession()) return std::nullopt;
    if (!IsValidFirmwareVersion(status->firmwareVersion)) return std::nullopt;
    return VirelFirmwareVersion::TryParse(status->firmwareVersion);
}

bool VirelDeviceFirmwareGates::DeviceSupportsSettingsReadback() {
    const auto version = ConnectedFirmwareVersion();
    return version && *version >= DeviceSettingsReadbackMinFirmwareVersion;
}

bool VirelDeviceFirmwareGates::DeviceSupportsChannelVolume() {
    const auto version = ConnectedFirmwareVersion();
    return version && *version >= DeviceChannelVolumeMinFirmwareVersion;
}

bool VirelDeviceFirmwareGates::DeviceSupportsLegacyMasterVolume() {
    const auto version = ConnectedFirmwareVersion();
    return version && *version >= DeviceSettingsReadbackMinFirmwareVersion &&
           *version < DeviceChannelVolumeMinFirmwareVersion;
}

bool VirelDeviceFirmwareGates::DeviceSupportsLegacyChannelMuting() {
    return DeviceStatus::ActiveChannelCount() == 16 && DeviceSupportsLegacyMasterVolume();
}

}  // namespace virel::session
