#pragma once
// SHA-256 digests (OpenSSL), raw and as hexadecimal text.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace virel::crypto {

using Sha256Digest = std::array<std::uint8_t, 32>;

Sha256Digest Sha256(std::span<const std::uint8_t> bytes);
Sha256Digest Sha256(std::string_view bytes);
// 64 lower-case hexadecimal digits.
std::string Sha256Hex(std::span<const std::uint8_t> bytes);
std::string Sha256Hex(std::string_view bytes);

}  // namespace virel::crypto
