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
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "session/firmware/VirelPreferencesFirmwareCheck.h"
#include "session/preferences/VirelDeviceSettingsReadback.h"
#include "session/preferences/VirelPreferenceChange.h"
#include "session/preferences/VirelPreferenceEnums.h"
#include "session/preferences/VirelPreferenceKeys.h"
#include "session/preferences/VirelPreferenceStore.h"
#include "session/preferences/channels/VirelChannelSettings.h"
#include "session/preferences/led/VirelLedSleepSettings.h"
#include "session/preferences/reconnect/VirelSavedDevice.h"
#include "session/preferences/sync/VirelDeviceSettingsSync.h"
#include "session/settings/VirelDeviceFirmwareGates.h"

namespace Kyt {
class ConnectionManager;
}

namespace virel::session {

class VirelPreferencesService final : public engine::Component, public VirelPreferenceKeys {
    VIREL_COMPONENT("VirelPreferencesService")
    friend class VirelLedSleepSettings;
    friend class VirelChannelSettings;
    friend class VirelDeviceSettingsSync;

public:
    static constexpr std::string_view RootName = "Virel Preferences Service";

    // The registered instance, or null.
    static VirelPreferencesService* Instance();
    // The registered instance; else one found among the scene's objects, else a new persistent
    // object "Virel Preferences Service" holding a new one. A newly registered one is loaded.
    static VirelPreferencesService* EnsureInstance();
    // Raised when an instance registers, once it is loaded, and when the registered one goes (with
    // nullptr), so holders of its events re-subscribe then rather than polling Instance() every frame.
    static inline engine::Callback<VirelPreferencesService, VirelPreferencesService*> InstanceChanged;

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

    // --- The device's settings as last read back (channel facts below, with the channels) ---
    bool HasDeviceLedMode() const { return readback_.hasLedMode; }
    bool DeviceLedDarkMode() const { return readback_.ledDarkMode; }
    bool HasDeviceLedBrightnessPercent() const { return readback_.hasLedBrightnessPercent; }
    int DeviceLedBrightnessPercent() const { return readback_.ledBrightnessPercent; }
    bool HasDeviceSleepTimeoutMinutes() const { return readback_.hasSleepTimeoutMinutes; }
    int DeviceSleepTimeoutMinutes() const { return readback_.sleepTimeoutMinutes; }
    bool HasDeviceLegacyMasterVolumePercent() const { return readback_.hasLegacyMasterVolumePercent; }
    int DeviceLegacyMasterVolumePercent() const { return readback_.legacyMasterVolumePercent; }
    std::int64_t DeviceSettingsLastSyncedUtcTicks() const { return readback_.lastSyncedUtcTicks; }
    // Brightness clamped to 1..100, minutes to 0..60, master volume to 0..100.
    void StoreDeviceLedMode(bool darkMode);
    void StoreDeviceLedBrightnessPercent(int percent);
    void StoreDeviceSleepTimeoutMinutes(int minutes);
    void StoreDeviceLegacyMasterVolumePercent(int percent);
    // Also forgets every channel fact; raises DeviceSettingsChanged only when notify and something was known.
    void ClearDeviceSettingsCache(bool notify) { sync_.ClearDeviceSettingsCache(notify); }
    void MarkDeviceSettingsCacheSynced(bool notify) { sync_.MarkDeviceSettingsCacheSynced(notify); }
    bool HasAnyDeviceSettingsCache() const { return sync_.HasAnyDeviceSettingsCache(); }

    // --- LED and sleep (VirelLedSleepSettings) ---
    VirelLedPreset GetLedPreset() const { return led_.GetLedPreset(); }
    std::string BuildLedPresetSummary() const { return led_.BuildLedPresetSummary(); }
    std::string BuildLedPresetDetails() const { return led_.BuildLedPresetDetails(); }
    std::string BuildSleepTimeoutSummary() const { return led_.BuildSleepTimeoutSummary(); }
    static std::string FormatSleepTimeoutMinutes(int minutes) {
        return VirelLedSleepSettings::FormatSleepTimeoutMinutes(minutes);
    }
    static int NormalizeSleepTimeoutMinutes(int minutes) {
        return VirelPreferenceStore::NormalizeSleepTimeoutMinutes(minutes);
    }
    int GetDesiredSleepTimeoutMinutesForDevice() const { return led_.GetDesiredSleepTimeoutMinutesForDevice(); }
    bool SetLedPreset(VirelLedPreset preset, bool sendIfConnected = true) {
        return led_.SetLedPreset(preset, sendIfConnected);
    }
    bool SetLedDarkMode(bool darkMode, bool sendIfConnected = true) {
        return led_.SetLedDarkMode(darkMode, sendIfConnected);
    }
    bool SetLedBrightnessPercent(int percent, bool sendIfConnected = true) {
        return led_.SetLedBrightnessPercent(percent, sendIfConnected);
    }
    bool SetSleepTimer(bool enabled, bool sendIfConnected = true) { return led_.SetSleepTimer(enabled, sendIfConnected); }
    bool SetSleepTimeoutMinutes(int minutes, bool sendIfConnected = true) {
        return led_.SetSleepTimeoutMinutes(minutes, sendIfConnected);
    }
    bool ApplyLedPreferencesToConnectionManager(DeviceStatusLink* manager, bool sendIfConnected,
                                                bool compareAgainstObserved) {
        return led_.ApplyLedPreferencesToConnectionManager(manager, sendIfConnected, compareAgainstObserved);
    }
    void StopLedBrightnessApplyRoutine() { led_.StopLedBrightnessApplyRoutine(); }
    void StopLedPresetVerificationRoutine() { led_.StopLedPresetVerificationRoutine(); }
    void StopSleepTimeoutVerificationRoutine() { led_.StopSleepTimeoutVerificationRoutine(); }
    double LedReadbackDispatchRealtime() const { return led_.ledReadbackDispatchRealtime; }

    // --- Calibration level, channel levels, volumes and muting (VirelChannelSettings) ---
    void SetCalibrationIntensityLevel(int level) { channels_.SetCalibrationIntensityLevel(level); }
    std::string BuildCalibrationIntensitySummary() const { return channels_.BuildCalibrationIntensitySummary(); }
    void RecordCalibrationCompleted() { channels_.RecordCalibrationCompleted(); }
    void RecordCalibrationCompleted(engine::DateTime completedUtc) { channels_.RecordCalibrationCompleted(completedUtc); }
    std::string BuildLastCalibrationSummary() const { return channels_.BuildLastCalibrationSummary(); }
    static std::string BuildScentLabChannelIntensityPreferenceKey(int channelIndex) {
        return VirelChannelSettings::BuildScentLabChannelIntensityPreferenceKey(channelIndex);
    }
    int GetSavedScentLabChannelIntensityLevel(int channelIndex, int fallbackLevel) const {
        return channels_.GetSavedScentLabChannelIntensityLevel(channelIndex, fallbackLevel);
    }
    void SetScentLabChannelIntensityLevel(std::string_view scentName, int channelIndex, int level) {
        channels_.SetScentLabChannelIntensityLevel(scentName, channelIndex, level);
    }
    bool TryGetCurrentScentLabChannelIntensityLevel(int channelIndex, int& level) const {
        return channels_.TryGetCurrentScentLabChannelIntensityLevel(channelIndex, level);
    }
    bool ApplyScentLabChannelEnabledState(std::string_view scentName, int channelIndex, bool enabled,
                                          bool restoreEnabledClamp) {
        return channels_.ApplyScentLabChannelEnabledState(scentName, channelIndex, enabled, restoreEnabledClamp);
    }
    bool TryGetDeviceChannelEnabled(int channelIndex, bool& enabled) const {
        return channels_.TryGetDeviceChannelEnabled(channelIndex, enabled);
    }
    bool TryGetDeviceChannelVolume(int channelIndex, int& volume) const {
        return channels_.TryGetDeviceChannelVolume(channelIndex, volume);
    }
    bool IsDeviceChannelVolumeApplyPending(int channelIndex) const {
        return channels_.IsDeviceChannelVolumeApplyPending(channelIndex);
    }
    bool HasDeviceChannelMuting() const { return channels_.HasDeviceChannelMuting(); }
    bool HasDeviceChannelVolumes() const { return channels_.HasDeviceChannelVolumes(); }
    std::optional<VirelChannelMuting> GetDeviceChannelMutingSnapshot() const {
        return channels_.GetDeviceChannelMutingSnapshot();
    }
    std::optional<VirelChannelVolumes> GetDeviceChannelVolumeSnapshot() const {
        return channels_.GetDeviceChannelVolumeSnapshot();
    }
    bool RequestDeviceChannelVolumeIfUnknown(int channelIndex) {
        return channels_.RequestDeviceChannelVolumeIfUnknown(channelIndex);
    }
    bool RequestDeviceChannelVolume(int channelIndex, bool force) {
        return channels_.RequestDeviceChannelVolume(channelIndex, force);
    }
    void RequestDeviceChannelVolumesFromConnectedDevice(bool force) {
        channels_.RequestDeviceChannelVolumesFromConnectedDevice(force);
    }
    void StoreDeviceChannelMuting(const std::optional<VirelChannelMuting>& muted) {
        channels_.StoreDeviceChannelMuting(muted);
    }
    void StoreDeviceChannelVolume(int channel, int volume) { channels_.StoreDeviceChannelVolume(channel, volume); }
    bool ApplySavedScentLabChannelOutputSettingsToConnectedDevice(bool sendIfConnected, bool compareAgainstObserved) {
        return channels_.ApplySavedScentLabChannelOutputSettingsToConnectedDevice(sendIfConnected,
                                                                                  compareAgainstObserved);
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

    // --- Post-connect device-settings sync (VirelDeviceSettingsSync) ---
    // On every new connection session, after the cache was cleared and the status model bound.
    void BeginPostConnectDeviceSettingsSync() { sync_.BeginPostConnectDeviceSettingsSync(); }
    // On disconnect: the sync's routines stopped and its gate state forgotten.
    void EndPostConnectDeviceSettingsSync() { sync_.EndConnection(); }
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

    // --- Saved device and shared auto-reconnect (VirelSavedDevice, VirelSharedAutoReconnect) ---
    // Off: the retry count and queue are cleared and queued BLE reconnect activity is stopped.
    void SetAutoReconnectEnabled(bool enabled);
    // Serial or a non-member becomes LastUsed; BLE also switches Bluetooth on.
    void SetPreferredTransport(VirelPreferredTransport transport);
    // The preferred transport becomes BLE (on) or Manual (off).
    void SetBluetoothEnabled(bool enabled);
    bool HasSavedBleDevice() const { return VirelSavedDevice::HasSavedBleDevice(store_.values); }
    bool HasSavedConnection() const { return VirelSavedDevice::HasSavedConnection(store_.values); }
    bool HasAutoReconnectTarget() const { return VirelSavedDevice::HasAutoReconnectTarget(store_.values); }
    bool CanBeginPreferredConnection() const {
        return store_.values.preferredTransport != VirelPreferredTransport::Manual &&
               store_.values.nearbyPermissionEnabled && HasSavedBleDevice();
    }
    void SaveConnectedDeviceFromCurrentConnection(bool notify = true) {
        VirelSavedDevice::SaveConnectedDeviceFromCurrentConnection(*this, notify);
    }
    void SaveConnectedBleDeviceName(std::string_view deviceName) {
        VirelSavedDevice::SaveConnectedBleDeviceName(*this, deviceName);
    }
    void ForgetSavedDevice() { VirelSavedDevice::ForgetSavedDevice(*this); }
    // Serial or a non-member normalises as in SetPreferredTransport; LastUsed and Manual become BLE.
    void RecordOnboardingConnectionPreference(VirelPreferredTransport transport) {
        VirelSavedDevice::RecordOnboardingConnectionPreference(*this, transport);
    }
    bool CanBeginConnectionForState(Kyt::API::DeviceState state) const {
        return VirelSavedDevice::CanBeginConnectionForState(store_.values, state);
    }
    // Both the saved device and a new one are reached over BLE.
    static Kyt::API::DeviceState ResolvePreferredDeviceState() { return Kyt::API::DeviceState::BLE_STATE; }
    static Kyt::API::DeviceState ResolveNewDevicePairingState() { return Kyt::API::DeviceState::BLE_STATE; }
    static VirelPreferredTransport ResolveDesktopPreferredTransportConflict(VirelPreferredTransport preferred,
                                                                            bool bluetoothEnabled,
                                                                            bool serialSupported) {
        return VirelSavedDevice::ResolveDesktopPreferredTransportConflict(preferred, bluetoothEnabled,
                                                                          serialSupported);
    }
    static std::string BuildSerialConnectionFailureMessage(std::string_view reason) {
        return VirelSavedDevice::BuildSerialConnectionFailureMessage(reason);
    }
    std::string BuildPreferredConnectionSummary() const {
        return VirelSavedDevice::BuildPreferredConnectionSummary(store_.values);
    }
    std::string BuildSavedConnectionDisplayName() const {
        return VirelSavedDevice::BuildSavedConnectionDisplayName(store_.values);
    }
    std::string BuildPreferredConnectionUnavailableReason() const {
        return VirelSavedDevice::BuildPreferredConnectionUnavailableReason(store_.values);
    }
    std::string BuildNewDevicePairingUnavailableReason() const {
        return VirelSavedDevice::BuildNewDevicePairingUnavailableReason(store_.values);
    }
    std::string BuildLastConnectedSummary() const { return VirelSavedDevice::BuildLastConnectedSummary(store_.values); }
    // Without the connection side these do nothing (false, empty).
    bool TryBeginPreferredConnection();
    bool TryBeginNewDevicePairing();
    // The desktop serial path; nothing calls it on this platform.
    bool TryBeginSerialAutoConnection(Kyt::ConnectionManager* link);
    bool CanBeginNewDevicePairing() const { return store_.values.nearbyPermissionEnabled; }
    void SuppressAutoReconnectForCurrentSession();
    void ResumeAutoReconnectForCurrentSession();
    void QueueAutoReconnectIfPossible(float delaySeconds);
    std::string LastConnectionActionFailureReason() const;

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
    friend class VirelSavedDevice;
    friend class VirelSharedAutoReconnect;

    void RaiseAutoReconnectAttemptStarted() { AutoReconnectAttemptStarted.Raise(); }
    // The LED brightness apply and the LED and sleep readback verifications of the connection.
    void StopLedAndSleepRoutines();

    void Save() { store_.Save(); }
    void SaveAndNotify();
    void RaiseDeviceSettingsChanged() { DeviceSettingsChanged.Raise(); }
    void RaisePreferencesChanged() { PreferencesChanged.Raise(); }
    void SubscribeDeviceSettingsHandlers();
    void UnsubscribeDeviceSettingsHandlers();
    template <class Value>
    void NotifyPreferenceChanged(std::string_view key, std::string_view category, const Value& oldValue,
                                 const Value& newValue, std::string_view surface) {
        const std::string oldText = FormatPreferenceValue(oldValue);
        const std::string newText = FormatPreferenceValue(newValue);
        if (oldText == newText) return;
        PreferenceChangedDetailed.Raise(VirelPreferenceChange(key, category, oldText, newText, surface));
    }
    // Steps 4 to 6 of every change: save, PreferencesChanged, the detailed change.
    template <class Value>
    void CommitChange(std::string_view key, std::string_view category, const Value& oldValue, const Value& newValue,
                      std::string_view surface = "preferences") {
        SaveAndNotify();
        NotifyPreferenceChanged(key, category, oldValue, newValue, surface);
    }
    void SetBoolPreference(bool VirelPreferenceValues::*field, bool enabled, std::string_view key,
                           std::string_view category);
    void SetNotificationCategory(VirelNotificationCategory category, bool enabled, std::string_view key);
    static void SyncExternalNotificationSubscription();

    VirelPreferenceStore store_;
    VirelDeviceSettingsReadback readback_;
    VirelLedSleepSettings led_{*this};
    VirelChannelSettings channels_{*this};
    VirelDeviceSettingsSync sync_{*this};
    engine::ListenerId scentNameListener_ = 0;
    engine::ListenerId requestCompletedListener_ = 0;
    engine::ListenerId requestTimedOutListener_ = 0;
    engine::ListenerId responseListener_ = 0;
    engine::ListenerId initCompleteListener_ = 0;
    engine::ListenerId phaseEndedListener_ = 0;
};

}  // namespace virel::session
