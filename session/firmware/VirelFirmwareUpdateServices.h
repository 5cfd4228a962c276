#pragma once
// What the preferences' firmware check asks of the firmware-update layer, which lives above the
// session: the release service and the debug build's firmware-flow simulation. The firmware layer
// installs its implementation at start-up; without one there is no release service and no
// simulation.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/Routine.h"
#include "session/firmware/VirelFirmwareReleaseMetadata.h"

namespace virel::session {

class VirelFirmwareReleaseService {
public:
    virtual ~VirelFirmwareReleaseService() = default;

    // A timed routine the caller runs and waits for. With a release record it first calls
    // onReleaseInfo; each run then calls at most one of hasUpdate and onError. A run that called
    // neither did not finish. hasUpdate(false) without a record means no release is published.
    virtual engine::Routine CheckLatestFirmwareUpdate(std::function<void(bool)> hasUpdate,
                                                      std::function<void(const std::string&)> onError,
                                                      std::function<void(const VirelFirmwareReleaseMetadata&)> onReleaseInfo,
                                                      bool forceRefresh) = 0;
};

class VirelFirmwareUpdateServices {
public:
    virtual ~VirelFirmwareUpdateServices() = default;

    // The scene's release service, or null.
    virtual VirelFirmwareReleaseService* ResolveFirmwareUploadManager() = 0;

    // Only in a debug build whose debug settings ask for it.
    virtual bool IsFirmwareUpdateFlowSimulationEnabled() = 0;
    virtual double CheckDelaySeconds() = 0;
    virtual engine::Routine WaitForSimulatedPhase(double durationSeconds) = 0;
    virtual VirelFirmwareReleaseMetadata CreateSimulatedReleaseMetadata() = 0;
    virtual void LogSimulation(std::string_view surface, std::string_view phase) = 0;

    // A null pointer uninstalls. Tests start without one.
    static void Install(std::shared_ptr<VirelFirmwareUpdateServices> services);
    static std::shared_ptr<VirelFirmwareUpdateServices> Current();
};

}  // namespace virel::session
