#pragma once
// The settings as the connected device last reported them. Forgotten at every connect and
// disconnect; a value counts only with its flag. The channel facts live with the channel settings.
#include <cstdint>

namespace virel::session {

struct VirelDeviceSettingsReadback {
    bool hasLedMode = false;
    bool ledDarkMode = false;
    bool hasLedBrightnessPercent = false;
    int ledBrightnessPercent = 0;  // 1..100
    bool hasSleepTimeoutMinutes = false;
    int sleepTimeoutMinutes = 0;  // 0..60, 0 = timer off
    bool hasLegacyMasterVolumePercent = false;
    int legacyMasterVolumePercent = 0;  // 0..100
    // UTC ticks of the last reply that left any value known; 0 = none.
    std::int64_t lastSyncedUtcTicks = 0;
};

}  // namespace virel::session
