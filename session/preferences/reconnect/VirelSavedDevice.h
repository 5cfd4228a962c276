#pragma once
// The saved device of the preference service: recording the connected device, the rename, forget,
// and the screens' plain-word answers about the saved connection.
#include <string>
#include <string_view>

#include "link/connection/ConnectionTypes.h"
#include "session/preferences/VirelPreferenceEnums.h"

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
    // The end of onboarding: the chosen transport as the preferred one, auto-reconnect on, the
    // connected device recorded, and the shared auto-reconnect reset without queueing an attempt.
    static void RecordOnboardingConnectionPreference(VirelPreferencesService& service,
                                                     VirelPreferredTransport transport);

    // The BLE state needs the nearby permission; the serial state is never allowed here.
    static bool CanBeginConnectionForState(const VirelPreferenceValues& values, Kyt::API::DeviceState state);
    // Where the desktop offers serial: a serial choice with Bluetooth on becomes BLE, a BLE choice
    // with Bluetooth off becomes Serial.
    static VirelPreferredTransport ResolveDesktopPreferredTransportConflict(VirelPreferredTransport preferred,
                                                                            bool bluetoothEnabled,
                                                                            bool serialSupported);
    // The user-facing text of a failed serial auto-connect, chosen by the reason's code (the part
    // before the first colon).
    static std::string BuildSerialConnectionFailureMessage(std::string_view reason);

    static std::string BuildPreferredConnectionSummary(const VirelPreferenceValues& values);
    static std::string BuildSavedConnectionDisplayName(const VirelPreferenceValues& values);
    // The first cause in this order: Manual, Serial, nearby off, no saved device; else empty.
    static std::string BuildPreferredConnectionUnavailableReason(const VirelPreferenceValues& values);
    static std::string BuildNewDevicePairingUnavailableReason(const VirelPreferenceValues& values);
    // "Not recorded", "Today at 3:05 PM", "Yesterday at 9:00 AM" or "Mar 4, 2026", in local time.
    static std::string BuildLastConnectedSummary(const VirelPreferenceValues& values);
};

}  // namespace virel::session
