#pragma once
// The persisted key names of the preference store. They are fixed: data written by earlier runs
// must be read back.
#include <string_view>

namespace virel::session {

struct VirelPreferenceKeys {
    static constexpr std::string_view KeyPrefix = "virel_preferences_";
    static constexpr std::string_view ScentLabChannelIntensityLevelKeyPrefix = "virel_scent_channel_intensity_level_";

    static constexpr std::string_view AutoReconnectKey = "virel_preferences_auto_reconnect";
    static constexpr std::string_view PreferredTransportKey = "virel_preferences_preferred_transport";
    static constexpr std::string_view LastTransportKey = "virel_preferences_last_transport";
    static constexpr std::string_view LastBleDeviceIdKey = "virel_preferences_last_ble_device_id";
    static constexpr std::string_view LastBleDeviceNameKey = "virel_preferences_last_ble_device_name";
    static constexpr std::string_view LastSerialPortKey = "virel_preferences_last_serial_port";
    static constexpr std::string_view LastConnectedUtcTicksKey = "virel_preferences_last_connected_utc_ticks";
    static constexpr std::string_view OnboardingCompleteKey = "virel_preferences_onboarding_complete";
    static constexpr std::string_view BluetoothEnabledKey = "virel_preferences_bluetooth_enabled";
    static constexpr std::string_view LedDarkModeKey = "virel_preferences_led_dark_mode";
    static constexpr std::string_view LedBrightnessPercentKey = "virel_preferences_led_brightness_percent";
    static constexpr std::string_view SleepTimerEnabledKey = "virel_preferences_sleep_timer_enabled";
    static constexpr std::string_view SleepTimeoutMinutesKey = "virel_preferences_sleep_timeout_minutes";
    static constexpr std::string_view CalibrationIntensityLevelKey = "virel_preferences_calibration_intensity_level";
    static constexpr std::string_view LastCalibrationUtcTicksKey = "virel_preferences_last_calibration_utc_ticks";
    static constexpr std::string_view AutomaticAppUpdatesEnabledKey = "virel_preferences_automatic_app_updates_enabled";
    static constexpr std::string_view AnalyticsEnabledKey = "virel_preferences_analytics_enabled";
    static constexpr std::string_view CrashReportsEnabledKey = "virel_preferences_crash_reports_enabled";
    static constexpr std::string_view NotificationsEnabledKey = "virel_preferences_notifications_enabled";
    static constexpr std::string_view LowBatteryNotificationsEnabledKey =
        "virel_preferences_low_battery_notifications_enabled";
    static constexpr std::string_view ScentEmptyOrExpiredNotificationsEnabledKey =
        "virel_preferences_scent_empty_or_expired_notifications_enabled";
    static constexpr std::string_view UpdateAvailableNotificationsEnabledKey =
        "virel_preferences_update_available_notifications_enabled";
    static constexpr std::string_view ProductNewsNotificationsEnabledKey =
        "virel_preferences_product_news_notifications_enabled";
    static constexpr std::string_view ContentExperiencesNotificationsEnabledKey =
        "virel_preferences_content_experiences_notifications_enabled";
    static constexpr std::string_view NearbyPermissionEnabledKey = "virel_preferences_nearby_permission_enabled";
    static constexpr std::string_view CameraPermissionEnabledKey = "virel_preferences_camera_permission_enabled";
    static constexpr std::string_view AppColorSchemeKey = "virel_preferences_app_color_scheme";

    // The app-wide default scent level, 1..4. The scent views and the calibration screens read and
    // write it directly; the preference store does not load or save it.
    static constexpr std::string_view ScentIntensityLevelKey = "virel_scent_intensity_level";
    // The phone's own scent level; the calibration screens write it beside the key above.
    static constexpr std::string_view MobileScentIntensityLevelKey = "virel_mobile_scent_intensity_level";

    // The preference's short name, under which its changes are reported: the key without KeyPrefix.
    // Evaluated while compiling, so a key without the prefix fails the build.
    static consteval std::string_view ShortNameOf(std::string_view key) {
        if (!key.starts_with(KeyPrefix)) throw "not a preference key";
        return key.substr(KeyPrefix.size());
    }
};

}  // namespace virel::session
