#pragma once
// The device's GATT profile, as the device serves it: the UART-style primary service (frame writes,
// framed data notifications, ready state, error status), the standard battery service and the
// firmware-update (SMP) service. UUIDs are lower-case canonical text.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace virel::sim {

using Bytes = std::vector<uint8_t>;

namespace gatt {
inline constexpr std::string_view kPrimaryService = "6e400001-b5a3-f393-e0a9-e50e24dcca9e";
inline constexpr std::string_view kWrite = "6e400002-b5a3-f393-e0a9-e50e24dcca9e";
inline constexpr std::string_view kData = "6e400003-b5a3-f393-e0a9-e50e24dcca9e";
inline constexpr std::string_view kReady = "6e400005-b5a3-f393-e0a9-e50e24dcca9e";
inline constexpr std::string_view kErrorStatus = "6e400006-b5a3-f393-e0a9-e50e24dcca9e";
inline constexpr std::string_view kBatteryService = "0000180f-0000-1000-8000-00805f9b34fb";
inline constexpr std::string_view kBatteryLevel = "00002a19-0000-1000-8000-00805f9b34fb";
inline constexpr std::string_view kSmpService = "8d53dc1d-1db7-4cd3-868b-8a527460aa84";
inline constexpr std::string_view kSmpCharacteristic = "da2e7828-fbce-4e01-ae9e-261174997c48";

struct Characteristic {
    std::string_view service;
    std::string_view uuid;
    bool write;
    bool notify;
    bool read;
};

// Every characteristic the device serves.
const std::vector<Characteristic>& Profile();
// Lower-cases and drops surrounding braces and blanks; a 16-bit or 32-bit short form becomes the
// full Bluetooth base UUID, so "2A19" names the battery level.
std::string NormalizeUuid(std::string_view uuid);
// The characteristic with this (normalised) UUID, or null.
const Characteristic* Find(std::string_view characteristic);
}  // namespace gatt

// "0a ff" style text of bytes, lower-case pairs joined without separator ("0aff").
std::string HexText(const Bytes& bytes);

}  // namespace virel::sim
