#pragma once
// The typed protocol, version 1, spoken between the Game Link server and its clients (among them the
// device link's companion-bridge client): message type names, member names and the shape of each
// message. Every message is one compact JSON object with a "type" member. Each side parses with its
// own rules (the server matches member names ignoring case and echoes an id of any JSON type; the
// companion client reads a flat record with a 32-bit id); the names below are what they share.
#include <string_view>

namespace Kyt::BridgeProtocol {

inline constexpr int ProtocolVersion = 1;
// The device's main service, used when a request names no service.
inline constexpr std::string_view DefaultGattServiceUuid = "6e400001-b5a3-f393-e0a9-e50e24dcca9e";
// The role the companion-bridge client introduces itself with.
inline constexpr std::string_view CompanionClientRole = "plexo-plugin";

namespace Type {
// Client to server: "role", "protocol". Answer: Type::HelloOk.
inline constexpr std::string_view Hello = "hello";
// Server to client: "protocol".
inline constexpr std::string_view HelloOk = "hello.ok";
// Request: "id". The answer has the same type: "deviceConnected", "deviceReady", and "deviceName",
// "deviceId" when known.
inline constexpr std::string_view DeviceStatus = "device.status";
// Request: "id", "characteristic", "bytes" (base64), optional "service". Answer: GattWriteResult.
inline constexpr std::string_view GattWrite = "gatt.write";
inline constexpr std::string_view GattWriteResult = "gatt.write.result";
// Request: "id", "characteristic". Answer: GattReadResult with "characteristic" and "bytes".
inline constexpr std::string_view GattRead = "gatt.read";
inline constexpr std::string_view GattReadResult = "gatt.read.result";
// Request: "id", "characteristic", optional "service", "indication". The answer has the same type.
inline constexpr std::string_view GattSubscribe = "gatt.subscribe";
// Request: "id", "characteristic". The answer has the same type.
inline constexpr std::string_view GattUnsubscribe = "gatt.unsubscribe";
// Server push of a subscribed characteristic: "characteristic", "bytes"; no "ok", no "id".
inline constexpr std::string_view GattNotify = "gatt.notify";
// A failed request: "ok" false, "id" when the request had one, "error".
inline constexpr std::string_view Error = "error";
// The companion lost its device; only the client side understands it.
inline constexpr std::string_view DeviceDisconnected = "device.disconnected";
}  // namespace Type

// Every answer carries "type" and "ok", then "id" when the request had one, then its own members;
// a failed one adds "error".
namespace Member {
inline constexpr std::string_view Type = "type";
inline constexpr std::string_view Id = "id";
inline constexpr std::string_view Ok = "ok";
inline constexpr std::string_view Error = "error";
// Read by the client when "error" is blank.
inline constexpr std::string_view Message = "message";
inline constexpr std::string_view Role = "role";
inline constexpr std::string_view Protocol = "protocol";
inline constexpr std::string_view DeviceConnected = "deviceConnected";
inline constexpr std::string_view DeviceReady = "deviceReady";
inline constexpr std::string_view DeviceName = "deviceName";
inline constexpr std::string_view DeviceId = "deviceId";
inline constexpr std::string_view Characteristic = "characteristic";
inline constexpr std::string_view Service = "service";
inline constexpr std::string_view Bytes = "bytes";
inline constexpr std::string_view Indication = "indication";
// Other companions' signs that a device is there, accepted by the client beside DeviceConnected.
inline constexpr std::string_view DeviceConnectedSnakeCase = "device_connected";
inline constexpr std::string_view Connected = "connected";
inline constexpr std::string_view Available = "available";
}  // namespace Member

}  // namespace Kyt::BridgeProtocol
