#pragma once
// What the phone's flow keeps of an install for the restart after it: whether the install was
// simulated or found the device current, the version the install announced, the restart page's
// bar and the wake lock. The restart wait itself is firmware::FirmwareRestartVerifier's.
#include <string>

#include "mobile/firmware/MobileFirmwareInstallText.h"
#include "platform/engine/Object.h"
#include "platform/engine/ScreenWakeLock.h"

namespace virel::views {
class LoopingProgressBar;
}

namespace virel::mobile {

class MobileFirmwareInstaller;

struct MobileFirmwareRestartState {
    bool installSimulated = false;  // the running install is the debug simulation
    bool alreadyUpToDate = false;   // the release service found the device already current
    std::string expectedVersion;    // what the install said the device reports afterwards
    engine::Ref<views::LoopingProgressBar> progressBar;
    engine::ScreenWakeLock wakeLock;  // held from a completed install until the restart flow ends
};

}  // namespace virel::mobile
