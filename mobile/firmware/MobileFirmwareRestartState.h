#pragma once
// What the phone's flow remembers between the uploader's reset announcement and the verified (or
// failed) reconnect of the same device.
#include <optional>
#include <string>

#include "mobile/firmware/MobileFirmwareInstallText.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/ScreenWakeLock.h"
#include "session/bootstrap/VirelDeviceBootstrapCoordinator.h"
#include "session/firmware/VirelFirmwareRestartRecoverySession.h"

namespace virel::views {
class LoopingProgressBar;
}

namespace virel::mobile {

class MobileFirmwareInstaller;

struct MobileFirmwareRestartState {
    bool installSimulated = false;    // the running install is the debug simulation
    bool alreadyUpToDate = false;     // the release service found the device already current
    bool simulation = false;          // the completed install was the debug simulation
    bool disconnectObserved = false;  // the link dropped after the expectation began
    bool connectionObserved = false;  // and came back after that drop
    bool scanActive = false;
    bool scanDeferred = false;
    bool connectAttemptActive = false;
    double connectAttemptStartedAt = -1;
    std::string expectedDeviceId, expectedDeviceName, expectedVersion;
    std::optional<session::VirelDeviceBootstrapCoordinator::CriticalMetadataScope> metadataGate;
    session::VirelFirmwareRestartRecoverySession recovery;
    engine::Coroutine routine, autoAdvanceRoutine;
    engine::Ref<views::LoopingProgressBar> progressBar;
    engine::ScreenWakeLock wakeLock;  // held from a completed install until the restart flow ends
};

}  // namespace virel::mobile
