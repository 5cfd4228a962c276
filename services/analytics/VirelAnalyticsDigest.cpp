#include "services/analytics/VirelAnalyticsDigest.h"

#include <openssl/sha.h>

#include "platform/engine/Text.h"

namespace virel::services {

std::string Sha256HexPrefix(std::string_view bytes) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
    std::string hex;
    for (int i = 0; i < 8; ++i) hex += engine::text::FormatInteger(digest[i], "x2");
    return hex;
}

}  // namespace virel::services
