#pragma once
// The shared typed-protocol names, until their one header reaches this branch; the names here are
// the same, so switching is the include line alone.
#include <string_view>

namespace Kyt::BridgeProtocol {

inline constexpr int ProtocolVersion = 1;
inline constexpr std::string_view DefaultGattServiceUuid = "6e400001-b5a3-f393-e0a9-e50e24dcca9e";

namespace Type {
inline constexpr std::string_view Hello = "hello";
inline constexpr std::string_view HelloOk = "hello.ok";
inline constexpr std::string_view DeviceStatus = "device.status";
inline constexpr std::string_view GattWrite = "gatt.write";
inline constexpr std::string_view GattWriteResult = "gatt.write.result";
inline constexpr std::string_view GattRead = "gatt.read";
inline constexpr std::string_view GattReadResult = "gatt.read.result";
inline constexpr std::string_view GattSubscribe = "gatt.subscribe";
inline constexpr std::string_view GattUnsubscribe = "gatt.unsubscribe";
inline constexpr std::string_view GattNotify = "gatt.notify";
inline constexpr std::string_view Error = "error";
}  // namespace Type

namespace Member {
inline constexpr std::string_view Type = "type";
inline constexpr std::string_view Id = "id";
inline constexpr std::string_view Ok = "ok";
inline constexpr std::string_view Error = "error";
inline constexpr std::string_view Role = "role";
inline constexpr std::string_view Protocol = "protocol";
inline constexpr std::string_view DeviceConnected = "deviceConnected";
inline constexpr std::string_view DeviceReady = "deviceReady";
inline constexpr std::string_view DeviceName = "deviceName";
inline constexpr std::string_view DeviceId = "deviceId";
inline constexpr std::string_view Characteristic = "characteristic";
inline constexpr std::string_view Service = "service";
inline constexpr std::string_view Bytes = "bytes";
}  // namespace Member

}  // namespace Kyt::BridgeProtocol
