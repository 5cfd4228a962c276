#pragma once
// The debug build's firmware-flow simulation: whether it is on, and the pieces a flow uses in place
// of the real check. Its settings come from a built-in debug settings asset that builds may ship
// without; none is read yet, so every value is the one without an asset and the simulation is off.
#include <string_view>

#include "platform/engine/Routine.h"
#include "session/firmware/VirelFirmwareReleaseMetadata.h"

namespace virel::firmware {

class VirelAppDebugSettings {
public:
    VirelAppDebugSettings() = delete;

    static constexpr double DefaultCheckDelaySeconds = 0.75;
    static constexpr std::string_view DefaultSimulatedFirmwareVersion = "99.0.0";
    static constexpr int SimulatedAssetSizeBytes = 31320965;

    // Only when the debug settings ask for it in a debug build.
    static bool IsFirmwareUpdateFlowSimulationEnabled();
    static double CheckDelaySeconds();
    // Waits that long on the unscaled clock (a negative duration counts as 0).
    static engine::Routine WaitForSimulatedPhase(double durationSeconds);
    static session::VirelFirmwareReleaseMetadata CreateSimulatedReleaseMetadata();
    // Warns that the simulation is active for this surface and phase.
    static void LogSimulation(std::string_view surface, std::string_view phase);
};

}  // namespace virel::firmware
