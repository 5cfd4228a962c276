#pragma once
// 3-byte big-endian integers of the device payloads, and the byte text every protocol log prints.
#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace Kyt {

class ByteHelper {
public:
    // Bits 16..23, 8..15 and 0..7, high byte first; higher bits are dropped.
    static std::array<std::uint8_t, 3> ConvertIntTo3Bytes(int value);
    // Reads the first three bytes; throws std::out_of_range when fewer arrived.
    static int Convert3BytesToInt(std::span<const std::uint8_t> bytes);
    // "0x0A, 0xFF"; empty for no bytes.
    static std::string CovertToReadableByteString(std::span<const std::uint8_t> bytes);
};

}  // namespace Kyt
