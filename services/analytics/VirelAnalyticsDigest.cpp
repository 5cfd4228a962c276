/*
 * Keeps 16 of the 64 digits, so two inputs could in principle share a digest.
 */
#include "services/analytics/VirelAnalyticsDigest.h"

#include "platform/crypto/Sha256.h"

namespace virel::services {

std::string Sha256HexPrefix(std::string_view bytes) { return crypto::Sha256Hex(bytes).substr(0, 16); }

}  // namespace virel::services
