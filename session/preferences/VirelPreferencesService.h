#pragma once
// The persistent preferences: every choice the user makes and every fact the app must remember
// across runs. One component with one instance that lives for the whole run. It reads all values
// when it loads, and after every change writes the whole set back, flushes the store and announces
// the change.
//
// The service is a facade: the store (VirelPreferenceStore), the notification rules
// (VirelNotificationPreferences) and the connection side (VirelPreferencesConnectionHooks) are
// collaborators in their own files, and the device-settings, channel, LED, sleep and firmware
// concerns join the same way.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "session/firmware/VirelPreferencesFirmwareCheck.h"
#include "session/preferences/VirelPreferenceChange.h"
#include "session/preferences/VirelPreferenceEnums.h"
#include "session/preferences/VirelPreferenceKeys.h"
#include "session/preferences/VirelPreferenceStore.h"
#include "session/preferences/sync/VirelDeviceSettingsSync.h"
#include "session/settings/VirelDeviceFirmwareGates.h"

namespace virel::session {

class VirelPreferencesService final : public engine::Component, public VirelPreferenceKeys {
    VIREL_COMPONENT("VirelPreferencesService")
public:
    static constexpr std::string_view RootName = "Virel Preferences Service";

    // The registered instance, or null.
    static VirelPreferencesService* Instance();
    // The registered instance; else one found among the scene's objects, else a new persistent
    // object "Virel Preferences Service" holding a new one. A newly registered one is loaded.
    static VirelPreferencesService* EnsureInstance();

    // Raised after a change has been saved.
    engine::Callback<VirelPreferencesService> PreferencesChanged;
    // Raised right after PreferencesChanged when the formatted old and new values differ.
    engine::Callback<VirelPreferencesService, const VirelPreferenceChange&> PreferenceChangedDetailed;
    // Raised by the shared auto-reconnect when it starts an attempt.
    engine::Callback<VirelPreferencesService> AutoReconnectAttemptStarted;
    // Raised when the cache of the connected device's settings changes.
    engine::Callback<VirelPreferencesService> DeviceSettingsChanged;

    // --- Persisted values ---
    bool AutoReconnectEnabled() const { return store_.values.autoReconnectEnabled; }
    VirelPreferredTransport PreferredTransport() const { return store_.values.preferredTransport; }
    VirelPreferredTransport LastTransport() const { return store_.values.lastTransport; }
    const std::string& LastBleDeviceId() const { return store_.values.lastBleDeviceId; }
    const std::string& LastBleDeviceName() const { return store_.values.lastBleDeviceName; }
    const std::string& LastSerialPort() const { return store_.values.lastSerialPort; }
    std::int64_t LastConnectedUtcTicks() const { return store_.values.lastConnectedUtcTicks; }
    bool OnboardingComplete() const { return store_.values.onboardingComplete; }
    bool BluetoothEnabled() const { return store_.values.bluetoothEnabled; }
    bool LedDarkMode() const { return store_.values.ledDarkMode; }
    int LedBrightnessPercent() const { return store_.values.ledBrightnessPercent; }
    bool SleepTimerEnabled() const { return store_.values.sleepTimerEnabled; }
    int SleepTimeoutMinutes() const { return store_.values.sleepTimeoutMinutes; }
    int CalibrationIntensityLevel() const { return store_.values.calibrationIntensityLevel; }
    std::int64_t LastCalibrationUtcTicks() const { return store_.values.lastCalibrationUtcTicks; }
    bool AutomaticAppUpdatesEnabled() const { return store_.values.automaticAppUpdatesEnabled; }
    bool AnalyticsEnabled() const { return store_.values.analyticsEnabled; }
    bool CrashReportsEnabled() const { return store_.values.crashReportsEnabled; }
    bool NotificationsEnabled() const { return store_.values.notificationsEnabled; }
    bool LowBatteryNotificationsEnabled() const { return store_.values.lowBatteryNotificationsEnabled; }
    bool ScentEmptyOrExpiredNotificationsEnabled() const {
        return store_.values.scentEmptyOrExpiredNotificationsEnabled;
    }
    bool UpdateAvailableNotificationsEnabled() const { return store_.values.updateAvailableNotificationsEnabled; }
    bool ProductNewsNotificationsEnabled() const { return store_.values.productNewsNotificationsEnabled; }
    bool ContentExperiencesNotificationsEnabled() const { return store_.values.contentExperiencesNotificationsEnabled; }
    bool NearbyPermissionEnabled() const { return store_.values.nearbyPermissionEnabled; }
    bool CameraPermissionEnabled() const { return store_.values.cameraPermissionEnabled; }
    VirelAppColorScheme AppColorScheme() const { return store_.values.appColorScheme; }

    // Low battery, scent empty or expired, or update available.
    bool ProductDeviceUpdatesNotificationsEnabled() const;
    bool NewsPromotionsNotificationsEnabled() const { return store_.values.productNewsNotificationsEnabled; }

    // --- App preferences ---
    void SetAutomaticAppUpdatesEnabled(bool enabled);
    void SetAnalyticsEnabled(bool enabled);
    void SetCrashReportsEnabled(bool enabled);
    void SetCameraPermissionEnabled(bool enabled);
    // Also re-arms (on) or stops (off) the shared auto-reconnect.
    void SetNearbyPermissionEnabled(bool enabled);
    // A value that is no member becomes MatchSystem.
    void SetAppColorScheme(VirelAppColorScheme scheme);
    // Does nothing at all when onboarding is already complete.
    void MarkOnboardingComplete();
    // "Light", "Dark" or "Match system".
    std::string BuildAppColorSchemeSummary() const;

    // --- Notification preferences ---
    // On platforms that need an OS permission, switching on first asks for it and changes nothing
    // unless the permission was already granted.
    void SetNotificationsEnabled(bool enabled);
    void SetLowBatteryNotificationsEnabled(bool enabled);
    void SetScentEmptyOrExpiredNotificationsEnabled(bool enabled);
    void SetUpdateAvailableNotificationsEnabled(bool enabled);
    void SetProductNewsNotificationsEnabled(bool enabled);
    void SetContentExperiencesNotificationsEnabled(bool enabled);
    // The three device categories together; nothing at all when all three already equal enabled.
    void SetProductDeviceUpdatesNotificationsEnabled(bool enabled);
    void SetNewsPromotionsNotificationsEnabled(bool enabled);
    void SetNotificationPreferenceGroupEnabled(VirelNotificationPreferenceGroup group, bool enabled);
    // A value that is no member gives the master switch.
    bool IsNotificationCategoryEnabled(VirelNotificationCategory category) const;
    bool IsNotificationPreferenceGroupEnabled(VirelNotificationPreferenceGroup group) const;
    // The notification services report a stored OS permission result.
    void SyncNotificationPermissionPreference(bool granted, bool enableAppNotificationsWhenGranted);

    // --- Readers for callers that run before the service exists (the stored keys, tested for 1) ---
    static bool GetStoredNotificationsEnabledOrDefault(bool fallback);
    static bool GetStoredAnalyticsEnabledOrDefault(bool fallback);
    static bool GetStoredNotificationCategoryEnabledOrDefault(VirelNotificationCategory category, bool fallback);
    static bool GetStoredNotificationPreferenceGroupEnabledOrDefault(VirelNotificationPreferenceGroup group,
                                                                     bool fallback);

    // Texts of values as change records carry them: "true"/"false", member names, decimal digits,
    // texts as they are.
    template <class Value>
    static std::string FormatPreferenceValue(const Value& value) {
        if constexpr (std::is_same_v<Value, bool>)
            return value ? "true" : "false";
        else if constexpr (std::is_enum_v<Value>)
            return EnumName(value);
        else if constexpr (std::is_integral_v<Value>)
            return std::to_string(value);
        else
            return std::string(value);
    }

    // --- Firmware gates of the device-settings messages (VirelDeviceFirmwareGates) ---
    static constexpr VirelFirmwareVersion DeviceSettingsReadbackMinFirmwareVersion =
        VirelDeviceFirmwareGates::DeviceSettingsReadbackMinFirmwareVersion;
    static constexpr VirelFirmwareVersion DeviceChannelVolumeMinFirmwareVersion =
        VirelDeviceFirmwareGates::DeviceChannelVolumeMinFirmwareVersion;
    static bool IsValidFirmwareVersion(std::string_view firmwareVersion) {
        return VirelDeviceFirmwareGates::IsValidFirmwareVersion(firmwareVersion);
    }
    static bool DeviceSupportsSettingsReadback() { return VirelDeviceFirmwareGates::DeviceSupportsSettingsReadback(); }
    static bool DeviceSupportsChannelVolume() { return VirelDeviceFirmwareGates::DeviceSupportsChannelVolume(); }
    static bool DeviceSupportsLegacyMasterVolume() {
        return VirelDeviceFirmwareGates::DeviceSupportsLegacyMasterVolume();
    }
    static bool DeviceSupportsLegacyChannelMuting() {
        return VirelDeviceFirmwareGates::DeviceSupportsLegacyChannelMuting();
    }

    // --- Firmware check (VirelPreferencesFirmwareCheck) ---
    // Timed routines the caller runs on its own component; their nested routines run on this one.
    engine::Routine CheckFirmwareUpdateStatus(float firmwareVersionReadTimeoutSeconds,
                                              VirelPreferencesFirmwareCheck::OnCheckComplete onComplete) {
        return VirelPreferencesFirmwareCheck::CheckFirmwareUpdateStatus(*this, firmwareVersionReadTimeoutSeconds,
                                                                        std::move(onComplete));
    }
    engine::Routine WaitForConnectedDeviceFirmwareVersion(float timeoutSeconds,
                                                          VirelPreferencesFirmwareCheck::OnFirmwareVersion onComplete) {
        return VirelPreferencesFirmwareCheck::WaitForConnectedDeviceFirmwareVersion(*this, timeoutSeconds,
                                                                                    std::move(onComplete));
    }
    static VirelFirmwareReleaseService* ResolveFirmwareUploadManager() {
        return VirelPreferencesFirmwareCheck::ResolveFirmwareUploadManager();
    }

    // --- Readback cache of the connected device's settings (VirelDeviceSettingsSync) ---
    bool HasDeviceLedMode() const { return sync_.Readback().HasDeviceLedMode; }
    bool DeviceLedDarkMode() const { return sync_.Readback().DeviceLedDarkMode; }
    bool HasDeviceLedBrightnessPercent() const { return sync_.Readback().HasDeviceLedBrightnessPercent; }
    int DeviceLedBrightnessPercent() const { return sync_.Readback().DeviceLedBrightnessPercent; }
    bool HasDeviceSleepTimeoutMinutes() const { return sync_.Readback().HasDeviceSleepTimeoutMinutes; }
    int DeviceSleepTimeoutMinutes() const { return sync_.Readback().DeviceSleepTimeoutMinutes; }
    bool HasDeviceLegacyMasterVolumePercent() const { return sync_.Readback().HasDeviceLegacyMasterVolumePercent; }
    int DeviceLegacyMasterVolumePercent() const { return sync_.Readback().DeviceLegacyMasterVolumePercent; }
    bool HasDeviceChannelMuting() const { return sync_.Readback().HasDeviceChannelMuting; }
    bool HasDeviceChannelVolumes() const { return sync_.Readback().HasDeviceChannelVolumes; }
    std::int64_t DeviceSettingsLastSyncedUtcTicks() const { return sync_.Readback().DeviceSettingsLastSyncedUtcTicks; }
    void ClearDeviceSettingsCache(bool notify) { sync_.ClearDeviceSettingsCache(notify); }
    void MarkDeviceSettingsCacheSynced(bool notify) { sync_.MarkDeviceSettingsCacheSynced(notify); }
    bool HasAnyDeviceSettingsCache() const { return sync_.HasAnyDeviceSettingsCache(); }
    void StoreDeviceLedMode(bool darkMode) { sync_.StoreDeviceLedMode(darkMode); }
    void StoreDeviceLedBrightnessPercent(int percent) { sync_.StoreDeviceLedBrightnessPercent(percent); }
    void StoreDeviceSleepTimeoutMinutes(int minutes) { sync_.StoreDeviceSleepTimeoutMinutes(minutes); }
    void StoreDeviceLegacyMasterVolumePercent(int percent) { sync_.StoreDeviceLegacyMasterVolumePercent(percent); }

    // --- Post-connect device-settings sync (VirelDeviceSettingsSync) ---
    // On every new connection session, after the cache was cleared and the status model bound.
    void BeginPostConnectDeviceSettingsSync() { sync_.BeginPostConnectDeviceSettingsSync(); }
    // The reason, or "" when nothing defers.
    std::string ShouldDeferPostConnectDeviceSettingsSync() { return sync_.ShouldDeferPostConnectDeviceSettingsSync(); }
    void DeferPostConnectDeviceSettingsSync(const std::string& reason) { sync_.DeferPostConnectDeviceSettingsSync(reason); }
    void RunPostConnectDeviceSettingsSync(const std::string& reason) { sync_.RunPostConnectDeviceSettingsSync(reason); }
    void TryFlushDeferredPostConnectDeviceSettingsSync() { sync_.TryFlushDeferredPostConnectDeviceSettingsSync(); }
    void StartPostConnectCriticalMetadataResolve() { sync_.StartPostConnectCriticalMetadataResolve(); }
    void RequestDeviceSettingsFromConnectedDevice(bool forceChannelVolumeReadback) {
        sync_.RequestDeviceSettingsFromConnectedDevice(forceChannelVolumeReadback);
    }
    bool ApplyDesiredDeviceSettings(DeviceStatusLink* manager, bool sendIfConnected, bool compareAgainstObserved) {
        return sync_.ApplyDesiredDeviceSettings(manager, sendIfConnected, compareAgainstObserved);
    }
    // When connected: every setting that differs from what the device reported.
    bool ApplyPreferencesToConnectedDevice();
    bool HasCompleteDeviceSettingsReadback() const { return sync_.HasCompleteDeviceSettingsReadback(); }
    std::string BuildDeviceSettingsReadbackSummary() const { return sync_.BuildDeviceSettingsReadbackSummary(); }
    void AdoptMissingPreferencesFromObservedDevice() { sync_.AdoptMissingPreferencesFromObservedDevice(); }
    void HandleDeviceSettingsResponse(const Kyt::Frame& packet) { sync_.HandleDeviceSettingsResponse(packet); }
    void HandleDeviceStatusInitComplete(bool success) { sync_.HandleDeviceStatusInitComplete(success); }
    void HandleCriticalMetadataPhaseEnded(const std::string& source) { sync_.HandleCriticalMetadataPhaseEnded(source); }
    void StopDeviceSettingsReadbackRoutine() { sync_.StopDeviceSettingsReadbackRoutine(); }
    void StopPostConnectCriticalMetadataRoutine() { sync_.StopPostConnectCriticalMetadataRoutine(); }

    // Android, iOS and macOS need an OS permission before notifications can be shown.
    static bool IsExternalNotificationPlatform();

    // Re-reads every value (a stored OS refusal switches notifications off and saves); raises nothing.
    void Load();
    bool loaded() const { return store_.loaded; }

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class VirelDeviceSettingsSync;
    void RaiseDeviceSettingsChanged() { DeviceSettingsChanged.Raise(); }
    void RaisePreferencesChanged() { PreferencesChanged.Raise(); }
    void SubscribeDeviceSettingsHandlers();
    void UnsubscribeDeviceSettingsHandlers();

    void Save() { store_.Save(); }
    void SaveAndNotify();
    template <class Value>
    void NotifyPreferenceChanged(std::string_view key, std::string_view category, const Value& oldValue,
                                 const Value& newValue, std::string_view surface);
    // Steps 4 to 6 of every change: save, PreferencesChanged, the detailed change.
    template <class Value>
    void CommitChange(std::string_view key, std::string_view category, const Value& oldValue, const Value& newValue,
                      std::string_view surface = "preferences");
    void SetBoolPreference(bool VirelPreferenceValues::*field, bool enabled, std::string_view key,
                           std::string_view category);
    void SetNotificationCategory(VirelNotificationCategory category, bool enabled, std::string_view key);
    static void SyncExternalNotificationSubscription();

    VirelPreferenceStore store_;
    VirelDeviceSettingsSync sync_{*this, store_.values, store_.stored};
    engine::ListenerId responseListener_ = 0, initCompleteListener_ = 0, phaseEndedListener_ = 0;
};

}  // namespace virel::session
