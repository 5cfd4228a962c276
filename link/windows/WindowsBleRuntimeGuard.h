#pragma once
// Keeps the native Windows BLE library from being called on hosts where it cannot work. Evaluated
// once, from any thread. This build runs no host detection: no host is reported as unsupported.
#include <string>
#include <string_view>

namespace Kyt {

class WindowsBleRuntimeGuard {
public:
    static constexpr std::string_view UnsupportedRuntimeReason =
        "Windows BLE is unavailable under Wine/Proton. BLE initialization was skipped so the application can continue.";

    static bool IsUnsupportedHost(std::string& reason);
    static std::string DetectionWarning();
    static void EnsureEvaluated();
};

}  // namespace Kyt
