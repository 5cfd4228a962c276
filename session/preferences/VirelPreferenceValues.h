#pragma once
// The values the preference store holds in memory between its loads and saves.
#include <cstdint>
#include <string>

#include "session/preferences/VirelPreferenceEnums.h"

namespace virel::session {

struct VirelPreferenceValues {
    bool autoReconnectEnabled = true;
    VirelPreferredTransport preferredTransport = VirelPreferredTransport::LastUsed;
    VirelPreferredTransport lastTransport = VirelPreferredTransport::BLE;
    std::string lastBleDeviceId;
    std::string lastBleDeviceName;
    std::string lastSerialPort;
    std::int64_t lastConnectedUtcTicks = 0;  // 100 ns since 0001-01-01 UTC; 0 = never
    bool onboardingComplete = false;
    bool bluetoothEnabled = true;

    bool ledDarkMode = false;
    int ledBrightnessPercent = 100;
    bool sleepTimerEnabled = true;
    int sleepTimeoutMinutes = 30;
    int calibrationIntensityLevel = 4;
    std::int64_t lastCalibrationUtcTicks = 0;

    bool automaticAppUpdatesEnabled = true;
    bool analyticsEnabled = true;
    bool crashReportsEnabled = true;

    // The master switch is the OR of the five categories once loaded.
    bool notificationsEnabled = true;
    bool lowBatteryNotificationsEnabled = true;
    bool scentEmptyOrExpiredNotificationsEnabled = true;
    bool updateAvailableNotificationsEnabled = true;
    bool productNewsNotificationsEnabled = true;
    bool contentExperiencesNotificationsEnabled = true;

    bool nearbyPermissionEnabled = true;
    bool cameraPermissionEnabled = true;
    VirelAppColorScheme appColorScheme = VirelAppColorScheme::MatchSystem;
};

// Whether each LED and sleep key existed at load (or was set since). An absent key means the user
// made no choice yet, so the device's own value may still be adopted; Save skips it.
struct VirelStoredDeviceChoiceFlags {
    bool hasStoredLedDarkModePreference = false;
    bool hasStoredLedBrightnessPreference = false;
    bool hasStoredSleepTimerPreference = false;
    bool hasStoredSleepTimeoutPreference = false;
};

}  // namespace virel::session
