#pragma once
// The short digest that analytics dedupe keys carry instead of serial numbers.
#include <string>
#include <string_view>

namespace virel::services {

// The first 8 bytes of the SHA-256 digest of the bytes, as 16 lower-case hexadecimal digits.
std::string Sha256HexPrefix(std::string_view bytes);

}  // namespace virel::services
