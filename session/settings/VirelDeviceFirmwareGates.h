#pragma once
// Which device-settings messages the connected firmware understands. Read afresh on every call:
// the gates change as soon as the firmware version of a new connection session is known.
#include <array>
#include <compare>
#include <optional>
#include <string_view>

namespace virel::session {

// Two to four non-negative decimal components. A missing component counts below 0, so 3.4 is
// below 3.4.0.
struct VirelFirmwareVersion {
    std::array<int, 4> parts{-1, -1, -1, -1};

    // The trimmed text must be exactly the components and points: "v3.4.0" or "3.4.0-rc1" do not parse.
    static std::optional<VirelFirmwareVersion> TryParse(std::string_view text);
    static constexpr VirelFirmwareVersion Of(int major, int minor, int build = -1, int revision = -1) {
        return VirelFirmwareVersion{{major, minor, build, revision}};
    }
    friend auto operator<=>(const VirelFirmwareVersion&, const VirelFirmwareVersion&) = default;
};

class VirelDeviceFirmwareGates {
public:
    static constexpr VirelFirmwareVersion DeviceSettingsReadbackMinFirmwareVersion = VirelFirmwareVersion::Of(3, 2, 0);
    static constexpr VirelFirmwareVersion DeviceChannelVolumeMinFirmwareVersion = VirelFirmwareVersion::Of(3, 4, 0);

    // Not blank and not "ERROR" (any case).
    static bool IsValidFirmwareVersion(std::string_view firmwareVersion);
    // The firmware of the status model bound to the current connection session, when it parses.
    static std::optional<VirelFirmwareVersion> ConnectedFirmwareVersion();

    // Requests 62, 65, 67, 69 and 71 are answered.
    static bool DeviceSupportsSettingsReadback();
    // 64/65/66 mean per-channel volume.
    static bool DeviceSupportsChannelVolume();
    // 61/62/63.
    static bool DeviceSupportsLegacyMasterVolume();
    // 64/65/66 mean channel muting: 16-channel models below the channel-volume firmware.
    static bool DeviceSupportsLegacyChannelMuting();
};

}  // namespace virel::session
