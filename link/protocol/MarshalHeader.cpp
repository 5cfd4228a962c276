/*
 * Fills, reads and writes a 4-byte header whose checksum follows from type and size.
 */
#include "link/protocol/MarshalHeader.h"

#include <stdexcept>

namespace Kyt {

void MarshalHeader::Set(int messageType, std::uint16_t messageSize) {
    MessageType = static_cast<std::uint8_t>(messageType);
    MessageSize = messageSize;
    // Type 20 with size 10 gives 251 - 30 = 221, and 20 + 221 + 10 is 251. A remainder of 0 gives
    // 251, not 0.
    Checksum = static_cast<std::uint8_t>(251 - ((MessageType + MessageSize) % 251));
}

void MarshalHeader::Set(const std::vector<std::uint8_t>& buffer, std::size_t offset) {
    // Testing the offset first keeps the unsigned subtraction from wrapping.
    if (offset > buffer.size() || buffer.size() - offset < static_cast<std::size_t>(Size))
        throw std::out_of_range("MarshalHeader needs four bytes at the offset");
    Checksum = buffer[offset];
    MessageType = buffer[offset + 1];
    // Low byte first: 0x2C, 0x01 reads as 300. The checksum is not tested here; Valid does that.
    MessageSize = static_cast<std::uint16_t>(buffer[offset + 2] | (buffer[offset + 3] << 8));
}

void MarshalHeader::ToBytes(std::vector<std::uint8_t>& list) const {
    if (list.size() < static_cast<std::size_t>(Size)) list.resize(Size);
    list[0] = Checksum;
    list[1] = MessageType;
    list[2] = static_cast<std::uint8_t>(MessageSize & 0xFF);
    list[3] = static_cast<std::uint8_t>(MessageSize >> 8);
}

void MarshalHeader::Set(std::vector<std::uint8_t>& buffer, int messageType, std::uint16_t messageSize) {
    MarshalHeader(messageType, messageSize).ToBytes(buffer);
}

}  // namespace Kyt
