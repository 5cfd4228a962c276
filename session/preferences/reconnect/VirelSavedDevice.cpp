#include "session/preferences/reconnect/VirelSavedDevice.h"

#include <stdexcept>

#include "link/connection/ConnectionManager.h"
#include "platform/engine/Text.h"
#include "platform/engine/WallClock.h"
#include "session/preferences/VirelPreferencesService.h"
#include "session/preferences/reconnect/VirelSharedAutoReconnect.h"
#include "session/status/DeviceNameCut.h"

namespace virel::session {
namespace {

using Transport = VirelPreferredTransport;
using Keys = VirelPreferenceKeys;
using Kyt::ConnectionManager;
using DeviceState = Kyt::API::DeviceState;
using engine::DateTime;

std::string Clean(std::string_view text) { return VirelPreferenceStore::CleanSavedString(text); }

std::string OrElse(std::string_view text, std::string_view fallback) {
    std::string cleaned = Clean(text);
    return cleaned.empty() ? std::string(fallback) : cleaned;
}

bool IsNativeBle(const ConnectionManager& link) {
    return link.isConnected && link.deviceState == DeviceState::BLE_STATE &&
           link.ActiveTransportMode() != Kyt::API::KytConnectionTransportMode::CompanionWebSocket;
}

}  // namespace

bool VirelSavedDevice::HasSavedBleDevice(const VirelPreferenceValues& values) {
    return !Clean(values.lastBleDeviceId).empty() || !Clean(values.lastBleDeviceName).empty();
}

bool VirelSavedDevice::HasSavedConnection(const VirelPreferenceValues& values) {
    return HasSavedBleDevice(values) || !Clean(values.lastSerialPort).empty();
}

bool VirelSavedDevice::HasAutoReconnectTarget(const VirelPreferenceValues& values) {
    if (!values.autoReconnectEnabled || values.preferredTransport == Transport::Manual || !values.bluetoothEnabled ||
        !values.nearbyPermissionEnabled)
        return false;
    switch (values.preferredTransport) {
        case Transport::BLE: return HasSavedBleDevice(values);
        case Transport::Serial: return true;
        case Transport::LastUsed:
            return values.lastTransport == Transport::Serial ? !Clean(values.lastSerialPort).empty()
                                                             : HasSavedBleDevice(values);
        default: return false;
    }
}

void VirelSavedDevice::SaveConnectedDeviceFromCurrentConnection(VirelPreferencesService& service, bool notify) {
    ConnectionManager* link = ConnectionManager::instance();
    if (!link || !link->isConnected) return;
    VirelPreferenceValues& values = service.store_.values;
    if (link->deviceState == DeviceState::SERIAL_STATE) {
        values.lastTransport = Transport::Serial;
        values.lastSerialPort = OrElse(link->GetActiveDeviceId(), Clean(link->GetDeviceName()));
    } else if (IsNativeBle(*link)) {
        values.lastTransport = Transport::BLE;
        values.lastBleDeviceId = Clean(link->GetActiveDeviceId());
        values.lastBleDeviceName = Clean(link->GetDeviceName());
    }
    values.lastConnectedUtcTicks = engine::WallClock::UtcNow().Ticks();
    if (notify) service.SaveAndNotify();
}

void VirelSavedDevice::SaveConnectedBleDeviceName(VirelPreferencesService& service, std::string_view deviceName) {
    const std::string name = CutDeviceName(Clean(deviceName), static_cast<int>(MaxDeviceNameLength));
    if (name.empty()) return;
    VirelPreferenceValues& values = service.store_.values;
    ConnectionManager* link = ConnectionManager::instance();
    if (link && link->isConnected) {
        if (!IsNativeBle(*link)) return;
        values.lastTransport = Transport::BLE;
    } else if (values.lastTransport != Transport::BLE) {
        return;
    }
    if (values.lastBleDeviceName == name) return;
    values.lastBleDeviceName = name;
    service.SaveAndNotify();
}

void VirelSavedDevice::ForgetSavedDevice(VirelPreferencesService& service) {
    VirelPreferenceValues& values = service.store_.values;
    values.lastBleDeviceId.clear();
    values.lastBleDeviceName.clear();
    values.lastSerialPort.clear();
    values.lastConnectedUtcTicks = 0;
    if (auto* reconnect = VirelSharedAutoReconnect::Current()) reconnect->ForgetRetries();
    service.SaveAndNotify();
}

void VirelSavedDevice::RecordOnboardingConnectionPreference(VirelPreferencesService& service,
                                                            VirelPreferredTransport transport) {
    VirelPreferenceValues& values = service.store_.values;
    const bool oldOnboardingComplete = values.onboardingComplete;
    const Transport oldTransport = values.preferredTransport;
    Transport chosen = VirelPreferenceStore::NormalizePreferredTransport(transport, Transport::LastUsed);
    if (chosen == Transport::LastUsed || chosen == Transport::Manual) chosen = Transport::BLE;
    values.onboardingComplete = true;
    values.preferredTransport = chosen;
    // Serial normalises away above, so onboarding always ends on BLE here.
    values.lastTransport = Transport::BLE;
    values.bluetoothEnabled = true;
    values.autoReconnectEnabled = true;
    SaveConnectedDeviceFromCurrentConnection(service, false);
    if (auto* reconnect = VirelSharedAutoReconnect::Current()) reconnect->ResetAutoReconnectState();
    service.SaveAndNotify();
    service.NotifyPreferenceChanged(Keys::ShortNameOf(Keys::OnboardingCompleteKey), "onboarding",
                                    oldOnboardingComplete, true, "onboarding");
    service.NotifyPreferenceChanged(Keys::ShortNameOf(Keys::PreferredTransportKey), "connection", oldTransport,
                                    chosen, "onboarding");
}

bool VirelSavedDevice::CanBeginConnectionForState(const VirelPreferenceValues& values, DeviceState state) {
    switch (state) {
        case DeviceState::BLE_STATE: return values.nearbyPermissionEnabled;
        case DeviceState::SERIAL_STATE: return false;
        default: return true;
    }
}

VirelPreferredTransport VirelSavedDevice::ResolveDesktopPreferredTransportConflict(VirelPreferredTransport preferred,
                                                                                   bool bluetoothEnabled,
                                                                                   bool serialSupported) {
    if (!serialSupported) return preferred;
    if (preferred == Transport::Serial && bluetoothEnabled) return Transport::BLE;
    if (preferred == Transport::BLE && !bluetoothEnabled) return Transport::Serial;
    return preferred;
}

std::string VirelSavedDevice::BuildSerialConnectionFailureMessage(std::string_view reason) {
    const std::string trimmed = engine::text::Trim(reason);
    if (trimmed.empty()) return "Serial connection failed. Try reconnecting the Virel USB cable.";
    const std::string code = engine::text::Trim(std::string_view(trimmed).substr(0, trimmed.find(':')));
    if (code == ConnectionManager::SerialFailureNoSupportedAdapter ||
        code == ConnectionManager::SerialFailureNoPortsFound)
        return "No supported Virel USB serial adapter was found.";
    if (code == ConnectionManager::SerialFailureHandshakeFailed)
        return "The Virel USB serial adapter was found, but the device did not respond.";
    if (code == ConnectionManager::SerialFailurePortOpenFailed)
        return "The Virel serial port could not be opened. Close other apps using the device and try again.";
    if (code == ConnectionManager::SerialFailureNativeUnavailable)
        return "Serial connection support is unavailable on this platform.";
    if (code == ConnectionManager::SerialFailureAlreadyRunning)
        return "A serial connection attempt is already in progress.";
    return "Serial connection failed: " + trimmed;
}

std::string VirelSavedDevice::BuildPreferredConnectionSummary(const VirelPreferenceValues& values) {
    switch (values.preferredTransport) {
        case Transport::BLE: return OrElse(values.lastBleDeviceName, "Bluetooth device");
        case Transport::Serial: return OrElse(values.lastSerialPort, "Serial when available");
        case Transport::Manual: return "Manual connection";
        default:
            return values.lastTransport == Transport::Serial ? OrElse(values.lastSerialPort, "Last serial device")
                                                             : OrElse(values.lastBleDeviceName, "Last connected device");
    }
}

std::string VirelSavedDevice::BuildSavedConnectionDisplayName(const VirelPreferenceValues& values) {
    const std::string port = Clean(values.lastSerialPort);
    const std::string name = Clean(values.lastBleDeviceName);
    if (values.lastTransport == Transport::Serial && !port.empty()) return port;
    return name.empty() ? port : name;
}

std::string VirelSavedDevice::BuildPreferredConnectionUnavailableReason(const VirelPreferenceValues& values) {
    if (values.preferredTransport == Transport::Manual) return "Preferred connection is set to Manual.";
    if (values.preferredTransport == Transport::Serial)
        return "Serial is only supported on Windows and macOS desktop builds.";
    if (!values.nearbyPermissionEnabled) return "Nearby is off in App Preferences.";
    if (!HasSavedBleDevice(values)) return "No saved Bluetooth device.";
    return {};
}

std::string VirelSavedDevice::BuildNewDevicePairingUnavailableReason(const VirelPreferenceValues& values) {
    return values.nearbyPermissionEnabled ? std::string() : std::string("Nearby is off in App Preferences.");
}

std::string VirelSavedDevice::BuildLastConnectedSummary(const VirelPreferenceValues& values) {
    const std::int64_t ticks = values.lastConnectedUtcTicks;
    if (ticks <= 0 || ticks > DateTime::MaxTicks) return "Not recorded";
    DateTime local;
    try {
        local = DateTime(ticks, engine::DateTimeKind::Utc).ToLocalTime();
    } catch (const std::out_of_range&) {
        // The local offset pushed it past the representable range.
        return "Not recorded";
    }
    const DateTime today = engine::WallClock::Now().Date();
    if (local.Date() == today) return "Today at " + local.ToString("h:mm tt");
    if (local.Date() == today.AddDays(-1)) return "Yesterday at " + local.ToString("h:mm tt");
    return local.ToString("MMM d, yyyy");
}

}  // namespace virel::session
