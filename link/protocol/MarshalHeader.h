#pragma once
// A 4-byte frame header with a checksum: checksum, type, size low byte, size high byte. The checksum
// makes type + checksum + size a multiple of 251. The frame writer does not use it (it writes the
// constant 227 of an odor-command header); it is kept for tools that read such headers.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Kyt {

class MarshalHeader {
public:
    static constexpr int Size = 4;

    MarshalHeader() = default;
    MarshalHeader(int messageType, std::uint16_t messageSize) { Set(messageType, messageSize); }

    void Set(int messageType, std::uint16_t messageSize);
    // Reads the four header bytes at offset; throws std::out_of_range when fewer are there.
    void Set(const std::vector<std::uint8_t>& buffer, std::size_t offset);
    // Writes the header into the first four places of list (grown to four when shorter).
    void ToBytes(std::vector<std::uint8_t>& list) const;
    static void Set(std::vector<std::uint8_t>& buffer, int messageType, std::uint16_t messageSize);

    bool Valid() const { return (MessageType + Checksum + MessageSize) % 251 == 0; }
    int TotalMessageSize() const { return MessageSize + Size; }

    std::uint8_t Checksum = 0;
    std::uint8_t MessageType = 0;
    std::uint16_t MessageSize = 0;
};

}  // namespace Kyt
