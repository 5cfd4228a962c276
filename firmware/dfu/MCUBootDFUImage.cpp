/*
 * Reads the size fields at the start of an MCUboot image, hashes the part they describe and
 * compares the result with the hash stored in the image. ComputeMCUBootImageHash checks the bounds
 * through GetHashedImageSize; CheckImageHashTlv relies on that and must run after it on the same
 * bytes. A bad image is reported by throwing std::invalid_argument, whose text the install passes
 * on.
 */
#include <algorithm>
#include <stdexcept>

#include "firmware/dfu/MCUBootDFU.h"
#include "platform/crypto/Sha256.h"

namespace virel::firmware {
namespace {

// Little-endian and without a bounds check: the caller makes sure that four bytes exist at the
// position.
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
    // Added in 64 bits, so a body size near 4 GiB cannot wrap round and pass the file-size test. A
    // header of 512, a body of 100000 and no protected TLVs give 100512.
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

void MCUBootDFU::CheckImageHashTlv(std::span<const std::uint8_t> image, std::span<const std::uint8_t> hash) {
    const std::uint32_t header = Read16(image, 8), protectedTlv = Read16(image, 10), body = Read32(image, 12);
    // A protected size below 4 cannot hold the info header and is refused before the magic is
    // read.
    if (protectedTlv > 0 && (protectedTlv < 4 || Read16(image, header + body) != MCUBootProtectedTlvInfoMagic))
        throw std::invalid_argument("Invalid MCUboot protected TLV info magic.");
    const size_t area = static_cast<size_t>(header) + body + protectedTlv;
    if (image.size() < area + 4) throw std::invalid_argument("MCUboot image has no TLV area.");
    if (Read16(image, area) != MCUBootTlvInfoMagic) throw std::invalid_argument("Invalid MCUboot TLV info magic.");
    // The length counts its own four info bytes. With the area at 1000 and a length of 40 the end
    // is 1040, and a 32-byte hash entry fills 1004 to 1039.
    const size_t end = area + Read16(image, area + 2);
    if (end > image.size() || end < area + 4) throw std::invalid_argument("Invalid MCUboot TLV area bounds.");
    for (size_t at = area + 4; at + 4 <= end;) {
        const std::uint32_t type = Read16(image, at), length = Read16(image, at + 2);
        if (at + 4 + length > end) throw std::invalid_argument("Invalid MCUboot TLV area bounds.");
        if (type == MCUBootSha256TlvType) {
            const auto stored = image.subspan(at + 4, length);
            // Both ends are given, so a stored hash of another length fails too.
            if (!std::equal(stored.begin(), stored.end(), hash.begin(), hash.end()))
                throw std::invalid_argument("MCUboot image SHA-256 TLV does not match the image.");
            return;
        }
        at += 4 + length;
    }
    throw std::invalid_argument("MCUboot image has no SHA-256 TLV.");
}

}  // namespace virel::firmware
