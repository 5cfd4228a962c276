/*
 * Converts integers to and from three big-endian bytes and formats byte runs as hexadecimal text
 * for logs.
 */
#include "link/protocol/ByteHelper.h"

#include <stdexcept>

#include "platform/engine/Text.h"

namespace Kyt {

std::array<std::uint8_t, 3> ByteHelper::ConvertIntTo3Bytes(int value) {
    const auto v = static_cast<std::uint32_t>(value);
    // The value 66051 is 0x010203 and gives 1, 2, 3; Convert3BytesToInt adds 65536 + 512 + 3 to
    // get it back.
    return {static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
}

int ByteHelper::Convert3BytesToInt(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 3) throw std::out_of_range("Convert3BytesToInt needs three bytes");
    return bytes[0] * 65536 + bytes[1] * 256 + bytes[2];
}

std::string ByteHelper::CovertToReadableByteString(std::span<const std::uint8_t> bytes) {
    std::string out;
    // Each byte takes four characters plus a two-character separator.
    out.reserve(bytes.size() * 6);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i) out += ", ";
        out += "0x";
        out += virel::engine::text::FormatInteger(bytes[i], "X2");
    }
    return out;
}

}  // namespace Kyt
