#pragma once
// The common rules of a failed foreground BLE connection.
#include <string>
#include <string_view>

namespace virel::session {

class VirelBleConnectionFailurePolicy {
public:
    VirelBleConnectionFailurePolicy() = delete;

    static constexpr float ForegroundAttemptFailsafeSeconds = 30;
    static constexpr std::string_view FailureTitle = "We couldn't connect to your Virel";
    static constexpr std::string_view FailureMessage =
        "Make sure your Virel is turned on and nearby, and that Bluetooth is working. Then try again.";

    // Never shorter than ForegroundAttemptFailsafeSeconds.
    static float ResolveForegroundFailsafeSeconds(float configuredSeconds);
    // Trimmed; blank becomes "UnknownBleConnectionFailure".
    static std::string NormalizeReason(std::string_view reason);
};

}  // namespace virel::session
