#pragma once
// The analytics recorder's text helpers, shared with the automatic device analytics and the older
// analytics hooks: codes, versions, transports, parameter keys, intensity buckets, the surface of
// the active scene and what the platform supports.
#include <string>
#include <string_view>

namespace virel::services {

class VirelAnalyticsService {
public:
    // Letters and digits of any script in lower case, every run of other characters one "_", no "_"
    // at either end, at most 64 characters ("  Hello, World__" -> "hello_world"). Blank gives "".
    static std::string NormalizeCode(std::string_view text);
    // Trimmed and cut to 40 characters; blank gives "".
    static std::string NormalizeVersion(std::string_view text);
    // The code, with "usb" and "serial_state" as "Serial", "ble_state" as "BLE", and "" as "Unknown".
    static std::string NormalizeTransport(std::string_view text);
    static std::string NormalizeParameterKey(std::string_view key);
    // The first maxLength characters (code points); a shorter text is unchanged.
    static std::string Truncate(std::string_view text, int maxLength);
    // "0_25", "26_50", "51_75" or "76_100"; intensities above 1 are on the 0..255 scale.
    static std::string BuildIntensityBucket(float intensity);

    // From the active scene's name: "mobile", "desktop", "minigame", its code, or "unknown" when blank.
    static std::string ResolveCurrentSurface();
    static bool IsBleSupportedByPlatform();
    static bool IsWebSocketSupportedByPlatform();
};

}  // namespace virel::services
