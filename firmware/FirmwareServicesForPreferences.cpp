#include "firmware/FirmwareServicesForPreferences.h"

#include <memory>

#include "firmware/Singleton.h"
#include "firmware/debug/VirelAppDebugSettings.h"
#include "firmware/release/QimUploadManager.h"
#include "session/firmware/VirelFirmwareUpdateServices.h"

namespace virel::firmware {
namespace {

class PreferencesBridge final : public session::VirelFirmwareUpdateServices {
public:
    session::VirelFirmwareReleaseService* ResolveFirmwareUploadManager() override {
        return Singleton<QimUploadManager>::Instance();
    }
    bool IsFirmwareUpdateFlowSimulationEnabled() override {
        return VirelAppDebugSettings::IsFirmwareUpdateFlowSimulationEnabled();
    }
    double CheckDelaySeconds() override { return VirelAppDebugSettings::CheckDelaySeconds(); }
    engine::Routine WaitForSimulatedPhase(double durationSeconds) override {
        return VirelAppDebugSettings::WaitForSimulatedPhase(durationSeconds);
    }
    session::VirelFirmwareReleaseMetadata CreateSimulatedReleaseMetadata() override {
        return VirelAppDebugSettings::CreateSimulatedReleaseMetadata();
    }
    void LogSimulation(std::string_view surface, std::string_view phase) override {
        VirelAppDebugSettings::LogSimulation(surface, phase);
    }
};

}  // namespace

void InstallFirmwareServicesForPreferences() {
    session::VirelFirmwareUpdateServices::Install(std::make_shared<PreferencesBridge>());
}

}  // namespace virel::firmware
