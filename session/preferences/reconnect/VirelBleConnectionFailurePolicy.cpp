#include "session/preferences/reconnect/VirelBleConnectionFailurePolicy.h"

#include <algorithm>

#include "platform/engine/Text.h"

namespace virel::session {

float VirelBleConnectionFailurePolicy::ResolveForegroundFailsafeSeconds(float configuredSeconds) {
    return std::max(configuredSeconds, ForegroundAttemptFailsafeSeconds);
}

std::string VirelBleConnectionFailurePolicy::NormalizeReason(std::string_view reason) {
    std::string trimmed = engine::text::Trim(reason);
    return trimmed.empty() ? std::string("UnknownBleConnectionFailure") : trimmed;
}

}  // namespace virel::session
