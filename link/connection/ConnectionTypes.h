#pragma once
// The link's enumerations and the record of one discovered device.
#include <any>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Kyt::API {

// The transport the link is set up for.
enum class DeviceState : int { NO_STATE = 0, SERIAL_STATE = 1, BLE_STATE = 2, BT_STATE = 3, OTG_State = 4 };

// How a BLE flow finds its device.
enum class BLEConnectionStyle : int {
    SCAN = 0,   // scan and let the user pick
    OS = 1,     // a device the operating system already has connected
    InApp = 2,  // the platform's companion-device pairing dialog
};

// The transport actually carrying the current link.
enum class KytConnectionTransportMode : int { None = 0, NativeBle = 1, Serial = 2, CompanionWebSocket = 3 };

enum class KytBleAvailabilityState : int {
    Unknown = 0,
    Available = 1,
    PoweredOff = 2,
    Unauthorized = 3,
    Unsupported = 4,
    Resetting = 5,
};

std::string_view DeviceStateName(DeviceState state);
std::string_view BLEConnectionStyleName(BLEConnectionStyle style);
std::string_view TransportModeName(KytConnectionTransportMode mode);

}  // namespace Kyt::API

namespace Kyt {

// What became of a notification subscription request at once. Sent and AlreadyPending are answered
// later by ConnectionManager::NotificationSubscriptionAnswered under the request's subscription key.
enum class SubscriptionRequest {
    AlreadyConfirmed,
    Sent,
    AlreadyPending,
    PendingForAnotherService,  // the characteristic is pending under another service
    Refused,                   // no link to subscribe on (the reason was logged)
};

// One discovered device, shared by reference between the discovered list, the auto-connect
// candidates and the UI.
struct CrossPlatformDevice {
    std::string deviceName;
    std::string deviceId;
    std::optional<int> signalStrength;
    // The platform's device object (a std::shared_ptr<BleDevice> on Android), handed back to
    // ConnectToDevice.
    std::any nativeDeviceRef;
};

}  // namespace Kyt
