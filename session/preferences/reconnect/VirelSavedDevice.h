#pragma once
// The saved device of the preference service: recording the connected device, the rename, forget,
// and the screens' plain-word answers about the saved connection.
#include <string>
#include <string_view>

namespace virel::session {

class VirelPreferencesService;
struct VirelPreferenceValues;

class VirelSavedDevice {
public:
    VirelSavedDevice() = delete;

    // The limit of device names.
    static constexpr std::size_t MaxDeviceNameLength = 6;

    static bool HasSavedBleDevice(const VirelPreferenceValues& values);
    static bool HasSavedConnection(const VirelPreferenceValues& values);
    static bool HasAutoReconnectTarget(const VirelPreferenceValues& values);

    // Nothing unless the link is connected; notify saves and raises PreferencesChanged.
    static void SaveConnectedDeviceFromCurrentConnection(VirelPreferencesService& service, bool notify);
    static void SaveConnectedBleDeviceName(VirelPreferencesService& service, std::string_view deviceName);
    // Clears the saved id, name, port and time; the shared auto-reconnect forgets its retries.
    static void ForgetSavedDevice(VirelPreferencesService& service);

    static std::string BuildPreferredConnectionSummary(const VirelPreferenceValues& values);
    static std::string BuildSavedConnectionDisplayName(const VirelPreferenceValues& values);
    // The first cause in this order: Manual, Serial, nearby off, no saved device; else empty.
    static std::string BuildPreferredConnectionUnavailableReason(const VirelPreferenceValues& values);
    static std::string BuildNewDevicePairingUnavailableReason(const VirelPreferenceValues& values);
    // "Not recorded", "Today at 3:05 PM", "Yesterday at 9:00 AM" or "Mar 4, 2026", in local time.
    static std::string BuildLastConnectedSummary(const VirelPreferenceValues& values);
};

}  // namespace virel::session
