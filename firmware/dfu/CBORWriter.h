#pragma once
// The CBOR bodies of the SMP requests the uploader sends.
#include <cstdint>
#include <span>
#include <vector>

namespace virel::firmware {

class CBORWriter {
public:
    CBORWriter() = delete;
    using Bytes = std::vector<std::uint8_t>;

    // {"data", "len", "sha", "off"} in this order; "len" and "sha" only at offset 0. The slot is not
    // encoded. With verboseLogging the body is logged in hex.
    static Bytes BuildImageUploadRequest(int offset, std::span<const std::uint8_t> chunk, int totalFirmwareSize,
                                         std::span<const std::uint8_t> fullImageHash, int imageSlot,
                                         bool verboseLogging);
    // {"confirm": true, "hash": newHash}
    static Bytes BuildImageConfirmRequest(std::span<const std::uint8_t> newHash);
    // {"confirm": false, "hash": oldHash}: marks that image for test.
    static Bytes BuildImageConfirmFalseRequest(std::span<const std::uint8_t> oldHash);
    // {"slot": slot}
    static Bytes BuildImageEraseRequest(int slot);
    // {}
    static Bytes BuildResetRequest();
};

}  // namespace virel::firmware
