#include <stdexcept>

#include "firmware/dfu/MCUBootDFU.h"
#include "platform/crypto/Sha256.h"

namespace virel::firmware {
namespace {

std::uint32_t Read32(std::span<const std::uint8_t> b, size_t at) {
    return std::uint32_t(b[at]) | (std::uint32_t(b[at + 1]) << 8) | (std::uint32_t(b[at + 2]) << 16) |
           (std::uint32_t(b[at + 3]) << 24);
}

std::uint32_t Read16(std::span<const std::uint8_t> b, size_t at) {
    return std::uint32_t(b[at]) | (std::uint32_t(b[at + 1]) << 8);
}

}  // namespace

int MCUBootDFU::GetHashedImageSize(std::span<const std::uint8_t> image) {
    if (image.size() < 16) throw std::invalid_argument("Invalid firmware file: too small.");
    if (Read32(image, 0) != MCUBootImageMagic) throw std::invalid_argument("Invalid MCUboot image magic.");
    const std::uint32_t header = Read16(image, 8);
    const std::uint32_t protectedTlv = Read16(image, 10);
    const std::uint32_t body = Read32(image, 12);
    const std::uint64_t hashed = std::uint64_t(header) + body + protectedTlv;
    if (header < 16 || body == 0 || image.size() < hashed)
        throw std::invalid_argument("Invalid MCUboot image bounds. header=" + std::to_string(header) +
                                    ", payload=" + std::to_string(body) + ", protectedTlv=" +
                                    std::to_string(protectedTlv) + ", file=" + std::to_string(image.size()) + ".");
    return static_cast<int>(hashed);
}

MCUBootDFU::Bytes MCUBootDFU::ComputeMCUBootImageHash(std::span<const std::uint8_t> image) {
    const int hashed = GetHashedImageSize(image);
    const crypto::Sha256Digest digest = crypto::Sha256(image.first(static_cast<size_t>(hashed)));
    return Bytes(digest.begin(), digest.end());
}

}  // namespace virel::firmware
