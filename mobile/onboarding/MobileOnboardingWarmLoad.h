#pragma once
// What onboarding needs of the device before Home: the critical-metadata phase held open while the
// flow still needs the firmware version and name, the silent warm load that starts the device
// session once they are known (so Home has its data by the time onboarding reaches it), the
// firmware version report and the onboarding firmware check on Phone Checks Updates. The phone
// flow owns one.
#include <functional>
#include <optional>
#include <string_view>

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "session/bootstrap/VirelDeviceBootstrapCoordinator.h"
#include "session/bootstrap/VirelDeviceMetadataResult.h"

namespace virel::mobile {

class MainMobileFlowController;

class MobileOnboardingWarmLoad {
public:
    explicit MobileOnboardingWarmLoad(MainMobileFlowController& flow) : flow_(flow) {}
    MobileOnboardingWarmLoad(const MobileOnboardingWarmLoad&) = delete;
    MobileOnboardingWarmLoad& operator=(const MobileOnboardingWarmLoad&) = delete;

    // ---- the critical-metadata phase and the silent Home warm load ----
    bool CanResolveConnectedDeviceMetadata() const;
    void BeginCriticalMetadataBootstrap(std::string_view source);
    void EndCriticalMetadataBootstrap() { criticalMetadataBootstrapScope_.reset(); }
    void StartSilentHomeDeviceWarmLoad(bool requireDeviceName);
    void BeginSilentHomeDeviceWarmLoad();
    void StopCriticalMetadataWarmLoad();
    bool criticalMetadataWarmLoadRunning() const { return static_cast<bool>(criticalMetadataWarmLoadRoutine_); }
    bool criticalMetadataBootstrapOpen() const { return criticalMetadataBootstrapScope_.has_value(); }

    // ---- the firmware version report and the onboarding firmware check ----
    void StartMobileUpdateCheckRoutine();
    void StopMobileUpdateCheckRoutine();
    // Reports the device's firmware version once: at once when known, after the Connected page's
    // warm load, else through the metadata resolver within the time-out.
    engine::Routine WaitForMobileDeviceFirmwareVersion(
        std::function<void(const session::VirelDeviceMetadataResult&)> onComplete);
    static bool IsValidFirmwareVersion(std::string_view version);

private:
    bool IsLinkConnected() const;
    bool SilentWarmLoadWanted() const;
    engine::Routine ResolveCriticalMetadataThenStartSilentHomeWarmLoad(bool requireDeviceName);
    engine::Routine CheckMobileFirmwareUpdateRoutine();

    MainMobileFlowController& flow_;
    // At most one phase is held, for the warm load and the name fetch together.
    std::optional<session::VirelDeviceBootstrapCoordinator::CriticalMetadataScope> criticalMetadataBootstrapScope_;
    engine::Coroutine criticalMetadataWarmLoadRoutine_, mobileUpdateCheckRoutine_;
};

}  // namespace virel::mobile
