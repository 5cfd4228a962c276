#pragma once
// Resolves the connected device's firmware version and, when asked, its device name: at most one
// request of each kind, the second only after the first value arrived, within a time-out of at
// least 0.5 s. Holds a critical-metadata phase of its own while it runs.
#include <functional>
#include <string>

#include "platform/engine/Routine.h"
#include "session/bootstrap/VirelDeviceMetadataResult.h"

namespace virel::session {

class VirelDeviceMetadataResolver {
public:
    VirelDeviceMetadataResolver() = delete;

    using OnComplete = std::function<void(const VirelDeviceMetadataResult&)>;

    // The caller runs the routine on one of its components. onComplete (may be empty) is called
    // exactly once, just before the routine ends and its phase closes. The device version is never
    // asked for or waited for; it only travels in the result.
    static engine::Routine ResolveCriticalMetadata(std::string source, float timeoutSeconds,
                                                   bool requireFirmwareVersion, bool requireDeviceName,
                                                   bool requestDeviceVersion, bool useUnscaledTime,
                                                   OnComplete onComplete, bool requestDeviceNameBeforeFirmware);
};

}  // namespace virel::session
