#pragma once
// The LED and sleep-timer side of the preference service: the user's choices and their summaries,
// writing them to the connected device with only the differences sent, the brightness written a
// moment after the LED is switched on, and a readback after each user write that resends once.
#include <string>

#include "platform/engine/Routine.h"
#include "session/preferences/led/VirelLedPreset.h"

namespace virel::session {

class DeviceStatusLink;
class VirelPreferencesService;

class VirelLedSleepSettings {
public:
    static constexpr int DimLedBrightnessPercent = 25;
    static constexpr int FullLedBrightnessPercent = 100;
    static constexpr double LedBrightnessApplyAfterModeDelaySeconds = 0.2;
    static constexpr double LedPresetReadbackVerifyDelaySeconds = 1.5;
    static constexpr double LedPresetReadbackResponseSettleSeconds = 0.45;
    static constexpr int LedPresetVerificationMaxAttempts = 2;
    static constexpr double SleepTimeoutReadbackVerifyDelaySeconds = 1.5;
    static constexpr double SleepTimeoutReadbackResponseSettleSeconds = 0.45;
    static constexpr int SleepTimeoutVerificationMaxAttempts = 2;
    static constexpr int DefaultSleepTimeoutMinutes = 30;
    static constexpr int MinSleepTimeoutMinutes = 1;
    static constexpr int MaxSleepTimeoutMinutes = 60;

    explicit VirelLedSleepSettings(VirelPreferencesService& service) : service_(service) {}

    VirelLedPreset GetLedPreset() const;
    std::string BuildLedPresetSummary() const;
    std::string BuildLedPresetDetails() const;
    std::string BuildSleepTimeoutSummary() const;
    static std::string FormatSleepTimeoutMinutes(int minutes);
    // The minutes when the timer is on, else 0.
    int GetDesiredSleepTimeoutMinutesForDevice() const;

    // Each returns true when at least one frame was queued. Without a link they still store.
    bool SetLedPreset(VirelLedPreset preset, bool sendIfConnected);
    bool SetLedDarkMode(bool darkMode, bool sendIfConnected);
    bool SetLedBrightnessPercent(int percent, bool sendIfConnected);
    bool SetSleepTimer(bool enabled, bool sendIfConnected);
    bool SetSleepTimeoutMinutes(int minutes, bool sendIfConnected);

    // Mode, then brightness; with compareAgainstObserved only what differs from the device's report.
    bool ApplyLedPreferencesToConnectionManager(DeviceStatusLink* manager, bool sendIfConnected,
                                                bool compareAgainstObserved);

    void StopLedBrightnessApplyRoutine();
    void StopLedPresetVerificationRoutine();
    void StopSleepTimeoutVerificationRoutine();

    // Real time at which the LED verification asked for the readback; -1 = none.
    double ledReadbackDispatchRealtime = -1;

private:
    void QueueLedBrightnessApplyAfterModeEnable(int percent);
    void QueueLedPresetReadbackVerification(VirelLedPreset expectedPreset, bool sendIfConnected);
    bool DoesDeviceLedPresetMatchExpected(VirelLedPreset expectedPreset) const;
    std::string BuildDeviceLedPresetDebug() const;
    bool ApplySleepTimeout(bool sendIfConnected);
    void QueueSleepTimeoutReadbackVerification(int expectedMinutes, bool sendIfConnected);
    bool DoesDeviceSleepTimeoutMatchExpected(int expectedMinutes) const;
    std::string BuildDeviceSleepTimeoutDebug() const;
    // No change: store both flags once, send nothing.
    bool MarkStoredWithoutChange(bool& first, bool& second);

    engine::Routine BrightnessAfterMode(int percent);
    engine::Routine LedPresetVerification(VirelLedPreset expectedPreset);
    engine::Routine SleepTimeoutVerification(int expectedMinutes);

    VirelPreferencesService& service_;
    engine::Coroutine ledBrightnessApplyRoutine;
    engine::Coroutine ledPresetVerificationRoutine;
    engine::Coroutine sleepTimeoutVerificationRoutine;
};

}  // namespace virel::session
