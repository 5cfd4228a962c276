#pragma once
// The post-connect side of the preference service's device settings: after every new connection
// session it waits until the connection is ready for it (the gate), reads the device's LED, sleep
// and channel settings back, adopts device values for preferences the user never chose, writes
// only what differs and reads back again. It also holds the readback cache of what the device last
// reported and dispatches the settings replies. Owned by the service, whose routines it runs.
#include <array>
#include <cstdint>
#include <string>

#include "link/protocol/Frame.h"
#include "platform/engine/Routine.h"
#include "session/status/DeviceStatusLink.h"

namespace virel::session {

class VirelPreferencesService;
struct VirelPreferenceValues;
struct VirelStoredDeviceChoiceFlags;

// What the device last reported; reset on every new connection session and every disconnect.
struct VirelDeviceSettingsReadback {
    bool HasDeviceLedMode = false;
    bool DeviceLedDarkMode = false;
    bool HasDeviceLedBrightnessPercent = false;
    int DeviceLedBrightnessPercent = 0;
    bool HasDeviceSleepTimeoutMinutes = false;
    int DeviceSleepTimeoutMinutes = 0;
    bool HasDeviceLegacyMasterVolumePercent = false;
    int DeviceLegacyMasterVolumePercent = 0;
    bool HasDeviceChannelMuting = false;
    bool HasDeviceChannelVolumes = false;
    std::int64_t DeviceSettingsLastSyncedUtcTicks = 0;
};

class VirelDeviceSettingsSync {
public:
    static constexpr float PostConnectCriticalMetadataTimeoutSeconds = 8;
    static constexpr double PostConnectDeviceSettingsBootstrapGraceSeconds = 0.75;
    static constexpr double PostConnectDeviceStatusInitDeferTimeoutSeconds = 45;
    static constexpr double DeviceSettingsInitialReadTimeoutSeconds = 8;
    static constexpr double DeviceSettingsPostWriteReadbackDelaySeconds = 1.5;
    static constexpr double LedBrightnessApplyAfterModeDelaySeconds = 0.2;

    VirelDeviceSettingsSync(VirelPreferencesService& service, VirelPreferenceValues& values,
                            VirelStoredDeviceChoiceFlags& stored)
        : service_(service), values_(values), stored_(stored) {}

    const VirelDeviceSettingsReadback& Readback() const { return readback_; }

    // Raises the service's DeviceSettingsChanged only when notify and something was known.
    void ClearDeviceSettingsCache(bool notify);
    void MarkDeviceSettingsCacheSynced(bool notify);
    bool HasAnyDeviceSettingsCache() const;
    void StoreDeviceLedMode(bool darkMode);
    void StoreDeviceLedBrightnessPercent(int percent);
    void StoreDeviceSleepTimeoutMinutes(int minutes);
    void StoreDeviceLegacyMasterVolumePercent(int percent);
    void StoreDeviceChannelVolume(int channel, int volume);

    // A new connection session, after the cache was cleared and the status model bound.
    void BeginPostConnectDeviceSettingsSync();
    // The reason, or "" when nothing defers.
    std::string ShouldDeferPostConnectDeviceSettingsSync();
    void DeferPostConnectDeviceSettingsSync(const std::string& reason);
    void RunPostConnectDeviceSettingsSync(const std::string& reason);
    void TryFlushDeferredPostConnectDeviceSettingsSync();
    void StartPostConnectCriticalMetadataResolve();

    void RequestDeviceSettingsFromConnectedDevice(bool forceChannelVolumeReadback);
    bool ApplyDesiredDeviceSettings(DeviceStatusLink* manager, bool sendIfConnected, bool compareAgainstObserved);
    bool HasCompleteDeviceSettingsReadback() const;
    std::string BuildDeviceSettingsReadbackSummary() const;
    void AdoptMissingPreferencesFromObservedDevice();

    void HandleDeviceSettingsResponse(const Kyt::Frame& packet);
    void HandleDeviceStatusInitComplete(bool success);
    void HandleCriticalMetadataPhaseEnded(const std::string& source);

    void StopDeviceSettingsReadbackRoutine();
    void StopPostConnectCriticalMetadataRoutine();
    void StopLedBrightnessApplyRoutine();

private:
    bool IsCriticalMetadataMissing() const;
    bool IsDeviceStatusInitStillLoading();
    int DesiredSleepTimeoutMinutes() const;
    bool ApplyLedSettings(DeviceStatusLink* manager, bool sendIfConnected, bool compareAgainstObserved);
    engine::Routine DeviceSettingsReadbackRoutine();
    engine::Routine PostConnectCriticalMetadataRoutine();
    engine::Routine LedBrightnessApplyRoutine(int percent);

    VirelPreferencesService& service_;
    VirelPreferenceValues& values_;
    VirelStoredDeviceChoiceFlags& stored_;
    VirelDeviceSettingsReadback readback_;
    std::array<bool, 16> channelVolumeKnown_{};

    bool deferred_ = false;
    std::string deferReason_;
    double earliestRealtime_ = -1;
    bool criticalMetadataSettled_ = false;
    bool statusInitSettled_ = false;
    bool statusInitTimeoutLogged_ = false;
    double statusInitDeadlineRealtime_ = -1;

    engine::Coroutine deviceSettingsReadbackRoutine_;
    engine::Coroutine postConnectCriticalMetadataRoutine_;
    engine::Coroutine ledBrightnessApplyRoutine_;
};

}  // namespace virel::session
