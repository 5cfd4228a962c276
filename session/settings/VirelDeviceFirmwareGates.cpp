/*
 * Turns the status model's firmware text into a comparable version and measures it against two
 * thresholds. The gates go through ConnectedFirmwareVersion, which yields nothing unless the model
 * is bound to the current session and its text parses, so an unknown firmware closes them all.
 */
#include "session/settings/VirelDeviceFirmwareGates.h"

#include <string>

#include "platform/engine/Text.h"
#include "session/status/DeviceStatus.h"

namespace virel::session {
namespace text = engine::text;

// Read every frame by the views that gate on the firmware: works on the text in place.
std::optional<VirelFirmwareVersion> VirelFirmwareVersion::TryParse(std::string_view raw) {
    std::string_view rest = text::TrimView(raw);
    VirelFirmwareVersion version;
    size_t count = 0;
    while (true) {
        const size_t dot = rest.find('.');
        // After the last point dot is npos, and substr then takes the whole remainder.
        const std::string_view piece = rest.substr(0, dot);
        // Tested before the write below, so a fifth component fails instead of indexing past the
        // array.
        if (count == version.parts.size()) return std::nullopt;
        // TryParseInt alone would take signs and blanks.
        if (piece.empty() || piece.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
        if (!text::TryParseInt(piece, version.parts[count++])) return std::nullopt;
        if (dot == std::string_view::npos) break;
        // A trailing point leaves an empty rest: "3.4." fails at the empty-piece test in the next
        // round.
        rest.remove_prefix(dot + 1);
    }
    if (count < 2) return std::nullopt;
    return version;
}

bool VirelDeviceFirmwareGates::IsValidFirmwareVersion(std::string_view firmwareVersion) {
    return !text::IsBlank(firmwareVersion) && !text::EqualsIgnoreCase(firmwareVersion, "ERROR");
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
    // Components compare from left to right: 3.2.0 and 3.3.9 pass, 3.4.0 does not, and a bare 3.4
    // passes because its missing build counts as -1.
    return version && *version >= DeviceSettingsReadbackMinFirmwareVersion &&
           *version < DeviceChannelVolumeMinFirmwareVersion;
}

bool VirelDeviceFirmwareGates::DeviceSupportsLegacyChannelMuting() {
    return DeviceStatus::ActiveChannelCount() == 16 && DeviceSupportsLegacyMasterVolume();
}

}  // namespace virel::session
