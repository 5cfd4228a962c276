/*
 * Both overload pairs end in one OpenSSL call over the whole input, so the input must be in memory
 * at once and nothing is kept between calls.
 */
#include "platform/crypto/Sha256.h"

#include <openssl/evp.h>

#include <stdexcept>

#include "platform/engine/Text.h"

namespace virel::crypto {

Sha256Digest Sha256(std::span<const std::uint8_t> bytes) {
    Sha256Digest digest{};
    unsigned int length = 0;
    // OpenSSL returns 1 on success; the length check also stops a result that does not fill the
    // array.
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1 ||
        length != digest.size())
        throw std::runtime_error("SHA-256 digest failed");
    return digest;
}

Sha256Digest Sha256(std::string_view bytes) {
    return Sha256(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

std::string Sha256Hex(std::span<const std::uint8_t> bytes) { return engine::text::ToHex(Sha256(bytes)); }

std::string Sha256Hex(std::string_view bytes) { return engine::text::ToHex(Sha256(bytes)); }

}  // namespace virel::crypto
