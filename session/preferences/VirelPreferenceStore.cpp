#include "session/preferences/VirelPreferenceStore.h"

#include <algorithm>

#include "platform/engine/Text.h"
#include "platform/storage/KeyValueStore.h"
#include "session/preferences/VirelNotificationPreferences.h"
#include "session/preferences/VirelNotificationServices.h"
#include "session/preferences/VirelPreferenceKeys.h"

namespace virel::session {

using Keys = VirelPreferenceKeys;
using storage::Prefs;

bool VirelPreferenceStore::ReadBool(std::string_view key, bool fallback) {
    return Prefs::HasKey(key) ? Prefs::GetInt(key) == 1 : fallback;
}

std::int64_t VirelPreferenceStore::ReadLong(std::string_view key, std::int64_t fallback) {
    if (!Prefs::HasKey(key)) return fallback;
    std::int64_t value = 0;
    return engine::text::TryParseInt(Prefs::GetString(key), value) ? value : fallback;
}

VirelPreferredTransport VirelPreferenceStore::ReadTransport(std::string_view key, VirelPreferredTransport fallback) {
    if (!Prefs::HasKey(key)) return fallback;
    return NormalizePreferredTransport(
        static_cast<VirelPreferredTransport>(Prefs::GetInt(key, static_cast<int>(fallback))), fallback);
}

VirelPreferredTransport VirelPreferenceStore::NormalizePreferredTransport(VirelPreferredTransport transport,
                                                                          VirelPreferredTransport fallback) {
    // Serial connections exist only on desktop builds; a choice of it falls back.
    if (!IsPreferredTransportMember(static_cast<int>(transport)) || transport == VirelPreferredTransport::Serial)
        return fallback;
    return transport;
}

VirelAppColorScheme VirelPreferenceStore::ReadAppColorScheme(std::string_view key, VirelAppColorScheme fallback) {
    if (!Prefs::HasKey(key)) return fallback;
    return NormalizeAppColorScheme(static_cast<VirelAppColorScheme>(Prefs::GetInt(key, static_cast<int>(fallback))),
                                   fallback);
}

VirelAppColorScheme VirelPreferenceStore::NormalizeAppColorScheme(VirelAppColorScheme scheme,
                                                                  VirelAppColorScheme fallback) {
    return IsAppColorSchemeMember(static_cast<int>(scheme)) ? scheme : fallback;
}

std::string VirelPreferenceStore::CleanSavedString(std::string_view text) { return engine::text::Trim(text); }

int VirelPreferenceStore::ClampBrightnessPercent(int percent) { return std::clamp(percent, 1, 100); }

int VirelPreferenceStore::NormalizeSleepTimeoutMinutes(int minutes) {
    if (minutes <= 0) return 30;
    return std::min(minutes, 60);
}

int VirelPreferenceStore::ClampCalibrationIntensityLevel(int level) { return std::clamp(level, 1, 4); }

void VirelPreferenceStore::Load(const VirelNotificationServices* notificationServices) {
    stored.hasStoredLedDarkModePreference = Prefs::HasKey(Keys::LedDarkModeKey);
    stored.hasStoredLedBrightnessPreference = Prefs::HasKey(Keys::LedBrightnessPercentKey);
    stored.hasStoredSleepTimerPreference = Prefs::HasKey(Keys::SleepTimerEnabledKey);
    stored.hasStoredSleepTimeoutPreference = Prefs::HasKey(Keys::SleepTimeoutMinutesKey);

    VirelPreferenceValues& v = values;
    v.autoReconnectEnabled = ReadBool(Keys::AutoReconnectKey, true);
    v.preferredTransport = ReadTransport(Keys::PreferredTransportKey, VirelPreferredTransport::LastUsed);
    v.lastTransport = ReadTransport(Keys::LastTransportKey, VirelPreferredTransport::BLE);
    v.lastBleDeviceId = CleanSavedString(Prefs::GetString(Keys::LastBleDeviceIdKey));
    v.lastBleDeviceName = CleanSavedString(Prefs::GetString(Keys::LastBleDeviceNameKey));
    v.lastSerialPort = CleanSavedString(Prefs::GetString(Keys::LastSerialPortKey));
    v.lastConnectedUtcTicks = ReadLong(Keys::LastConnectedUtcTicksKey, 0);
    v.onboardingComplete = ReadBool(Keys::OnboardingCompleteKey, false);
    v.bluetoothEnabled = ReadBool(Keys::BluetoothEnabledKey, true);

    v.ledDarkMode = ReadBool(Keys::LedDarkModeKey, false);
    v.ledBrightnessPercent = ClampBrightnessPercent(Prefs::GetInt(Keys::LedBrightnessPercentKey, 100));
    v.sleepTimerEnabled = ReadBool(Keys::SleepTimerEnabledKey, true);
    v.sleepTimeoutMinutes = NormalizeSleepTimeoutMinutes(Prefs::GetInt(Keys::SleepTimeoutMinutesKey, 30));
    v.calibrationIntensityLevel = ClampCalibrationIntensityLevel(Prefs::GetInt(Keys::CalibrationIntensityLevelKey, 4));
    v.lastCalibrationUtcTicks = ReadLong(Keys::LastCalibrationUtcTicksKey, 0);

    v.automaticAppUpdatesEnabled = ReadBool(Keys::AutomaticAppUpdatesEnabledKey, true);
    v.analyticsEnabled = ReadBool(Keys::AnalyticsEnabledKey, true);
    v.crashReportsEnabled = ReadBool(Keys::CrashReportsEnabledKey, true);

    // The stored master only serves as the default of absent category keys.
    v.notificationsEnabled = ReadBool(Keys::NotificationsEnabledKey, true);
    for (int category = 0; category <= 4; ++category) {
        const auto member = static_cast<VirelNotificationCategory>(category);
        v.*VirelNotificationPreferences::CategoryFlag(member) =
            ReadBool(VirelNotificationPreferences::GetNotificationCategoryKey(member), v.notificationsEnabled);
    }

    bool permissionTurnedOff = false;
    if (notificationServices && notificationServices->HasStoredNotificationPreference() &&
        !notificationServices->GetStoredNotificationsGranted())
        permissionTurnedOff = VirelNotificationPreferences::SetAllNotificationCategories(v, false);

    v.nearbyPermissionEnabled = ReadBool(Keys::NearbyPermissionEnabledKey, true);
    v.cameraPermissionEnabled = ReadBool(Keys::CameraPermissionEnabledKey, true);
    v.appColorScheme = ReadAppColorScheme(Keys::AppColorSchemeKey, VirelAppColorScheme::MatchSystem);

    VirelNotificationPreferences::UpdateNotificationsAggregate(v);
    loaded = true;
    if (permissionTurnedOff) Save();
}

void VirelPreferenceStore::Save() {
    VirelPreferenceValues& v = values;
    v.lastBleDeviceId = CleanSavedString(v.lastBleDeviceId);
    v.lastBleDeviceName = CleanSavedString(v.lastBleDeviceName);
    v.lastSerialPort = CleanSavedString(v.lastSerialPort);

    auto writeBool = [](std::string_view key, bool value) { Prefs::SetInt(key, value ? 1 : 0); };
    auto writeTicks = [](std::string_view key, std::int64_t ticks) { Prefs::SetString(key, std::to_string(ticks)); };

    writeBool(Keys::AutoReconnectKey, v.autoReconnectEnabled);
    Prefs::SetInt(Keys::PreferredTransportKey, static_cast<int>(v.preferredTransport));
    Prefs::SetInt(Keys::LastTransportKey, static_cast<int>(v.lastTransport));
    Prefs::SetString(Keys::LastBleDeviceIdKey, v.lastBleDeviceId);
    Prefs::SetString(Keys::LastBleDeviceNameKey, v.lastBleDeviceName);
    Prefs::SetString(Keys::LastSerialPortKey, v.lastSerialPort);
    writeTicks(Keys::LastConnectedUtcTicksKey, v.lastConnectedUtcTicks);
    writeBool(Keys::OnboardingCompleteKey, v.onboardingComplete);
    writeBool(Keys::BluetoothEnabledKey, v.bluetoothEnabled);
    if (stored.hasStoredLedDarkModePreference) writeBool(Keys::LedDarkModeKey, v.ledDarkMode);
    if (stored.hasStoredLedBrightnessPreference)
        Prefs::SetInt(Keys::LedBrightnessPercentKey, ClampBrightnessPercent(v.ledBrightnessPercent));
    if (stored.hasStoredSleepTimerPreference) writeBool(Keys::SleepTimerEnabledKey, v.sleepTimerEnabled);
    if (stored.hasStoredSleepTimeoutPreference)
        Prefs::SetInt(Keys::SleepTimeoutMinutesKey, NormalizeSleepTimeoutMinutes(v.sleepTimeoutMinutes));
    Prefs::SetInt(Keys::CalibrationIntensityLevelKey, ClampCalibrationIntensityLevel(v.calibrationIntensityLevel));
    writeTicks(Keys::LastCalibrationUtcTicksKey, v.lastCalibrationUtcTicks);
    writeBool(Keys::AutomaticAppUpdatesEnabledKey, v.automaticAppUpdatesEnabled);
    writeBool(Keys::AnalyticsEnabledKey, v.analyticsEnabled);
    writeBool(Keys::CrashReportsEnabledKey, v.crashReportsEnabled);
    writeBool(Keys::NotificationsEnabledKey, v.notificationsEnabled);
    writeBool(Keys::LowBatteryNotificationsEnabledKey, v.lowBatteryNotificationsEnabled);
    writeBool(Keys::ScentEmptyOrExpiredNotificationsEnabledKey, v.scentEmptyOrExpiredNotificationsEnabled);
    writeBool(Keys::UpdateAvailableNotificationsEnabledKey, v.updateAvailableNotificationsEnabled);
    writeBool(Keys::ProductNewsNotificationsEnabledKey, v.productNewsNotificationsEnabled);
    writeBool(Keys::ContentExperiencesNotificationsEnabledKey, v.contentExperiencesNotificationsEnabled);
    writeBool(Keys::NearbyPermissionEnabledKey, v.nearbyPermissionEnabled);
    writeBool(Keys::CameraPermissionEnabledKey, v.cameraPermissionEnabled);
    Prefs::SetInt(Keys::AppColorSchemeKey, static_cast<int>(v.appColorScheme));
    Prefs::Save();
}

}  // namespace virel::session
