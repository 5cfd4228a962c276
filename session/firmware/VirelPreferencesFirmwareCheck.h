#pragma once
// The preferences' firmware check: makes sure the connected device's firmware version is known,
// asks the release service whether a newer release exists, and reports the outcome to the caller
// and to the notification layer (which raises or clears its firmware-update notification).
// Each check keeps its state to itself, so two may run at once.
#include <functional>
#include <string>

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "session/firmware/VirelFirmwareCheckResult.h"
#include "session/firmware/VirelFirmwareUpdateServices.h"

namespace virel::session {

class VirelPreferencesFirmwareCheck {
public:
    VirelPreferencesFirmwareCheck() = delete;

    using OnCheckComplete = std::function<void(const VirelFirmwareCheckResult&)>;
    using OnFirmwareVersion = std::function<void(const std::string&)>;

    // The caller runs the routine on one of its components; the nested routines run on owner (the
    // preferences service). onComplete (may be empty) is called once at the end.
    static engine::Routine CheckFirmwareUpdateStatus(engine::Component& owner, float firmwareVersionReadTimeoutSeconds,
                                                     OnCheckComplete onComplete);
    // Reports the connected firmware version, or "" when there is none within the time-out.
    static engine::Routine WaitForConnectedDeviceFirmwareVersion(engine::Component& owner, float timeoutSeconds,
                                                                 OnFirmwareVersion onComplete);
    static VirelFirmwareReleaseService* ResolveFirmwareUploadManager();
};

}  // namespace virel::session
