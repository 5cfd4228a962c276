#pragma once
// The LED and sleep settings as the connected device last reported them. Forgotten at every connect
// and disconnect; a value counts only with its flag.
namespace virel::session {

struct VirelDeviceSettingsReadback {
    bool hasLedMode = false;
    bool ledDarkMode = false;
    bool hasLedBrightnessPercent = false;
    int ledBrightnessPercent = 0;  // 1..100
    bool hasSleepTimeoutMinutes = false;
    int sleepTimeoutMinutes = 0;  // 0..60, 0 = timer off
};

}  // namespace virel::session
